// frmDatabase, the catalogue window: where the user chooses, creates and compacts the catalogue
// file, keeps the list of folders that make it up (with temporary subfolder rows for rescanning
// one part of a folder), switches the thumbnail settings and runs the folder scan with its
// progress list, thumbnail preview and elapsed time. It is owned by the main window but not
// modal; what it changes in the main window goes through the CatalogueWindowHost callbacks.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <memory>

#include "catalogue/CatalogueWindowHost.h"
#include "widgets/WindowKit.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class FolderScan;
class frmDatabaseScanView;

// The size in twips at which the preview box shows a picture of the given size in twips: its
// own size when it fits in 1800 x 1200, else the largest size of the same proportions that fits.

// The folders that are never offered for a scan: the root and the system folders.
bool IsForbiddenFolder(const QString& folder);

// A progress line ("<path> -> <number>") shortened to a width: the middle of its folder gives
// way first, so the start of the path, the file name and the number stay readable.
QString ElideProgressLine(const QString& line, const QFontMetrics& metrics, int width);
// The width of the Last scan column: the longest date and time that the locale in use writes,
// in the bold face of the row being scanned, with the list's margins; never below `least`.
int LastScanColumnWidth(const QFont& font, int least);

class frmDatabase : public QDialog {
    Q_OBJECT
public:
    // The columns of lvFolders.
    enum Column { ColFolder = 0, ColStatus = 1, ColFiles = 2, ColLastScan = 3 };

    explicit frmDatabase(QWidget* owner = nullptr, CatalogueWindowHost host = {});
    ~frmDatabase() override;

    // Opens the window without making it modal, owned by owner; when it is already open it is
    // brought forward instead. Every opening starts afresh (nothing of the window is kept).
    static frmDatabase* Open(QWidget* owner, const CatalogueWindowHost& host);
    // The open window, or nullptr.
    static frmDatabase* instance();

    // ---- handlers ----
    void Form_Load();
    // A close request: refused, and the running scan asked to stop, while a scan runs.
    bool Form_QueryUnload();
    void Form_Unload() {}
    void cmdOK_Click();
    void cmdSelect_Click();
    void cmdCreate_Click();
    void cmdCompact_Click();
    void cmdAddFolder_Click();
    void cmdRemoveFolder_Click();
    void cmdScan_Click();
    void cmdCancel_Click();
    void lvFolders_ItemCheck(QTreeWidgetItem* item);
    void lvFolders_KeyDown(int KeyCode);
    void chkThumbnails_Click();
    void optThumbnails_Click(int Index);

    // Fits the picture of the preview box for display (the free StretchImageThumb).
    void StretchImageThumb();

    // True from the start to the end of a scan.
    bool scanning() const { return scan_ != nullptr; }

    // ---- controls ----
    QPushButton* cmdSelect;
    QPushButton* cmdCreate;
    QPushButton* cmdCompact;
    QLabel* lbllblDB;
    QLabel* lblDB;
    QLabel* lbllblCount;
    QLabel* lblCount;
    QTreeWidget* lvFolders;
    QFrame* FrameHelp;
    ControlArray<QLabel> lblHelp;
    QPushButton* cmdAddFolder;
    QPushButton* cmdRemoveFolder;
    QPushButton* cmdScan;
    QPushButton* cmdCancel;
    QPushButton* cmdOK;
    QLabel* lblSubFolder;
    QCheckBox* chkThumbnails;
    QLabel* lblThumbnails;
    QGroupBox* frameThumbnails;
    OptionGroup* optThumbnails;
    QListWidget* sqlOutPut;
    QLabel* imgDest;
    QLabel* lblStatus;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class frmDatabaseScanView;

    void createControls();
    void RefreshFolderList();
    // A row of lvFolders with its text, status and colour; parentRow 0 for a catalogue folder.
    QTreeWidgetItem* addFolderRow(const QString& folder, int parentRow);
    bool anyRowTicked() const;
    void updateScanButton();
    // The frame and option buttons as CreateThumbnails wants them.
    void showThumbnailOptions();
    // The buttons that a scan or a compaction disables (Scan and Cancel apart).
    void enableActionButtons(bool enabled, bool withCompact);
    void showUnknownCatalogue(const QString& path);
    // The common file dialog of the select and create actions; empty when cancelled or when the
    // templates database was chosen (after its box).
    QString chooseCatalogueFile(QPushButton* action, bool saveForm);
    void setPreview(const QImage& picture);
    void clearPreview();

    CatalogueWindowHost host_;
    FolderScan* scan_ = nullptr; // the running scan, nullptr when idle
    qint32 ImageTotal = 0;
};
