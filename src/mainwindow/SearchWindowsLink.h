// How the main window opens the search options dialog (F2 and the options link, modal) and the
// free query window (F11, modeless and owned, once).
#pragma once

#include "search/frmSearchOptions.h"

class frmMarbotane;

// What the search options dialog reads and changes of the main window.
SearchOptionsHost SearchOptionsHostFor(frmMarbotane* window);

// Connects and enables the three commands.
void WireSearchWindowCommands(frmMarbotane* window);
void OpenSearchOptions(frmMarbotane* window);
void OpenFreeQueryWindow(frmMarbotane* window);
