// The catalogue window: its controls and their places in twips, the folder list rebuilt from
// table Folders, the thumbnail settings, adding and removing folders, and choosing, creating and
// compacting the catalogue. The scan itself is in frmDatabaseScan.cpp.
#include "catalogue/frmDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>

#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueSettings.h"
#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {
// Put between the parts of every message text built in this file; unknownCatalogueText uses it
// twice in a row to leave an empty line.
const QString CrLf = QStringLiteral("\r\n");
// Folder text colour of a stored folder row whose folder is not a directory on this machine.
const QColor MissingFolderColour(255, 0, 0);
// Folder text colour of a temporary subfolder row (one whose parent row number is above 0), and
// the colour of the label that explains such rows.
const QColor SubfolderColour(0, 0, 255);

// The window's inside, in twips.
constexpr int WindowWidth = 9210;
constexpr int WindowHeight = 6510;
// The help frame sits inside the list's area (120 twips in, 420 down), and the folder column gets
// the list width less the other three columns: Twips(6900 - 800 - 850 - 50) = Twips(5200), minus
// the date column's pixel width.
constexpr int ListLeft = 120, ListTop = 1080, ListWidth = 6900, ListHeight = 2520;
// The preview's resting box; clearPreview puts the label back to it, and StretchImageThumb keeps
// its left and top when it resizes the label to a picture.
constexpr int PreviewLeft = 7140, PreviewTop = 3960;
constexpr int PreviewMaxWidth = 1800, PreviewMaxHeight = 1200;

void setBold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// A file path with symbolic links and ".." resolved, also for a file that does not exist yet
// (its folder is resolved), so that two names of one file compare equal.
QString resolvedFilePath(const QString& path)
{
    // Both names go through this function, so a link and its target, or "a/../b.db" and "b.db",
    // give the same text.
    const QFileInfo info(path);
    // An existing file is resolved whole, links included.
    if (info.exists())
        return info.canonicalFilePath();
    // A file not yet there: its folder is resolved instead, e.g. "/data/../data/new.db" with
    // "/data" present gives "/data/new.db". When the folder is missing too the canonical path is
    // empty, and only the absolute path is cleaned.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

// True when the path names the templates database, however it is written; chooseCatalogueFile
// refuses such a choice.
bool isTemplatesDatabase(const QString& path)
{
    return resolvedFilePath(path) == resolvedFilePath(ProgramPaths::templatesDbPath());
}

QString unknownCatalogueText(const QString& path)
{
    return Txt(QStringLiteral("Messages/UnknownDatabase")) + CrLf + path + CrLf + CrLf +
           Txt(QStringLiteral("Messages/ChangeDatabase"));
}

// Between an item's text and its cell, on each side, as the item views draw it.
int ItemTextMargin(const QWidget* view)
{
    // LastScanColumnWidth passes no view, so the application style answers then. The margin is the
    // style's focus frame margin plus one pixel.
    const QStyle* style = view ? view->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// Draws each progress line shortened in its middle (the item keeps the whole line).
class ProgressLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Room for the text is the cell width less the margin on both sides; only the drawn text
        // is shortened, the item's own text stays whole.
        const int room = option->rect.width() - 2 * ItemTextMargin(option->widget);
        option->text = ElideProgressLine(option->text, option->fontMetrics, room);
    }
};

} // namespace

// A folder is refused when its cleaned path, or, if it exists, its path with links resolved, is
// one of the listed roots. "/usr/" cleans to "/usr" and is refused; a link pointing at "/sys" is
// refused through its resolved path; "/usr/share" is not in the list and passes. A folder that
// does not exist has an empty resolved path, so only the cleaned text is tested.
bool IsForbiddenFolder(const QString& folder)
{
    static const QStringList forbidden{QStringLiteral("/"),     QStringLiteral("/proc"), QStringLiteral("/sys"),
                                       QStringLiteral("/dev"),  QStringLiteral("/boot"), QStringLiteral("/usr"),
                                       QStringLiteral("/etc")};
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return forbidden.contains(QDir::cleanPath(folder)) || (!canonical.isEmpty() && forbidden.contains(canonical));
}

