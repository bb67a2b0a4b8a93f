// How the main window meets the windows of the result tools (display options, slideshow, named
// selections, stop words): the commands that open them, and the callbacks through which they
// change the main window (its mark count, the mark boxes of its page, its listing of the
// marked images).
#pragma once

#include <QString>

class frmMarbotane;

// Wires the five commands and fills the tools' host with this window's callbacks.
void WireResultToolCommands(frmMarbotane* window);

// Every slot of the page that shows this image takes the mark's picture and tooltip.
void ShowMarkOnSlots(frmMarbotane* window, const QString& folder, const QString& file, const QString& mark);
