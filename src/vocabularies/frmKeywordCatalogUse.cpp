// The keyword catalogue window's use mode: the selected keywords, their count, and their three
// hand-overs (the editor's keyword list, the main window's search, a drag onto a thumbnail).
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

#include "common/EditedImage.h"
#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "platform/UiServices.h"
#include "vocabularies/KeywordCatalogHost.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"

// Rebuilds the selected-keyword list from the checked term nodes, in the order they were checked.
// Each entry is a new item holding only the node's text. In search mode the new entries start
// unchecked, so OK stays disabled until one is checked by hand. The closing recount keeps the
// label and the buttons in step with the list.
void frmKeywordCatalog::SetSelectedKeywords()
{
    // Edit mode keeps no selected list, so nothing is rebuilt and nothing is recounted.
    if (KCEditMode)
        return;
    // Drawn once per rebuild, which runs after every check in the term tree.
    treeSelectedKeywords->setUpdatesEnabled(false);
    treeSelectedKeywords->clear();
    for (const QTreeWidgetItem* node : checkedNodesInAdditionOrder()) {
        auto* entry = new QTreeWidgetItem(treeSelectedKeywords, QStringList(node->text(0)));
        SetChecked(entry, !KCSearchMode);
    }
    treeSelectedKeywords->setUpdatesEnabled(true);
    CountSelectedKeywords();
}

// Only checked entries are counted, but the remove-all link needs just one entry of any state. For
// example, three entries with one checked give "[#1]" after the label, with OK and the link both
// enabled. An empty list gives "[#0]" and disables both.
void frmKeywordCatalog::CountSelectedKeywords()
{
    int n = 0;
    for (int i = 0; i < treeSelectedKeywords->topLevelItemCount(); ++i)
        if (IsChecked(treeSelectedKeywords->topLevelItem(i)))
            ++n;
    lblSelectedKeywords->setText(Txt(QStringLiteral("Interface/TGMSelectedKeywords")) + QLatin1String(" [#")
                                 + QString::number(n) + QLatin1Char(']'));
    cmdOK->setEnabled(n > 0);
    lblRemoveAllSelectedKeywords->setEnabled(treeSelectedKeywords->topLevelItemCount() > 0);
}

// Texts of the checked top-level entries, in list order. The result is an empty list when none is
// checked.
QStringList frmKeywordCatalog::checkedEntries() const
{
    QStringList texts;
    for (int i = 0; i < treeSelectedKeywords->topLevelItemCount(); ++i)
        if (IsChecked(treeSelectedKeywords->topLevelItem(i)))
            texts << treeSelectedKeywords->topLevelItem(i)->text(0);
    return texts;
}

// For example, checked "boats" and "harbours" give "boats harbours". With nothing checked the
// result is an empty string.
QString frmKeywordCatalog::searchText() const { return checkedEntries().join(QLatin1Char(' ')).trimmed(); }

void frmKeywordCatalog::runMainSearch()
{
    // Without the main window nothing is searched.
    if (KeywordCatalogMainWindow* main = KeywordCatalogMain())
        main->search(searchText());
}

// In search mode OK runs the main search and closes the window. Otherwise the checked entries go
// to the editor's keyword list and the window stays open. When the editor is missing or hidden, it
// beeps, shows a red status and adds nothing.
void frmKeywordCatalog::cmdOK_Click()
{
    if (KCSearchMode) {
        runMainSearch();
        close();
        return;
    }
    KeywordCatalogEditor* editor = KeywordCatalogEditorSide();
    if (!editor || !editor->shown()) {
        Beep();
        setStatus(Txt(QStringLiteral("Messages/EditMetadataBefore")), QColor(255, 0, 0));
        return;
    }
    for (const QString& keyword : checkedEntries()) {
        // Compared in upper case, so "Boats" is not added when "BOATS" is already listed.
        const QString upper = keyword.toUpper();
        bool listed = false;
        for (const QString& item : editor->keywords())
            if (item.toUpper() == upper) {
                listed = true;
                break;
            }
        if (!listed)
            editor->addKeyword(keyword);
    }
    // Refreshed once after all additions, even when every keyword was already listed.
    editor->updateKeywordsField();
}

// A check in the selected list changes only the count; the term tree is left as it is.
void frmKeywordCatalog::treeSelectedKeywords_NodeCheck(QTreeWidgetItem* Node)
{
    Q_UNUSED(Node);
    CountSelectedKeywords();
}

// Double-clicking checks the first selected entry. In search mode it also searches at once, with
// every checked entry.
void frmKeywordCatalog::treeSelectedKeywords_DblClick()
{
    const QList<QTreeWidgetItem*> selected = treeSelectedKeywords->selectedItems();
    if (selected.isEmpty())
        return;
    SetChecked(selected.first(), true);
    CountSelectedKeywords();
    if (KCSearchMode)
        runMainSearch();
}

QMimeData* frmKeywordCatalog::treeSelectedKeywords_OLEStartDrag()
{
    auto* data = new QMimeData;
    // The drag text is the checked entries joined by "; "; the flag is set before the data is
    // handed back.
    data->setText(checkedEntries().join(QLatin1String("; ")));
    KeywordsDragFromCatalog = true;
    return data;
}

void frmKeywordCatalog::lblRemoveAllSelectedKeywords_Click()
{
    if (ShowMessage(lblRemoveAllSelectedKeywords->text(), MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The term nodes are unchecked before the list is cleared. The recount then shows "[#0]" and
    // disables OK and the link.
    for (QTreeWidgetItem* node : checkedNodesInAdditionOrder())
        SetChecked(node, false);
    treeSelectedKeywords->clear();
    CountSelectedKeywords();
}
