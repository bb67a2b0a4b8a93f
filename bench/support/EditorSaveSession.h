// One editing session in the metadata editor, as a user goes through it, for the benchmarks that
// run it as a process of its own (for its own peak memory, and so that a run past its bound can
// be stopped): the program's main window, the editor opened on a picture catalogued in a fresh
// program folder and shown, a click on the Origin panel, a click into the Headline and a few
// words typed, then a click on Save.
#pragma once

#include <QString>

struct EditorSaveTimes {
    bool saved = false;   // the window closed after Save: the file and its row were written
    double open = 0;      // from the opener's call until the window is shown and painted
    double edit = 0;      // the panel chosen, the Headline clicked and typed into
    double save = 0;      // from the click on Save until the window is gone
};

// Runs the session on image under the running QApplication (offscreen); the program folder gets
// the English language file from dataFolder (the source tree's data/). Message boxes are
// answered No and printed on standard error.
EditorSaveTimes RunEditorSaveSession(const QString& image, const QString& dataFolder);
