// The keyword catalogue window's editing, in edit mode: new terms and synonyms as placeholder
// nodes whose label the user types, new names by label editing, removals after a question and
// moves by drag and drop inside the term tree. Every change is stored at once; a new name or a
// move of a term rewrites the paths of its whole branch, and a removal deletes it, each in one
// transaction that is rolled back on any failure, so that a branch is never left half changed.
#include <QTextEdit>

#include "common/EditedImage.h"
#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "platform/UiServices.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/frmKeywordCatalog.h"

namespace {

const QColor Red(255, 0, 0);

QString TermsFailure() { return QStringLiteral("Cannot get data from table Terms"); }

// A failure inside a transaction rolls it back before its box: the keyword catalogue may be
// shared, and its locks must not wait on the box.
bool Execute(const QString& sql)
{
    SqlResult result;
    return ExecuteOrRollBackReporting(KCDatabaseHandle.get(), sql, result, TermsFailure());
}

// One named transaction on the open catalogue. A failed begin stops the operation before any
// write; leaving without a successful end rolls back everything since the begin.
class NamedTransaction {
public:
    explicit NamedTransaction(const char* name) : name_(QLatin1String(name)) {}
    ~NamedTransaction()
    {
        if (open_)
            RollBackOpenTransaction(KCDatabaseHandle.get());
    }
    NamedTransaction(const NamedTransaction&) = delete;
    NamedTransaction& operator=(const NamedTransaction&) = delete;

    bool begin()
    {
        // A begin refused because a transaction was left open on the connection undoes that one
        // before its box: its locks must not wait on the box either.
        SqlResult result;
        open_ = ExecuteOrRollBackReporting(KCDatabaseHandle.get(),
                                           QLatin1String("begin transaction ") + name_ + QLatin1Char(';'), result,
                                           QLatin1String("Cannot begin transaction ") + name_);
        return open_;
    }
    bool end()
    {
        SqlResult result;
        if (!ExecuteOrRollBackReporting(KCDatabaseHandle.get(), QLatin1String("end transaction ") + name_ + QLatin1Char(';'),
                                        result, QLatin1String("Cannot end transaction ") + name_))
            return false;
        open_ = false;
        return true;
    }

private:
    QString name_;
    bool open_ = false;
};

QString PlaceholderText(bool synonym)
{
    const QString text = Txt(synonym ? QStringLiteral("Interface/NewSynonym") : QStringLiteral("Interface/NewKeyword"));
    if (!text.isEmpty())
        return text;
    return synonym ? QStringLiteral("New synonym") : QStringLiteral("New keyword");
}

} // namespace

void frmKeywordCatalog::refuse(const QString& text)
{
    setStatus(text, Red);
    Beep();
}

// ---- adding ----

QTreeWidgetItem* frmKeywordCatalog::addPlaceholder(bool synonym)
{
    QTreeWidgetItem* parent = WorkNode;
    QTreeWidgetItem* node = synonym ? addSynonymNode(parent, PlaceholderText(true))
                                    : addNode(parent, PlaceholderText(false), QString());
    setPlaceholder(node, true);
    node->setExpanded(true);
    parent->setExpanded(true);
    treeTerms->clearSelection();
    treeTerms->setCurrentItem(node);
    node->setSelected(true);
    WorkNode = node;
    return node;
}

void frmKeywordCatalog::startLabelEdit(QTreeWidgetItem* node)
{
    // A menu entry runs while its menu is still closing, and the menu's window giving the focus
    // back would end the new edit at once with the placeholder's text: it starts after.
    if (popupOpen_) {
        editAfterPopup_ = treeTerms->indexFromItem(node);
        return;
    }
    treeTerms->scrollToItem(node);
    treeTerms->editItem(node, 0);
}

void frmKeywordCatalog::mnuPopupAddSynonym_Click()
{
    if (!KCEditMode)
        return;
    WorkNode = selectedTerm();
    if (!WorkNode || IsRoot(WorkNode) || IsSynonym(WorkNode) || IsPlaceholder(WorkNode))
        return;
    startLabelEdit(addPlaceholder(true));
}

void frmKeywordCatalog::mnuPopupAddTerm_Click()
{
    if (!KCEditMode)
        return;
    WorkNode = selectedTerm();
    if (!WorkNode || IsSynonym(WorkNode) || IsPlaceholder(WorkNode))
        return;
    startLabelEdit(addPlaceholder(false));
}

