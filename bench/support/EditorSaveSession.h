// One editing session in the metadata editor, as a user goes through it, for the benchmarks that
// run it as a process of its own (for its own peak memory, and so that a run past its bound can
// be stopped): the program's main window on a fresh program folder and a catalogue that holds
// the picture's row as a scan stored it, the editor opened on the picture and shown, a click on
// the Origin panel, a click into the Headline and a few words typed, then a click on Save.
#pragma once

#include <QPointer>
#include <QString>

class frmEditIPTC;

struct EditorSaveTimes {
    bool saved = false;   // the window closed after Save: the file and its row were written
    double open = 0;      // from the opener's call until the window is shown and painted
    double edit = 0;      // the panel chosen, the Headline clicked and typed into
    double save = 0;      // from the click on Save until the window is gone
};

// Makes the catalogue anew with the row a scan of image stores; false when the image cannot be
// read as a JPEG file. Done before the session, apart from it, so that the session's figures are
// its own.
bool CatalogueImage(const QString& catalogue, const QString& image);

// Runs the session on image under the running QApplication (offscreen), with that catalogue; the
// program folder gets the English language file from dataFolder (the source tree's data/).
// Message boxes are answered No and printed on standard error.
EditorSaveTimes RunEditorSaveSession(const QString& image, const QString& catalogue, const QString& dataFolder);

// The program folder of a session: the English language file from dataFolder, the settings
// reset, the language loaded, and catalogue as the catalogue in use.
void SetUpBenchProgramFolder(const QString& programFolder, const QString& dataFolder, const QString& catalogue);

// In an editor open and shown: the Origin panel clicked, a few words typed into the Headline,
// Save clicked (edit, save and saved of the times; open is left 0).
EditorSaveTimes TypeHeadlineAndSave(QPointer<frmEditIPTC>& editor);
