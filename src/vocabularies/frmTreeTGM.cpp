#include "vocabularies/frmTreeTGM.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <QSet>
#include <cstring>
#include <libxml/tree.h>

#include "common/LanguageTexts.h"
#include "common/RichText.h"
#include "common/Settings.h"
#include "common/WindowKit.h"
#include "localisation/ControlledVocabularies.h"
#include "mainwindow/ClickLabel.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/ResultSet.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/VocabularyEditor.h"

XmlNode CurrentTgmRoot;

namespace {
QPointer<frmTreeTGM> theBrowser;
constexpr int TagRole = Qt::UserRole + 1;
constexpr int GreyRole = Qt::UserRole + 2;
const QString TgmWindow = QStringLiteral("TGMWindow");
const QString TgmSearch = QStringLiteral("TGMSearch");

QString WithBreaks(QString text) { return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n")); }

// The children of an item that the browser reads, in one pass.
struct TgmItem {
    QString term;
    bool hasTerm = false;
    bool grey = false;
    QStringList notes;     // "Facet: ...", then PN, CN, HN
    QStringList relations; // "USE: ...", then UF, BT, NT, RT
};

TgmItem ReadItem(const XmlNode& item)
{
    static const char* const noteNames[] = {"Facet", "PN", "CN", "HN"};
    static const char* const relationNames[] = {"USE", "UF", "BT", "NT", "RT"};
    TgmItem result;
    QStringList notes[4], relations[5];
    for (xmlNode* c = item.raw()->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(c->name);
        if (!result.hasTerm && std::strcmp(name, "MT") == 0) {
            result.term = XmlNode(c).text();
            result.hasTerm = true;
            continue;
        }
        if (std::strcmp(name, "RecTyp") == 0) {
            result.grey = XmlNode(c).text() != QLatin1String("Main Term");
            continue;
        }
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(name, noteNames[i]) == 0)
                notes[i] << QLatin1String(name) + QStringLiteral(": ") + XmlNode(c).text();
        for (int i = 0; i < 5; ++i)
            if (std::strcmp(name, relationNames[i]) == 0)
                relations[i] << QLatin1String(name) + QStringLiteral(": ") + XmlNode(c).text();
    }
    for (const QStringList& n : notes)
        result.notes += n;
    for (const QStringList& r : relations)
        result.relations += r;
    return result;
}

void Grey(QTreeWidgetItem* node)
{
    node->setForeground(0, CodeGrey);
    node->setData(0, GreyRole, true);
}
} // namespace

frmTreeTGM* frmTreeTGM::instance() { return theBrowser.data(); }
QString frmTreeTGM::NodeTag(const QTreeWidgetItem* node) { return node ? node->data(0, TagRole).toString() : QString(); }
bool frmTreeTGM::IsGrey(const QTreeWidgetItem* node) { return node && node->data(0, GreyRole).toBool(); }

QString frmTreeTGM::NodeTerm(const QTreeWidgetItem* node)
{
    if (!node)
        return QString();
    if (!node->parent())
        return node->text(0);
    const QString text = node->text(0);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text.trimmed() : text.mid(colon + 1).trimmed();
}

