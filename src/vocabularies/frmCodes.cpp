/*
 * Builds the code chooser's tree from the vocabulary the case selects, ticks the nodes whose codes
 * the field holds, and on OK turns the ticked nodes back into field text. Form_Load runs once
 * after construction: it restores placement and search history, reads the target field, makes the
 * nodes off-tree through AddNode and Consume, then inserts them, expands them and reports the
 * field codes nothing consumed. nodes_, keys_ and ticked_ are filled once and then shared by the
 * tick handler, the search and OK. changing_ is set whenever the code itself changes items, so the
 * itemChanged handler ignores those changes.
 */
#include "vocabularies/frmCodes.h"

#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QTreeWidget>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/ResultSet.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/PopupLists.h"
#include "vocabularies/VocabularyEditor.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {
// The item data role holding each node's tag (code and definition), read through NodeTag for
// tooltips, searching and OK.
constexpr int TagRole = Qt::UserRole + 1;
const QColor TickedBackground(255, 255, 0);
const QString CodesWindow = QStringLiteral("CodesWindow");
const QString CodesSearch = QStringLiteral("CodesSearch");

// Runs set only for a positive value, so a layout step that would push a control to or past the
// window's top or left edge (a window too small) leaves the control where it was; returns whether
// set ran.
bool SetIfPositive(int value, const std::function<void(int)>& set)
{
    if (value <= 0)
        return false;
    set(value);
    return true;
}
} // namespace

frmCodes* frmCodes::instance() { return OneWindow<frmCodes>::open(); }

QString frmCodes::NodeTag(const QTreeWidgetItem* node) { return node ? node->data(0, TagRole).toString() : QString(); }

frmCodes::frmCodes(QWidget* owner, qint16 chooserCase)
    : VocabularyWindow(owner), case_(chooserCase)
{
    // Placed and sized as it was last closed, as the load step reads it; captioned with the field.
    StartFixedDialog(this, {.name = "frmCodes", .widthTwips = 7005, .heightTwips = 7230, .centred = false,
                            .flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowCloseButtonHint,
                            .deleteOnClose = true, .resizable = true});
    treeCodes = new QTreeWidget(this);
    treeCodes->setObjectName(QStringLiteral("treeCodes"));
    treeCodes->setHeaderHidden(true);
    // Mouse tracking together with the viewport filter delivers moves without a pressed button,
    // which is what drives the node tooltips.
    treeCodes->setMouseTracking(true);
    treeCodes->viewport()->installEventFilter(this);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblStatus = new QTextEdit(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setReadOnly(true);
    lblStatus->setFrameShape(QFrame::NoFrame);
    lblStatus->setStyleSheet(QStringLiteral("QTextEdit { background: palette(window); color: rgb(255, 0, 0); }"));
    lblStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chkDisplayTooltips = new QCheckBox(this);
    chkDisplayTooltips->setObjectName(QStringLiteral("chkDisplayTooltips"));
    chkDisplayTooltips->setChecked(true);
    lblLinkNewsCodes = new ClickLabel(this);
    lblLinkNewsCodes->setObjectName(QStringLiteral("lblLinkNewsCodes"));
    lblLinkNewsCodes->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lblLinkNewsCodes->setCursor(Qt::PointingHandCursor);
    lblLinkNewsCodes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdErase = new ClickLabel(this);
    cmdErase->setObjectName(QStringLiteral("cmdErase"));
    cmdErase->setPixmap(style()->standardIcon(QStyle::SP_DialogResetButton).pixmap(Twips(240), Twips(240)));
    cmdErase->setScaledContents(true);
    lstTxtSearch = new QComboBox(this);
    lstTxtSearch->setObjectName(QStringLiteral("lstTxtSearch"));
    lstTxtSearch->setEditable(true);
    // A text enters the history only through RecordSearch in cmdSearch_Click, never by the combo
    // box's own insertion.
    lstTxtSearch->setInsertPolicy(QComboBox::NoInsert);
    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // Initial places in twips; Form_Resize later re-anchors them to the window's actual size.
    PlaceTwips(treeCodes, 0, 0, 6915, 5595);
    PlaceTwips(lblVersion, 60, 5640, 6000, 225);
    PlaceTwips(lblStatus, 0, 5880, 6975, 435);
    PlaceTwips(chkDisplayTooltips, 180, 6420, 3900, 240);
    PlaceTwips(lblLinkNewsCodes, 4200, 6420, 2700, 240);
    PlaceTwips(cmdErase, 60, 6840, 240, 240);
    PlaceTwips(lstTxtSearch, 360, 6780, 2115, 315);
    PlaceTwips(cmdSearch, 2520, 6720, 1332, 432);
    PlaceTwips(cmdOK, 4260, 6720, 1332, 432);
    PlaceTwips(cmdCancel, 5640, 6720, 1332, 432);
    setMinimumSize(Twips(4500), Twips(3000));

    // itemChanged also fires for font, colour and background changes. A change counts as the
    // user's tick only while the code is not changing items itself and the check state differs
    // from the one recorded in ticked_.
    connect(treeCodes, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!changing_ && (item->checkState(0) == Qt::Checked) != ticked_.value(item))
            treeCodes_NodeCheck(item);
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmCodes::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCodes::cmdCancel_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmCodes::cmdSearch_Click);
    connect(cmdErase, &ClickLabel::clicked, this, &frmCodes::cmdErase_Click);
    connect(lblLinkNewsCodes, &ClickLabel::clicked, this, &frmCodes::lblLinkNewsCodes_Click);
    connect(lstTxtSearch->lineEdit(), &QLineEdit::returnPressed, this, &frmCodes::cmdSearch_Click);
}