QString ElideProgressLine(const QString& line, const QFontMetrics& metrics, int width)
{
    // A line that fits is drawn as it is.
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    const qsizetype arrow = line.lastIndexOf(QLatin1String(" -> "));
    // The last "/" before the last " -> ", or in the whole line when there is no arrow; it starts
    // the tail that is kept. For "/a/b/c/img.jpg -> 12" the tail is "img.jpg -> 12".
    const qsizetype slash = line.lastIndexOf(QLatin1Char('/'), arrow < 0 ? -1 : arrow);
    if (slash < 0)
        return metrics.elidedText(line, Qt::ElideMiddle, width);
    const QString tail = line.mid(slash + 1);
    const int room = width - metrics.horizontalAdvance(tail);
    // Too narrow for the file name and its number: they keep what room there is.
    if (room < metrics.horizontalAdvance(QStringLiteral("/\u2026/")))
        return metrics.elidedText(line, Qt::ElideLeft, width);
    // Only the folder part, up to and including its last "/", is cut in its middle to fit the room
    // the tail leaves, and the tail follows uncut.
    return metrics.elidedText(line.left(slash + 1), Qt::ElideMiddle, room) + tail;
}

// The width is found by measuring, in the bold form of the font, the clock's date-and-time text of
// the 28th of each month at 10:58:58 and at 22:58:58, in the clock's time zone; the widest plus
// the margins is returned, but never less than least.
int LastScanColumnWidth(const QFont& font, int least)
{
    QFont bold(font);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const Clock& clock = Clock::instance();
    int widest = 0;
    // Two-digit days and hours, every month name, morning and evening forms.
    for (int month = 1; month <= 12; ++month)
        for (const QTime time : {QTime(10, 58, 58), QTime(22, 58, 58)})
            widest = qMax(widest, metrics.horizontalAdvance(
                                      clock.dateTimeText(QDateTime(QDate(2028, month, 28), time, clock.timeZone()))));
    // Text margin on both sides, as the item views draw it, plus 2 pixels.
    const int margins = 2 * ItemTextMargin(nullptr) + 2;
    return qMax(least, widest + margins);
}

frmDatabase::frmDatabase(QWidget* owner, CatalogueWindowHost host) : QDialog(owner), host_(std::move(host))
{
    // Owned by the main window (no task-bar entry, centred on it), fixed size, no minimize or
    // maximize box.
    StartFixedDialog(this, {.name = "frmDatabase", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .centred = false});
    // The window does not block the main window while it is open.
    setModal(false);
    // Form_Load sets the texts, widths and states of the controls built here, so the controls must
    // exist first.
    createControls();
    Form_Load();
}

frmDatabase::~frmDatabase() = default;

