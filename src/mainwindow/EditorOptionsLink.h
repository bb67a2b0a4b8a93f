// How the main window opens the editor's option dialogs: F3 the editor options, and the menu
// item of the user-defined XMP panels.
#pragma once

class frmMarbotane;

void WireEditorOptionsCommands(frmMarbotane* window);
