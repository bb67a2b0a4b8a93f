// The metadata editor's side of the vocabulary windows (code chooser, TGM browser, value lists
// and their editor) and of the code display: their fields, lists, rich views, status line and
// places, read from the open editor through frmEditIPTC::instance(), which never opens it.
#pragma once

// Installs the side (once) and lets the editor hide the value list.
void InstallEditorVocabularySide();
