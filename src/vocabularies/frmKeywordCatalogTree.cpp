// The keyword catalogue window's term tree: the node conventions, loading and dropping a level
// (ExpandNode), and the tree's mouse and key handlers.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <utility>

#include "common/KeywordCatalogFlags.h"
#include "common/ListOrder.h"
#include "platform/UiServices.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/frmKeywordCatalog.h"

namespace {

// Holds the node's key; the root gets "R" through Qt::UserRole in resetTreeToRoot.
constexpr int KeyRole = Qt::UserRole;
// Holds the tag taken from column 0 of the node's row; the root's tag is ".".
constexpr int TagRole = Qt::UserRole + 1;
// The order in which nodes were added to the tree: the order of the selected keywords.
constexpr int SerialRole = Qt::UserRole + 2;
// Set only by addSynonymNode; IsSynonym also requires a parent.
constexpr int SynonymRole = Qt::UserRole + 3;
// Marks a term whose name is not stored yet; the menu and the Enter key add nothing under such a
// term.
constexpr int PlaceholderRole = Qt::UserRole + 4;

const QColor Blue(0, 0, 255);

} // namespace

// True when node is ancestor itself or lies anywhere below it. A null node gives false.
bool frmKeywordCatalog::IsUnder(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* node)
{
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        if (n == ancestor)
            return true;
    return false;
}

QString frmKeywordCatalog::NodeKey(const QTreeWidgetItem* node) { return node->data(0, KeyRole).toString(); }

QString frmKeywordCatalog::NodeTag(const QTreeWidgetItem* node) { return node->data(0, TagRole).toString(); }

bool frmKeywordCatalog::IsChecked(const QTreeWidgetItem* node) { return node->checkState(0) == Qt::Checked; }