QTreeWidgetItem* frmCodes::AddNode(const QString& key, const QString& text, const QString& tag, QTreeWidgetItem* parent)
{
    // A code the vocabulary repeats keeps its first node.
    if (keys_.contains(key))
        return nullptr;
    // Nodes are made outside the tree and placed all at once when the tree is complete.
    auto* node = new QTreeWidgetItem;
    // Children join their parent at once, so a whole subtree enters the tree when its top-level
    // node is inserted.
    if (parent)
        parent->addChild(node);
    else
        topLevel_ << node;
    node->setText(0, text);
    node->setData(0, TagRole, tag);
    // Every node is tickable and starts unticked; Consume ticks the ones the field holds.
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    nodes_ << node;
    keys_.insert(key, node);
    return node;
}

void frmCodes::Paint(QTreeWidgetItem* node, bool ticked)
{
    node->setBackground(0, ticked ? QBrush(TickedBackground) : QBrush(Qt::white));
}

// Ticks node for every entry of codes equal to its code and blanks those entries, so a code the
// field lists twice is consumed both times. Only entries left non-empty are unknown to the
// vocabulary. The node and all its ancestors are queued for expanding, and it becomes the node to
// scroll to; with several ticked nodes, the last one in vocabulary order wins.
void frmCodes::Consume(QTreeWidgetItem* node, const QString& code, QStringList& codes)
{
    // A repeated key gives no node, so it consumes nothing and leaves its code in the list.
    if (!node)
        return;
    for (QString& c : codes) {
        if (c.isEmpty() || c != code)
            continue;
        c.clear();
        node->setCheckState(0, Qt::Checked);
        ticked_[node] = true;
        Paint(node, true);
        toExpand_ << node;
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            toExpand_ << p;
        toShow_ = node;
    }
}

