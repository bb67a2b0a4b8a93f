// frmFolderSelected: the small modal window of Tools > Copy images. The drive list offers "/"
// and the mounted volumes, the folder list the folders of the chosen drive; Copy stores the
// folder shown as the destination and copies the image of every result entry into it.
#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;

class frmFolderSelected : public QDialog {
    Q_OBJECT
public:
    explicit frmFolderSelected(QWidget* parent = nullptr);

    void Form_Load();
    void drvList_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The folder the list shows as chosen: its current folder, else the drive's root.
    QString dirListPath() const;
    // Opens the folder in the list (and chooses its drive); false when it is no folder.
    bool setDirListPath(const QString& folder);

    QComboBox* drvList;
    QLabel* lblDestination;
    QTreeView* dirList;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    // The drive (mount point) that holds a folder: the longest root that begins its path.
    int driveIndexOf(const QString& folder) const;
    void showDrive(const QString& root);

    QFileSystemModel* folders_;
    QTimer* followTimer_;
    bool followCurrent_ = false;
    QString shownDrive_;
};

// Shows the window modal; OK copies the result into the chosen folder.
void ShowCopyImagesWindow();