void frmKeywordCatalog::SetChecked(QTreeWidgetItem* node, bool checked)
{
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// The first top-level item, or null when the tree is empty.
QTreeWidgetItem* frmKeywordCatalog::RootNode() const { return treeTerms->topLevelItem(0); }

bool frmKeywordCatalog::IsRoot(const QTreeWidgetItem* node) const { return node && !node->parent(); }

// A synonym is told by its kind, not its empty tag: a new term has no tag either until stored.
bool frmKeywordCatalog::IsSynonym(const QTreeWidgetItem* node)
{
    return node && node->parent() && node->data(0, SynonymRole).toBool();
}

bool frmKeywordCatalog::IsPlaceholder(const QTreeWidgetItem* node)
{
    return node && node->data(0, PlaceholderRole).toBool();
}

// Each node gets the next serial, so the first is 1 and later nodes sort after earlier ones.
// Setting the node unchecked explicitly is what makes its check box appear.
QTreeWidgetItem* frmKeywordCatalog::addNode(QTreeWidgetItem* parent, const QString& text, const QString& tag)
{
    auto* node = parent ? new QTreeWidgetItem(parent, QStringList(text)) : new QTreeWidgetItem(treeTerms, QStringList(text));
    node->setData(0, TagRole, tag);
    node->setData(0, SerialRole, ++nextSerial_);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    SetChecked(node, false);
    return node;
}

QTreeWidgetItem* frmKeywordCatalog::addSynonymNode(QTreeWidgetItem* term, const QString& text)
{
    QTreeWidgetItem* s = addNode(term, text, QString());
    s->setData(0, SynonymRole, true);
    s->setForeground(0, Blue);
    return s;
}

void frmKeywordCatalog::setPlaceholder(QTreeWidgetItem* node, bool placeholder)
{
    node->setData(0, PlaceholderRole, placeholder);
}

void frmKeywordCatalog::setNodeTag(QTreeWidgetItem* node, const QString& tag) { node->setData(0, TagRole, tag); }

QTreeWidgetItem* frmKeywordCatalog::selectedTerm() const
{
    const QList<QTreeWidgetItem*> selected = treeTerms->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// WorkNode or PressedNode is cleared if it is the node or lies below it, because delete frees the
// whole subtree and would leave them dangling.
void frmKeywordCatalog::removeNode(QTreeWidgetItem* node)
{
    if (IsUnder(node, WorkNode))
        WorkNode = nullptr;
    if (IsUnder(node, PressedNode))
        PressedNode = nullptr;
    delete node;
}

// Synonyms are unchecked, sub-terms removed with everything below them.
void frmKeywordCatalog::dropChildren(QTreeWidgetItem* node)
{
    // Walks backwards because each removal shifts the indexes of the later children.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = node->child(i);
        if (IsSynonym(child))
            SetChecked(child, false);
        else
            removeNode(child);
    }
}

// Acts on a check change. For a synonym checked under an unchecked term, the check is taken back
// on mouse release, so a synonym stays checked only under a checked term. A checked term gets its
// ancestors checked and its level loaded. Its sibling terms are unchecked unless Ctrl is held, and
// their loaded sub-terms are dropped either way. An unchecked term loses its sub-terms and its
// synonym checks. For example, checking B under A while sibling C is checked unchecks C, removes
// C's sub-terms, checks A and loads B's children.
void frmKeywordCatalog::ExpandNode(QTreeWidgetItem* CurrentNode)
{
    if (!CurrentNode)
        return;
    WorkNode = CurrentNode;
    CurrentNode->setSelected(false);
    if (IsSynonym(CurrentNode)) {
        if (IsChecked(CurrentNode) && !IsChecked(CurrentNode->parent()))
            UncheckOnMouseUp = true; // the mouse release takes the check back
        else
            SetSelectedKeywords();
        if (QTreeWidgetItem* root = RootNode())
            root->setSelected(false);
        return;
    }
    // Painting is held off during the many item changes and resumed before the selected keywords
    // are rebuilt.
    treeTerms->setUpdatesEnabled(false);
    if (IsChecked(CurrentNode)) {
        CurrentNode->setExpanded(true);
        if (QTreeWidgetItem* parent = CurrentNode->parent()) {
            for (int i = 0; i < parent->childCount(); ++i) {
                QTreeWidgetItem* sibling = parent->child(i);
                if (sibling == CurrentNode || IsSynonym(sibling))
                    continue;
                if (!CtrlDown)
                    SetChecked(sibling, false);
                dropChildren(sibling);
            }
        }
        for (QTreeWidgetItem* a = CurrentNode->parent(); a; a = a->parent())
            SetChecked(a, true);
        loadLevel(CurrentNode);
        if (chkSelectSynonyms->isChecked())
            for (int i = 0; i < CurrentNode->childCount(); ++i)
                if (IsSynonym(CurrentNode->child(i)))
                    SetChecked(CurrentNode->child(i), true);
    } else {
        dropChildren(CurrentNode);
    }
    treeTerms->setUpdatesEnabled(true);
    SetSelectedKeywords();
}

// Reads the rows whose Path equals this node's child path. Column 0 is the tag, column 1 the term
// and column 2 the synonyms, with rows counted from 1. Each child costs one more query, which
// decides whether it is shown bold.
void frmKeywordCatalog::loadLevel(QTreeWidgetItem* node)
{
    // A level is loaded once: sub-terms still there from an earlier load go first.
    for (int i = node->childCount() - 1; i >= 0; --i)
        if (!IsSynonym(node->child(i)))
            removeNode(node->child(i));
    const QString path = ChildPath(NodeTag(node), node->text(0), IsRoot(node));
    SqlResult level;
    if (!ExecuteReporting(KCDatabaseHandle.get(),
                          QLatin1String("select * from Terms where Path=") + SqlQuoted(path)
                              + QLatin1String(" order by upper(Term);"),
                          level, QStringLiteral("Cannot get data from table Terms")))
        return;
    if (level.ResultRowCount == 0)
        return;
    // Rows in the order of a sorted list: the program's case-insensitive, locale-aware order.
    QList<int> rows;
    for (int r = 1; r <= level.ResultRowCount; ++r)
        rows << r;
    // The sort is stable, so rows that ListTextLess treats as equal keep the upper(Term) order
    // from the query.
    std::stable_sort(rows.begin(), rows.end(),
                     [&level](int a, int b) { return ListTextLess(level.value(1, a), level.value(1, b)); });
    SqlResult subTerms;
    for (int r : rows) {
        const QString term = level.value(1, r);
        QTreeWidgetItem* child = addNode(node, term, level.value(0, r));
        child->setExpanded(true);
        // A child whose own path, this level's path plus "/" plus its term, has at least one row
        // is shown bold as having sub-terms. A failed query leaves it plain.
        if (ExecuteReporting(KCDatabaseHandle.get(),
                             QLatin1String("select Term from Terms where Path=")
                                 + SqlQuoted(path + QLatin1Char('/') + term) + QLatin1Char(';'),
                             subTerms, QStringLiteral("Cannot get data from table Terms"))
            && subTerms.ResultRowCount > 0) {
            QFont bold = child->font(0);
            bold.setBold(true);
            child->setFont(0, bold);
        }
        QStringList synonyms = SplitSynonyms(level.value(2, r));
        SortListTexts(synonyms);
        for (const QString& synonym : synonyms)
            addSynonymNode(child, synonym);
    }
}

// The click has already changed the check state, and ExpandNode acts on that new state.
void frmKeywordCatalog::treeTerms_NodeCheck(QTreeWidgetItem* Node) { ExpandNode(Node); }

// Clears the yellow highlight that AddFoundNode puts on a found node.
void frmKeywordCatalog::treeTerms_NodeClick(QTreeWidgetItem* Node)
{
    if (Node)
        Node->setBackground(0, QColor(255, 255, 255));
}

// Checks and expands an unchecked node. In search mode it then ticks the first selected-keywords
// entry with exactly the same text, recounts, and runs the main search.
void frmKeywordCatalog::treeTerms_DblClick()
{
    const QList<QTreeWidgetItem*> selected = treeTerms->selectedItems();
    WorkNode = selected.isEmpty() ? nullptr : selected.first();
    if (!WorkNode)
        return;
    QTreeWidgetItem* node = WorkNode;
    if (!IsChecked(node)) {
        SetChecked(node, true);
        ExpandNode(node);
    }
    if (!KCSearchMode)
        return;
    for (int i = 0; i < treeSelectedKeywords->topLevelItemCount(); ++i) {
        QTreeWidgetItem* entry = treeSelectedKeywords->topLevelItem(i);
        if (entry->text(0) == node->text(0)) {
            SetChecked(entry, true);
            break;
        }
    }
    CountSelectedKeywords();
    runMainSearch();
}

// Records whether Ctrl is held, which ExpandNode reads to keep sibling checks. KeyUp clears it.
void frmKeywordCatalog::treeTerms_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift)
{
    if (KCEditMode && KeyCode == Qt::Key_Delete)
        RemoveItem();
    CtrlDown = Shift.testFlag(Qt::ControlModifier);
}