frmDatabase* frmDatabase::Open(QWidget* owner, const CatalogueWindowHost& host)
{
    return OneWindow<frmDatabase>::show([owner, &host] {
        // The window deletes itself when it is closed.
        auto* window = new frmDatabase(owner, host);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

frmDatabase* frmDatabase::instance() { return OneWindow<frmDatabase>::open(); }

void frmDatabase::createControls()
{
    cmdSelect = MakeButton(this, "cmdSelect", QStringLiteral("Select database"), 120, 120, 1900, 400);
    cmdCreate = MakeButton(this, "cmdCreate", QStringLiteral("New database"), 2100, 120, 1900, 400);
    cmdCompact = MakeButton(this, "cmdCompact", QStringLiteral("Compact database"), 4080, 120, 1900, 400);

    lbllblDB = MakeLabel(this, "lbllblDB", QStringLiteral("Current database"), 120, 660, 1400, 255);
    lblDB = MakeLabel(this, "lblDB", QString(), 1560, 620, 5460, 300);
    lblDB->setFrameStyle(QFrame::Box | QFrame::Plain);
    lbllblCount = MakeLabel(this, "lbllblCount", QStringLiteral("#Images:"), 7140, 660, 1000, 255);
    lbllblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCount = MakeLabel(this, "lblCount", QStringLiteral("0"), 8200, 660, 900, 255);

    lvFolders = new QTreeWidget(this);
    lvFolders->setObjectName(QStringLiteral("lvFolders"));
    lvFolders->setRootIsDecorated(false);
    lvFolders->setUniformRowHeights(true);
    lvFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFolders->setColumnCount(4);
    // All places and sizes here are in twips, turned into pixels by PlaceTwips.
    PlaceTwips(lvFolders, ListLeft, ListTop, ListWidth, ListHeight);
    // Lets eventFilter see the list's key presses, so that the Delete key can remove a folder.
    lvFolders->installEventFilter(this);

    FrameHelp = new QFrame(this);
    FrameHelp->setObjectName(QStringLiteral("FrameHelp"));
    PlaceTwips(FrameHelp, ListLeft + 120, ListTop + 420, ListWidth - 240, 1080);
    const char* helpNames[] = {"lblHelp(0)", "lblHelp(1)", "lblHelp(2)"};
    const QString helpDesign[] = {QStringLiteral("1 - Click button 'Add folder to scan'"),
                                  QStringLiteral("2 - Check folders to scan in upper list"),
                                  QStringLiteral("3 - Click button 'Scan checked folders'")};
    for (int i = 0; i < 3; ++i) {
        QLabel* label = MakeLabel(FrameHelp, helpNames[i], helpDesign[i], 120, 120 + i * 300, ListWidth - 480, 255);
        setBold(label);
        // Indexes 0 to 2 get their texts in Form_Load from the keys "Interface/DBHelp1" to
        // "Interface/DBHelp3".
        lblHelp.add(i, label);
    }

    cmdAddFolder = MakeButton(this, "cmdAddFolder", QStringLiteral("Add folder to scan"), 7140, 1080, 1950, 400);
    cmdRemoveFolder = MakeButton(this, "cmdRemoveFolder", QStringLiteral("Remove folder"), 7140, 1560, 1950, 400);
    // Scan and Cancel share one place: Cancel starts hidden, and Scan starts disabled until a
    // folder row is ticked.
    cmdScan = MakeButton(this, "cmdScan", QStringLiteral("Scan checked folders"), 7140, 2280, 1950, 500);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 7140, 2280, 1950, 500);
    setBold(cmdScan);
    setBold(cmdCancel);
    cmdCancel->hide();
    cmdScan->setEnabled(false);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("Exit"), 7140, 3200, 1950, 400);
    // Enter presses Exit.
    cmdOK->setDefault(true);

    lblSubFolder = MakeLabel(this, "lblSubFolder", QStringLiteral("Subfolder to update"), ListLeft, 3660, ListWidth, 255);
    lblSubFolder->hide();

    chkThumbnails = new QCheckBox(QStringLiteral("Create thumbnails in alternate streams attached to images"), this);
    chkThumbnails->setObjectName(QStringLiteral("chkThumbnails"));
    PlaceTwips(chkThumbnails, 120, 3960, 4200, 255);
    lblThumbnails = MakeLabel(this, "lblThumbnails", QString(), 360, 4230, 3960, 900);
    lblThumbnails->setWordWrap(true);
    lblThumbnails->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frameThumbnails = new QGroupBox(QStringLiteral("When thumbnails already exist"), this);
    frameThumbnails->setObjectName(QStringLiteral("frameThumbnails"));
    PlaceTwips(frameThumbnails, 120, 5160, 4200, 840);
    // Index 0 is Recreate and 1 Do not recreate; optThumbnails_Click turns index 0 into
    // ReCreateThumbnails true and any other into false.
    optThumbnails = new OptionGroup(this);
    const char* optNames[] = {"optThumbnails(0)", "optThumbnails(1)"};
    const QString optDesign[] = {QStringLiteral("Recreate"), QStringLiteral("Do not recreate")};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(optDesign[i], frameThumbnails);
        option->setObjectName(QLatin1String(optNames[i]));
        PlaceTwips(option, 120 + i * 2000, 390, 1900, 300);
        optThumbnails->add(i, option);
    }

    sqlOutPut = new QListWidget(this);
    sqlOutPut->setObjectName(QStringLiteral("sqlOutPut"));
    PlaceTwips(sqlOutPut, 4440, 3960, 2580, 2040);
    // A line ends with the file name and its number, the part worth seeing in a narrow list.
    sqlOutPut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list owns the delegate and deletes it with itself.
    sqlOutPut->setItemDelegate(new ProgressLineDelegate(sqlOutPut));
    sqlOutPut->setUniformItemSizes(true);

    imgDest = MakeLabel(this, "imgDest", QString(), PreviewLeft, PreviewTop, PreviewMaxWidth, PreviewMaxHeight);
    imgDest->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The picture is stretched to whatever size the label has, and StretchImageThumb gives the
    // label the picture's proportions.
    imgDest->setScaledContents(true);

    // A status strip along the whole bottom edge of the window; cmdCompact_Click writes the
    // elapsed time there.
    lblStatus = MakeLabel(this, "lblStatus", QString(), 0, WindowHeight - 300, WindowWidth, 300);
    lblStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCreate, &QPushButton::clicked, this, [this] { cmdCreate_Click(); });
    connect(cmdCompact, &QPushButton::clicked, this, [this] { cmdCompact_Click(); });
    connect(cmdAddFolder, &QPushButton::clicked, this, [this] { cmdAddFolder_Click(); });
    connect(cmdRemoveFolder, &QPushButton::clicked, this, [this] { cmdRemoveFolder_Click(); });
    connect(cmdScan, &QPushButton::clicked, this, [this] { cmdScan_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // itemChanged fires for any change of an item's data, also the texts RefreshFolderList sets,
    // not only a tick; the handler only recounts the ticked rows.
    connect(lvFolders, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { lvFolders_ItemCheck(item); });
    // toggled fires only when the state changes, which Form_Load relies on to choose between
    // calling the handler and calling showThumbnailOptions itself.
    connect(chkThumbnails, &QCheckBox::toggled, this, [this] { chkThumbnails_Click(); });
    connect(optThumbnails, &OptionGroup::changed, this, [this](int index) { optThumbnails_Click(index); });
}

void frmDatabase::Form_Load()
{
    // The design texts of createControls are replaced here by the texts of the current language.
    setWindowTitle(Txt(QStringLiteral("Interface/DefineDatabase")));
    for (QPushButton* b : {cmdSelect, cmdCreate, cmdCompact, cmdAddFolder, cmdRemoveFolder, cmdScan, cmdOK, cmdCancel})
        ApplyRoundedWindow(b);

    cmdSelect->setText(Txt(QStringLiteral("Interface/SelectDatabase")));
    cmdCreate->setText(Txt(QStringLiteral("Interface/CreateDatabase")));
    cmdCompact->setText(Txt(QStringLiteral("Interface/CompactDatabase")));
    lbllblDB->setText(Txt(QStringLiteral("Interface/Database")));
    lbllblCount->setText(Txt(QStringLiteral("Interface/Total")) + QLatin1Char(':'));
    cmdAddFolder->setText(Txt(QStringLiteral("Interface/AddFolder")));
    cmdRemoveFolder->setText(Txt(QStringLiteral("Interface/RemoveFolder")));
    cmdScan->setText(Txt(QStringLiteral("Interface/AnalyseFolder")));
    cmdCancel->setText(Txt(QStringLiteral("Interface/Stop")));
    cmdOK->setText(Txt(QStringLiteral("Interface/Exit")));
    lblSubFolder->setText(Txt(QStringLiteral("Messages/UpdateSubfolder")));
    SetTextColour(lblSubFolder, SubfolderColour);
    chkThumbnails->setText(Txt(QStringLiteral("Interface/CreateThumbnails")));
    frameThumbnails->setTitle(Txt(QStringLiteral("Interface/ThumbnailsAlreadyExist")));
    optThumbnails->button(0)->setText(Txt(QStringLiteral("Interface/RecreateThumbnails")));
    optThumbnails->button(1)->setText(Txt(QStringLiteral("Interface/NotRecreateThumbnails")));
    lblDB->setText(CatalogueDbPath);

    lvFolders->setHeaderLabels({Txt(QStringLiteral("Interface/ScannedFolders")), Txt(QStringLiteral("Interface/Status")),
                                Txt(QStringLiteral("Interface/CountFiles")), Txt(QStringLiteral("Interface/LastAnalyse"))});
    // With the last column not stretched, the four widths set below are the widths shown.
    lvFolders->header()->setStretchLastSection(false);
    // The date column takes what the locale's longest date needs; the folder column the rest.
    const int lastScanWidth = LastScanColumnWidth(lvFolders->font(), Twips(1600));
    lvFolders->setColumnWidth(ColFolder, Twips(ListWidth - 800 - 850 - 50) - lastScanWidth);
    lvFolders->setColumnWidth(ColStatus, Twips(800));
    lvFolders->setColumnWidth(ColFiles, Twips(850));
    lvFolders->setColumnWidth(ColLastScan, lastScanWidth);
    for (int column : {ColStatus, ColFiles})
        lvFolders->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    for (int i = 0; i < 3; ++i)
        lblHelp[i]->setText(Txt(QStringLiteral("Interface/DBHelp%1").arg(i + 1)));
    lblThumbnails->setText(TxtWithLineBreaks(QStringLiteral("Interface/ThumbnailsInStreams")));

    // Set first, so that showThumbnailOptions, reached either way below, shows the stored choice.
    optThumbnails->setValue(ReCreateThumbnails ? 0 : 1);
    // Changing the box runs its handler, which settles the frame and the option buttons and
    // stores the setting; a box that already shows the setting only settles them.
    if (chkThumbnails->isChecked() == CreateThumbnails)
        showThumbnailOptions();
    else
        chkThumbnails->setChecked(CreateThumbnails);

    // Fills the list and the image total from the catalogue in use, and shows the help frame when
    // no folder is stored.
    RefreshFolderList();
    if (StayOnTop)
        SetTopmost(true, this);
}

bool frmDatabase::Form_QueryUnload()
{
    // While a scan runs, a close request only stops the scan (as Cancel does) and the window
    // stays; a later request after the scan has ended closes it.
    if (scanning()) {
        cmdCancel_Click();
        return false;
    }
    return true;
}

void frmDatabase::closeEvent(QCloseEvent* event)
{
    // Form_Unload runs only when the close is allowed.
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmDatabase::reject()
{
    // Esc acts as the Exit button, and like it does nothing while the button is disabled.
    if (ControlEnabled(cmdOK))
        cmdOK_Click();
}

bool frmDatabase::eventFilter(QObject* watched, QEvent* event)
{
    // The key is passed on to the list as well, since the base filter's answer is returned.
    if (watched == lvFolders && event->type() == QEvent::KeyPress)
        lvFolders_KeyDown(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}

void frmDatabase::cmdOK_Click()
{
    // Kept before close, so the host gets focus back from the callback after the window has
    // closed.
    const std::function<void()> takeFocus = host_.takeFocus;
    close();
    if (takeFocus)
        takeFocus();
}

QTreeWidgetItem* frmDatabase::addFolderRow(const QString& folder, int parentRow)
{
    // The folder column carries the row's parent number: 0 for a row read from table Folders, and
    // i + 1 (the row number, counted from 1, of the listed folder that holds it) for a temporary
    // subfolder row added by cmdAddFolder_Click.
    auto* item = new QTreeWidgetItem;
    const bool exists = QFileInfo(folder).isDir();
    item->setText(ColFolder, folder);
    // Status is "OK" for a folder present now, else the "Unknown" text.
    item->setText(ColStatus, exists ? QStringLiteral("OK") : Txt(QStringLiteral("Messages/Unknown")));
    item->setTextAlignment(ColStatus, Qt::AlignCenter);
    item->setTextAlignment(ColFiles, Qt::AlignCenter);
    item->setData(ColFolder, Qt::UserRole, parentRow);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ColFolder, Qt::Unchecked);
    // A subfolder row is coloured as such even when its folder is missing; only stored rows are
    // marked missing.
    if (parentRow > 0)
        item->setForeground(ColFolder, SubfolderColour);
    else if (!exists)
        item->setForeground(ColFolder, MissingFolderColour);
    lvFolders->addTopLevelItem(item);
    return item;
}

void frmDatabase::RefreshFolderList()
{
    // Clearing also drops any temporary subfolder rows, so each rebuild leaves only the folders
    // stored in table Folders.
    lvFolders->clear();
    lblSubFolder->hide();
    const QString path = CatalogueDbPath;
    // No catalogue file: the list stays empty, and the count and help frame are left as they were.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;

    SqlResult result;
    if (DbHandle db = OpenDatabaseReporting(path, result)) {
        WaitCursor wait;
        if (ExecuteReporting(db.get(), QStringLiteral("select * from Folders;"), result,
                             QStringLiteral("Cannot get Folders"))) {
            qint64 total = 0;
            for (int row = 1; row <= result.ResultRowCount; ++row) {
                // Columns of Folders as read here: 0 the folder, 1 its file count, 2 the date of
                // its last scan.
                QTreeWidgetItem* item = addFolderRow(result.value(0, row), 0);
                item->setText(ColFiles, result.value(1, row));
                item->setText(ColLastScan, result.value(2, row));
                // The leading digits of the count text are added up, e.g. "1200" and "" give 1200.
                total += ProfileFile::leadingNumber(result.value(1, row)).value_or(0); // empty counts 0
            }
            // Summed in 64 bits and clamped into the 32-bit range the total is kept in, so a sum
            // above 2147483647 shows as 2147483647.
            ImageTotal = qint32(std::clamp<qint64>(total, 0, std::numeric_limits<qint32>::max()));
            lblCount->setText(QString::number(ImageTotal));
            // The main window, when it asks for it, shows the same total.
            if (host_.showImageTotal)
                host_.showImageTotal(ImageTotal);
        }
        SQLITE_CloseDB(db);
    }
    // The help steps show only while the list has no row.
    FrameHelp->setVisible(lvFolders->topLevelItemCount() == 0);
}

bool frmDatabase::anyRowTicked() const
{
    for (int i = 0; i < lvFolders->topLevelItemCount(); ++i)
        if (lvFolders->topLevelItem(i)->checkState(ColFolder) == Qt::Checked)
            return true;
    return false;
}

// Scan is possible only while at least one row, stored or temporary, is ticked.
void frmDatabase::updateScanButton() { cmdScan->setEnabled(anyRowTicked()); }

void frmDatabase::lvFolders_ItemCheck(QTreeWidgetItem*) { updateScanButton(); }

void frmDatabase::lvFolders_KeyDown(int KeyCode)
{
    // The Delete key follows the Remove button, so nothing is removed while a scan runs.
    if (KeyCode == Qt::Key_Delete && ControlEnabled(cmdRemoveFolder))
        cmdRemoveFolder_Click();
}

void frmDatabase::chkThumbnails_Click()
{
    // Stored at once, so the setting holds even if the window is closed without Exit.
    CreateThumbnails = chkThumbnails->isChecked();
    showThumbnailOptions();
    SaveSetting(CreateThumbnails);
}

void frmDatabase::showThumbnailOptions()
{
    // The frame and its option buttons follow the check box.
    frameThumbnails->setEnabled(CreateThumbnails);
    if (CreateThumbnails) {
        // Show again which choice is in force; the handler stores the value it already has.
        optThumbnails->setValue(ReCreateThumbnails ? 0 : 1);
    } else {
        // With thumbnails off, no option button shows as chosen and both are disabled.
        optThumbnails->setValue(-1); // ReCreateThumbnails keeps its value
    }
    for (int i = 0; i < 2; ++i)
        optThumbnails->button(i)->setEnabled(CreateThumbnails);
}

void frmDatabase::optThumbnails_Click(int Index)
{
    // Index 0 (Recreate) sets the flag; any other index clears it, and the value is stored at
    // once.
    ReCreateThumbnails = Index == 0;
    SaveSetting(ReCreateThumbnails);
}

void frmDatabase::cmdAddFolder_Click()
{
    // Nothing is added while another long task runs.
    if (BusyGuard::refuseIfBusy())
        return;
    // An empty answer means the folder dialog was cancelled.
    sqlOutPut->clear();
    const QString chosen = UiServices::instance().folderName(cmdAddFolder->text(), QString());
    if (chosen.isEmpty())
        return;
    // Cleaned and given one final separator before it is compared with the listed folders, which
    // carry one too.
    const QString path = QDir::cleanPath(chosen);
    if (IsForbiddenFolder(path)) {
        ShowMessage(Txt(QStringLiteral("Messages/ForbiddenFolder")) + CrLf + path, MsgIcon::Error);
        return;
    }
    const QString text = WithTrailingSlash(path);

    // Compared with their final separators, so that "/data/Photo/" neither holds nor lies in
    // "/data/Photos/".
    int parentRow = 0;
    for (int i = 0; i < lvFolders->topLevelItemCount(); ++i) {
        const QString listed = lvFolders->topLevelItem(i)->text(ColFolder);
        // The new folder holds a listed one (or is that same folder, since equal text also starts
        // with itself): refused with a box. E.g. listed "/data/Photos/" and chosen "/data" give
        // "/data/" and a refusal.
        if (listed.startsWith(text)) {
            ShowMessage(Txt(QStringLiteral("Messages/SubfolderInList")) + CrLf + listed, MsgIcon::Error);
            return;
        }
        // The new folder lies inside a listed one: chosen "/data/Photos/2020" beside listed
        // "/data/Photos/" at row index 2 gives parentRow 3.
        if (text.startsWith(listed)) {
            parentRow = i + 1;
            break;
        }
    }

    if (parentRow > 0) {
        // A subfolder is not stored in Folders: it becomes a ticked temporary row, ready to be
        // scanned, until the list is next rebuilt.
        addFolderRow(text, parentRow)->setCheckState(ColFolder, Qt::Checked);
        lblSubFolder->show();
        cmdScan->setEnabled(true);
        return;
    }

    SqlResult result;
    if (DbHandle db = OpenDatabaseReporting(CatalogueDbPath, result)) {
        // A new folder starts with an empty count and date; a failure shows the "Cannot add data"
        // box, and the list is rebuilt either way.
        ExecuteReporting(db.get(), QLatin1String("insert into Folders values(") + SqlQuoted(text) + QLatin1String(", '','');"),
                         result, QStringLiteral("Cannot add data"));
        SQLITE_CloseDB(db);
    }
    // The rebuilt list has no ticked row, so Scan waits for a tick.
    cmdScan->setEnabled(false);
    RefreshFolderList();
}

void frmDatabase::cmdRemoveFolder_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    sqlOutPut->clear();
    const QList<QTreeWidgetItem*> selected = lvFolders->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage(Txt(QStringLiteral("Messages/SelectFolderToRemove")), MsgIcon::Information);
        return;
    }
    // The list allows one selected row, so the first is the one.
    QTreeWidgetItem* row = selected.first();
    const QString text = row->text(ColFolder);
    if (ShowMessage(Txt(QStringLiteral("Messages/RemoveDatabase")) + CrLf + text, MsgIcon::Question,
                    MsgButtons::YesNo) != MsgResult::Yes)
        return;

    // A temporary subfolder row exists only in the list.
    if (row->data(ColFolder, Qt::UserRole).toInt() == 0) {
        // A stored folder loses its Folders row and then the Images rows the condition of
        // FolderPrefixCondition picks; the second delete runs only if the first succeeded, and
        // either failure shows one "Cannot remove data" box.
        SqlResult result;
        if (DbHandle db = OpenDatabaseReporting(CatalogueDbPath, result)) {
            if (SQLITE_ExecuteDB(db.get(), QLatin1String("delete from Folders where Folder=") + SqlQuoted(text) + QLatin1Char(';'),
                                 result) != 0 ||
                SQLITE_ExecuteDB(db.get(), QLatin1String("delete from Images where ") + FolderPrefixCondition(text) + QLatin1Char(';'),
                                 result) != 0)
                ReportDbError(QStringLiteral("Cannot remove data"), result.DbErrorText);
            SQLITE_CloseDB(db);
        }
    }
    // A temporary row disappears with the rebuild alone.
    cmdScan->setEnabled(false);
    RefreshFolderList();
}

