/*
 * Browses a thesaurus held in an XML tree and gathers ticked terms into a basket, which OK hands
 * to the editor. The tree is the second root when the number is 2, else the first. Form_Load lists
 * the section names. A section click, a double-click on a relation or a search reads matching
 * items through ReadItem into a TgmTermModel::Builder, which ShowTerms commits to the term view.
 * Ticks in the term view reach SetSelectedKeywords, which adds or removes the basket entry with
 * the same text, while grey entries pass their tick on to a related node. The changing_ flag holds
 * back the check handlers while the code itself changes ticks or rebuilds.
 */
#include "vocabularies/frmTreeTGM.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <QSet>
#include <QVarLengthArray>
#include <cstring>
#include <string_view>
#include <libxml/tree.h>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/ResultSet.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/VocabularyEditor.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/RichText.h"
#include "widgets/WindowKit.h"

// Set to the browsed root on load and reset to a null node in SaveOnUnload.
XmlNode CurrentTgmRoot;

namespace {
constexpr int TagRole = TgmTermModel::TagRole;
const QString TgmWindow = QStringLiteral("TGMWindow");
const QString TgmSearch = QStringLiteral("TGMSearch");

// Turns each two-character sequence backslash-n, as ReadItem joins notes, into a CR LF pair.
QString WithBreaks(QString text) { return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n")); }

// The children of an item that the browser reads, in one pass.
struct TgmItem {
    QString term;
    // Only the first MT child counts as the term; later ones fall through to the note and relation
    // checks.
    bool hasTerm = false;
    // Set when a RecTyp child exists and its text is not exactly "Main Term". With several RecTyp
    // children, the last one wins.
    bool grey = false;
    QString notes;                          // "Facet: ...", then PN, CN, HN, joined by "\n" as two characters
    QVarLengthArray<QString, 16> relations; // "USE: ...", then UF, BT, NT, RT
};

// Appends an element's text as UTF-8; an element holding one text node (nearly all) is read in
// place.
void AppendText(xmlNode* element, QVarLengthArray<char, 512>& out)
{
    // Any other shape of children, including none, goes through XmlNode::text() and is re-encoded
    // to UTF-8. No terminator is appended in either case.
    const xmlNode* only = element->children;
    if (only && !only->next && only->type == XML_TEXT_NODE && only->content) {
        const char* text = reinterpret_cast<const char*>(only->content);
        out.append(text, qsizetype(std::strlen(text)));
        return;
    }
    const QByteArray text = XmlNode(element).text().toUtf8();
    out.append(text.constData(), text.size());
}

QString ElementText(xmlNode* element)
{
    QVarLengthArray<char, 512> text;
    AppendText(element, text);
    return QString::fromUtf8(text.constData(), text.size());
}

// "NAME: text" of a child element.
QString Labelled(xmlNode* element)
{
    const char* name = reinterpret_cast<const char*>(element->name);
    QVarLengthArray<char, 512> text;
    text.append(name, qsizetype(std::strlen(name)));
    text.append(": ", 2);
    AppendText(element, text);
    return QString::fromUtf8(text.constData(), text.size());
}

// Children are sorted by kind but keep file order within a kind. For example, file order RT a, BT
// b, RT c gives relations BT b, RT a, RT c. Notes follow the same rule and are joined by
// backslash-n. Elements matching no known name are ignored.
TgmItem ReadItem(const XmlNode& item)
{
    static const char* const noteNames[] = {"Facet", "PN", "CN", "HN"};
    static const char* const relationNames[] = {"USE", "UF", "BT", "NT", "RT"};
    TgmItem result;
    // Each note and relation with its kind, in file order; then placed kind by kind.
    QVarLengthArray<std::pair<int, xmlNode*>, 16> notes, relations;
    for (xmlNode* c = item.raw()->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(c->name);
        if (!result.hasTerm && std::strcmp(name, "MT") == 0) {
            result.term = ElementText(c);
            result.hasTerm = true;
            continue;
        }
        if (std::strcmp(name, "RecTyp") == 0) {
            QVarLengthArray<char, 512> type;
            AppendText(c, type);
            result.grey = std::string_view(type.constData(), size_t(type.size())) != "Main Term";
            continue;
        }
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(name, noteNames[i]) == 0)
                notes.append({i, c});
        for (int i = 0; i < 5; ++i)
            if (std::strcmp(name, relationNames[i]) == 0)
                relations.append({i, c});
    }
    for (int kind = 0; kind < 4; ++kind)
        for (const auto& [k, element] : notes)
            if (k == kind) {
                if (!result.notes.isEmpty())
                    result.notes += QLatin1String("\\n");
                result.notes += Labelled(element);
            }
    for (int kind = 0; kind < 5; ++kind)
        for (const auto& [k, element] : relations)
            if (k == kind)
                result.relations.append(Labelled(element));
    return result;
}
} // namespace