void frmCodes::BuildTree(QStringList& codes)
{
    EnsureControlledVocabularies();
    // Cases 47, 52 and 51 read topics from a NewsCodes tree; the case also picks the file named in
    // the version label.
    const bool newsCodes = case_ == 47 || case_ == 52 || case_ == 51;
    if (newsCodes) {
        const XmlNode root = NewsCodeRootOf(case_);
        if (root.isNull())
            return;
        const QString file = case_ == 47 ? SubjectCodeFile : case_ == 52 ? SceneFile : GenreFile;
        lblVersion->setText(file + QStringLiteral(", version ") + NewsCodeRevision(root));
        const bool fieldEmpty = codes.isEmpty();
        for (const NewsCodeTopic& t : ReadNewsCodeTopics(root)) {
            const QString tag = t.code + QStringLiteral(" - ") + t.definition;
            QTreeWidgetItem* parent = nullptr;
            bool expanded = true;
            // Subject codes form three levels. A SubjectMatter hangs under the key made of its
            // first two digits plus six zeros, and a SubjectDetail under its first five digits
            // plus three zeros; code 01005001, for example, looks for key S01005000. A parent not
            // made yet gives nullptr, and the node becomes top-level.
            if (case_ == 47) {
                if (t.type == QLatin1String("SubjectMatter"))
                    parent = keys_.value(QLatin1Char('S') + t.code.left(2) + QStringLiteral("000000"));
                else if (t.type == QLatin1String("SubjectDetail"))
                    parent = keys_.value(QLatin1Char('S') + t.code.left(5) + QStringLiteral("000"));
                else if (t.type != QLatin1String("Subject"))
                    continue; // another topic type is no subject code
                // In case 47 only Subject nodes expand, and only when the field held no codes;
                // otherwise only the paths to ticked codes open. Cases 52 and 51 expand every
                // node.
                expanded = t.type == QLatin1String("Subject") && fieldEmpty;
            }
            QTreeWidgetItem* node = AddNode(QLatin1Char('S') + t.code, t.name, tag, parent);
            if (!node)
                continue;
            if (expanded)
                toExpand_ << node;
            Consume(node, t.code, codes);
        }
    } else if (case_ == 57) {
        if (CountryCodeRoot.isNull())
            return;
        lblVersion->setText(CountryCodeFile);
        // Countries form a flat list keyed by their two-letter code, and the tag pairs that code
        // with the name.
        for (const XmlNode& entry : NamedChildren(CountryCodeRoot, "ISO_3166-1_Entry")) {
            const QString name = FirstNamedChild(entry, "ISO_3166-1_Country_name").text();
            const QString code = FirstNamedChild(entry, "ISO_3166-1_Alpha-2_code").text();
            QTreeWidgetItem* node = AddNode(QLatin1Char('S') + code, name, code + QStringLiteral(" - ") + name, nullptr);
            toExpand_ << node;
            Consume(node, code, codes);
        }
    } else if (case_ == 951) {
        if (PrismCategoryRoot.isNull() || !PrismCategoryDocument)
            return;
        lblVersion->setText(PrismCategoryFile);
        // PRISM descriptors are keyed and matched by their label; the tag omits the " - " part
        // when there is no definition.
        for (const XmlNode& d : PrismCategoryDocument->selectNodes(PrismCategoryRoot, QStringLiteral("pcv:Descriptor"))) {
            const QString label = PrismCategoryDocument->selectSingleNode(d, QStringLiteral("pcv:label")).text();
            const QString definition = PrismCategoryDocument->selectSingleNode(d, QStringLiteral("pcv:definition")).text();
            QTreeWidgetItem* node = AddNode(QLatin1Char('S') + label, label,
                                            definition.isEmpty() ? label : label + QStringLiteral(" - ") + definition, nullptr);
            toExpand_ << node;
            Consume(node, label, codes);
        }
    }
}

