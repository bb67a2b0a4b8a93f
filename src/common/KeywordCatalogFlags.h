// The two flags with which an opener tells the keyword catalogue window what it is for. They
// outlive the window: an opener that leaves one as it is finds the value of the last use.
#pragma once

// Set: the window edits the catalogue; clear: the user picks keywords from it.
extern bool KCEditMode;
// Set: picked keywords go to the main window's search; clear: to the editor's keyword list.
extern bool KCSearchMode;
