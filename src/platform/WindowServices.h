// Two window services that the windows share: the rounded light-green look of push buttons,
// and keeping a window above all others.
#pragma once

#include <QColor>

class QWidget;

// The colour every rounded button takes: the back colour of the main window's Search button.
// The main window names that button once; until then the colour is light green (192, 255, 192).
void SetRoundedButtonColourSource(QWidget* button);
QColor RoundedButtonColour();

// Gives a button the colour above and a window mask with rounded corners: the rounded rectangle
// from (2, 2) to (width - 2, height - 2) with corner ellipses of 15 by 15 pixels.
void ApplyRoundedWindow(QWidget* button);

// Puts the window above all others (on) or back among the ordinary ones (off), without moving
// or resizing it.
void SetTopmost(bool on, QWidget* window);