void frmKeywordCatalog::mnuPopupRename_Click()
{
    if (!KCEditMode)
        return;
    if (QTreeWidgetItem* node = selectedTerm())
        startLabelEdit(node);
}

void frmKeywordCatalog::mnuPopupRemove_Click() { RemoveItem(); }

// ---- label editing ----

void frmKeywordCatalog::treeTerms_BeforeLabelEdit(bool& Cancel)
{
    if (!KCEditMode)
        return;
    WorkNode = selectedTerm();
    if (!WorkNode || IsRoot(WorkNode))
        Cancel = true;
}

void frmKeywordCatalog::AfterLabelEdit(bool& Cancel, const QString& NewString)
{
    if (!KCEditMode || !WorkNode)
        return;
    QTreeWidgetItem* node = WorkNode;
    const bool synonym = IsSynonym(node);
    QString name = NewString;
    // The placeholder's own text, in any letter case, stores nothing: the node goes.
    if (name.trimmed().toUpper() == PlaceholderText(synonym).toUpper()) {
        removeNode(node);
        return;
    }
    if (!(synonym ? RenameSynonym(name) : RenameTerm(name))) {
        Cancel = true;
        return;
    }
    node->setText(0, name);
    setPlaceholder(node, false);
    if (QTreeWidgetItem* parent = node->parent()) {
        treeTerms->clearSelection();
        treeTerms->setCurrentItem(parent);
        parent->setSelected(true);
    }
}

void frmKeywordCatalog::labelEditCancelled(QTreeWidgetItem* node)
{
    // Nothing is stored; a new node the user gave no name goes again.
    if (node && IsPlaceholder(node))
        removeNode(node);
}

bool frmKeywordCatalog::nameTakenUnder(const QString& path, const QString& name, bool& taken)
{
    // The rows tell, not the loaded tree: a level not loaded (an unchecked term, the bare root
    // after a move) still holds its terms.
    taken = false;
    SqlResult siblings;
    if (!ExecuteReporting(KCDatabaseHandle.get(),
                          QLatin1String("select Term from Terms where Path=") + SqlQuoted(path) + QLatin1Char(';'),
                          siblings, TermsFailure()))
        return false;
    const QString wanted = name.toUpper();
    for (int r = 1; r <= siblings.ResultRowCount && !taken; ++r)
        taken = siblings.value(0, r).toUpper() == wanted;
    return true;
}

QTreeWidgetItem* frmKeywordCatalog::siblingNamed(QTreeWidgetItem* node, const QString& name) const
{
    QTreeWidgetItem* parent = node->parent();
    const QString own = node->text(0);
    const QString wanted = name.toUpper();
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (child->text(0) != own && child->text(0).toUpper() == wanted)
            return child;
    }
    return nullptr;
}

bool frmKeywordCatalog::selectBranchPaths(const QString& path, const QString& term, QStringList& paths)
{
    paths.clear();
    // An exact prefix, never LIKE: "./Cat" must not take "./Catalogue". The range lets the
    // index on Path find the rows; the substr states the rule itself.
    const QString base = ChildPath(path, term, false);
    const QString below = SqlQuoted(base + QLatin1Char('/'));
    SqlResult result;
    if (!ExecuteReporting(KCDatabaseHandle.get(),
                          QLatin1String("select distinct Path from Terms where Path=") + SqlQuoted(base)
                              + QLatin1String(" or (Path>=") + below + QLatin1String(" and Path<")
                              + SqlQuoted(base + QLatin1Char('0')) + QLatin1String(" and substr(Path,1,length(")
                              + below + QLatin1String("))=") + below + QLatin1String(");"),
                          result, TermsFailure()))
        return false;
    for (int r = 1; r <= result.ResultRowCount; ++r)
        paths << result.value(0, r);
    return true;
}

bool frmKeywordCatalog::rewritePaths()
{
    for (qsizetype i = 0; i < lstTempo[0].size(); ++i)
        if (!Execute(QLatin1String("update Terms set Path=") + SqlQuoted(lstTempo[1][i]) + QLatin1String(" where Path=")
                     + SqlQuoted(lstTempo[0][i]) + QLatin1Char(';')))
            return false;
    return true;
}

void frmKeywordCatalog::retagBranch(QTreeWidgetItem* term)
{
    const QString childPath = ChildPath(NodeTag(term), term->text(0), IsRoot(term));
    for (int i = 0; i < term->childCount(); ++i) {
        QTreeWidgetItem* child = term->child(i);
        if (IsSynonym(child) || IsPlaceholder(child))
            continue;
        setNodeTag(child, childPath);
        retagBranch(child);
    }
}

