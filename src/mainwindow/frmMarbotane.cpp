// The main window's controls and menus as designed: every control at its place in twips with
// its design caption and state, the ten result slots, the hidden picture holders and lists, the
// seven menus of the bar and the two popup menus.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>

#include "common/Settings.h"
#include "mainwindow/CatalogueWindowLink.h"
#include "mainwindow/EditorLink.h"
#include "mainwindow/EditorOptionsLink.h"
#include "mainwindow/KeywordCatalogLink.h"
#include "mainwindow/ResultToolsLink.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/SearchWindowsLink.h"
#include "mainwindow/TemplateWindowsLink.h"
#include "mainwindow/ThumbnailGrid.h"
#include "platform/SingleInstance.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/CaptionButton.h"
#include "widgets/ClickLabel.h"
#include "widgets/MenuBarKeys.h"
#include "widgets/TwipsLayout.h"
#include "widgets/WindowPictures.h"

namespace {

// Dynamic property that marks a command without a handler. buildMenus sets it on each such item
// and disables it, WireCommand clears it, and EnableCommand will not enable an item while the mark
// is set.
const char* const UnwiredProperty = "marbotaneUnwired";

QPixmap Picture(const char* name) { return WindowPicture(name); }

template <class T> T* Named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = Named(new QLabel(caption, parent), name);
    return label;
}

ClickLabel* Link(QWidget* parent, const char* name, const QString& caption)
{
    auto* link = Named(new ClickLabel(parent), name);
    link->setText(caption);
    return link;
}

// A hidden label that only stores a picture. Other controls take their pixmap from it; for
// example, each paging button starts with the picture of its Disabled holder.
QLabel* PictureHolder(QWidget* parent, const char* name, const char* picture)
{
    auto* holder = Named(new QLabel(parent), name);
    holder->setPixmap(Picture(picture));
    holder->hide();
    return holder;
}

// Frames draw their caption on their top line, so the controls placed below the caption
// never meet the line (some styles set the caption above the line, pushing it down).
QStyle* FrameStyle()
{
    // One style shared by every frame. Parented to the application, it outlives any single window.
    // The QPointer turns null if the style is destroyed, so the next call creates it again. When
    // the style cannot be created, null is returned and Frame leaves the frame in the default
    // style.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

QGroupBox* Frame(QWidget* parent, const char* name)
{
    auto* frame = Named(new QGroupBox(parent), name);
    if (QStyle* style = FrameStyle())
        frame->setStyle(style);
    return frame;
}

// An empty sequence leaves the action without a shortcut.
QAction* Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = QKeySequence())
{
    auto* action = Named(menu->addAction(caption), name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QAction* Separator(QMenu* menu, const char* name) { return Named(menu->addSeparator(), name); }

QMenu* Menu(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QMenu(caption, parent), name);
}

// Copies the palette, changes one role and writes it back, so the widget's other roles are kept.
void SetColour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

} // namespace

// Goes through OneWindow, with which the constructor registers this window (hold) and from which
// the destructor removes it (release).
frmMarbotane* frmMarbotane::instance() { return OneWindow<frmMarbotane>::open(); }

// The plain constructor does both halves at once. The FontsLater constructor builds only what
// needs no fonts and leaves the text controls and the font work to FinishWithFonts.
frmMarbotane::frmMarbotane(QWidget* parent) : frmMarbotane(FontsLater{}, parent) { FinishWithFonts(); }

frmMarbotane::frmMarbotane(FontsLater, QWidget* parent)
    : QMainWindow(parent), sizing_(std::make_unique<DeferredTextSizing>())
{
    OneWindow<frmMarbotane>::hold(this);
    setObjectName(QStringLiteral("frmMarbotane"));
    setWindowIcon(QIcon(Picture("Marbotane")));
    setWindowTitle(QStringLiteral("Marbotane"));
    setAttribute(Qt::WA_QuitOnClose, true);
    buildControls();
    buildMenus();
    canvas_->setMinimumSize(1, 1);
    sizing_->stopCollecting();
}

void frmMarbotane::FinishWithFonts()
{
    // sizing_ is reset at the end, so a second call returns here and the finishing runs at most
    // once.
    if (!sizing_)
        return;
    buildTextControls();
    connectHandlers();
    // The result page and the search panel attach their handlers to the controls.
    AttachResultPages(this);
    installInputFilters();
    InstallLanguageHooks();
    applyFonts();
    // The keys give the bar a style of its own, and a new style lays the bar out, which loads
    // fonts: not before they are ready, or the start reads them a second time.
    InstallMenuBarKeys(menuBar());
    // Measured only after the text controls exist and the fonts and bar keys are applied, so the
    // measurement sees the final faces. The reset then marks the window as finished.
    sizing_->measure();
    sizing_.reset();
    // Inner size at design, below the menu bar.
    resize(Twips(10635), Twips(7410) + menuBar()->sizeHint().height());
}

// The names of the window pictures this window loads. Each name passed to Picture in this file is
// in the list. The array is static, so the returned span stays valid after the call.
std::span<const char* const> frmMarbotane::PicturesOfTheBuild()
{
    static const char* const names[] = {"Marbotane", "Erase", "EraseDisabled", "Search", "Translation", "BeginEnabled",
                                        "BeginDisabled", "BackEnabled", "BackDisabled", "ForwardEnabled",
                                        "ForwardDisabled", "EndEnabled", "EndDisabled", "NoImage", "CheckOff",
                                        "CheckOn", "LinkCursor"};
    return names;
}