void frmKeywordCatalog::treeTerms_KeyPress(int KeyAscii)
{
    if (!KCEditMode || KeyAscii != 13)
        return;
    WorkNode = selectedTerm();
    if (!WorkNode)
        return;
    // The root counts as a term; nothing is added under a term whose name is not stored yet.
    if (IsChecked(WorkNode) && !IsSynonym(WorkNode) && !IsPlaceholder(WorkNode))
        mnuPopupAddTerm_Click();
}

void frmKeywordCatalog::treeTerms_KeyUp() { CtrlDown = false; }

// PressedNode is recorded for every button, and the deferred uncheck is reset on each press. The
// menu serves the selected node, not the one under the pointer. For example, the root offers only
// Add term, while a placeholder term offers only Rename and Remove. A label edit requested during
// the menu starts after it closes. The persistent index turns invalid if its item was deleted, so
// no edit starts then.
void frmKeywordCatalog::treeTerms_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                            const QPoint& position)
{
    Q_UNUSED(Shift);
    UncheckOnMouseUp = false;
    PressedNode = treeTerms->itemAt(position);
    if (Button != Qt::RightButton || !KCEditMode)
        return;
    WorkNode = selectedTerm();
    if (!WorkNode)
        return;
    const bool root = IsRoot(WorkNode);
    const bool synonym = IsSynonym(WorkNode);
    const bool term = !root && !synonym;
    // Nothing goes under a term whose name is not stored yet.
    const bool stored = !IsPlaceholder(WorkNode);
    mnuPopupAddSynonym->setEnabled(term && stored);
    mnuPopupAddTerm->setEnabled(root || (term && stored && IsChecked(WorkNode)));
    mnuPopupRename->setEnabled(!root);
    mnuPopupRemove->setEnabled(!root);
    editAfterPopup_ = QPersistentModelIndex();
    popupOpen_ = true;
    UiServices::instance().popupMenu(mnuPopup, treeTerms->viewport()->mapToGlobal(position));
    popupOpen_ = false;
    if (QTreeWidgetItem* edited = treeTerms->itemFromIndex(std::exchange(editAfterPopup_, QPersistentModelIndex())))
        startLabelEdit(edited);
}

// Completes the uncheck that ExpandNode deferred for a synonym checked under an unchecked term.
void frmKeywordCatalog::treeTerms_MouseUp()
{
    if (UncheckOnMouseUp && WorkNode)
        SetChecked(WorkNode, false);
}

// Outside edit mode, sets the synonyms of every checked term to the box's state, then rebuilds the
// selected keywords.
void frmKeywordCatalog::chkSelectSynonyms_Click()
{
    if (KCEditMode)
        return;
    const bool on = chkSelectSynonyms->isChecked();
    QTreeWidgetItemIterator it(treeTerms);
    for (; *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (IsRoot(node) || IsSynonym(node) || !IsChecked(node))
            continue;
        for (int i = 0; i < node->childCount(); ++i)
            if (IsSynonym(node->child(i)))
                SetChecked(node->child(i), on);
    }
    SetSelectedKeywords();
}

// Gives the checked terms and synonyms other than the root, sorted by serial. A reloaded sub-term
// gets a new serial and so moves to the end.
QList<QTreeWidgetItem*> frmKeywordCatalog::checkedNodesInAdditionOrder() const
{
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(treeTerms, QTreeWidgetItemIterator::Checked); *it; ++it)
        if (!IsRoot(*it))
            nodes << *it;
    std::stable_sort(nodes.begin(), nodes.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return a->data(0, SerialRole).toULongLong() < b->data(0, SerialRole).toULongLong();
    });
    return nodes;
}
