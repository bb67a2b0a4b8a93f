// The keyword catalogue window's search: the rows whose term or synonyms hold the typed text, a
// single hit opened at once in the term tree, several listed as branch paths in the hit list
// that lies over the tree until one is chosen.
#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>

#include "common/LanguageTexts.h"
#include "platform/UiServices.h"
#include "search/UnicodeSqlFunctions.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/VocabularyEditor.h"
#include "vocabularies/frmKeywordCatalog.h"

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// Disables the button for the length of a handler and enables it on every way out.
class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(QWidget* control) : control_(control) { control_->setEnabled(false); }
    ~DisabledWhileRunning() { control_->setEnabled(true); }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QWidget* control_;
};

// "%", "_" and the escape character itself match themselves.
QString LikeEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The branch path of a row as the hit list shows it: the term alone at the top level.
QString BranchPath(const QString& path, const QString& term)
{
    return path == QLatin1String(".") ? term : path.mid(2) + QLatin1Char('/') + term;
}

} // namespace

void frmKeywordCatalog::showHitList(bool shown)
{
    treeSearchResult->setVisible(shown);
    treeTerms->setVisible(!shown);
}

void frmKeywordCatalog::lstTxtSearch_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        cmdSearch_Click();
}

void frmKeywordCatalog::cmdSearch_Click()
{
    // 1. Back to the term tree, whatever comes next.
    showHitList(false);
    treeSearchResult->clear();
    setStatus(QString(), Red);
    const QString typed = lstTxtSearch->currentText();
    const QString t = UnicodeLower(typed.trimmed());
    if (t.isEmpty())
        return;
    DisabledWhileRunning busy(cmdSearch);
    // The history keeps the text as typed, letter case counting.
    RecordSearch(lstTxtSearch, typed);

    // The program's like() and lower() fold the letters of every script; the escape keeps the
    // user's "%" and "_" as plain characters.
    const QString pattern = SqlQuoted(QLatin1Char('%') + LikeEscaped(t) + QLatin1Char('%'));
    SqlResult hits;
    if (!ExecuteReporting(KCDatabaseHandle.get(),
                          QLatin1String("select * from Terms where (Term like ") + pattern
                              + QLatin1String(" escape '\\') or (Synonyms like ") + pattern
                              + QLatin1String(" escape '\\') order by lower(Term);"),
                          hits, QStringLiteral("Cannot get data from table Terms")))
        return;
    if (hits.ResultRowCount == 0) {
        setStatus(Txt(QStringLiteral("Interface/UnknownTerm")).replace(QLatin1Char('%'), typed), Red);
        Beep();
        return;
    }
    if (hits.ResultRowCount == 1) {
        AddFoundNode(BranchPath(hits.value(0, 1), hits.value(1, 1)));
        return;
    }
    // Filled while hidden and added at once, so a long list is laid out once.
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(hits.ResultRowCount);
    for (int r = 1; r <= hits.ResultRowCount; ++r) {
        const QString term = hits.value(1, r);
        auto* hit = new QTreeWidgetItem(QStringList(BranchPath(hits.value(0, r), term)));
        if (!UnicodeLower(term).contains(t)) {
            auto* line = new QTreeWidgetItem(hit, QStringList(hits.value(2, r)));
            line->setForeground(0, Blue);
        }
        nodes << hit;
    }
    treeSearchResult->addTopLevelItems(nodes);
    treeSearchResult->expandAll();
    setStatus(Txt(QStringLiteral("Interface/ResultInSeveralBranches"))
                  .replace(QLatin1Char('%'), typed)
                  .replace(QLatin1String("\\n"), QLatin1String("\r\n")),
              Blue);
    showHitList(true);
}

void frmKeywordCatalog::AddFoundNode(const QString& sFoundNode)
{
    // 1. The tree starts again from its root and the top level.
    QTreeWidgetItem* root = resetTreeToRoot();
    SetChecked(root, true);
    ExpandNode(root);
    root = RootNode();
    if (!root)
        return;
    // 2. The walk along the branch; a segment not found leaves the walk where it is.
    QTreeWidgetItem* walk = root;
    QString rest = sFoundNode;
    for (qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0; slash = rest.indexOf(QLatin1Char('/'))) {
        const QString segment = rest.left(slash).toUpper();
        for (int i = 0; i < walk->childCount(); ++i) {
            QTreeWidgetItem* child = walk->child(i);
            if (!IsSynonym(child) && child->text(0).toUpper() == segment) {
                SetChecked(child, true);
                ExpandNode(child);
                walk = child;
                break;
            }
        }
        rest = rest.mid(slash + 1);
    }
    // 3. The found term or synonym.
    if (rest.isEmpty())
        return;
    const QString last = rest.toUpper();
    for (int i = 0; i < walk->childCount(); ++i) {
        QTreeWidgetItem* child = walk->child(i);
        if (child->text(0).toUpper() != last)
            continue;
        SetChecked(child, true);
        child->setBackground(0, QColor(255, 255, 0));
        treeTerms->scrollToItem(child);
        // A term loads its own level; a found synonym joins the selected keywords as checked.
        if (IsSynonym(child))
            SetSelectedKeywords();
        else
            ExpandNode(child);
        return;
    }
}

void frmKeywordCatalog::treeSearchResult_DblClick()
{
    const QList<QTreeWidgetItem*> selected = treeSearchResult->selectedItems();
    QTreeWidgetItem* hit = selected.isEmpty() ? nullptr : selected.first();
    if (hit && hit->parent())
        hit = hit->parent();
    if (hit && !hit->text(0).isEmpty())
        AddFoundNode(hit->text(0));
    setStatus(QString(), StatusColour());
    showHitList(false);
}

void frmKeywordCatalog::txtStatus_Click()
{
    if (!treeSearchResult->isHidden())
        dropHitList();
}

void frmKeywordCatalog::dropHitList()
{
    showHitList(false);
    treeSearchResult->clear();
    setStatus(QString(), StatusColour());
}