// Only looks up an open window; OpenTgmBrowser is where one is made.
frmTreeTGM* frmTreeTGM::instance() { return OneWindow<frmTreeTGM>::open(); }
QString frmTreeTGM::NodeTag(const QModelIndex& node) { return node.data(TagRole).toString(); }
bool frmTreeTGM::IsGrey(const QModelIndex& node) { return node.data(TgmTermModel::GreyRole).toBool(); }
bool frmTreeTGM::IsTicked(const QModelIndex& node) { return node.data(Qt::CheckStateRole).toInt() == Qt::Checked; }

// A top-level node gives its whole text. A child gives the text after its first colon, trimmed, so
// "BT: Boats" gives "Boats", and a child without a colon gives its trimmed text. An invalid index
// gives an empty string.
QString frmTreeTGM::NodeTerm(const QModelIndex& node)
{
    if (!node.isValid())
        return QString();
    const QString text = node.data().toString();
    if (!node.parent().isValid())
        return text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text.trimmed() : text.mid(colon + 1).trimmed();
}

frmTreeTGM::frmTreeTGM(QWidget* owner, qint16 tgm)
    : VocabularyWindow(owner), tgm_(tgm)
{
    // Placed where it was last closed, as the load step reads it; captioned with the editor's link.
    StartFixedDialog(this, {.name = "frmTreeTGM", .widthTwips = 9900, .heightTwips = 9390, .centred = false,
                            .flags = DialogFlags, .deleteOnClose = true});
    auto tree = [this](const char* name) {
        auto* t = new QTreeWidget(this);
        t->setObjectName(QLatin1String(name));
        t->setHeaderHidden(true);
        return t;
    };
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto link = [this](const char* name) {
        auto* l = new ClickLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    auto pane = [this](const char* name) {
        auto* t = new QTextEdit(this);
        t->setObjectName(QLatin1String(name));
        t->setReadOnly(true);
        return t;
    };
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    treeTGMSections = tree("treeTGMSections");
    treeTGMSections->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblThesaurusView = label("lblThesaurusView");
    treeTGM = new QTreeView(this);
    treeTGM->setObjectName(QStringLiteral("treeTGM"));
    treeTGM->setHeaderHidden(true);
    treeTGM->setUniformRowHeights(true); // one line of text each; spares the view measuring every row
    termModel = new TgmTermModel(this);
    treeTGM->setModel(termModel);
    lblSelectedKeywords = label("lblSelectedKeywords");
    treeSelectedKeywords = tree("treeSelectedKeywords");
    lblRemoveAllSelectedKeywords = link("lblRemoveAllSelectedKeywords");
    lblNotes = label("lblNotes");
    lblLegend = label("lblLegend");
    lblHelp = label("lblHelp");
    rtfNotes = pane("rtfNotes");
    rtfLegend = pane("rtfLegend");
    rtfHelp = pane("rtfHelp");
    cmdErase = new ClickLabel(this);
    cmdErase->setObjectName(QStringLiteral("cmdErase"));
    cmdErase->setPixmap(style()->standardIcon(QStyle::SP_DialogResetButton).pixmap(Twips(240), Twips(240)));
    cmdErase->setScaledContents(true);
    lstTxtSearch = new QComboBox(this);
    lstTxtSearch->setObjectName(QStringLiteral("lstTxtSearch"));
    lstTxtSearch->setEditable(true);
    lstTxtSearch->setInsertPolicy(QComboBox::NoInsert);
    cmdSearch = button("cmdSearch");
    lblTGMLoCLink = link("lblTGMLoCLink");
    cmdOK = button("cmdOK");
    cmdCancel = button("cmdCancel");
    cmdOK->setDefault(true);

    PlaceTwips(treeTGMSections, 60, 60, 1500, 6000);
    PlaceTwips(lblThesaurusView, 1620, 60, 4800, 240);
    PlaceTwips(treeTGM, 1620, 300, 4800, 5760);
    PlaceTwips(lblSelectedKeywords, 6480, 60, 3360, 240);
    PlaceTwips(treeSelectedKeywords, 6480, 300, 3360, 5460);
    PlaceTwips(lblRemoveAllSelectedKeywords, 6480, 5820, 3360, 240);
    PlaceTwips(lblNotes, 60, 6150, 3200, 240);
    PlaceTwips(lblLegend, 3330, 6150, 3200, 240);
    PlaceTwips(lblHelp, 6600, 6150, 3240, 240);
    PlaceTwips(rtfNotes, 60, 6390, 3200, 2040);
    PlaceTwips(rtfLegend, 3330, 6390, 3200, 2040);
    PlaceTwips(rtfHelp, 6600, 6390, 3240, 2040);
    PlaceTwips(cmdErase, 60, 8640, 240, 240);
    PlaceTwips(lstTxtSearch, 360, 8600, 2640, 315);
    PlaceTwips(cmdSearch, 3060, 8540, 1332, 432);
    PlaceTwips(cmdOK, 7080, 8540, 1332, 432);
    PlaceTwips(cmdCancel, 8505, 8540, 1332, 432);
    PlaceTwips(lblTGMLoCLink, 60, 9060, 9780, 240);

    // Presses and releases on the viewport drive the tick-undo step of treeTGM_NodeCheck.
    treeTGM->viewport()->installEventFilter(this);
    connect(treeTGMSections, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { treeTGMSections_NodeClick(n); });
    connect(treeTGM, &QTreeView::clicked, this, [this](const QModelIndex& n) { treeTGM_NodeClick(n); });
    connect(treeTGM, &QTreeView::doubleClicked, this, [this] { treeTGM_DblClick(); });
    // Model changes made by the code itself run with changing_ set, so only the user's ticks reach
    // the handler.
    connect(termModel, &TgmTermModel::dataChanged, this, [this](const QModelIndex& n) {
        if (!changing_)
            treeTGM_NodeCheck(n);
    });
    connect(treeSelectedKeywords, &QTreeWidget::itemChanged, this, [this] {
        if (!changing_)
            treeSelectedKeywords_NodeCheck();
    });
    connect(cmdSearch, &QPushButton::clicked, this, &frmTreeTGM::cmdSearch_Click);
    connect(lstTxtSearch->lineEdit(), &QLineEdit::returnPressed, this, &frmTreeTGM::cmdSearch_Click);
    connect(cmdErase, &ClickLabel::clicked, this, &frmTreeTGM::cmdErase_Click);
    connect(lblRemoveAllSelectedKeywords, &ClickLabel::clicked, this, &frmTreeTGM::lblRemoveAllSelectedKeywords_Click);
    connect(lblTGMLoCLink, &ClickLabel::clicked, this, &frmTreeTGM::lblTGMLoCLink_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTreeTGM::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTreeTGM::cmdCancel_Click);
}

void frmTreeTGM::Form_Load()
{
    // The flag stays set through setup, so filling the widgets runs no check handler.
    changing_ = true;
    // Fills a pane with the text and its breaks restored, bullets every paragraph, then leaves the
    // cursor at the start with nothing selected.
    auto bulleted = [](QTextEdit* pane, const QString& text) {
        pane->setPlainText(WithBreaks(text));
        RichText rich(pane);
        rich.setSelection(0, rich.length());
        rich.setSelBullet(true);
        rich.setSelection(0, 0);
    };
    lblThesaurusView->setText(Txt(QStringLiteral("Interface/TGMThesaurusView")));
    lblSelectedKeywords->setText(Txt(QStringLiteral("Interface/TGMSelectedKeywords")));
    lblNotes->setText(Txt(QStringLiteral("Interface/TGMNotesLabel")));
    lblLegend->setText(Txt(QStringLiteral("Interface/TGMLegendLabel")));
    lblHelp->setText(Txt(QStringLiteral("Interface/TGMHelpLabel")));
    lblRemoveAllSelectedKeywords->setText(Txt(QStringLiteral("Interface/TGMRemoveAllSelectedKeywords")));
    // A label shows "&" as it is.
    lblTGMLoCLink->setText(Txt(QStringLiteral("Interface/TGMLoCLink")));
    bulleted(rtfLegend, Txt(QStringLiteral("Interface/TGMLegend")));
    bulleted(rtfHelp, Txt(QStringLiteral("Interface/TGMHelp")));
    cmdCancel->setText(Txt(QStringLiteral("Interface/Cancel")));
    cmdSearch->setText(Txt(QStringLiteral("Interface/Search")));
    cmdOK->setText(QStringLiteral("OK"));
    cmdErase->setToolTip(Txt(QStringLiteral("Interface/RemovePreviousSearches")));
    for (QPushButton* b : {cmdOK, cmdCancel, cmdSearch})
        ApplyRoundedWindow(b);

    const WindowPlacementSetting placement = ReadWindowPlacement(TgmWindow);
    const QRect here = GeometryTwips(this);
    // Each coordinate falls back on its own to the current geometry when no stored value exists.
    move(Twips(placement.left.value_or(here.x())), Twips(placement.top.value_or(here.y())));
    // Empty history entries are skipped. The edit text starts empty with no item chosen.
    for (const QString& entry : ReadSearchHistory(TgmSearch))
        if (!entry.isEmpty())
            lstTxtSearch->addItem(entry);
    lstTxtSearch->setCurrentIndex(-1);
    lstTxtSearch->setEditText(QString());

    EnsureControlledVocabularies();
    root_ = tgm_ == 2 ? Tgm2Root : Tgm1Root;
    CurrentTgmRoot = root_;
    VocabularyEditor* editor = VocabularyEditorSide();
    setWindowTitle(editor ? editor->tgmLinkCaption(tgm_ == 2 ? 2 : 0) : QString());
    CountSelectedKeywords();
    changing_ = false;
    // Without a root the sections tree stays empty; changing_ is already cleared before this
    // return.
    if (root_.isNull())
        return;
    auto* top = new QTreeWidgetItem(treeTGMSections);
    top->setText(0, Txt(QStringLiteral("Interface/TGMSections")));
    top->setData(0, TagRole, QStringLiteral("S"));
    // A repeated section name is listed once. Because DisplayTGMSection matches by name, that one
    // node then shows the items of every section with the name.
    QSet<QString> seen;
    for (const XmlNode& section : NamedChildren(root_, "section")) {
        const QString name = section.attribute(QStringLiteral("name"));
        if (seen.contains(name))
            continue;
        seen.insert(name);
        (new QTreeWidgetItem(top))->setText(0, name);
    }
    top->setExpanded(true);
}

// The term is bold only when highlighting is asked for and HighlightTerm matches it exactly.
// target receives the number the term's node will take before it is added, so with several matches
// the last one wins. Relations starting "UF: " are added grey.
void frmTreeTGM::AddTermNode(const XmlNode& element, bool highlight, TgmTermModel::Builder& built, int* target)
{
    TgmItem item = ReadItem(element);
    if (!item.hasTerm)
        return; // an item without its term is passed over whole
    const bool bold = highlight && !HighlightTerm.isEmpty() && item.term == HighlightTerm;
    if (bold)
        *target = built.next();
    built.addTerm(std::move(item.term), std::move(item.notes), item.grey, bold);
    for (QString& relation : item.relations) {
        const bool grey = relation.startsWith(QLatin1String("UF: "));
        built.addRelation(std::move(relation), grey);
    }
}

void frmTreeTGM::ShowTerms(TgmTermModel::Builder&& built)
{
    // Indexes from the old model are no longer valid after the commit.
    lastNode_ = QPersistentModelIndex();
    termModel->commit(std::move(built));
    // Every term node is expanded, and relation nodes have no children.
    treeTGM->expandAll();
}

void frmTreeTGM::SetTermCount()
{
    lblThesaurusView->setText(Txt(QStringLiteral("Interface/TGMThesaurusView")) + QStringLiteral(" [#") +
                              QString::number(termModel->nodeCount()) + QLatin1Char(']'));
}

// Builds the term view from every section whose name equals CurrentSection and highlights
// HighlightTerm. When a term is highlighted, it is scrolled into view near the top.
void frmTreeTGM::DisplayTGMSection()
{
    changing_ = true;
    lblThesaurusView->setText(Txt(QStringLiteral("Interface/TGMThesaurusView")));
    TgmTermModel::Builder built;
    int target = -1;
    // Sections are found by their name, compared as text.
    for (xmlNode* section = root_.isNull() ? nullptr : root_.raw()->children; section; section = section->next) {
        if (!IsElementNamed(section, "section") || XmlNode(section).attribute(QStringLiteral("name")) != CurrentSection)
            continue;
        for (xmlNode* item = section->children; item; item = item->next)
            if (IsElementNamed(item, "item"))
                AddTermNode(XmlNode(item), true, built, &target);
    }
    ShowTerms(std::move(built));
    if (target >= 0) {
        // The view first scrolls to a node a screenful below the target, which puts the target
        // near the top. The second scroll then only moves the view if the target is still out of
        // sight. For example, a 400-pixel viewport with 20-pixel rows gives 20 rows; target 100
        // gives 118, which leaves the target second from the top. When that node is out of range,
        // the first scroll uses the target itself.
        const int rows = qMax(1, treeTGM->viewport()->height() / qMax(1, treeTGM->sizeHintForRow(0)));
        const int below = target + rows - 2;
        treeTGM->scrollTo(termModel->indexOfNode(below >= 0 && below < termModel->nodeCount() ? below : target));
        treeTGM->scrollTo(termModel->indexOfNode(target));
    }
    SetTermCount();
    changing_ = false;
}

// Clearing the highlight keeps a section click from scrolling to an earlier term. Nodes with
// children, such as the top node, show nothing.
void frmTreeTGM::treeTGMSections_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    CurrentSection = node->text(0);
    HighlightTerm.clear();
    if (node->childCount() == 0)
        DisplayTGMSection();
}