frmMarbotane::~frmMarbotane()
{
    OneWindow<frmMarbotane>::release(this);
}

void frmMarbotane::buildControls()
{
    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas_);
    // Known without fontconfig, and made the face of the controls before they are made.
    canvas_->setFont(DesignInterfaceFont());

    // ---- top left ----
    lblDatabase = Link(canvas_, "lblDatabase", QStringLiteral("Define database and folders to scan"));
    SetTwipsPlace(lblDatabase, 60, 120);
    lblSearchOptions = Link(canvas_, "lblSearchOptions", QStringLiteral("Search options"));
    SetTwipsPlace(lblSearchOptions, 60, 420);
    // The options view rtfOptions comes here (buildTextControls).

    // ---- counters ----
    FrameCounters = Frame(canvas_, "FrameCounters");
    // The counters frame: totals at the top, and "Found:" with the red "Searching..." line below
    // them, the latter hidden at the start.
    SetTwipsPlace(FrameCounters, 3600, 0, 1515, 615);
    lbllblCount = Label(FrameCounters, "lbllblCount", QStringLiteral("Total:"));
    SetTwipsPlaceRightAligned(lbllblCount, 495, 120);
    lblCount = Label(FrameCounters, "lblCount", QStringLiteral("0"));
    SetTwipsPlace(lblCount, 960, 120);
    lblSearching = Label(FrameCounters, "lblSearching", QStringLiteral("Searching..."));
    lblSearching->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetColour(lblSearching, QPalette::WindowText, QColor(255, 0, 0));
    SetTwipsPlace(lblSearching, 60, 360, 1380, 192);
    lblSearching->hide();
    lbllblFound = Label(FrameCounters, "lbllblFound", QStringLiteral("Found:"));
    SetTwipsPlaceRightAligned(lbllblFound, 405, 360);
    lblFound = Label(FrameCounters, "lblFound", QStringLiteral("0"));
    SetTwipsPlace(lblFound, 960, 360);

    // ---- search panel ----
    FrameSearch = Frame(canvas_, "FrameSearch");
    SetTwipsPlace(FrameSearch, 5160, 0, 5415, 1575);
    cmdErase = Named(new ClickLabel(FrameSearch), "cmdErase");
    cmdErase->setPixmap(Picture("Erase"));
    cmdErase->setAlignment(Qt::AlignCenter);
    SetTwipsPlace(cmdErase, 60, 180, 240, 240);
    // The search box lstTxtSearch comes here (buildTextControls).
    cmdSearch = Named(new CaptionButton(QStringLiteral("Search"), FrameSearch), "cmdSearch");
    cmdSearch->setIcon(QIcon(Picture("Search")));
    cmdSearch->setIconSize(QSize(22, 22));
    SetColour(cmdSearch, QPalette::Button, QColor(192, 255, 192));
    SetTwipsPlace(cmdSearch, 4080, 120, 1275, 705);
    // Every rounded button of the program takes this button's colour.
    SetRoundedButtonColourSource(cmdSearch);
    cmdStatistics = Named(new CaptionButton(QStringLiteral("Analysis on results"), FrameSearch), "cmdStatistics");
    SetColour(cmdStatistics, QPalette::Button, QColor(192, 255, 192));
    SetTwipsPlace(cmdStatistics, 4080, 840, 1275, 705);
    cmdStatistics->setEnabled(false);
    // Three radio buttons stacked 240 twips apart (tops 540, 780 and 1020), registered by index in
    // optOperatorGroup so the chosen operator can be read as one value.
    const char* operatorNames[3] = {"optOperator(0)", "optOperator(1)", "optOperator(2)"};
    const QString operatorCaptions[3]
        = { QStringLiteral("exact expression"), QStringLiteral("and"), QStringLiteral("or") };
    const int operatorTops[3] = {540, 780, 1020};
    for (int i = 0; i < 3; ++i) {
        optOperator.add(i, Named(new QRadioButton(operatorCaptions[i], FrameSearch), operatorNames[i]));
        SetTwipsPlace(optOperator[i], 120, operatorTops[i]);
    }
    optOperatorGroup = new OptionGroup(this);
    for (int i : optOperator.indexes())
        optOperatorGroup->add(i, optOperator[i]);
    // Value 0 chooses "exact expression" at the start.
    optOperatorGroup->setValue(0);
    chkWholeWord = Named(new QCheckBox(QStringLiteral("whole word"), FrameSearch), "chkWholeWord");
    SetTwipsPlace(chkWholeWord, 1860, 540);
    chkTranslation = Named(new QCheckBox(QStringLiteral("automatic translation"), FrameSearch), "chkTranslation");
    SetTwipsPlace(chkTranslation, 1860, 780);
    chkSearchWithoutAccents =
        Named(new QCheckBox(QStringLiteral("search without accents"), FrameSearch), "chkSearchWithoutAccents");
    SetTwipsPlace(chkSearchWithoutAccents, 1860, 1020);
    lblUseKeywordCatalog = Link(FrameSearch, "lblUseKeywordCatalog", QStringLiteral("Use Keyword catalog"));
    SetTwipsPlace(lblUseKeywordCatalog, 180, 1260);
    picTranslation = Named(new QLabel(FrameSearch), "picTranslation");
    picTranslation->setPixmap(Picture("Translation"));
    picTranslation->setAlignment(Qt::AlignCenter);
    SetTwipsPlace(picTranslation, 2160, 1260, 240, 240);
    // The translation picture and its label start hidden and take no place until shown.
    picTranslation->hide();
    lblTranslation = Label(FrameSearch, "lblTranslation", QString());
    SetTwipsPlace(lblTranslation, 2460, 1260);
    lblTranslation->hide();

    // ---- result grid ----
    FrameImages = Frame(canvas_, "FrameImages");
    SetTwipsPlace(FrameImages, 60, 1560, 10392, 4095);
    // The slots as the grid lays them out for the frame's design width; the resize lays them
    // out anew for the window's size.
    const GridLayout design = LayOutGrid(ThumbSizeForFrameWidth(10392, ThumbSize().width), NameBoxHeight);
    // For each slot: the picture box, the name box, the check mark 25 twips to the right of the
    // box, the rank label 150 twips below the check mark, and the two highlight lines. For
    // example, a box at left 100 and width 1000 puts its check mark and rank at left 1125.
    for (int i = 0; i < SlotCount; ++i) {
        const QRect box = design.pictureBox[i];
        const QRect nameBox = design.nameBox[i];
        ImageThumb.add(i, Named(new QLabel(FrameImages), "ImageThumb"));
        ImageThumb[i]->setAlignment(Qt::AlignCenter);
        ImageThumb[i]->setAcceptDrops(true);
        // An empty slot shows its box, as after a search that leaves slots free.
        ImageThumb[i]->setFrameShape(QFrame::Box);
        SetTwipsPlace(ImageThumb[i], box.left(), box.top(), box.width(), box.height());
        lblTxtImage.add(i, Named(new NameBox(FrameImages), "lblTxtImage"));
        lblTxtImage[i]->setAlignment(Qt::AlignHCenter);
        // The name box's background is taken from the window's Button colour.
        SetColour(lblTxtImage[i], QPalette::Base, palette().color(QPalette::Button));
        SetTwipsPlace(lblTxtImage[i], nameBox.left(), nameBox.top(), nameBox.width(), nameBox.height());
        picCheckImage.add(i, Named(new ClickLabel(FrameImages), "picCheckImage"));
        SetTwipsPlace(picCheckImage[i], box.left() + box.width() + 25, box.top(), 150, 150);
        picCheckImage[i]->hide();
        // The rank text is i + 1, so slot 0 shows "1".
        lblImageRank.add(i, Label(FrameImages, "lblImageRank", QString::number(i + 1)));
        SetColour(lblImageRank[i], QPalette::WindowText, SystemHighlightColour());
        SetTwipsPlace(lblImageRank[i], box.left() + box.width() + 25, box.top() + 150);
        lblImageRank[i]->hide();
        LineTop.add(i, Named(new QFrame(FrameImages), "LineTop"));
        LineDown.add(i, Named(new QFrame(FrameImages), "LineDown"));
        for (QFrame* line : {LineTop[i], LineDown[i]}) {
            line->setFrameShape(QFrame::NoFrame);
            line->setAutoFillBackground(true);
            line->hide();
        }
        SetTwipsPlace(LineTop[i], box.left() - 16, box.top() - 16, box.width(), 15);
        SetTwipsPlace(LineDown[i], box.left() - 16, box.top() + box.height() + 16, box.width(), 15);
    }
    // A highlight is drawn with these lines whether or not the start-up has run.
    StyleHighlightLines();
    FrameHelp = Named(new QFrame(FrameImages), "FrameHelp");
    FrameHelp->setAutoFillBackground(true);
    SetColour(FrameHelp, QPalette::Window, QColor(192, 255, 192));
    // The help panel lies inside the result frame and starts hidden. Its bold face is given only
    // by styleHelpPanel.
    SetTwipsPlace(FrameHelp, 300, 1740, 9972, 1092);
    FrameHelp->hide();
    lblHelp.add(0, Label(FrameHelp, "lblHelp(0)", QStringLiteral("1 - Select language in menu 'Language'")));
    lblHelp.add(
        1, Label(FrameHelp, "lblHelp(1)", QStringLiteral("2 - Click link 'Define database and folders to scan'")));
    SetTwipsPlace(lblHelp[0], 240, 240);
    SetTwipsPlace(lblHelp[1], 240, 720);

    // ---- mark legend ----
    FrameCheckMark = Frame(canvas_, "FrameCheckMark");
    SetColour(FrameCheckMark, QPalette::WindowText, SystemHighlightColour());
    SetTwipsPlace(FrameCheckMark, 60, 5700, 3615, 580);
    const char* checkNames[2] = {"picCheck(0)", "picCheck(1)"};
    const char* checkPictures[2] = {"CheckOff", "CheckOn"};
    const char* markNames[2] = {"lblCheckMark(0)", "lblCheckMark(1)"};
    const QString markCaptions[2] = {QStringLiteral("not selected"), QStringLiteral("selected")};
    const int checkLefts[2] = {120, 1740};
    const int markLefts[2] = {324, 1950};
    for (int i = 0; i < 2; ++i) {
        picCheck.add(i, Named(new QLabel(FrameCheckMark), checkNames[i]));
        picCheck[i]->setPixmap(Picture(checkPictures[i]));
        SetTwipsPlace(picCheck[i], checkLefts[i], 290, 150, 150);
        lblCheckMark.add(i, Link(FrameCheckMark, markNames[i], markCaptions[i]));
        SetTwipsPlace(lblCheckMark[i], markLefts[i], 255);
    }

    // ---- paging ----
    FrameBrowse = Frame(canvas_, "FrameBrowse");
    SetTwipsPlace(FrameBrowse, 3720, 5700, 6855, 580);
    lblHelp.add(2, Label(FrameBrowse, "lblHelp(2)",
                       QStringLiteral("Browse results using navigation keys or clic following icons.")));
    lblHelp[2]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetColour(lblHelp[2], QPalette::WindowText, SystemHighlightColour());
    SetTwipsPlace(lblHelp[2], 1140, 255, 4200, 195);
    FitLabelToCaption(lblHelp[2]);
    picBeginEnabled = PictureHolder(canvas_, "picBeginEnabled", "BeginEnabled");
    picBeginDisabled = PictureHolder(canvas_, "picBeginDisabled", "BeginDisabled");
    picBackEnabled = PictureHolder(canvas_, "picBackEnabled", "BackEnabled");
    picBackDisabled = PictureHolder(canvas_, "picBackDisabled", "BackDisabled");
    picForwardEnabled = PictureHolder(canvas_, "picForwardEnabled", "ForwardEnabled");
    picForwardDisabled = PictureHolder(canvas_, "picForwardDisabled", "ForwardDisabled");
    picEndEnabled = PictureHolder(canvas_, "picEndEnabled", "EndEnabled");
    picEndDisabled = PictureHolder(canvas_, "picEndDisabled", "EndDisabled");
    struct PagingButton {
        ClickLabel** button;
        const char* name;
        QLabel* disabledPicture;
        int left;
    };
    // Four buttons 360 twips apart and 300 twips wide. Each starts disabled and shows its Disabled
    // holder's picture, so the holders must exist before this table is read.
    const PagingButton paging[4] = {{&cmdBegin, "cmdBegin", picBeginDisabled, 5400},
                                    {&cmdBack, "cmdBack", picBackDisabled, 5760},
                                    {&cmdForward, "cmdForward", picForwardDisabled, 6120},
                                    {&cmdEnd, "cmdEnd", picEndDisabled, 6480}};
    for (const PagingButton& b : paging) {
        *b.button = Named(new ClickLabel(FrameBrowse), b.name);
        (*b.button)->setPixmap(b.disabledPicture->pixmap());
        (*b.button)->setAlignment(Qt::AlignCenter);
        SetTwipsPlace(*b.button, b.left, 210, 300, 300);
        (*b.button)->setEnabled(false);
    }

    // ---- hidden helpers ----
    picErase = PictureHolder(canvas_, "picErase", "Erase");
    picEraseDisabled = PictureHolder(canvas_, "picEraseDisabled", "EraseDisabled");
    lstFields = Named(new QComboBox(canvas_), "lstFields");
    lstFields->setEnabled(false);
    lstFields->hide();
    lstSortedBy = Named(new QComboBox(canvas_), "lstSortedBy");
    lstSortedBy->hide();
    ImageDummy = Named(new QLabel(canvas_), "ImageDummy");
    ImageDummy->setScaledContents(true);
    ImageDummy->setFrameShape(QFrame::Box);
    ImageDummy->hide();
    NoImage = PictureHolder(canvas_, "NoImage", "NoImage");
    // The hidden text buffer rtfDummy comes here (buildTextControls).
    lblDB = Label(canvas_, "lblDB", QString());
    lblDB->hide();
    // Last, the metadata view rtfIPTC (buildTextControls).
}

