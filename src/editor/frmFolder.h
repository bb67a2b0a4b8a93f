// frmFolder: the chooser of the backup folder. A drive list (the mounted volumes) above a folder
// list that shows the open folder with the folders above it and the ones inside it; a
// double-click opens a folder. OK takes the open folder (not one only highlighted) into
// SaveFolder at once and into the options dialog's label.
#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class frmFolder : public QDialog {
    Q_OBJECT
public:
    // saveFolderLabel: the options dialog's label that shows the chosen folder (may be null).
    explicit frmFolder(QLabel* saveFolderLabel = nullptr);
    ~frmFolder() override;

    // Shows the chooser modal, without an owner, and waits until it closes.
    static void Show(QLabel* saveFolderLabel);

    // The folder open in the folder list (no trailing "/" but for a root).
    QString Path() const { return path_; }
    // Opens a folder in the folder list; false (and nothing changed) when it cannot be read.
    bool SetPath(const QString& folder);

    // ---- handlers ----
    void Form_Load();
    void drvList_Change();
    void dirList_DblClick(QListWidgetItem* item);
    void cmdOK_Click();
    void cmdCancel_Click();

    // ---- controls ----
    QComboBox* drvList;
    QListWidget* dirList;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    // Selects the drive in the drive list (adding it when missing) without running drvList_Change.
    void showDrive(const QString& drive);

    QPointer<QLabel> saveFolderLabel_;
    QString path_;
    bool settingDrive_ = false;
};