// A node with no tag clears the notes pane and removes its bullets. Otherwise the tag's lines are
// shown bulleted.
void frmTreeTGM::treeTGM_NodeClick(const QModelIndex& node)
{
    const QString tag = NodeTag(node);
    RichText rich(rtfNotes);
    if (tag.isEmpty()) {
        rich.setSelection(0, rich.length());
        rich.setSelBullet(false);
        rtfNotes->clear();
        rich.setSelection(0, 0);
        return;
    }
    rtfNotes->setPlainText(WithBreaks(tag));
    rich.setSelection(0, rich.length());
    rich.setSelBullet(true);
    rich.setSelection(0, 0);
}

// Only a relation node with a colon leads anywhere. For example, "BT: Boats" sets the highlight to
// "Boats" and the section to "B", marks the section nodes named "B" under the top node, and shows
// that section.
void frmTreeTGM::treeTGM_DblClick()
{
    const QModelIndex node = treeTGM->currentIndex();
    if (!node.isValid() || !node.parent().isValid() || !node.data().toString().contains(QLatin1Char(':')))
        return;
    HighlightTerm = NodeTerm(node);
    CurrentSection = HighlightTerm.left(1);
    treeTGMSections->clearSelection();
    for (QTreeWidgetItemIterator it(treeTGMSections); *it; ++it)
        if ((*it)->parent() && (*it)->text(0) == CurrentSection)
            (*it)->setSelected(true);
    DisplayTGMSection();
}