void frmDatabase::showUnknownCatalogue(const QString& path)
{
    ShowMessage(unknownCatalogueText(path), MsgIcon::Error);
}

QString frmDatabase::chooseCatalogueFile(QPushButton* action, bool saveForm)
{
    // Without a catalogue in use, the dialog starts in the program folder.
    const QString start = CatalogueDbPath.isEmpty() ? ProgramPaths::programFolder() : CatalogueDbPath;
    const QString filter = QStringLiteral("Database (*.db)");
    UiServices& ui = UiServices::instance();
    // The window asks OverwriteDatabase itself, so the dialog must not ask first.
    const QString chosen = saveForm ? ui.saveFileName(action->text(), start, filter, false)
                                    : ui.openFileName(action->text(), start, filter);
    if (chosen.isEmpty())
        return QString();
    if (isTemplatesDatabase(chosen)) {
        ShowMessage(TxtWithLineBreaks(QStringLiteral("Messages/TemplateDatabase")), MsgIcon::Error);
        return QString();
    }
    return chosen;
}

void frmDatabase::cmdSelect_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    // The open form of the dialog: choosing an existing catalogue must not ask to replace it.
    const QString path = chooseCatalogueFile(cmdSelect, false);
    if (path.isEmpty())
        return;
    // A name typed for a file that is not there is only reported.
    if (!QFileInfo(path).isFile()) {
        // A mistyped name keeps the catalogue in use.
        showUnknownCatalogue(path);
        return;
    }

    WaitCursor wait;
    // The catalogue is checked before it takes the place of the one in use: one that cannot be
    // opened, or that another workstation keeps locked, has its one box, and the window and the
    // settings keep the catalogue in use (every later statement would wait as long again).
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(path, result);
    // The open failure has had its box from OpenDatabaseReporting.
    if (!db)
        return;
    const TranslationCheckBox translations = CheckCatalogueAndLoadTranslations(db.get(), path);
    // A failed check has shown its own box; nothing is switched.
    if (translations == TranslationCheckBox::Failed)
        return;
    // From here the chosen file is the catalogue in use: the setting, the last-catalogue record,
    // the label and the main window all follow it.
    CatalogueDbPath = path;
    WriteLastCatalogue(path);
    lblDB->setText(path);
    if (host_.showCataloguePath)
        host_.showCataloguePath(path);
    sqlOutPut->clear();
    cmdScan->setEnabled(false);
    if (host_.showTranslationCheckBox)
        host_.showTranslationCheckBox(translations);
    // The main window's count is read from the new catalogue while it is still open.
    if (host_.updateSelectionCount)
        host_.updateSelectionCount(db.get());
    // Closed before the grid is cleared and the folder list, which opens the catalogue again, is
    // rebuilt.
    SQLITE_CloseDB(db);
    if (host_.clearThumbnailGrid)
        host_.clearThumbnailGrid();
    repaint();
    RefreshFolderList();
}