// The checks a new name of WorkNode passes before anything is stored; its parent, or nullptr
// after a refusal (shown in red with a beep) or without a node or parent.
QTreeWidgetItem* frmKeywordCatalog::acceptedName(QString& name, bool term)
{
    setStatus(QString(), Red);
    name = name.trimmed();
    if (!WorkNode)
        return nullptr;
    // "/" would split the path of a term's branch, ";" a synonyms value.
    if (name.isEmpty() || name.contains(QLatin1Char(';')) || (term && name.contains(QLatin1Char('/')))) {
        refuse(Txt(QStringLiteral("Messages/InvalidTerm")));
        return nullptr;
    }
    if (name.toUpper() == WorkNode->text(0).toUpper()) {
        refuse(Txt(QStringLiteral("Messages/TermUnchanged"))
               + (term ? QLatin1String(": '") + name + QLatin1Char('\'') : QLatin1String(": ") + name));
        return nullptr;
    }
    QTreeWidgetItem* parent = WorkNode->parent();
    if (!parent)
        return nullptr;
    // The terms stored under the parent, and its synonyms beside them in the tree.
    bool taken = false;
    if (!nameTakenUnder(ChildPath(NodeTag(parent), parent->text(0), IsRoot(parent)), name, taken))
        return nullptr;
    if (taken || siblingNamed(WorkNode, name)) {
        refuse(Txt(QStringLiteral("Messages/TermAlreadyInList")).replace(QLatin1Char('%'), name));
        return nullptr;
    }
    return parent;
}

bool frmKeywordCatalog::RenameTerm(QString& sNewstring)
{
    lstTempo[0].clear();
    lstTempo[1].clear();
    QTreeWidgetItem* parent = acceptedName(sNewstring, true);
    if (!parent)
        return false;
    if (IsPlaceholder(WorkNode)) {
        const QString tag = ChildPath(NodeTag(parent), parent->text(0), IsRoot(parent));
        if (!Execute(QLatin1String("insert into Terms (Path,Term) values(") + SqlQuoted(tag) + QLatin1Char(',')
                     + SqlQuoted(sNewstring) + QLatin1String(");")))
            return false;
        setNodeTag(WorkNode, tag);
        return true;
    }
    const QString P = NodeTag(WorkNode);
    const QString T = WorkNode->text(0);
    const QString& N = sNewstring;
    QStringList paths;
    if (!selectBranchPaths(P, T, paths))
        return false;
    const qsizetype n = P.size() + T.size() + 1;
    for (const QString& Q : paths) {
        lstTempo[0] << Q;
        lstTempo[1] << P + QLatin1Char('/') + N + Q.mid(n);
    }
    NamedTransaction transaction("UPDATETERM");
    if (!transaction.begin())
        return false;
    if (!Execute(QLatin1String("update Terms set Term=") + SqlQuoted(N) + QLatin1String(" where Path=") + SqlQuoted(P)
                 + QLatin1String(" and Term=") + SqlQuoted(T) + QLatin1Char(';')))
        return false;
    if (!rewritePaths() || !transaction.end())
        return false;
    // The loaded nodes below now address the rewritten paths.
    WorkNode->setText(0, N);
    retagBranch(WorkNode);
    return true;
}

QString frmKeywordCatalog::synonymsValue(QTreeWidgetItem* term, QTreeWidgetItem* changed, const QString* newText) const
{
    QStringList synonyms;
    for (int i = 0; i < term->childCount(); ++i) {
        QTreeWidgetItem* child = term->child(i);
        if (!IsSynonym(child))
            continue;
        if (child == changed) {
            if (newText)
                synonyms << *newText;
        } else if (!IsPlaceholder(child)) {
            // A new synonym not named yet is never stored by accident.
            synonyms << child->text(0);
        }
    }
    return synonyms.join(QLatin1String("; "));
}

bool frmKeywordCatalog::storeSynonyms(QTreeWidgetItem* term, const QString& value)
{
    return Execute(QLatin1String("update Terms set Synonyms=") + SqlQuoted(value) + QLatin1String(" where Path=")
                   + SqlQuoted(NodeTag(term)) + QLatin1String(" and Term=") + SqlQuoted(term->text(0)) + QLatin1Char(';'));
}

