// The editor window's controls as designed: the fixed controls from the table below, the field
// rows from the field table (EditorFields), every one at its place in twips, then bound to the
// members that name them.
#include "editor/frmEditIPTC.h"
#include "platform/SpellEngine.h"

#include <algorithm>

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include "editor/EditorFields.h"
#include "editor/EditorPictures.h"
#include "editor/EditorVocabularySide.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/TwipsLayout.h"
#include "widgets/cTooltip.h"

namespace {

// The kinds of control the design table can ask for; MakeControl turns each into its widget. Only
// Frame, Label, Picture, FieldLabel, Link, ClickPicture, Check, Option, Button and SmallButton
// show the row's caption.
enum class Kind { Frame, Label, FieldLabel, Link, Box, MultiBox, Rich, List, DropDown, Check, Option, Button, SmallButton, Picture, ClickPicture, Calendar, Tree, Placeholder };

// One control of the design: its container ("" the window, else a frame by name and index),
// its place in twips and its design caption.
struct ControlRow {
    // The member name BindControls binds the control to; rows sharing a name form one control
    // array.
    const char* name;
    short index; // -1: not indexed
    Kind kind;
    // Container searches only the controls registered so far, so a container's row must come
    // before the rows placed on it.
    const char* container;
    // The container's index among the controls of that name; -1 takes the first one registered
    // under the name.
    short containerIndex;
    // The place inside the container, in twips.
    short left, top, width, height;
    // The caption is UTF-8 text, shown only by the kinds that take a caption.
    const char* caption;
    // A hidden control is still built, placed and bound; it is only hidden after placing.
    bool hidden;
};

// Panels: every FrameIPTC stands on this rectangle; the tree and the image's controls on the left.
// The left column is wide enough for the tool links in French.
constexpr short LeftWidth = 3600;
// The small thumbnail is at most this wide, and 1520 high.
constexpr short ThumbWidth = 2280;
// The shared panel rectangle ends at 12480 twips, 120 short of the window's width.
constexpr short PanelLeft = 3840, PanelTop = 120, PanelWidth = 8640, PanelHeight = 7080;
// The window's design size in twips, converted with Twips when the editor is built.
constexpr short WindowWidth = 12600, WindowHeight = 8460;
// The legends under the panels take up to three lines; the status line and buttons below them.
constexpr short LegendTop = 7230, LegendHeight = 600, BottomTop = 7860;
// The window's design position on screen, in twips.
constexpr short DesignLeft = 1200, DesignTop = 900;
// The tops of the six headings on help panel 15; each text box starts HelpBoxGap below its
// heading.
constexpr short HelpTops[6] = {120, 1260, 2400, 3540, 4620, 5700};
// A heading line is one line of the interface font high: its text box starts 180 below.
constexpr short HelpLineHeight = 180, HelpBoxGap = 180, HelpBoxHeight = 912;

// Rows are built in this order, so each container row precedes the rows it holds (FrameMetadata
// before its options and pictures, FrameTools before its links). Later rows stack above earlier
// ones on the same parent. Rows on "FrameIPTC" name their panel by containerIndex; those panels
// exist before this table is read.
constexpr ControlRow Design[] = {
    {"treePanels", -1, Kind::Tree, "", 0, 120, 120, LeftWidth, 3480, "", false},
    {"FrameMetadata", -1, Kind::Frame, "", 0, 120, 3660, LeftWidth, 780, "", false},
    {"optMetadata", 0, Kind::Option, "FrameMetadata", -1, 120, 240, 2400, 270, "", false},
    {"optMetadata", 1, Kind::Option, "FrameMetadata", -1, 120, 480, 2400, 270, "", false},
    {"ImageIPTC", -1, Kind::Picture, "FrameMetadata", -1, LeftWidth - 420, 240, 300, 240, "", false},
    {"ImageXMP", -1, Kind::Picture, "FrameMetadata", -1, LeftWidth - 420, 480, 300, 240, "", false},
    {"lblMetadataSynchronized", -1, Kind::Label, "", 0, 120, 4500, LeftWidth, 420, "", false},
    {"ImageThumbSmall", -1, Kind::ClickPicture, "", 0, 120, 4980, ThumbWidth, 1515, "", false},
    {"lblOpen", -1, Kind::Label, "", 0, 180 + ThumbWidth, 4980, LeftWidth - ThumbWidth - 60, 1515, "", false},
    {"rtfTemplateVariables", -1, Kind::Rich, "", 0, 120, 3660, LeftWidth, 2835, "", true},
    {"FrameTools", -1, Kind::Frame, "", 0, 120, 6560, LeftWidth, 1020, "", false},
    {"lblAccents", -1, Kind::Link, "FrameTools", -1, 120, 240, LeftWidth - 240, 240, "", false},
    {"lblControlFieldsLength", -1, Kind::Link, "FrameTools", -1, 120, 480, LeftWidth - 240, 240, "", false},
    {"cmdSpellCheckerAll", -1, Kind::SmallButton, "FrameTools", -1, 120, 720, 270, 240, "", false},
    {"lblSpellCheckerAll", -1, Kind::Link, "FrameTools", -1, 450, 720, LeftWidth - 570, 240, "", false},
    {"chkReadOnlyMetadata", -1, Kind::Check, "", 0, 120, 7650, LeftWidth, 300, "", false},
    {"lblMultipleValues", -1, Kind::Label, "", 0, PanelLeft, LegendTop, 2820, LegendHeight, "", false},
    {"lblClickOnLabel", -1, Kind::Label, "", 0, PanelLeft + 2880, LegendTop, 3000, LegendHeight, "", false},
    {"lblModified", -1, Kind::Label, "", 0, PanelLeft + 5940, LegendTop, 2700, LegendHeight, "", true},
    {"lblStatus", -1, Kind::Label, "", 0, PanelLeft, BottomTop, 5880, 420, "", false},
    {"cmdOK", -1, Kind::Button, "", 0, PanelLeft + 6000, BottomTop, 1200, 420, "", false},
    {"cmdCancel", -1, Kind::Button, "", 0, PanelLeft + 7380, BottomTop, 1260, 420, "", false},
    {"CommonDialog1", -1, Kind::Placeholder, "", 0, 0, 0, 0, 0, "", true},
    {"picSpellCheckerEnabled", -1, Kind::Picture, "", 0, 0, 0, 270, 240, "", true},
    {"picSpellCheckerDisabled", -1, Kind::Picture, "", 0, 0, 0, 270, 240, "", true},
    // Description
    {"lblTxtCopyrightStatus", -1, Kind::FieldLabel, "FrameIPTC", 0, FieldLabelLeft, 3780, FieldLabelWidth, 300, "", false},
    {"lstCopyrightStatus", -1, Kind::DropDown, "FrameIPTC", 0, FieldBoxLeft, 3780, 2400, 300, "", false},
    {"lblCopyright", 0, Kind::Link, "FrameIPTC", 0, 7560, 3390, 270, 300, "\xC2\xA9", false},
    {"lblLink", 0, Kind::Link, "FrameIPTC", 0, 7200, 4170, 600, 300, "", false},
    // Keywords
    {"lblKeyword", -1, Kind::FieldLabel, "FrameIPTC", 1, FieldLabelLeft, 360, FieldLabelWidth, 300, "", false},
    {"rtfKeyword", -1, Kind::Rich, "FrameIPTC", 1, FieldBoxLeft, 360, 3000, 300, "", false},
    {"cmdPopupList", 166, Kind::SmallButton, "FrameIPTC", 1, 6240, 360, 270, 300, "", false},
    {"cmdSpellCheckerKeywordsList", -1, Kind::SmallButton, "FrameIPTC", 1, 6540, 360, 270, 300, "", false},
    {"lblKeywordSeparator", -1, Kind::Label, "FrameIPTC", 1, FieldBoxLeft, 690, 5340, 420, "", false},
    {"lstKeywords", -1, Kind::List, "FrameIPTC", 1, FieldBoxLeft, 1140, 3300, 2880, "", false},
    {"cmdAddKeyword", -1, Kind::Button, "FrameIPTC", 1, 6600, 1140, 1500, 360, "", false},
    {"cmdReplaceKeyword", -1, Kind::Button, "FrameIPTC", 1, 6600, 1560, 1500, 360, "", false},
    {"cmdRemoveKeyword", -1, Kind::Button, "FrameIPTC", 1, 6600, 1980, 1500, 360, "", false},
    {"cmdSortKeywords", -1, Kind::Button, "FrameIPTC", 1, 6600, 2400, 1500, 360, "", false},
    // Left of the list, which may reach down to the panel's bottom.
    {"lblTGM", 0, Kind::Link, "FrameIPTC", 1, FieldLabelLeft, 1140, FieldLabelWidth, 270, "Thesaurus for Graphic Materials I", false},
    {"lblUseKeywordCatalog", 0, Kind::Link, "FrameIPTC", 1, FieldLabelLeft, 1440, FieldLabelWidth, 270, "", false},
    {"lblCodes", 3, Kind::Link, "FrameIPTC", 1, FieldLabelLeft, 5280, FieldLabelWidth, 270, "", false},
    {"rtfAddSubjectTermsInKeywords", -1, Kind::Rich, "FrameIPTC", 1, FieldBoxLeft, 4740, 3300, 1500, "", false},
    {"lstAddSubjectTermsInKeywords", -1, Kind::List, "FrameIPTC", 1, FieldBoxLeft, 4740, 3300, 1500, "", true},
    {"lstKeywordsSorted", -1, Kind::List, "FrameIPTC", 1, FieldBoxLeft, 1140, 3300, 2880, "", true},
    // Categories
    {"rtfSupplementalCategory", -1, Kind::Rich, "FrameIPTC", 2, FieldBoxLeft, 750, 3300, 300, "", false},
    {"lstSupplementalCategories", -1, Kind::List, "FrameIPTC", 2, FieldBoxLeft, 1140, 3300, 3000, "", false},
    {"cmdAddSupplementalCategory", -1, Kind::Button, "FrameIPTC", 2, 6600, 1140, 1500, 360, "", false},
    {"cmdReplaceSupplementalCategory", -1, Kind::Button, "FrameIPTC", 2, 6600, 1560, 1500, 360, "", false},
    {"cmdRemoveSupplementalCategory", -1, Kind::Button, "FrameIPTC", 2, 6600, 1980, 1500, 360, "", false},
    {"cmdRemoveAllSupplementalCategory", -1, Kind::Button, "FrameIPTC", 2, 6600, 2400, 1500, 360, "", false},
    // Origin
    {"lstUrgency", -1, Kind::DropDown, "FrameIPTC", 3, FieldBoxLeft, 360, 1800, 300, "", false},
    {"cmdDate", 0, Kind::SmallButton, "FrameIPTC", 3, 4740, 2250, 360, 300, "...", false},
    {"lblNow", 0, Kind::Link, "FrameIPTC", 3, 5160, 2250, 1500, 300, "", false},
    // Technical
    {"lstObjectCycle", -1, Kind::DropDown, "FrameIPTC", 4, FieldBoxLeft, 3870, 1800, 300, "", false},
    {"cmdDate", 1, Kind::SmallButton, "FrameIPTC", 4, 4740, 2310, 360, 300, "...", false},
    {"lblNow", 1, Kind::Link, "FrameIPTC", 4, 5160, 2310, 1500, 300, "", false},
    // IPTC Core Contact
    {"lblLink", 2, Kind::Link, "FrameIPTC", 6, 7200, 3480, 600, 300, "", false},
    {"lblLink", 1, Kind::Link, "FrameIPTC", 6, 7200, 3870, 600, 300, "", false},
    // IPTC Core Content
    {"lblTGM", 1, Kind::Link, "FrameIPTC", 7, FieldBoxLeft, 2580, FieldBoxWidth, 270, "Thesaurus for Graphic Materials I", false},
    {"lblUseKeywordCatalog", 1, Kind::Link, "FrameIPTC", 7, FieldLabelLeft, 2580, FieldLabelWidth, 270, "", false},
    {"rtfSubjectCodes", -1, Kind::Rich, "FrameIPTC", 7, FieldBoxLeft, 2940, FieldBoxWidth, 900, "", false},
    {"lblCodes", 0, Kind::Link, "FrameIPTC", 7, FieldBoxLeft, 3870, FieldBoxWidth, 270, "", false},
    // IPTC Core Image
    {"cmdDate", 2, Kind::SmallButton, "FrameIPTC", 8, 4740, 360, 360, 300, "...", false},
    {"lblNow", 2, Kind::Link, "FrameIPTC", 8, 5160, 360, 1500, 300, "", false},
    {"rtfGenres", -1, Kind::Rich, "FrameIPTC", 8, FieldBoxLeft, 750, FieldBoxWidth, 600, "", false},
    {"lblCodes", 2, Kind::Link, "FrameIPTC", 8, FieldBoxLeft, 1380, 2160, 270, "", false},
    {"lblCodes", 5, Kind::Link, "FrameIPTC", 8, 5400, 1380, 2400, 270, "", false},
    {"rtfScenes", -1, Kind::Rich, "FrameIPTC", 8, FieldBoxLeft, 1770, FieldBoxWidth, 600, "", false},
    {"lblCodes", 1, Kind::Link, "FrameIPTC", 8, FieldBoxLeft, 2400, 2160, 270, "", false},
    {"lblTGM", 2, Kind::Link, "FrameIPTC", 8, 5400, 2400, 2700, 270, "Thesaurus for Graphic Materials II", false},
    {"lblCodes", 4, Kind::Link, "FrameIPTC", 8, 4140, 4350, 3660, 300, "", false},
    // IPTC Core Status, DISC
    {"lblCopyright", 1, Kind::Link, "FrameIPTC", 9, 7560, 2730, 270, 300, "\xC2\xA9", false},
    {"cmdDate", 3, Kind::SmallButton, "FrameIPTC", 10, 4740, 360, 360, 300, "...", false},
    {"lblNow", 3, Kind::Link, "FrameIPTC", 10, 5160, 360, 1500, 300, "", false},
    {"lblCopyright", 2, Kind::Link, "FrameIPTC", 10, 7560, 3480, 270, 300, "\xC2\xA9", false},
    // Advanced, History
    {"rtfXMP", -1, Kind::Rich, "FrameIPTC", 14, 120, 360, 8400, 6240, "", false},
    {"lblSaveXMP", -1, Kind::Link, "FrameIPTC", 14, 120, 6690, 4000, 270, "", false},
    {"rtfHistory", -1, Kind::Rich, "FrameIPTC", 16, 120, 360, 8400, 6600, "", false},
    // Help page: the two extra links on the IPTC Core and user-defined panel heading lines.
    {"lblLinkNewsCodes", -1, Kind::Link, "FrameIPTC", 15, 3600, HelpTops[1], 3300, HelpLineHeight, "", false},
    {"lblXMPCustomizedFieldNames", -1, Kind::Link, "FrameIPTC", 15, 3600, HelpTops[3], 3300, HelpLineHeight, "", false},
    // Calendars last, so they open above the fields they overlay.
    {"MonthView1", 0, Kind::Calendar, "FrameIPTC", 3, FieldBoxLeft, 2580, 3900, 2700, "", true},
    {"MonthView1", 1, Kind::Calendar, "FrameIPTC", 4, FieldBoxLeft, 2640, 3900, 2700, "", true},
    {"MonthView1", 2, Kind::Calendar, "FrameIPTC", 8, FieldBoxLeft, 690, 3900, 2700, "", true},
    {"MonthView1", 3, Kind::Calendar, "FrameIPTC", 10, FieldBoxLeft, 690, 3900, 2700, "", true},
};

// A disabled link keeps the style's grey, so that it does not look clickable.
void SetForeColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    // Both the active and the inactive groups are set, so the colour holds whether or not the
    // window has the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, colour);
        p.setColor(group, QPalette::Text, colour);
    }
    w->setPalette(p);
}

