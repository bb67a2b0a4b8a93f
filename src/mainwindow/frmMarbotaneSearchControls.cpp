// The search controls' enabled states and the options summary, which the start-up and the
// language switch settle; the rules belong to the search panel.
#include "mainwindow/frmMarbotane.h"

#include "mainwindow/SearchPanel.h"

void frmMarbotane::UpdateSearchControls() { SearchPanel::of(this)->UpdateSearchControls(); }
