// frmHelp, the help chooser: lists the manuals (PDF files of the Help folder) and opens the
// chosen ones with the desktop's PDF reader. With exactly one manual that manual opens at once
// and the chooser is never seen.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

    // Lists the folder; true when the chooser unloaded itself (one manual, already opened).
    bool Form_Load();
    void lstHelp_Click();
    void lstHelp_DblClick();
    void cmdOpen_Click();
    void cmdCancel_Click();

    QListWidget* lstHelp;
    QPushButton* cmdOpen;
    QPushButton* cmdCancel;
    // Full path of the chosen manual, or empty.
    QString SelectedHelpFile;
};

// The PDF files of a folder: ordinary files only (no folders, no hidden files), the ".pdf"
// matched without regard to case, sorted without regard to case.
QStringList HelpFilesIn(const QString& folder);

// Shows the chooser modal (or only opens the one manual).
void ShowHelpChooser();