// Creates the widget for a kind as a child of parent; Qt's parent ownership deletes it with the
// window.
QWidget* MakeControl(Kind kind, QWidget* parent, const QString& caption)
{
    switch (kind) {
    case Kind::Frame: return new QGroupBox(caption, parent);
    case Kind::Label:
    case Kind::Picture: {
        auto* label = new QLabel(caption, parent);
        label->setTextFormat(Qt::PlainText);
        // Plain labels wrap their text; picture labels do not.
        label->setWordWrap(kind == Kind::Label);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case Kind::FieldLabel:
    case Kind::Link:
    case Kind::ClickPicture: {
        // FieldLabel, Link and ClickPicture become ClickLabels so that their clicks reach the
        // editor's handlers; of these, only Link is blue with a pointing cursor.
        auto* label = new ClickLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        if (kind == Kind::Link) {
            SetForeColour(label, QColor(0, 0, 255));
            label->setCursor(Qt::PointingHandCursor);
        }
        if (kind == Kind::FieldLabel)
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    case Kind::Box: return new TextBox(parent, false);
    case Kind::MultiBox: return new TextBox(parent, true);
    case Kind::Rich: {
        auto* rich = new QTextEdit(parent);
        // Pasted text arrives as plain text, without its formatting.
        rich->setAcceptRichText(false);
        return rich;
    }
    case Kind::List: return new QListWidget(parent);
    case Kind::DropDown: return new QComboBox(parent);
    case Kind::Check: return new QCheckBox(caption, parent);
    case Kind::Option: return new QRadioButton(caption, parent);
    case Kind::Button: return new QPushButton(caption, parent);
    case Kind::SmallButton: {
        auto* button = new QToolButton(parent);
        button->setText(caption);
        return button;
    }
    case Kind::Calendar: return new QCalendarWidget(parent);
    case Kind::Tree: {
        auto* tree = new QTreeWidget(parent);
        // A single-column tree without a header.
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        return tree;
    }
    // An empty widget keeps a registered name for a control that shows nothing.
    case Kind::Placeholder: return new QWidget(parent);
    }
    return nullptr;
}

void Place(QWidget* w, int left, int top, int width, int height, bool hidden)
{
    // The control is placed before it is hidden, so it keeps its design place when it is shown
    // later.
    SetTwipsPlace(w, left, top, width, height);
    if (hidden)
        w->hide();
}

} // namespace

frmEditIPTC* frmEditIPTC::instance() { return OneWindow<frmEditIPTC>::open(); }

frmEditIPTC::frmEditIPTC(QWidget* owner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      owner_(owner)
{
    // Held as the one editor before anything else in the constructor runs.
    OneWindow<frmEditIPTC>::hold(this);
    // Lets the vocabulary windows reach this editor's fields and lists.
    InstallEditorVocabularySide();
    setObjectName(QStringLiteral("frmEditIPTC"));
    // Closing deletes the window, and the destructor then releases it; closing the editor never
    // quits the application, even when it is the last window.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    // The design sizes are in twips and are converted with Twips.
    resize(Twips(WindowWidth), Twips(WindowHeight));
    move(Twips(DesignLeft), Twips(DesignTop));
    // Order matters. The panels and design rows come first, then the field rows on those panels,
    // then the member binding. The pictures need bound members and placed sizes, and every
    // connection below needs bound members.
    BuildControls();
    BuildFields();
    BindControls();
    SetEditorPictures(*this);
    if (owner)
        SetTransientOwner(this, owner);
    // Each box in an array reports its own index, so one handler serves every field.
    txtIPTC.connectEach(&TextBox::Change, this, [this](int i) { txtIPTC_Change(i); });
    txtIndexCustomized.connectEach(&TextBox::Change, this, [this](int i) { txtIndexCustomized_Change(i); });
    txtCustomized.connectEach(&TextBox::Change, this, [this](int i) { txtCustomized_Change(i); });
    connect(treePanels, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { treePanels_NodeClick(node); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditIPTC::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmEditIPTC::cmdOK_Click);
    connect(lblSaveXMP, &ClickLabel::clicked, this, &frmEditIPTC::lblSaveXMP_Click);
    connect(ImageThumbSmall, &ClickLabel::doubleClicked, this, &frmEditIPTC::OpenImageFile);
    connect(&optMetadata, &OptionGroup::changed, this, &frmEditIPTC::optMetadata_Click);
    connect(chkReadOnlyMetadata, &QCheckBox::toggled, this, &frmEditIPTC::chkReadOnlyMetadata_Click);
    ConnectDateControls();
    ConnectCustomRowsAndTextTools();
    ConnectListControls();
    ConnectSpellingControls();
    ConnectLinks();
}

frmEditIPTC::~frmEditIPTC()
{
    // Fields losing the focus while the window is torn down must not reach its handlers.
    delete focusWatcher_;
    delete listWatcher_;
    // Released last, once the watchers are gone.
    OneWindow<frmEditIPTC>::release(this);
}

void frmEditIPTC::Register(const QString& name, int index, QObject* object)
{
    // Object names take the form "name" or "name(index)", so field 5's box is "txtIPTC(5)".
    object->setObjectName(index < 0 ? name : name + QStringLiteral("(%1)").arg(index));
    // Registration order is kept: Container, Fill and One all search controls_ in that order, and
    // the first match wins.
    controls_.append({name, index, object});
}

QWidget* frmEditIPTC::Container(const char* name, int index) const
{
    // An empty container name means the window itself.
    if (!*name)
        return const_cast<frmEditIPTC*>(this);
    for (const Control& c : controls_)
        if (c.name == QLatin1String(name) && (index < 0 || c.index == index))
            return static_cast<QWidget*>(c.object);
    // A name not registered yet falls back to the window, so a row built before its container
    // lands on the window.
    return const_cast<frmEditIPTC*>(this);
}

void frmEditIPTC::BuildControls()
{
    // The seventeen panels first: every other control may stand on one of them.
    for (int i = 0; i <= 16; ++i) {
        // All seventeen panels, 0 to 16, stand on the same rectangle; panel 16, created last, lies
        // on top.
        auto* frame = new QGroupBox(this);
        Place(frame, PanelLeft, PanelTop, PanelWidth, PanelHeight, false);
        Register(QStringLiteral("FrameIPTC"), i, frame);
    }
    for (const ControlRow& row : Design) {
        // The container is looked up at build time, so the order of the Design rows decides which
        // widget each control belongs to.
        QWidget* w = MakeControl(row.kind, Container(row.container, row.containerIndex), QString::fromUtf8(row.caption));
        Place(w, row.left, row.top, row.width, row.height, row.hidden);
        Register(QLatin1String(row.name), row.index, w);
    }
    // The sixteen custom dataset rows.
    QWidget* custom = Container("FrameIPTC", 5);
    for (int i = 0; i < 16; ++i) {
        // The custom rows are 390 twips apart starting at 360, so row 0 is at 360 and row 15 at
        // 6210.
        const int top = 360 + i * 390;
        // A click on the label clears or restores the row.
        QWidget* label = MakeControl(Kind::FieldLabel, custom, QString());
        Place(label, FieldLabelLeft, top, FieldLabelWidth, FieldRowHeight, false);
        Register(QStringLiteral("lblCustomized"), i, label);
        QWidget* number = MakeControl(Kind::Box, custom, QString());
        // The number box is 600 twips wide; the value box starts 60 twips after it and ends where
        // the other field boxes end.
        Place(number, FieldBoxLeft, top, 600, FieldRowHeight, false);
        Register(QStringLiteral("txtIndexCustomized"), i, number);
        QWidget* value = MakeControl(Kind::Box, custom, QString());
        Place(value, FieldBoxLeft + 660, top, FieldBoxWidth - 660, FieldRowHeight, false);
        Register(QStringLiteral("txtCustomized"), i, value);
        // Usable once the row has a value.
        QWidget* spell = MakeControl(Kind::SmallButton, custom, QString());
        Place(spell, FieldSpellLeft, top, FieldButtonWidth, FieldRowHeight, false);
        spell->setEnabled(false);
        Register(QStringLiteral("cmdSpellCheckerCustomized"), i, spell);
    }
    // The help page: one heading, link and text per group of the tree.
    QWidget* help = Container("FrameIPTC", 15);
    for (int j = 0; j < 6; ++j) {
        QWidget* heading = MakeControl(Kind::Label, help, QString());
        // A heading stays on one line of HelpLineHeight.
        static_cast<QLabel*>(heading)->setWordWrap(false);
        Place(heading, 120, HelpTops[j], 3360, HelpLineHeight, false);
        Register(QStringLiteral("lblHelp"), j, heading);
        QWidget* more = MakeControl(Kind::Link, help, QString());
        Place(more, 6960, HelpTops[j], 1560, HelpLineHeight, false);
        Register(QStringLiteral("lblLinkMore"), j, more);
        auto* text = static_cast<TextBox*>(MakeControl(Kind::MultiBox, help, QString()));
        // The help texts are locked and drawn on the button colour, so they read as text rather
        // than as fields to edit.
        text->setLocked(true);
        text->setBackgroundRole(QPalette::Button);
        // A box would cover the top of the next heading by 12 twips: it stops there.
        const int boxTop = HelpTops[j] + HelpBoxGap;
        // For example, heading 3 at 3540 puts its box at 3720; the next heading at 4620 leaves 900
        // twips, less than 912, so the box is 900 high. The last box keeps the full 912.
        const int boxHeight = j < 5 ? std::min<int>(HelpBoxHeight, HelpTops[j + 1] - boxTop) : HelpBoxHeight;
        Place(text, 120, boxTop, 8052, boxHeight, false);
        Register(QStringLiteral("txtHelp"), j, text);
    }
    // The field-label menu and the edit menu of the value lists.
    PopupMenuEdit = new QMenu(this);
    Register(QStringLiteral("PopupMenuEdit"), -1, PopupMenuEdit);
    // The edit menu gets one action and the field menu two; their captions are left empty here.
    PopupMenuEditList = PopupMenuEdit->addAction(QString());
    Register(QStringLiteral("PopupMenuEditList"), -1, PopupMenuEditList);
    PopupMenuField = new QMenu(this);
    Register(QStringLiteral("PopupMenuField"), -1, PopupMenuField);
    PopupMenuFieldLowercase = PopupMenuField->addAction(QString());
    Register(QStringLiteral("PopupMenuFieldLowercase"), -1, PopupMenuFieldLowercase);
    PopupMenuFieldUppercase = PopupMenuField->addAction(QString());
    Register(QStringLiteral("PopupMenuFieldUppercase"), -1, PopupMenuFieldUppercase);
}

void frmEditIPTC::BuildFields()
{
    // Each field in the table gets a label, a box, a spelling button and, when it has a value
    // list, a value-list button, all on the field's panel at its top. All are registered under the
    // field's Index, so each of these arrays is indexed by field number.
    for (const EditorField& f : EditorFields()) {
        QWidget* frame = Container("FrameIPTC", f.Frame);
        // Field 34's label starts with the caption "Others"; every other field label starts empty.
        QWidget* label = MakeControl(Kind::FieldLabel, frame, f.Index == 34 ? QStringLiteral("Others") : QString());
        Place(label, FieldLabelLeft, f.Top, FieldLabelWidth, FieldRowHeight, false);
        if (f.Index == 77) {
            // The subject-term label is a sentence: it may take two lines above its link.
            auto* sentence = static_cast<ClickLabel*>(label);
            sentence->setWordWrap(true);
            sentence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // The label's height is raised from the row height to 480 twips.
            Place(label, FieldLabelLeft, f.Top, FieldLabelWidth, 480, false);
        }
        Register(QStringLiteral("lblTxtIPTC"), f.Index, label);
        QWidget* box = MakeControl(f.MultiLine ? Kind::MultiBox : Kind::Box, frame, QString());
        // The box takes the field's own width and height, and may start hidden.
        Place(box, FieldBoxLeft, f.Top, f.Width, f.Height, f.BoxHidden);
        Register(QStringLiteral("txtIPTC"), f.Index, box);
        // The urgency and object cycle are chosen from lists: their spelling button has no text
        // to check.
        QWidget* spell = MakeControl(Kind::SmallButton, frame, QString());
        Place(spell, FieldSpellLeft, f.Top, FieldButtonWidth, FieldRowHeight, f.Index == 2 || f.Index == 17);
        Register(QStringLiteral("cmdSpellChecker"), f.Index, spell);
        if (f.PopupList) {
            QWidget* popup = MakeControl(Kind::SmallButton, frame, QString());
            // Value-list buttons are built only for fields marked PopupList; button 166 comes from
            // the Design table and joins the same array.
            Place(popup, FieldPopupLeft, f.Top, FieldButtonWidth, FieldRowHeight, false);
            Register(QStringLiteral("cmdPopupList"), f.Index, popup);
        }
    }
}

namespace {
// Adds every registered control of that name at its registered index; a control of another type is
// added as null by qobject_cast.
template <class T> void Fill(ControlArray<T>& array, const QList<frmEditIPTC::Control>& controls, const char* name)
{
    for (const frmEditIPTC::Control& c : controls)
        if (c.name == QLatin1String(name))
            array.add(c.index, qobject_cast<T*>(c.object));
}
// Binds the first registered control of that name; a name never registered leaves the member
// unchanged.
template <class T> void One(T*& member, const QList<frmEditIPTC::Control>& controls, const char* name)
{
    for (const frmEditIPTC::Control& c : controls)
        if (c.name == QLatin1String(name)) {
            member = qobject_cast<T*>(c.object);
            return;
        }
}
} // namespace

void frmEditIPTC::BindControls()
{
    // controls_ is complete only after BuildControls and BuildFields have run.
    const QList<Control>& c = controls_;
    Fill(FrameIPTC, c, "FrameIPTC");
    Fill(txtIPTC, c, "txtIPTC");
    Fill(lblTxtIPTC, c, "lblTxtIPTC");
    Fill(cmdSpellChecker, c, "cmdSpellChecker");
    Fill(cmdPopupList, c, "cmdPopupList");
    Fill(lblCopyright, c, "lblCopyright");
    Fill(lblLink, c, "lblLink");
    Fill(MonthView1, c, "MonthView1");
    Fill(cmdDate, c, "cmdDate");
    Fill(lblNow, c, "lblNow");
    Fill(lblCustomized, c, "lblCustomized");
    Fill(txtIndexCustomized, c, "txtIndexCustomized");
    Fill(txtCustomized, c, "txtCustomized");
    Fill(cmdSpellCheckerCustomized, c, "cmdSpellCheckerCustomized");
    Fill(lblCodes, c, "lblCodes");
    Fill(lblTGM, c, "lblTGM");
    Fill(lblUseKeywordCatalog, c, "lblUseKeywordCatalog");
    Fill(lblHelp, c, "lblHelp");
    Fill(txtHelp, c, "txtHelp");
    Fill(lblLinkMore, c, "lblLinkMore");
    // The option buttons are gathered into a temporary array, then added by index to the
    // optMetadata group.
    ControlArray<QRadioButton> options;
    Fill(options, c, "optMetadata");
    for (int i : options.indexes())
        optMetadata.add(i, options[i]);
    One(treePanels, c, "treePanels");
    One(lblTxtCopyrightStatus, c, "lblTxtCopyrightStatus");
    One(lstCopyrightStatus, c, "lstCopyrightStatus");
    One(lstKeywords, c, "lstKeywords");
    One(lstKeywordsSorted, c, "lstKeywordsSorted");
    One(lstAddSubjectTermsInKeywords, c, "lstAddSubjectTermsInKeywords");
    One(rtfAddSubjectTermsInKeywords, c, "rtfAddSubjectTermsInKeywords");
    One(rtfKeyword, c, "rtfKeyword");
    One(lblKeyword, c, "lblKeyword");
    One(lblKeywordSeparator, c, "lblKeywordSeparator");
    One(cmdAddKeyword, c, "cmdAddKeyword");
    One(cmdReplaceKeyword, c, "cmdReplaceKeyword");
    One(cmdRemoveKeyword, c, "cmdRemoveKeyword");
    One(cmdSortKeywords, c, "cmdSortKeywords");
    One(cmdSpellCheckerKeywordsList, c, "cmdSpellCheckerKeywordsList");
    One(lstSupplementalCategories, c, "lstSupplementalCategories");
    One(rtfSupplementalCategory, c, "rtfSupplementalCategory");
    One(cmdAddSupplementalCategory, c, "cmdAddSupplementalCategory");
    One(cmdReplaceSupplementalCategory, c, "cmdReplaceSupplementalCategory");
    One(cmdRemoveSupplementalCategory, c, "cmdRemoveSupplementalCategory");
    One(cmdRemoveAllSupplementalCategory, c, "cmdRemoveAllSupplementalCategory");
    One(lstUrgency, c, "lstUrgency");
    One(lstObjectCycle, c, "lstObjectCycle");
    One(rtfSubjectCodes, c, "rtfSubjectCodes");
    One(rtfGenres, c, "rtfGenres");
    One(rtfScenes, c, "rtfScenes");
    One(rtfXMP, c, "rtfXMP");
    One(lblSaveXMP, c, "lblSaveXMP");
    One(rtfHistory, c, "rtfHistory");
    One(lblLinkNewsCodes, c, "lblLinkNewsCodes");
    One(lblXMPCustomizedFieldNames, c, "lblXMPCustomizedFieldNames");
    One(FrameMetadata, c, "FrameMetadata");
    One(ImageIPTC, c, "ImageIPTC");
    One(ImageXMP, c, "ImageXMP");
    One(lblMetadataSynchronized, c, "lblMetadataSynchronized");
    One(ImageThumbSmall, c, "ImageThumbSmall");
    One(lblOpen, c, "lblOpen");
    One(rtfTemplateVariables, c, "rtfTemplateVariables");
    One(FrameTools, c, "FrameTools");
    One(lblAccents, c, "lblAccents");
    One(lblControlFieldsLength, c, "lblControlFieldsLength");
    One(lblSpellCheckerAll, c, "lblSpellCheckerAll");
    One(cmdSpellCheckerAll, c, "cmdSpellCheckerAll");
    One(chkReadOnlyMetadata, c, "chkReadOnlyMetadata");
    One(lblMultipleValues, c, "lblMultipleValues");
    One(lblClickOnLabel, c, "lblClickOnLabel");
    One(lblModified, c, "lblModified");
    One(lblStatus, c, "lblStatus");
    One(cmdOK, c, "cmdOK");
    One(cmdCancel, c, "cmdCancel");
    One(CommonDialog1, c, "CommonDialog1");
    One(picSpellCheckerEnabled, c, "picSpellCheckerEnabled");
    One(picSpellCheckerDisabled, c, "picSpellCheckerDisabled");
    // The list-entry boxes hold one line each.
    for (QTextEdit* entry : {rtfKeyword, rtfSupplementalCategory}) {
        // With no wrapping and no scroll bars the entry stays on one line, and Tab moves the focus
        // on instead of typing a tab.
        entry->setLineWrapMode(QTextEdit::NoWrap);
        entry->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        entry->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        entry->setTabChangesFocus(true);
        entry->document()->setDocumentMargin(2);
    }
    // The XMP and history views are for reading only.
    for (QTextEdit* view : {rtfXMP, rtfHistory})
        view->setReadOnly(true);
    // The modified legend shows its text as plain text, never as rich text.
    lblModified->setTextFormat(Qt::PlainText);
    // The lists' Replace and Remove act on a chosen item; there is none yet.
    for (QPushButton* b : {cmdReplaceKeyword, cmdRemoveKeyword, cmdReplaceSupplementalCategory, cmdRemoveSupplementalCategory})
        b->setEnabled(false);
    // OK is neither default nor auto-default, so pressing Enter in a field is not taken as a click
    // on OK.
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(false);
}