frmTreeTGM::frmTreeTGM(QWidget* owner, qint16 tgm)
    : VocabularyWindow(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), tgm_(tgm)
{
    setObjectName(QStringLiteral("frmTreeTGM"));
    setAttribute(Qt::WA_DeleteOnClose);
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
    treeTGM = tree("treeTGM");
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
    setFixedSize(Twips(9900), Twips(9390));

    treeTGM->viewport()->installEventFilter(this);
    connect(treeTGMSections, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { treeTGMSections_NodeClick(n); });
    connect(treeTGM, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { treeTGM_NodeClick(n); });
    connect(treeTGM, &QTreeWidget::itemDoubleClicked, this, [this] { treeTGM_DblClick(); });
    connect(treeTGM, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) {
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
    changing_ = true;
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
    move(Twips(placement.left.value_or(here.x())), Twips(placement.top.value_or(here.y())));
    for (const QString& entry : ReadSearchHistory(TgmSearch))
        if (!entry.isEmpty())
            lstTxtSearch->addItem(entry);
    lstTxtSearch->setCurrentIndex(-1);
    lstTxtSearch->setEditText(QString());

    root_ = tgm_ == 2 ? Tgm2Root : Tgm1Root;
    CurrentTgmRoot = root_;
    VocabularyEditor* editor = VocabularyEditorSide();
    setWindowTitle(editor ? editor->tgmLinkCaption(tgm_ == 2 ? 2 : 0) : QString());
    CountSelectedKeywords();
    changing_ = false;
    if (root_.isNull())
        return;
    auto* top = new QTreeWidgetItem(treeTGMSections);
    top->setText(0, Txt(QStringLiteral("Interface/TGMSections")));
    top->setData(0, TagRole, QStringLiteral("S"));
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

void frmTreeTGM::AddTermNode(const XmlNode& element, bool highlight, QTreeWidgetItem** target)
{
    const TgmItem item = ReadItem(element);
    if (!item.hasTerm)
        return; // an item without its term is passed over whole
    // Made outside the tree; the caller places the nodes all at once.
    auto* node = new QTreeWidgetItem;
    pending_ << node;
    node->setText(0, item.term);
    node->setCheckState(0, Qt::Unchecked);
    termNodes_ << node;
    if (highlight && !HighlightTerm.isEmpty() && item.term == HighlightTerm) {
        QFont font = node->font(0);
        font.setBold(true);
        node->setFont(0, font);
        *target = node;
    }
    if (item.grey)
        Grey(node);
    if (!item.notes.isEmpty())
        node->setData(0, TagRole, item.notes.join(QStringLiteral("\\n")));
    for (const QString& relation : item.relations) {
        auto* child = new QTreeWidgetItem;
        node->addChild(child);
        child->setText(0, relation);
        child->setCheckState(0, Qt::Unchecked);
        if (relation.startsWith(QLatin1String("UF: ")))
            Grey(child);
        termNodes_ << child;
    }
}

void frmTreeTGM::PlaceTermNodes()
{
    // Every term node is expanded, and relation nodes have no children.
    treeTGM->addTopLevelItems(pending_);
    pending_.clear();
    treeTGM->expandAll();
}

void frmTreeTGM::SetTermCount()
{
    lblThesaurusView->setText(Txt(QStringLiteral("Interface/TGMThesaurusView")) + QStringLiteral(" [#") +
                              QString::number(termNodes_.size()) + QLatin1Char(']'));
}

void frmTreeTGM::DisplayTGMSection()
{
    changing_ = true;
    const bool shown = treeTGM->isVisible();
    treeTGM->hide();
    treeTGM->clear();
    termNodes_.clear();
    lastNode_ = nullptr;
    lblThesaurusView->setText(Txt(QStringLiteral("Interface/TGMThesaurusView")));
    QTreeWidgetItem* target = nullptr;
    // Sections are found by their name, compared as text.
    for (const XmlNode& section : NamedChildren(root_, "section")) {
        if (section.attribute(QStringLiteral("name")) != CurrentSection)
            continue;
        for (const XmlNode& item : NamedChildren(section, "item"))
            AddTermNode(item, true, &target);
    }
    PlaceTermNodes();
    treeTGM->setVisible(shown);
    if (target) {
        const int rows = qMax(1, treeTGM->viewport()->height() / qMax(1, treeTGM->sizeHintForRow(0)));
        const qsizetype index = termNodes_.indexOf(target) + rows - 2;
        treeTGM->scrollToItem(index >= 0 && index < termNodes_.size() ? termNodes_.at(index) : target);
        treeTGM->scrollToItem(target);
    }
    SetTermCount();
    changing_ = false;
}

void frmTreeTGM::treeTGMSections_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    CurrentSection = node->text(0);
    HighlightTerm.clear();
    if (node->childCount() == 0)
        DisplayTGMSection();
}

void frmTreeTGM::treeTGM_NodeClick(QTreeWidgetItem* node)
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

void frmTreeTGM::treeTGM_DblClick()
{
    QTreeWidgetItem* node = treeTGM->currentItem();
    if (!node || !node->parent() || !node->text(0).contains(QLatin1Char(':')))
        return;
    HighlightTerm = NodeTerm(node);
    CurrentSection = HighlightTerm.left(1);
    treeTGMSections->clearSelection();
    for (QTreeWidgetItemIterator it(treeTGMSections); *it; ++it)
        if ((*it)->parent() && (*it)->text(0) == CurrentSection)
            (*it)->setSelected(true);
    DisplayTGMSection();
}

void frmTreeTGM::SetTick(QTreeWidgetItem* node, bool ticked)
{
    const bool was = changing_;
    changing_ = true;
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    changing_ = was;
}

void frmTreeTGM::treeTGM_NodeCheck(QTreeWidgetItem* node)
{
    lastNode_ = node;
    const bool ticked = node->checkState(0) == Qt::Checked;
    if (!IsGrey(node)) {
        SetSelectedKeywords(node);
        return;
    }
    if (ticked) {
        // An entry not to be used stands for the term it names: its first relation (USE), or
        // the term a UF stands under.
        SetTick(node, false);
        untickOnRelease_ = true;
        if (QTreeWidgetItem* child = node->child(0)) {
            SetTick(child, true);
            SetSelectedKeywords(child);
        }
        if (QTreeWidgetItem* parent = node->parent()) {
            SetTick(parent, true);
            SetSelectedKeywords(parent);
        }
    } else if (QTreeWidgetItem* child = node->child(0)) {
        SetTick(child, false);
        SetSelectedKeywords(child);
    }
}

void frmTreeTGM::treeTGM_MouseDown() { untickOnRelease_ = false; }

void frmTreeTGM::treeTGM_MouseUp()
{
    if (untickOnRelease_ && lastNode_)
        SetTick(lastNode_, false);
    untickOnRelease_ = false;
}

void frmTreeTGM::SetSelectedKeywords(QTreeWidgetItem* node)
{
    const QString term = NodeTerm(node);
    const bool ticked = node->checkState(0) == Qt::Checked;
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < treeSelectedKeywords->topLevelItemCount(); ++i)
        if (treeSelectedKeywords->topLevelItem(i)->text(0) == term) {
            found = treeSelectedKeywords->topLevelItem(i);
            break;
        }
    const bool was = changing_;
    changing_ = true;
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
    cmdOK->setEnabled(ticked > 0);
    lblRemoveAllSelectedKeywords->setEnabled(all > 0);
}