void frmDatabase::cmdCreate_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    const QString path = chooseCatalogueFile(cmdCreate, true);
    if (path.isEmpty())
        return;
    // The save dialog did not ask, so an existing file is replaced only after this Yes.
    if (QFileInfo::exists(path)) {
        if (ShowMessage(Txt(QStringLiteral("Messages/OverwriteDatabase")) + CrLf + path, MsgIcon::Question,
                        MsgButtons::YesNo) != MsgResult::Yes)
            return;
        QFile::remove(path); // a failure shows up as the creation's own error boxes
    }

    // The path is taken before the file is made, so creation and all later reads use the new
    // catalogue.
    CatalogueDbPath = path;
    CreateCatalogueDatabase(path);
    // The new catalogue has no marks; the main window's count follows it.
    SqlResult result;
    // The count is read from the new file only when the main window has asked for it.
    if (host_.updateSelectionCount) {
        if (DbHandle db = OpenDatabaseReporting(path, result)) {
            host_.updateSelectionCount(db.get());
            SQLITE_CloseDB(db);
        }
    }
    lblDB->setText(path);
    if (host_.showCataloguePath)
        host_.showCataloguePath(path);
    sqlOutPut->clear();
    cmdScan->setEnabled(false);
    RefreshFolderList();
}

void frmDatabase::enableActionButtons(bool enabled, bool withCompact)
{
    // Scan is left to the callers, which set it from the ticked rows; Compact changes only when
    // withCompact is true.
    for (QPushButton* b : {cmdSelect, cmdCreate, cmdAddFolder, cmdRemoveFolder, cmdOK})
        b->setEnabled(enabled);
    if (withCompact)
        cmdCompact->setEnabled(enabled);
}