// A text view and an editable box lay their text out, and so load a font, as soon as they are
// made: the window's are made once the fonts are ready, then put back in their turn among the
// other controls, for drawing and for the Tab key, as if they had been made where they stand.
void frmMarbotane::buildTextControls()
{
    // The controls that the Tab key reaches, in their turn.
    QList<QWidget*> tabTurn;
    // Walks the focus chain from the window back round to itself. It runs before any text control
    // exists, so the list holds only the earlier controls that take focus.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            tabTurn << w;

    // ---- top left ----
    rtfOptions = Named(new QTextEdit(canvas_), "rtfOptions");
    rtfOptions->setReadOnly(true);
    SetTwipsPlace(rtfOptions, 60, 660, 5055, 915);
    // A widget made later is drawn above its siblings. Placing the view just under FrameCounters
    // restores the stacking it would have had if made in buildControls.
    rtfOptions->stackUnder(FrameCounters);

    // ---- search panel ----
    lstTxtSearch = Named(new QComboBox(FrameSearch), "lstTxtSearch");
    lstTxtSearch->setEditable(true);
    lstTxtSearch->setInsertPolicy(QComboBox::NoInsert);
    // No inline completion: Enter searches exactly what was typed, even a word that begins an
    // earlier search; the drop-down still offers the history.
    lstTxtSearch->setCompleter(nullptr);
    // The search history keeps at most ten entries.
    lstTxtSearch->setMaxCount(10);
    SetColour(lstTxtSearch, QPalette::Base, Qt::white);
    SetTwipsPlace(lstTxtSearch, 420, 180, 3372, 315);
    // Placed under cmdSearch, where it stands in the design order, between cmdErase and cmdSearch.
    lstTxtSearch->stackUnder(cmdSearch);

    // ---- hidden helpers ----
    rtfDummy = Named(new QTextEdit(canvas_), "rtfDummy");
    rtfDummy->hide();
    // Stacked under lblDB for the same reason. rtfIPTC is made last, as in the design, so it needs
    // no restacking.
    rtfDummy->stackUnder(lblDB);

    // ---- metadata view ----
    rtfIPTC = Named(new QTextEdit(canvas_), "rtfIPTC");
    rtfIPTC->setReadOnly(true);
    rtfIPTC->setContextMenuPolicy(Qt::CustomContextMenu);
    SetTwipsPlace(rtfIPTC, 60, 6360, 10395, 615);

    // For the Tab key the options view and the search box come first (every control made
    // before them takes no focus), the other controls after them in their turn, and the two
    // views of the end last, as they were made.
    QWidget* previous = lstTxtSearch;
    // Each setTabOrder call moves w to just after previous. Starting from lstTxtSearch, the
    // collected controls follow the search box in their old order.
    for (QWidget* w : tabTurn) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void frmMarbotane::applyFonts()
{
    // The small face of the result grid, or the nearest face of this system in its place,
    // chosen once from the families known: naming a missing face makes every font of it ask
    // fontconfig for substitutes afresh.
    static const QString smallFamily = [] {
        // The lambda runs once per process. The first of the five families the system knows is
        // taken; when none is known, Tahoma is named.
        const QStringList known = QFontDatabase::families();
        for (const QString& family : {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana"),
                                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")})
            if (known.contains(family, Qt::CaseInsensitive))
                return family;
        return QStringLiteral("Tahoma");
    }();
    const QFont base = InterfaceFont();
    canvas_->setFont(base); // changes nothing where the design face is installed
    QFont small(base);
    small.setFamily(smallFamily);
    // The result frame's text is 6.75 points; the name boxes use the same family at 8.25 points.
    small.setPointSizeF(6.75);
    FrameImages->setFont(small);
    QFont nameFont(small);
    nameFont.setPointSizeF(8.25);
    for (int i : lblTxtImage.indexes())
        lblTxtImage[i]->setFont(nameFont);
    // The help panel's face is given when the panel first shows (styleHelpPanel).

    for (QLabel* link : {static_cast<QLabel*>(lblDatabase), static_cast<QLabel*>(lblSearchOptions),
                         static_cast<QLabel*>(lblUseKeywordCatalog)})
        SetLinkLook(link, true);
    for (int i : lblCheckMark.indexes())
        SetLinkLook(lblCheckMark[i], false);
}

void frmMarbotane::styleHelpPanel()
{
    // Its bold face is used by nothing else: loading it for a panel that most starts never show
    // would cost every start.
    if (helpPanelStyled_)
        return;
    // Set before the work, so only the first call loads the bold 9.75-point face.
    helpPanelStyled_ = true;
    QFont helpFont(InterfaceFont());
    helpFont.setPointSizeF(9.75);
    helpFont.setBold(true);
    for (int i = 0; i < 2; ++i) {
        lblHelp[i]->setFont(helpFont);
        // The labels are fitted after the bold face is set, so their size matches the wider
        // caption.
        FitLabelToCaption(lblHelp[i]);
    }
}

void frmMarbotane::buildMenus()
{
    QMenuBar* bar = menuBar();

    // Each menu is parented to the window. The bar takes them only at the end, in the listed
    // order.
    mnuFile = Menu(this, "mnuFile", QStringLiteral("File"));
    mnuBase = Item(mnuFile, "mnuBase", QStringLiteral("Define database and folders to scan"));
    mnuFileExit = Item(mnuFile, "mnuFileExit", QStringLiteral("Exit"));

    mnuConfiguration = Menu(this, "mnuConfiguration", QStringLiteral("Configuration"));
    mnuSearchOptions = Item(mnuConfiguration, "mnuSearchOptions", QStringLiteral("Search options"), Qt::Key_F2);
    mnuEditIPTCOptions = Item(mnuConfiguration, "mnuEditIPTCOptions", QStringLiteral("Edit IPTC options"), Qt::Key_F3);
    mnuDisplayOptions = Item(mnuConfiguration, "mnuDisplayOptions", QStringLiteral("Display options"), Qt::Key_F4);
    Separator(mnuConfiguration, "ConfigurationSep1");
    mnuXMPCustomizedFieldNames =
        Item(mnuConfiguration, "mnuXMPCustomizedFieldNames", QStringLiteral("Edit customized field names (XMP)"));
    Separator(mnuConfiguration, "ConfigurationSep2");
    mnuDoubleClickEdit =
        Item(mnuConfiguration, "mnuDoubleClickEdit", QStringLiteral("Double-click or INS key to edit metadata"));
    mnuDoubleClickOpen =
        Item(mnuConfiguration, "mnuDoubleClickOpen", QStringLiteral("Double-click or INS key to open image"));
    mnuDoubleClickEdit->setCheckable(true);
    mnuDoubleClickOpen->setCheckable(true);

    mnuTemplates = Menu(this, "mnuTemplates", QStringLiteral("Templates"));
    mnuDefineTemplates = Item(mnuTemplates, "mnuDefineTemplates", QStringLiteral("Define IPTC templates"), Qt::Key_F5);
    Separator(mnuTemplates, "TemplatesSep1");
    mnuApplyTemplate
        = Item(mnuTemplates, "mnuApplyTemplate", QStringLiteral("Apply template to images in search result"));
    mnuApplyTemplateSelection =
        Item(mnuTemplates, "mnuApplyTemplateSelection", QStringLiteral("Apply template to selected images"));
    mnuApplyTemplate->setEnabled(false);
    mnuApplyTemplateSelection->setEnabled(false);

    mnuSelectedImages = Menu(this, "mnuSelectedImages", QStringLiteral("Selection"));
    mnuDisplaySelected = Item(mnuSelectedImages, "mnuDisplaySelected", QStringLiteral("Display selected images"));
    mnuRemoveSelection = Item(mnuSelectedImages, "mnuRemoveSelection", QStringLiteral("Remove all selection marks"));
    Separator(mnuSelectedImages, "mnuSelectionsSep1");
    mnuSelectResult = Item(mnuSelectedImages, "mnuSelectResult", QStringLiteral("Select all images in result"),
                           QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuUnselectResult = Item(mnuSelectedImages, "mnuUnselectResult", QStringLiteral("Unselect all images in result"),
                             QKeySequence(Qt::CTRL | Qt::Key_U));
    Separator(mnuSelectedImages, "mnuSelectionsSep2");
    mnuSelections = Item(mnuSelectedImages, "mnuSelections", QStringLiteral("Save selections"),
                         QKeySequence(Qt::CTRL | Qt::Key_S));

    mnuTools = Menu(this, "mnuTools", QStringLiteral("Tools"));
    mnuUseKeywordCatalog = Item(mnuTools, "mnuUseKeywordCatalog", QStringLiteral("Use Keyword Catalog"), Qt::Key_F6);
    mnuEditKeywordCatalog = Item(mnuTools, "mnuEditKeywordCatalog", QStringLiteral("Edit Keyword Catalog"), Qt::Key_F7);
    Separator(mnuTools, "ToolsSep1");
    mnuStatistics = Item(mnuTools, "mnuStatistics", QStringLiteral("Analysis on results"), Qt::Key_F8);
    mnuStatistics->setEnabled(false);
    mnuEmptyWordsList = Item(mnuTools, "mnuEmptyWordsList", QStringLiteral("Empty words list"));
    Separator(mnuTools, "ToolsSep2");
    mnuSearchDuplicates = Menu(this, "mnuSearchDuplicates", QStringLiteral("Search duplicate images"));
    // addMenu returns the submenu's action on Tools, which gets the same object name. That action
    // is the one disabled in the unwired list.
    Named(mnuTools->addMenu(mnuSearchDuplicates), "mnuSearchDuplicates");
    mnuSearchDuplicatesSame.add(
        0, Item(mnuSearchDuplicates, "mnuSearchDuplicatesSame(0)", QStringLiteral("same filenames")));
    mnuSearchDuplicatesSame.add(
        1, Item(mnuSearchDuplicates, "mnuSearchDuplicatesSame(1)", QStringLiteral("same filesize,width,height")));
    mnuSearchDuplicatesSame.add(
        2, Item(mnuSearchDuplicates, "mnuSearchDuplicatesSame(2)", QStringLiteral("same IPTC metadata")));
    Separator(mnuTools, "ToolsSep3");
    mnuCopyImages = Item(mnuTools, "mnuCopyImages", QStringLiteral("Copy images"));
    mnuCopyImages->setEnabled(false);
    mnuSlideshow = Item(mnuTools, "mnuSlideshow", QStringLiteral("Slideshow"), Qt::Key_F9);
    mnuSlideshow->setEnabled(false);
    Separator(mnuTools, "ToolsSep4");
    mnuSQLQuery = Item(mnuTools, "mnuSQLQuery", QStringLiteral("SQL Select Query [expert]"), Qt::Key_F11);
    Separator(mnuTools, "ToolsSep5");
    mnuExportxML = Item(mnuTools, "mnuExportxML", QStringLiteral("XML Export"), Qt::Key_F12);

    mnuLanguages = Menu(this, "mnuLanguages", QStringLiteral("Language"));
    // Eleven language items, 0 to 10. Only English is visible at the start; items 1 to 10 start
    // hidden and without a caption.
    for (int i = 0; i <= 10; ++i) {
        mnuLanguage.add(i, Item(mnuLanguages, "mnuLanguage", i == 0 ? QStringLiteral("English") : QString()));
        mnuLanguage[i]->setCheckable(true);
        mnuLanguage[i]->setVisible(i == 0);
    }

    mnuHelpHelp = Menu(this, "mnuHelpHelp", QStringLiteral("Help"));
    mnuHelp = Item(mnuHelpHelp, "mnuHelp", QStringLiteral("Help"), Qt::Key_F1);
    Separator(mnuHelpHelp, "mnuAboutHelpSep1");
    mnuAbout = Item(mnuHelpHelp, "mnuAbout", QStringLiteral("About"));

    for (QMenu* menu :
        { mnuFile, mnuConfiguration, mnuTemplates, mnuSelectedImages, mnuTools, mnuLanguages, mnuHelpHelp })
        bar->addMenu(menu);

    // The two popup menus never stand on the bar.
    mnuIPTCPopup = Menu(this, "mnuIPTCPopup", QStringLiteral("IPTCPopup"));
    mnuCopyClipboardText
        = Item(mnuIPTCPopup, "mnuCopyClipboardText", QStringLiteral("Copy selected text to clipboard"));
    mnuCopyClipboardImage = Item(mnuIPTCPopup, "mnuCopyClipboardImage", QStringLiteral("Copy image to clipboard"));
    mnuCopyClipboardThumbnail =
        Item(mnuIPTCPopup, "mnuCopyClipboardThumbnail", QStringLiteral("Copy thumbnail to clipboard"));

    mnuImagePopup = Menu(this, "mnuImagePopup", QStringLiteral("ImagePopup"));
    mnuPopupEditIPTC = Item(mnuImagePopup, "mnuPopupEditIPTC", QStringLiteral("Edit IPTC informations"));
    mnuPopupOpenImage = Item(mnuImagePopup, "mnuPopupOpenImage", QStringLiteral("Open image"));
    mnuPopupOpenExternalApplication =
        Menu(this, "mnuPopupOpenExternalApplication", QStringLiteral("Open image with external application"));
    Named(mnuImagePopup->addMenu(mnuPopupOpenExternalApplication), "mnuPopupOpenExternalApplication");
    for (int i = 0; i < 3; ++i) {
        mnuPopupOpenApplication.add(i,
            Item(mnuPopupOpenExternalApplication, "mnuPopupOpenApplication",
                QStringLiteral("Application %1").arg(i + 1)));
    }
    Separator(mnuImagePopup, "SepPopup1");
    mnuCopyClipboardImageBis
        = Item(mnuImagePopup, "mnuCopyClipboardImageBis", QStringLiteral("Copy image to clipboard"));
    mnuCopyClipboardThumbnailBis =
        Item(mnuImagePopup, "mnuCopyClipboardThumbnailBis", QStringLiteral("Copy thumbnail to clipboard"));
    mnuPopupRotate = Menu(this, "mnuPopupRotate", QStringLiteral("Rotate"));
    Named(mnuImagePopup->addMenu(mnuPopupRotate), "mnuPopupRotate");
    mnuPopupRotateAngle.add(0, Item(mnuPopupRotate, "mnuPopupRotateAngle", QStringLiteral("- 90°")));
    mnuPopupRotateAngle.add(1, Item(mnuPopupRotate, "mnuPopupRotateAngle", QStringLiteral("+ 90°")));
    Separator(mnuImagePopup, "SepPopup2");
    mnuDelete = Item(mnuImagePopup, "mnuDelete", QStringLiteral("Delete"));
    mnuRename = Item(mnuImagePopup, "mnuRename", QStringLiteral("Rename"));
    mnuProperties = Item(mnuImagePopup, "mnuProperties", QStringLiteral("Properties"));
    Separator(mnuImagePopup, "SepPopup3");
    mnuPopupSelectAll = Item(mnuImagePopup, "mnuPopupSelectAll", QStringLiteral("Select all"));
    mnuPopupUnselectAll = Item(mnuImagePopup, "mnuPopupUnselectAll", QStringLiteral("Unselect all"));
    mnuPopupSelections = Item(mnuImagePopup, "mnuPopupSelections", QStringLiteral("Selections"));
    Separator(mnuImagePopup, "SepPopup4");
    mnuPopupSendMail = Item(mnuImagePopup, "mnuPopupSendMail", QStringLiteral("E-mail images in current selection"));
    Separator(mnuImagePopup, "SepPopup5");
    mnuPopupSelectAndKeywords.add(0,
        Item(
            mnuImagePopup, "mnuPopupSelectAndKeywords", QStringLiteral("Add keywords to images in current selection")));
    mnuPopupSelectAndKeywords.add(1, Item(mnuImagePopup, "mnuPopupSelectAndKeywords",
                                        QStringLiteral("Remove keywords from images in current selection")));
    mnuPopupSelectAndAddCaption = Item(
        mnuImagePopup, "mnuPopupSelectAndAddCaption", QStringLiteral("Add caption to images in  current selection"));
    mnuPopupSelectAndApplyTemplate = Item(mnuImagePopup, "mnuPopupSelectAndApplyTemplate",
                                          QStringLiteral("Apply template to images in current selection"));

    // The menu pictures of the marked and unmarked image.
    mnuDisplaySelected->setIcon(QIcon(picCheck[1]->pixmap()));
    // The icons are copied from the check mark pictures, so buildControls must run before
    // buildMenus, as it does in the constructor.
    mnuRemoveSelection->setIcon(QIcon(picCheck[0]->pixmap()));

    // Commands whose windows or work come with later parts of the program stay disabled until
    // they are wired: a command that is enabled always does something. A submenu is disabled
    // through its item on the parent menu.
    for (QAction* unwired :
         {mnuSearchOptions, mnuEditIPTCOptions, mnuDisplayOptions, mnuXMPCustomizedFieldNames,
          mnuDefineTemplates, mnuApplyTemplate, mnuApplyTemplateSelection, mnuSelections, mnuUseKeywordCatalog,
          mnuEditKeywordCatalog, mnuStatistics, mnuEmptyWordsList, mnuSearchDuplicates->menuAction(),
          mnuSearchDuplicatesSame[0], mnuSearchDuplicatesSame[1], mnuSearchDuplicatesSame[2], mnuCopyImages,
          mnuSlideshow, mnuSQLQuery, mnuExportxML, mnuHelp, mnuAbout, mnuCopyClipboardText, mnuCopyClipboardImage,
          mnuCopyClipboardThumbnail, mnuPopupEditIPTC, mnuPopupOpenImage, mnuPopupOpenExternalApplication->menuAction(),
          mnuPopupOpenApplication[0], mnuPopupOpenApplication[1], mnuPopupOpenApplication[2],
          mnuCopyClipboardImageBis, mnuCopyClipboardThumbnailBis, mnuPopupRotate->menuAction(),
          mnuPopupRotateAngle[0], mnuPopupRotateAngle[1], mnuDelete, mnuRename, mnuProperties, mnuPopupSelections,
          mnuPopupSendMail, mnuPopupSelectAndKeywords[0], mnuPopupSelectAndKeywords[1], mnuPopupSelectAndAddCaption,
          mnuPopupSelectAndApplyTemplate}) {
        // Each listed item is marked and disabled; EnableCommand keeps it disabled until
        // WireCommand clears the mark.
        unwired->setProperty(UnwiredProperty, true);
        unwired->setEnabled(false);
    }
    for (QWidget* unwired : std::initializer_list<QWidget*>{lblSearchOptions, lblUseKeywordCatalog,
                                                            cmdStatistics}) {
        unwired->setProperty(UnwiredProperty, true);
        unwired->setEnabled(false);
    }
}

// An object that was never marked has no such property; the empty QVariant reads as false, so the
// object counts as wired.
bool frmMarbotane::IsCommandWired(const QObject* item) { return !item->property(UnwiredProperty).toBool(); }

// Only clears the mark. The item stays disabled until a later EnableCommand or setEnabled call.
void frmMarbotane::WireCommand(QObject* item) { item->setProperty(UnwiredProperty, false); }

// For example, EnableCommand(mnuStatistics, true) leaves the item disabled while it is still
// marked unwired.
void frmMarbotane::EnableCommand(QAction* item, bool enabled) { item->setEnabled(enabled && IsCommandWired(item)); }

void frmMarbotane::EnableCommand(QWidget* control, bool enabled)
{
    control->setEnabled(enabled && IsCommandWired(control));
}

// The keyword catalog commands follow UseKeywordCatalog, and its link is also hidden when that
// option is off. The XMP field names item follows ShowXMPCustomizedPanels.
void frmMarbotane::ApplyEditorOptionCommands()
{
    EnableCommand(mnuUseKeywordCatalog, UseKeywordCatalog);
    EnableCommand(mnuEditKeywordCatalog, UseKeywordCatalog);
    EnableCommand(lblUseKeywordCatalog, UseKeywordCatalog);
    lblUseKeywordCatalog->setVisible(UseKeywordCatalog);
    EnableCommand(mnuXMPCustomizedFieldNames, ShowXMPCustomizedPanels);
}

// Each line turns blue and becomes 3 pixels high, expressed in twips as 3 * TwipsPerPixel, while
// keeping its place and width. Calling this again gives the same result.
void frmMarbotane::StyleHighlightLines()
{
    for (int i = 0; i < SlotCount; ++i) {
        for (QFrame* line : {LineTop[i], LineDown[i]}) {
            SetColour(line, QPalette::Window, QColor(0, 0, 255));
            const QRect t = TwipsGeometry(line);
            SetTwipsPlace(line, t.left(), t.top(), t.width(), 3 * TwipsPerPixel);
        }
    }
}

// Taken from the active colours: read while the window is being activated or deactivated,
// the current colours are those of an inactive window, whose highlight is grey.
QColor frmMarbotane::SystemHighlightColour() const { return palette().color(QPalette::Active, QPalette::Highlight); }

// The hot spot is at (10, 1) of the cursor picture.
QCursor frmMarbotane::LinkCursor() const { return QCursor(Picture("LinkCursor"), 10, 1); }

void frmMarbotane::SetLinkLook(QLabel* label, bool link)
{
    QPalette p = label->palette();
    // A non-link takes the active highlight colour, no underline and the default cursor.
    const QColor colour = link ? QColor(0, 0, 255) : SystemHighlightColour();
    // The disabled group keeps the system's grey, so a link that cannot be used looks so.
    p.setColor(QPalette::Active, QPalette::WindowText, colour);
    p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(p);
    QFont f = label->font();
    f.setUnderline(link);
    label->setFont(f);
    if (link)
        label->setCursor(LinkCursor());
    else
        label->unsetCursor();
}

void frmMarbotane::connectHandlers()
{
    connect(mnuFileExit, &QAction::triggered, this, &frmMarbotane::mnuFileExit_Click);
    // Checkable items flip themselves before the handler runs; the handlers decide the checks.
    for (int i : mnuLanguage.indexes()) {
        // Qt has already flipped the check when triggered fires, so checked is the new state.
        // setChecked(!checked) restores the old state and leaves the decision to
        // mnuLanguage_Click. For example, clicking an unchecked item sends true, which is set back
        // to false before the handler runs.
        connect(mnuLanguage[i], &QAction::triggered, this, [this, i](bool checked) {
            mnuLanguage[i]->setChecked(!checked);
            mnuLanguage_Click(i);
        });
    }
    connect(mnuDoubleClickEdit, &QAction::triggered, this, &frmMarbotane::mnuDoubleClickEdit_Click);
    connect(mnuDoubleClickOpen, &QAction::triggered, this, &frmMarbotane::mnuDoubleClickOpen_Click);
    // The handler runs each time the Templates menu is about to open, not on a click of an item.
    connect(mnuTemplates, &QMenu::aboutToShow, this, &frmMarbotane::mnuTemplates_Click);
    connect(rtfIPTC, &QWidget::customContextMenuRequested, this, &frmMarbotane::rtfIPTC_MouseDown);
    // Each Wire* call attaches one area's commands to this window after its controls and menus
    // exist.
    WireCatalogueWindowCommands(this);
    WireResultToolCommands(this);
    WireSearchWindowCommands(this);
    WireKeywordCatalogCommands(this);
    WireEditorOptionsCommands(this);
    WireEditorHost(this);
    WireTemplateCommands(this);
    wireToolCommands();
    wireImageCommands();
}

void frmMarbotane::rtfIPTC_MouseDown(const QPoint& position)
{
    // Copy text is enabled only with a selection, and even then only once the item is wired. The
    // click position is in the view's coordinates and is mapped to screen coordinates for the
    // popup.
    EnableCommand(mnuCopyClipboardText, rtfIPTC->textCursor().hasSelection());
    UiServices::instance().popupMenu(mnuIPTCPopup, rtfIPTC->mapToGlobal(position));
}