bool frmKeywordCatalog::RenameSynonym(QString& sNewstring)
{
    QTreeWidgetItem* parent = acceptedName(sNewstring, false);
    if (!parent)
        return false;
    return storeSynonyms(parent, synonymsValue(parent, WorkNode, &sNewstring));
}

// ---- removing ----

void frmKeywordCatalog::RemoveItem()
{
    if (!KCEditMode)
        return;
    lstTempo[0].clear();
    WorkNode = selectedTerm();
    QTreeWidgetItem* node = WorkNode;
    if (!node || IsRoot(node))
        return;
    if (ShowMessage(Txt(QStringLiteral("Interface/Remove")) + QLatin1String(":\r\n") + node->text(0), MsgIcon::Question,
                    MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    if (IsSynonym(node)) {
        QTreeWidgetItem* parent = node->parent();
        if (parent && storeSynonyms(parent, synonymsValue(parent, node, nullptr)))
            removeNode(node);
        return;
    }
    // A new term has no row yet.
    if (IsPlaceholder(node)) {
        removeNode(node);
        return;
    }
    const QString P = NodeTag(node);
    const QString T = node->text(0);
    if (!selectBranchPaths(P, T, lstTempo[0]))
        return;
    NamedTransaction transaction("REMOVETERM");
    if (!transaction.begin())
        return;
    if (!Execute(QLatin1String("delete from Terms where(Path=") + SqlQuoted(P) + QLatin1String(" and Term=")
                 + SqlQuoted(T) + QLatin1String(");")))
        return;
    for (const QString& path : lstTempo[0])
        if (!Execute(QLatin1String("delete from Terms where Path=") + SqlQuoted(path) + QLatin1Char(';')))
            return;
    if (!transaction.end())
        return;
    removeNode(node);
}

// ---- moving ----

bool frmKeywordCatalog::treeTerms_OLEStartDrag()
{
    // Whatever is dragged, a drop on a thumbnail must not take it for the selected keywords.
    KeywordsDragFromCatalog = false;
    if (PressedNode) {
        treeTerms->clearSelection();
        PressedNode->setSelected(true);
    }
    return KCEditMode && PressedNode && !IsRoot(PressedNode) && !IsSynonym(PressedNode) && !IsPlaceholder(PressedNode);
}

void frmKeywordCatalog::treeTerms_OLEDragDrop(QTreeWidgetItem* target)
{
    if (!KCEditMode)
        return;
    setStatus(QString(), StatusColour());
    lstTempo[0].clear();
    lstTempo[1].clear();
    QTreeWidgetItem* source = PressedNode;
    if (!source || !target || IsRoot(source) || IsSynonym(source) || IsPlaceholder(source))
        return;
    // A term never goes under itself, its own branch, a synonym or a term not stored yet.
    const QTreeWidgetItem* sourceParent = source->parent();
    if (target->text(0) == source->text(0) || (sourceParent && target->text(0) == sourceParent->text(0))
        || IsSynonym(target) || IsPlaceholder(target) || IsUnder(source, target)) {
        refuse(Txt(QStringLiteral("Messages/InvalidMove")));
        return;
    }
    const QString P = NodeTag(source);
    const QString T = source->text(0);
    const QString newBase = ChildPath(NodeTag(target), target->text(0), IsRoot(target));
    // The terms of one path stay distinct ignoring case.
    bool taken = false;
    if (!nameTakenUnder(newBase, T, taken))
        return;
    if (taken) {
        refuse(Txt(QStringLiteral("Messages/TermAlreadyInList")).replace(QLatin1Char('%'), T));
        return;
    }
    const QString question = Txt(QStringLiteral("Messages/MoveTerm"))
                                 .replace(QLatin1Char('%'), T)
                                 .replace(QLatin1Char('#'), target->text(0));
    if (ShowMessage(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    QStringList paths;
    if (!selectBranchPaths(P, T, paths))
        return;
    for (const QString& Q : paths) {
        lstTempo[0] << Q;
        lstTempo[1] << newBase + Q.mid(P.size());
    }
    NamedTransaction transaction("MOVETERM");
    if (!transaction.begin())
        return;
    if (!Execute(QLatin1String("update Terms set Path=") + SqlQuoted(newBase) + QLatin1String(" where Path=")
                 + SqlQuoted(P) + QLatin1String(" and Term=") + SqlQuoted(T) + QLatin1Char(';')))
        return;
    if (!rewritePaths() || !transaction.end())
        return;
    // Every tag of the tree would hold an old path: the tree starts again from its root.
    OpenKCDatabase();
}