void frmDatabase::cmdCompact_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    // The figure is in whole seconds: 2500 ms shows as "2 s".
    QElapsedTimer timer; // monotonic: a change of the wall clock cannot spoil the figure
    timer.start();
    enableActionButtons(false, false);
    cmdScan->setEnabled(false);
    {
        WaitCursor wait;
        const QString path = CatalogueDbPath;
        // A missing catalogue file is reported and the path in use is cleared.
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            showUnknownCatalogue(path);
            CatalogueDbPath.clear();
        } else {
            SqlResult result;
            if (DbHandle db = OpenDatabaseReporting(path, result)) {
                // VACUUM rebuilds the file in place; the database is closed before either outcome
                // is shown.
                const bool done = SQLITE_ExecuteDB(db.get(), QStringLiteral("vacuum;"), result) == 0;
                SQLITE_CloseDB(db);
                if (done)
                    lblStatus->setText(QLatin1Char(' ') + Txt(QStringLiteral("Messages/ElapsedTime")) + QLatin1Char(' ') +
                                       QString::number(timer.elapsed() / 1000) + QLatin1String(" s"));
                else
                    ReportDbError(QLatin1String("Cannot run VACUUM '") + path + QLatin1Char('\''), result.DbErrorText);
            }
        }
    }
    enableActionButtons(true, false);
    // Scan comes back only if a row is still ticked.
    updateScanButton();
}

void frmDatabase::StretchImageThumb()
{
    // No picture: the label keeps its size.
    const QPixmap picture = imgDest->pixmap();
    if (picture.isNull())
        return;
    imgDest->hide();
    // The picture's pixel size times TwipsPerPixel gives twips, and the box the free function
    // returns for it becomes the label's size, its left and top kept.
    const QSize box = ::StretchImageThumb(picture.size() * TwipsPerPixel);
    const QRect place = GeometryTwips(imgDest);
    PlaceTwips(imgDest, place.left(), place.top(), box.width(), box.height());
    imgDest->show();
}

void frmDatabase::setPreview(const QImage& picture)
{
    imgDest->setPixmap(QPixmap::fromImage(picture));
    // Each new picture resizes the label to its proportions.
    StretchImageThumb();
}

void frmDatabase::clearPreview()
{
    imgDest->clear();
    // Back to the largest box, ready for the next picture.
    PlaceTwips(imgDest, PreviewLeft, PreviewTop, PreviewMaxWidth, PreviewMaxHeight);
}