void frmCodes::Form_Load()
{
    // changing_ stays set for the whole load, so the check states that Consume sets cause no tick
    // handling.
    changing_ = true;
    cmdCancel->setText(Txt(QStringLiteral("Interface/Cancel")));
    chkDisplayTooltips->setText(Txt(QStringLiteral("Interface/DisplayTooltipsCodes")));
    lblLinkNewsCodes->setText(Txt(QStringLiteral("Interface/LinkNewsCodes")));
    cmdSearch->setText(Txt(QStringLiteral("Interface/Search")));
    cmdErase->setToolTip(Txt(QStringLiteral("Interface/RemovePreviousSearches")));
    cmdOK->setText(QStringLiteral("OK"));
    for (QPushButton* b : {cmdOK, cmdSearch, cmdCancel})
        ApplyRoundedWindow(b);
    lblVersion->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    lblVersion->clear();

    const WindowPlacementSetting placement = ReadWindowPlacement(CodesWindow);
    // A stored position is applied only when both coordinates are present and non-zero; a stored
    // size only when both values are present and positive.
    if (placement.left && placement.top)
        move(Twips(*placement.left), Twips(*placement.top));
    if (placement.width && placement.height && *placement.width > 0 && *placement.height > 0)
        resize(Twips(*placement.width), Twips(*placement.height));
    lstTxtSearch->addItems(ReadSearchHistory(CodesSearch));
    lstTxtSearch->setCurrentIndex(-1);
    lstTxtSearch->setEditText(QString());

    // Case 951 fills field 51; every other case fills the field of its own number.
    TargetField = case_ == 951 ? 51 : case_;
    VocabularyEditor* editor = VocabularyEditorSide();
    setWindowTitle(editor ? editor->fieldLabel(TargetField) : QString());
    QStringList codes = FieldCodes(editor ? editor->fieldText(TargetField) : QString());

    // The NewsCodes link is shown only for the three NewsCodes cases.
    if (case_ == 57 || case_ == 951)
        lblLinkNewsCodes->hide();
    BuildTree(codes);
    // The nodes enter the tree in one call, and the queued expansions and the scroll are applied
    // only afterwards, once the nodes belong to the view.
    treeCodes->addTopLevelItems(topLevel_);
    for (QTreeWidgetItem* node : std::as_const(toExpand_))
        node->setExpanded(true);
    if (toShow_)
        treeCodes->scrollToItem(toShow_);
    topLevel_.clear();
    toExpand_.clear();
    treeCodes->setCurrentItem(nullptr);
    treeCodes->clearSelection();
    QString unknown;
    int beeps = 0;
    // Whatever Consume left non-empty has no node. For example, a field holding "A; B; C" where
    // only B exists leaves A and C, giving the unknown-codes caption followed by "A; C" and two
    // beeps.
    for (const QString& code : codes) {
        if (code.isEmpty())
            continue;
        unknown += unknown.isEmpty() ? Txt(QStringLiteral("Interface/UnknownCodes")) + QLatin1Char(' ') + code
                                     : QStringLiteral("; ") + code;
        ++beeps;
    }
    lblStatus->setPlainText(unknown);
    lblStatus->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < beeps; ++i)
        Beep();
    changing_ = false;
    // Lays the controls out for the size just restored.
    Form_Resize();
}

void frmCodes::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Anchors the controls from the bottom up. OK sits 20 twips above the foot, with Cancel and Search
// on its top; the tooltip box sits 50 above OK, the status 20 above that and the version label
// right above the status; the tree's height runs to 20 above the label. With an inner height of
// 6000 and a 432-high OK, for example, OK's top is 5548.
void frmCodes::Form_Resize()
{
    const QRect inner = rect();
    const int w = PixelsToTwips(inner.width()), h = PixelsToTwips(inner.height());
    auto g = [](QWidget* c) { return GeometryTwips(c); };
    auto setTop = [&g](QWidget* c, int top) { const QRect r = g(c); PlaceTwips(c, r.x(), top, r.width(), r.height()); };
    auto setLeft = [&g](QWidget* c, int left) { const QRect r = g(c); PlaceTwips(c, left, r.y(), r.width(), r.height()); };
    auto setWidth = [&g](QWidget* c, int width) { const QRect r = g(c); PlaceTwips(c, r.x(), r.y(), width, r.height()); };
    setWidth(treeCodes, w);
    setWidth(lblStatus, w);
    SetIfPositive(h - g(cmdOK).height() - 20, [&](int v) { setTop(cmdOK, v); });
    setTop(cmdCancel, g(cmdOK).y());
    setTop(cmdSearch, g(cmdOK).y());
    SetIfPositive(h - g(lstTxtSearch).height() - 50, [&](int v) { setTop(lstTxtSearch, v); });
    setTop(cmdErase, g(lstTxtSearch).y() + (g(lstTxtSearch).height() - g(cmdErase).height()) / 2);
    SetIfPositive(g(cmdOK).y() - g(chkDisplayTooltips).height() - 50, [&](int v) { setTop(chkDisplayTooltips, v); });
    setTop(lblLinkNewsCodes, g(chkDisplayTooltips).y());
    SetIfPositive(g(chkDisplayTooltips).y() - g(lblStatus).height() - 20, [&](int v) { setTop(lblStatus, v); });
    SetIfPositive(g(lblStatus).y() - g(lblVersion).height(), [&](int v) { setTop(lblVersion, v); });
    SetIfPositive(g(lblVersion).y() - 20, [&](int v) { const QRect r = g(treeCodes); PlaceTwips(treeCodes, r.x(), r.y(), r.width(), v); });
    // Cancel and the link are right-aligned, leaving a right margin equal to the erase icon's left
    // inset, and OK sits 20 twips left of Cancel.
    SetIfPositive(w - g(cmdCancel).width() - g(cmdErase).x(), [&](int v) { setLeft(cmdCancel, v); });
    SetIfPositive(g(cmdCancel).x() - g(cmdCancel).width() - 20, [&](int v) { setLeft(cmdOK, v); });
    SetIfPositive(w - g(lblLinkNewsCodes).width() - g(cmdErase).x(), [&](int v) { setLeft(lblLinkNewsCodes, v); });
}