// The previous flag is restored rather than cleared, so calls from inside other guarded steps keep
// their state, and setData does not re-enter treeTGM_NodeCheck.
void frmTreeTGM::SetTick(const QModelIndex& node, bool ticked)
{
    const bool was = changing_;
    changing_ = true;
    termModel->setData(node, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    changing_ = was;
}

// A non-grey node simply has its basket entry follow its tick. A ticked grey node loses its tick
// and hands it on. Its first child is ticked, which for a term is its first relation and USE when
// present. Its parent is ticked too, which for a UF relation is the term it sits under. Both go
// into the basket. Unticking a grey node unticks its first child and updates the basket.
void frmTreeTGM::treeTGM_NodeCheck(const QModelIndex& node)
{
    if (!node.isValid())
        return;
    lastNode_ = node;
    const bool ticked = IsTicked(node);
    if (!IsGrey(node)) {
        SetSelectedKeywords(node);
        return;
    }
    if (ticked) {
        // An entry not to be used stands for the term it names: its first relation (USE), or
        // the term a UF stands under.
        SetTick(node, false);
        // The release handler then clears the tick again on the node recorded above.
        untickOnRelease_ = true;
        if (const QModelIndex child = termModel->index(0, 0, node); child.isValid()) {
            SetTick(child, true);
            SetSelectedKeywords(child);
        }
        if (const QModelIndex parent = node.parent(); parent.isValid()) {
            SetTick(parent, true);
            SetSelectedKeywords(parent);
        }
    } else if (const QModelIndex child = termModel->index(0, 0, node); child.isValid()) {
        SetTick(child, false);
        SetSelectedKeywords(child);
    }
}

// Each press cancels any pending undo from an earlier click.
void frmTreeTGM::treeTGM_MouseDown() { untickOnRelease_ = false; }

// This runs queued from the event filter, after the view has handled the release.
void frmTreeTGM::treeTGM_MouseUp()
{
    if (untickOnRelease_ && lastNode_.isValid())
        SetTick(lastNode_, false);
    untickOnRelease_ = false;
}

// Looks for a basket entry whose text matches exactly. An untick deletes that entry, and a tick
// adds a checked entry only when none exists, so each term is listed once. Nothing changes when
// the basket already agrees.
void frmTreeTGM::SetSelectedKeywords(const QModelIndex& node)
{
    const QString term = NodeTerm(node);
    const bool ticked = IsTicked(node);
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < treeSelectedKeywords->topLevelItemCount(); ++i)
        if (treeSelectedKeywords->topLevelItem(i)->text(0) == term) {
            found = treeSelectedKeywords->topLevelItem(i);
            break;
        }
    const bool was = changing_;
    changing_ = true;
    // Deleted while the flag is set, so itemChanged does not run the recount handler on a
    // half-removed list.
    if (found && !ticked)
        delete found;
    if (!found && ticked) {
        auto* basket = new QTreeWidgetItem(treeSelectedKeywords);
        basket->setText(0, term);
        basket->setFlags(basket->flags() | Qt::ItemIsUserCheckable);
        basket->setCheckState(0, Qt::Checked);
        basket->setSelected(false);
    }
    changing_ = was;
    CountSelectedKeywords();
}

