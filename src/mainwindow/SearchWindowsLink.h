// How the main window opens the search options dialog (F2 and the options link, modal) and the
// free query window (F11, modeless and owned, once).
#pragma once

class frmMarbotane;

// Connects and enables the three commands.
void WireSearchWindowCommands(frmMarbotane* window);
void OpenSearchOptions(frmMarbotane* window);
void OpenFreeQueryWindow(frmMarbotane* window);