void frmTreeTGM::treeSelectedKeywords_NodeCheck() { CountSelectedKeywords(); }

void frmTreeTGM::cmdSearch_Click()
{
    treeTGMSections->clearSelection();
    const QString typed = lstTxtSearch->currentText();
    const QString needle = typed.trimmed().toUpper();
    if (needle.isEmpty())
        return;
    RecordSearch(lstTxtSearch, typed);
    cmdSearch->setEnabled(false);
    changing_ = true;
    const bool shown = treeTGM->isVisible();
    treeTGM->hide();
    treeTGM->clear();
    termNodes_.clear();
    lastNode_ = nullptr;
    lblThesaurusView->setText(Txt(QStringLiteral("Interface/TGMThesaurusView")));
    for (const XmlNode& section : NamedChildren(root_, "section"))
        for (const XmlNode& item : NamedChildren(section, "item")) {
            const XmlNode term = FirstNamedChild(item, "MT");
            if (!term.isNull() && term.text().toUpper().contains(needle))
                AddTermNode(item, false, nullptr);
        }
    PlaceTermNodes();
    treeTGM->setVisible(shown);
    SetTermCount();
    changing_ = false;
    cmdSearch->setEnabled(true);
}

void frmTreeTGM::cmdErase_Click()
{
    if (ShowMessage(Txt(QStringLiteral("Interface/RemovePreviousSearches")), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        lstTxtSearch->clear();
}

void frmTreeTGM::lblRemoveAllSelectedKeywords_Click()
{
    if (ShowMessage(lblRemoveAllSelectedKeywords->text(), MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    changing_ = true;
    for (QTreeWidgetItem* node : std::as_const(termNodes_))
        node->setCheckState(0, Qt::Unchecked);
    treeSelectedKeywords->clear();
    changing_ = false;
    CountSelectedKeywords();
}

void frmTreeTGM::lblTGMLoCLink_Click() { ShellOpenFile(QString::fromLatin1(TgmPageAddress)); }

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

void frmTreeTGM::SaveOnUnload()
{
    const QRect g = GeometryTwips(this);
    WriteWindowPlacement(TgmWindow, g.x(), g.y());
    WriteSearchHistory(TgmSearch, ComboItems(lstTxtSearch));
    CurrentTgmRoot = XmlNode();
}

void OpenTgmBrowser(qint16 selectedTgm)
{
    SelectedTgm = selectedTgm;
    ShowVocabularyWindow(theBrowser, selectedTgm);
}
