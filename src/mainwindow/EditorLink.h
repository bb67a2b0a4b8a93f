// The main window's side of the metadata editor's host: the editor reaches this window, its
// result slots and its commands only through the callbacks filled here.
#pragma once

class frmMarbotane;

void WireEditorHost(frmMarbotane* window);
