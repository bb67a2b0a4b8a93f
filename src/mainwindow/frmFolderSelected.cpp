// The copy window: drive list, folder list and the two buttons, and the copy of the result.
#include "mainwindow/frmFolderSelected.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "mainwindow/ImageOperations.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/SearchCatalogue.h"
#include "widgets/TwipsLayout.h"

namespace {

constexpr int InnerWidth = 6372;
constexpr int InnerHeight = 4392;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void TakeText(QWidget* control, const QString& key)
{
    const QString text = Txt(key);
    if (text.isEmpty())
        return;
    if (auto* button = qobject_cast<QPushButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
}

// A volume a user keeps files on: a disk or card, or a network share; not the system's own
// file systems (proc, sysfs, cgroups...) nor a read-only medium.
bool HoldsUserFiles(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
        return false;
    const QByteArray type = volume.fileSystemType();
    return volume.device().startsWith('/') || type.startsWith("nfs") || type == "cifs" || type == "smb3"
           || type.startsWith("fuse.");
}

// "/" first, then every other mounted volume that holds user files, by its root.
QStringList DriveRoots()
{
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!HoldsUserFiles(volume))
            continue;
        const QString root = WithTrailingSlash(volume.rootPath());
        if (!roots.contains(root))
            roots << root;
    }
    return roots;
}

} // namespace

frmFolderSelected::frmFolderSelected(QWidget* parent) : QDialog(parent)
{
    SetUpFixedDialog(this, "frmFolderSelected", InnerWidth, InnerHeight);

    drvList = new QComboBox(this);
    drvList->setObjectName(QStringLiteral("drvList"));
    drvList->addItems(DriveRoots());
    SetTwipsPlace(drvList, 120, 120, 3012, 288);
    lblDestination = new QLabel(QStringLiteral("Select the destination folder"), this);
    lblDestination->setObjectName(QStringLiteral("lblDestination"));
    lblDestination->setWordWrap(true);
    SetTwipsPlace(lblDestination, 3240, 120, 3012, 252);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setReadOnly(true);
    dirList = new QTreeView(this);
    dirList->setObjectName(QStringLiteral("dirList"));
    dirList->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column)
        dirList->hideColumn(column);
    dirList->header()->hide();
    SetTwipsPlace(dirList, 120, 480, 6132, 3312);
    // Folders are read in the background: the chosen one is kept in view while its parents and
    // neighbours arrive, until the user scrolls or clicks the list.
    followTimer_ = new QTimer(this);
    followTimer_->setSingleShot(true);
    followTimer_->setInterval(30);
    connect(followTimer_, &QTimer::timeout, this, [this] {
        if (followCurrent_ && dirList->currentIndex().isValid())
            dirList->scrollTo(dirList->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    const auto follow = [this] {
        if (followCurrent_)
            followTimer_->start();
    };
    connect(folders_, &QFileSystemModel::directoryLoaded, this, follow);
    connect(folders_, &QFileSystemModel::rowsInserted, this, follow);
    connect(folders_, &QFileSystemModel::layoutChanged, this, follow);
    connect(dirList, &QTreeView::pressed, this, [this] { followCurrent_ = false; });
    connect(dirList->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { followCurrent_ = false; });

    cmdOK = Button(this, "cmdOK", QStringLiteral("Copy"));
    cmdOK->setDefault(true);
    SetTwipsPlace(cmdOK, 960, 3840, 1332, 432);
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Cancel"));
    SetTwipsPlace(cmdCancel, 4080, 3840, 1332, 432);

    connect(drvList, &QComboBox::currentIndexChanged, this, &frmFolderSelected::drvList_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmFolderSelected::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFolderSelected::cmdCancel_Click);
    showDrive(drvList->currentText());
}

void frmFolderSelected::Form_Load()
{
    setWindowTitle(QStringLiteral("Copy images"));
    const QString title = Txt(QStringLiteral("Interface/CopyToAnotherFolder"));
    if (!title.isEmpty())
        setWindowTitle(title);
    TakeText(lblDestination, QStringLiteral("Interface/SelectDestinationFolder"));
    TakeText(cmdOK, QStringLiteral("Interface/Copy"));
    TakeText(cmdCancel, QStringLiteral("Interface/Cancel"));
    ApplyRoundedWindow(cmdOK);
    ApplyRoundedWindow(cmdCancel);
    if (!DestinationFolder.isEmpty())
        setDirListPath(DestinationFolder);
    if (StayOnTop)
        SetTopmost(true, this);
}

int frmFolderSelected::driveIndexOf(const QString& folder) const
{
    const QString path = WithTrailingSlash(folder);
    int best = 0;
    qsizetype bestLength = 0;
    for (int i = 0; i < drvList->count(); ++i) {
        const QString root = drvList->itemText(i);
        if (path.startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void frmFolderSelected::showDrive(const QString& root)
{
    shownDrive_ = root;
    folders_->setRootPath(root);
    dirList->setRootIndex(folders_->index(root));
    dirList->setCurrentIndex(QModelIndex());
}

void frmFolderSelected::drvList_Change()
{
    const QString root = drvList->currentText();
    if (QFileInfo(root).isDir()) {
        showDrive(root);
        return;
    }
    // A volume gone since the list was made: back to the drive of the folder shown.
    const QSignalBlocker quiet(drvList);
    drvList->setCurrentIndex(driveIndexOf(shownDrive_));
}

bool frmFolderSelected::setDirListPath(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    const QString path = info.absoluteFilePath();
    const int drive = driveIndexOf(path);
    if (drive != drvList->currentIndex())
        drvList->setCurrentIndex(drive);
    const QModelIndex index = folders_->index(path);
    if (!index.isValid())
        return false;
    // The folder opens in the list: its parents unfolded, itself chosen, its subfolders shown.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        dirList->expand(parent);
    dirList->expand(index);
    dirList->setCurrentIndex(index);
    dirList->scrollTo(index);
    followCurrent_ = true;
    return true;
}

QString frmFolderSelected::dirListPath() const
{
    const QModelIndex current = dirList->currentIndex();
    return current.isValid() ? folders_->filePath(current) : shownDrive_;
}

void frmFolderSelected::cmdOK_Click()
{
    {
        WaitCursor wait;
        DestinationFolder = WithTrailingSlash(dirListPath());
        SaveSetting(DestinationFolder);
        const CopyOutcome outcome = CopyResultFiles(CurrentSearch().results, DestinationFolder);
        // The copy ends with one box when something did not go as named: the failures, and
        // the copies that took a new name so that none was written over.
        QStringList lines;
        if (outcome.failed > 0)
            lines << Txt(QStringLiteral("Messages/ImagesNotCopied"))
                         .replace(QLatin1Char('#'), QString::number(outcome.failed))
                         .replace(QLatin1Char('%'), QString::number(outcome.withFile))
                  // The first that failed and why: the others mostly fail for the same reason.
                  << Txt(QStringLiteral("Messages/CannotCopy")).replace(QLatin1Char('%'), outcome.firstFailed)
                  << outcome.firstFailedReason;
        if (outcome.renamed > 0)
            lines << Txt(QStringLiteral("Messages/CopiedUnderNewName")).replace(QLatin1Char('#'), QString::number(outcome.renamed));
        if (!lines.isEmpty())
            ShowMessage(lines.join(QStringLiteral("\r\n")), outcome.failed > 0 ? MsgIcon::Warning : MsgIcon::Information);
    }
    accept();
}

void frmFolderSelected::cmdCancel_Click() { reject(); }

void ShowCopyImagesWindow()
{
    frmFolderSelected window;
    window.Form_Load();
    UiServices::instance().execModal(&window);
}