void frmTreeTGM::CountSelectedKeywords()
{
    int ticked = 0;
    const int all = treeSelectedKeywords->topLevelItemCount();
    for (int i = 0; i < all; ++i)
        if (treeSelectedKeywords->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    lblSelectedKeywords->setText(Txt(QStringLiteral("Interface/TGMSelectedKeywords")) + QStringLiteral(" [#") +
                                 QString::number(ticked) + QLatin1Char(']'));
    // OK needs at least one checked entry; the remove-all link only needs an entry of any state.
    cmdOK->setEnabled(ticked > 0);
    lblRemoveAllSelectedKeywords->setEnabled(all > 0);
}

void frmTreeTGM::treeSelectedKeywords_NodeCheck() { CountSelectedKeywords(); }

// Matches every item, across all sections, whose MT contains the typed text, compared in upper
// case; no term is highlighted. Blank input records nothing and leaves the view unchanged. The
// untrimmed text goes into the history.
void frmTreeTGM::cmdSearch_Click()
{
    treeTGMSections->clearSelection();
    const QString typed = lstTxtSearch->currentText();
    const QString needle = typed.trimmed().toUpper();
    if (needle.isEmpty())
        return;
    RecordSearch(lstTxtSearch, typed);
    // The button is disabled while the whole tree is scanned.
    cmdSearch->setEnabled(false);
    changing_ = true;
    lblThesaurusView->setText(Txt(QStringLiteral("Interface/TGMThesaurusView")));
    TgmTermModel::Builder built;
    for (xmlNode* section = root_.isNull() ? nullptr : root_.raw()->children; section; section = section->next) {
        if (!IsElementNamed(section, "section"))
            continue;
        for (xmlNode* item = section->children; item; item = item->next) {
            if (!IsElementNamed(item, "item"))
                continue;
            const XmlNode term = FirstNamedChild(XmlNode(item), "MT");
            if (!term.isNull() && ElementText(term.raw()).toUpper().contains(needle))
                AddTermNode(XmlNode(item), false, built, nullptr);
        }
    }
    ShowTerms(std::move(built));
    SetTermCount();
    changing_ = false;
    cmdSearch->setEnabled(true);
}

// Only the combo is emptied; SaveOnUnload later writes the stored history from its items.
void frmTreeTGM::cmdErase_Click()
{
    if (ShowMessage(Txt(QStringLiteral("Interface/RemovePreviousSearches")), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        lstTxtSearch->clear();
}

void frmTreeTGM::lblRemoveAllSelectedKeywords_Click()
{
    if (ShowMessage(lblRemoveAllSelectedKeywords->text(), MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Both the model's ticks and the basket are cleared under the flag, and one recount follows.
    changing_ = true;
    termModel->untickAll();
    treeSelectedKeywords->clear();
    changing_ = false;
    CountSelectedKeywords();
}

void frmTreeTGM::lblTGMLoCLink_Click() { ShellOpenFile(QString::fromLatin1(TgmPageAddress)); }

// With the second thesaurus, the checked terms are appended to field 52 and the scenes view,
// joined by "; ", with no check for repeats. For example, "Harbour" plus "Boats" gives "Harbour;
// Boats". Otherwise, terms already among the keywords, ignoring case, are skipped. Without an
// editor nothing is written. In every case the window unloads.
void frmTreeTGM::cmdOK_Click()
{
    VocabularyEditor* editor = VocabularyEditorSide();
    QStringList terms;
    for (int i = 0; i < treeSelectedKeywords->topLevelItemCount(); ++i)
        if (treeSelectedKeywords->topLevelItem(i)->checkState(0) == Qt::Checked)
            terms << treeSelectedKeywords->topLevelItem(i)->text(0);
    if (editor && tgm_ == 2) {
        QString field = editor->fieldText(52);
        QTextEdit* scenes = editor->codeView(EditorCodeView::Scenes);
        QString view = scenes ? scenes->toPlainText() : QString();
        for (const QString& term : terms) {
            field = field.isEmpty() ? term : field + QStringLiteral("; ") + term;
            view = view.isEmpty() ? term : view + QStringLiteral("; ") + term;
        }
        editor->setFieldText(52, field);
        if (scenes)
            scenes->setPlainText(view);
    } else if (editor) {
        QStringList keywords = editor->keywords();
        for (const QString& term : terms) {
            const bool known = std::any_of(keywords.cbegin(), keywords.cend(),
                                           [&term](const QString& k) { return k.compare(term, Qt::CaseInsensitive) == 0; });
            if (!known)
                keywords << term;
        }
        editor->setKeywords(keywords);
        editor->updateKeywordsField();
    }
    Unload();
}

void frmTreeTGM::cmdCancel_Click() { Unload(); }

bool frmTreeTGM::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == treeTGM->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            treeTGM_MouseDown();
        else if (event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(this, [this] { treeTGM_MouseUp(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Saves the position and the search history, then drops the shared root.
void frmTreeTGM::SaveOnUnload()
{
    const QRect g = GeometryTwips(this);
    WriteWindowPlacement(TgmWindow, g.x(), g.y());
    WriteSearchHistory(TgmSearch, ComboItems(lstTxtSearch));
    CurrentTgmRoot = XmlNode();
}

// SelectedTgm is recorded before the window is made with the same number, and Form_Load is passed
// as its load step.
void OpenTgmBrowser(qint16 selectedTgm)
{
    SelectedTgm = selectedTgm;
    OneWindow<frmTreeTGM>::show([selectedTgm] { return new frmTreeTGM(VocabularyEditorWindow(), selectedTgm); },
                                &frmTreeTGM::Form_Load, FirstShow::Plain);
}
