// How the main window meets the keyword catalogue window: F6, F7 and the search panel's link
// open it, and the window reaches the main window's search box and search, and the editor,
// through the sides installed here.
#pragma once

class frmMarbotane;

// Wires the three commands and installs the main window's and the editor's sides.
void WireKeywordCatalogCommands(frmMarbotane* window);
