// The search controls' enabled states and the options summary, which the start-up and the
// language switch settle. The rules come with the search panel; until then the controls keep
// the states the start-up gave them.
#include "mainwindow/frmMarbotane.h"

void frmMarbotane::UpdateSearchControls() {}
