// The backup folder chooser: drives from the mounted volumes, the folder list as a chain of
// open folders with the subfolders of the last, and OK handing the folder to SaveFolder.
#include "editor/frmFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {

// The window's size in twips, the unit StartFixedDialog takes; the controls are placed from it, so
// the two 1740-wide buttons at WindowWidth - 3840 and WindowWidth - 1860 end 120 twips from the
// right edge.
constexpr int WindowWidth = 5400;
constexpr int WindowHeight = 5160;

// The mount point that holds a folder ("/" for most).
QString DriveOf(const QString& folder)
{
    // A folder that does not exist gives an invalid QStorageInfo, and then "/" stands in as its
    // drive.
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.rootPath() : QStringLiteral("/");
}

} // namespace

frmFolder::frmFolder(QLabel* saveFolderLabel) : QDialog(nullptr), saveFolderLabel_(saveFolderLabel)
{
    StartFixedDialog(this, {.name = "frmFolder", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("Save a copy of the original file in folder")});

    drvList = new QComboBox(this);
    drvList->setObjectName(QStringLiteral("drvList"));
    PlaceTwips(drvList, 120, 120, WindowWidth - 240, 330);
    // Only the volumes that are ready are listed here; a drive that turns up later is added by
    // showDrive when a folder on it is opened.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            drvList->addItem(volume.rootPath());
    dirList = new QListWidget(this);
    dirList->setObjectName(QStringLiteral("dirList"));
    PlaceTwips(dirList, 120, 540, WindowWidth - 240, 3900);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), WindowWidth - 3840, 4560, 1740, 400);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), WindowWidth - 1860, 4560, 1740, 400);
    cmdOK->setDefault(true);

    // The flag keeps showDrive's own selection from running drvList_Change, which would reopen the
    // folder list at the drive's root.
    connect(drvList, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingDrive_)
            drvList_Change();
    });
    connect(dirList, &QListWidget::itemDoubleClicked, this, &frmFolder::dirList_DblClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmFolder::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFolder::cmdCancel_Click);
    // Runs last, once every control exists, because SetPath fills dirList and drvList.
    Form_Load();
}

frmFolder::~frmFolder() = default;

void frmFolder::Show(QLabel* saveFolderLabel) { RunModal<frmFolder>(saveFolderLabel); }

void frmFolder::Form_Load()
{
    SetWindowCaption(this, "Interface/SaveInFolder");
    SetCaptionText(cmdCancel, "Interface/Cancel");
    ApplyRoundedWindow(cmdOK);
    ApplyRoundedWindow(cmdCancel);
    // The lists start on the stored folder; while it is not set or gone, on the process's current folder.
    if (!SetPath(SaveFolder))
        SetPath(QDir::currentPath());
    if (StayOnTop)
        SetTopmost(true, this);
}

bool frmFolder::SetPath(const QString& folder)
{
    const QFileInfo info(folder);
    // These checks come before anything changes, so a false return leaves path_ and both lists as
    // they were.
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return false;
    // Gives one spelling of each folder: "/home/a/../b/" becomes "/home/b", with no trailing "/"
    // except for a root.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QDir dir(path);
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    path_ = path;

    // The chain of open folders from the drive down, then the open folder's subfolders.
    dirList->clear();
    const QString drive = DriveOf(path);
    QStringList chain;
    // Walks up by parent folders. For example, "/home/b" on drive "/" gives the chain "/",
    // "/home", "/home/b". The size test ends the loop even if the walk never meets the drive's
    // exact text.
    for (QString p = path;; p = QFileInfo(p).path()) {
        chain.prepend(p);
        if (p == drive || QDir(p).isRoot() || p.size() <= drive.size())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QString& p : chain) {
        // The drive shows its whole path; each deeper folder shows only its name, indented two
        // spaces per level.
        const QString name = depth == 0 ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, u' ') + name, dirList);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // The open folder is the chain's last item, and it is the one highlighted.
    dirList->setCurrentRow(dirList->count() - 1);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, u' ') + sub, dirList);
        // Under the root, the "/" is not doubled: "/" with "usr" gives "/usr".
        item->setData(Qt::UserRole, path == u'/' ? path + sub : path + u'/' + sub);
    }
    showDrive(drive);
    return true;
}

void frmFolder::showDrive(const QString& drive)
{
    int index = drvList->findText(drive);
    if (index < 0) {
        drvList->addItem(drive);
        index = drvList->count() - 1;
    }
    settingDrive_ = true;
    drvList->setCurrentIndex(index);
    settingDrive_ = false;
}

void frmFolder::drvList_Change()
{
    // A drive that cannot be read puts the drive list back, without a word.
    if (!SetPath(drvList->currentText()))
        showDrive(DriveOf(path_));
}

void frmFolder::dirList_DblClick(QListWidgetItem* item)
{
    // The item's data holds its full path, so a double-click on a chain item climbs up to that
    // folder.
    if (item)
        SetPath(item->data(Qt::UserRole).toString());
}

void frmFolder::cmdOK_Click()
{
    // SaveFolder always ends in "/": for example, "/home/b" becomes "/home/b/", while "/" stays as
    // it is.
    QString folder = path_;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    SaveFolder = folder;
    // The QPointer turns null if the label has been destroyed, and then only SaveFolder is set.
    if (saveFolderLabel_)
        saveFolderLabel_->setText(folder);
    accept();
}

void frmFolder::cmdCancel_Click() { reject(); }