// Cases 51 and 57 keep one entry: ticking a node unticks every other ticked node except those with
// the same text, so a name the vocabulary lists twice can stay ticked together. changing_ keeps
// those untickings from re-entering this handler through itemChanged.
void frmCodes::treeCodes_NodeCheck(QTreeWidgetItem* node)
{
    const bool ticked = node->checkState(0) == Qt::Checked;
    changing_ = true;
    ticked_[node] = ticked;
    Paint(node, ticked);
    if (ticked && (case_ == 51 || case_ == 57)) {
        for (QTreeWidgetItem* other : std::as_const(nodes_)) {
            if (other == node || !ticked_.value(other) || other->text(0) == node->text(0))
                continue;
            other->setCheckState(0, Qt::Unchecked);
            ticked_[other] = false;
            Paint(other, false);
        }
    }
    changing_ = false;
}

void frmCodes::treeCodes_MouseMove(const QPoint& pos)
{
    // Unticking the box removes any tooltip already shown.
    if (!chkDisplayTooltips->isChecked()) {
        if (!treeCodes->toolTip().isEmpty())
            treeCodes->setToolTip(QString());
        return;
    }
    QTreeWidgetItem* node = treeCodes->itemAt(pos);
    // The tooltip is replaced only when the node under the pointer changes; empty space keeps the
    // last one.
    if (node && treeCodes->toolTip() != NodeTag(node))
        treeCodes->setToolTip(NodeTag(node));
}

bool frmCodes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == treeCodes->viewport() && event->type() == QEvent::MouseMove)
        treeCodes_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}

// The typed text is recorded before trimming, even when it trims to nothing. Matching is a
// case-insensitive substring test over names, and over tags only while tooltips are shown. Name
// matches turn bold black, tag-only matches bold grey and all other nodes plain black; a font or
// colour is set only when it differs. The tree collapses first, so only ancestors of matches open.
void frmCodes::cmdSearch_Click()
{
    const QString typed = lstTxtSearch->currentText();
    RecordSearch(lstTxtSearch, typed);
    const QString needle = typed.trimmed().toUpper();
    if (needle.isEmpty())
        return;
    changing_ = true;
    // Hidden while every node changes, so that the tree is laid out and drawn once.
    const bool shown = treeCodes->isVisible();
    treeCodes->hide();
    treeCodes->collapseAll();
    const bool tags = chkDisplayTooltips->isChecked();
    QSet<QTreeWidgetItem*> expand;
    for (QTreeWidgetItem* node : std::as_const(nodes_)) {
        const bool inName = node->text(0).toUpper().contains(needle);
        const bool inTag = !inName && tags && NodeTag(node).toUpper().contains(needle);
        const bool bold = inName || inTag;
        const QColor colour = inTag ? CodeGrey : CodeBlack;
        if (node->font(0).bold() != bold) {
            QFont font = node->font(0);
            font.setBold(bold);
            node->setFont(0, font);
        }
        if (node->foreground(0).color() != colour)
            node->setForeground(0, colour);
        if (bold)
            for (QTreeWidgetItem* p = node->parent(); p && !expand.contains(p); p = p->parent())
                expand.insert(p);
    }
    // Each parent once: expanding asks the view to find the row among those shown.
    for (QTreeWidgetItem* p : std::as_const(expand))
        p->setExpanded(true);
    treeCodes->setVisible(shown);
    changing_ = false;
}

void frmCodes::cmdErase_Click()
{
    // The cleared history is written when the window unloads, so it stays empty next time.
    if (ShowMessage(Txt(QStringLiteral("Interface/RemovePreviousSearches")), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        lstTxtSearch->clear();
}

void frmCodes::lblLinkNewsCodes_Click() { ShellOpenFile(QString::fromLatin1(NewsCodesAddress)); }

void frmCodes::cmdOK_Click()
{
    VocabularyEditor* editor = VocabularyEditorSide();
    // Without an editor side nothing is written, and the window simply closes.
    if (!editor) {
        Unload();
        return;
    }
    const bool withTerms = case_ == 47 && AddSubjectTermsInKeywords;
    CodeViewComposer codeView, termView;
    QStringList codes, terms;
    QString lastCountry;
    for (QTreeWidgetItem* node : std::as_const(nodes_)) {
        if (node->checkState(0) != Qt::Checked)
            continue;
        const QString tag = NodeTag(node);
        QString code;
        // The code is the head of the tag (code, " - ", definition): eight characters for 47, six
        // for 52, the text before the first " - " for 51 and two letters for 57; for 951 it is the
        // label itself.
        switch (case_) {
        case 47: code = tag.left(8); break;
        case 52: code = tag.left(6); break;
        case 51: code = tag.section(QStringLiteral(" - "), 0, 0).trimmed(); break;
        case 57: code = tag.left(2); lastCountry = node->text(0); break;
        default: code = node->text(0); break;
        }
        codes << code;
        if (case_ == 47 || case_ == 52 || case_ == 51)
            codeView.codeEntry(code, node->text(0));
        if (withTerms) {
            termView.termEntry(node->text(0), code);
            terms << node->text(0);
        }
    }
    // A country field holds one code: the last ticked in tree order, whose name also goes into
    // field 56. Other cases join the codes with "; ", and no tick gives an empty value.
    const QString value = case_ == 57 ? (codes.isEmpty() ? QString() : codes.last()) : codes.join(QStringLiteral("; "));
    // The subject terms are replaced on every OK in case 47, and emptied when terms are not added
    // to the keywords.
    if (case_ == 47)
        editor->setSubjectTerms(terms);
    editor->setFieldText(TargetField, value);
    // Draws the composed runs into the rich view, locks it read-only and hides the plain field
    // beneath it.
    auto showView = [editor, &codeView](EditorCodeView which, int field) {
        if (QTextEdit* view = editor->codeView(which)) {
            ShowRuns(view, codeView.runs());
            view->setVisible(true);
            view->setReadOnly(true);
        }
        editor->setFieldVisible(field, false);
    };
    switch (case_) {
    case 47:
        showView(EditorCodeView::SubjectCodes, 47);
        if (withTerms)
            ShowSubjectTerms(*editor, termView.runs(), terms);
        editor->updateKeywordsField();
        RememberFieldValue(47);
        break;
    case 52:
        showView(EditorCodeView::Scenes, 52);
        RememberFieldValue(52);
        break;
    case 51:
        showView(EditorCodeView::Genres, 51);
        RememberFieldValue(51);
        break;
    case 57:
        editor->setFieldText(56, lastCountry);
        RememberFieldValue(56);
        RememberFieldValue(57);
        break;
    // Case 951: the value goes as plain text into the genre view, and field 51 is the one
    // remembered.
    default:
        if (QTextEdit* view = editor->codeView(EditorCodeView::Genres))
            view->setPlainText(value);
        RememberFieldValue(51);
        break;
    }
    // Unload runs the save step once, then closes the window, which deletes itself on close.
    Unload();
}

void frmCodes::cmdCancel_Click() { Unload(); }

// Reached only through Form_Unload, so placement and history are written once per window.
void frmCodes::SaveOnUnload()
{
    const QRect g = GeometryTwips(this);
    WriteWindowPlacement(CodesWindow, g.x(), g.y(), g.width(), g.height());
    WriteSearchHistory(CodesSearch, ComboItems(lstTxtSearch));
}

void OpenCodeChooser(qint16 currentField)
{
    // CurrentField is set even when an open chooser is only brought forward. The factory captures
    // the field, so a new chooser's case stays fixed to it.
    CurrentField = currentField;
    OneWindow<frmCodes>::show([currentField] { return new frmCodes(VocabularyEditorWindow(), currentField); },
                              &frmCodes::Form_Load, FirstShow::Plain);
}
