// The keyword and supplemental-category lists of the editor: adding (several keywords at once,
// split at "," and ";"), replacing, removing and sorting, each value added or put in by a
// replacement remembered in the list's value list, and the keywords field kept equal to the
// list. Refusals beep and say why in red in the status line.
#include "editor/frmEditIPTC.h"

#include <algorithm>
#include <functional>

#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/EditorText.h"
#include "platform/UiServices.h"
#include "vocabularies/PopupLists.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

constexpr int KeywordsList = 6, CategoriesList = 4;
const QColor Red(255, 0, 0);

bool HoldsIgnoringCase(const QStringList& items, const QString& text)
{
    const QString upper = text.toUpper();
    return std::any_of(items.begin(), items.end(), [&](const QString& item) { return item.toUpper() == upper; });
}

QListWidgetItem* Selected(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The entry box's text trimmed of spaces and written back.
QString TrimmedEntry(QTextEdit* entry)
{
    const QString typed = PlainTextOf(*entry->document());
    const QString text = typed.trimmed();
    if (typed != text)
        entry->setPlainText(text);
    return text;
}

// A refusal: a beep and the message in red.
void Refuse(QLabel* status, const char* key)
{
    Beep();
    SetStatusText(status, Txt(QStringLiteral("Messages/") + QLatin1String(key)), Red);
}

// The selected item takes the entry's text, as typed, unless `listed` refuses it; the old text
// goes to the entry, so that a second Replace puts it back. A blank entry would empty the item
// and could not be remembered: it is refused. True when the item was replaced.
bool ReplaceSelected(QListWidget* list, QTextEdit* entry, QLabel* status, int popupList,
                     const std::function<bool(const QString&)>& listed)
{
    SetStatusText(status, QString(), ForeColour(status));
    QListWidgetItem* item = Selected(list);
    if (!item) {
        Refuse(status, "SelectItem");
        return false;
    }
    const QString text = PlainTextOf(*entry->document());
    if (text.trimmed().isEmpty()) {
        Beep();
        return false;
    }
    if (listed(text)) {
        Refuse(status, "AlreadyInList");
        return false;
    }
    const QString old = item->text();
    item->setText(text);
    RememberListValue(popupList, text);
    entry->setPlainText(old);
    return true;
}

// Removes the selected item; the one now at its place, else the new last, is selected and
// shown in the entry (`click`). True when an item was removed.
bool RemoveSelected(QListWidget* list, QLabel* status, const std::function<void()>& click)
{
    SetStatusText(status, QString(), ForeColour(status));
    QListWidgetItem* item = Selected(list);
    if (!item) {
        Refuse(status, "SelectItem");
        return false;
    }
    const int row = list->row(item);
    delete list->takeItem(row);
    if (list->count() > 0) {
        list->setCurrentRow(std::min(row, list->count() - 1));
        click();
    } else {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
    return true;
}

} // namespace

// ---- keywords ----

void frmEditIPTC::cmdAddKeyword_Click()
{
    SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
    const QString text = TrimmedEntry(rtfKeyword);
    if (!text.isEmpty()) {
        const QStringList terms = AddSubjectTermsInKeywords ? ListItems(lstAddSubjectTermsInKeywords) : QStringList();
        for (const QString& part : ListPieces(text, true)) {
            // The parts before stay added; the entry keeps the whole text.
            if (ListItems(lstKeywords).contains(part) || terms.contains(part)) {
                Refuse(lblStatus, "AlreadyInList");
                UpdateKeywordsField();
                return;
            }
            lstKeywords->addItem(part);
            RememberListValue(KeywordsList, part);
        }
        rtfKeyword->clear();
    }
    UpdateKeywordsField();
}

void frmEditIPTC::cmdReplaceKeyword_Click()
{
    const auto listed = [this](const QString& text) {
        return ListItems(lstKeywords).contains(text) ||
               (AddSubjectTermsInKeywords && ListItems(lstAddSubjectTermsInKeywords).contains(text));
    };
    if (ReplaceSelected(lstKeywords, rtfKeyword, lblStatus, KeywordsList, listed))
        UpdateKeywordsField();
}

void frmEditIPTC::cmdRemoveKeyword_Click()
{
    if (RemoveSelected(lstKeywords, lblStatus, [this] { lstKeywords_Click(); }))
        UpdateKeywordsField();
}

void frmEditIPTC::cmdSortKeywords_Click()
{
    // Ascending without regard to case; keywords that differ only in case keep their order.
    QStringList sorted = ListItems(lstKeywords);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); });
    lstKeywordsSorted->clear();
    lstKeywordsSorted->addItems(sorted);
    lstKeywords->clear();
    lstKeywords->addItems(ListItems(lstKeywordsSorted));
    lstKeywords->setCurrentRow(-1);
    UpdateKeywordsField();
}

void frmEditIPTC::lstKeywords_Click()
{
    QListWidgetItem* item = Selected(lstKeywords);
    if (!item)
        return;
    rtfKeyword->setPlainText(item->text());
    cmdReplaceKeyword->setEnabled(true);
    cmdRemoveKeyword->setEnabled(true);
}

void frmEditIPTC::lstKeywords_KeyDown(int KeyCode)
{
    if (KeyCode == 46)
        cmdRemoveKeyword_Click();
}

void frmEditIPTC::rtfKeyword_KeyDown(int KeyCode)
{
    if (KeyCode == 13)
        cmdAddKeyword_Click();
}

void frmEditIPTC::lblKeyword_MouseDown(int Button)
{
    if (Button == 2)
        ShowFieldMenu(lblKeyword, 6);
}

void frmEditIPTC::lblKeyword_DblClick() { lblTxtIPTC_DblClick(6); }

// ---- supplemental categories ----

void frmEditIPTC::FollowCategoryList()
{
    EnableSpellButton(cmdSpellChecker[4], lstSupplementalCategories->count() > 0);
}

void frmEditIPTC::cmdAddSupplementalCategory_Click()
{
    SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
    const QString text = TrimmedEntry(rtfSupplementalCategory);
    if (!text.isEmpty()) {
        if (HoldsIgnoringCase(ListItems(lstSupplementalCategories), text)) {
            Refuse(lblStatus, "AlreadyInList");
            return;
        }
        // One category, commas and semicolons included.
        lstSupplementalCategories->addItem(text);
        RememberListValue(CategoriesList, text);
        rtfSupplementalCategory->clear();
    }
    FollowCategoryList();
}

void frmEditIPTC::cmdReplaceSupplementalCategory_Click()
{
    // Ignoring case, the selected item included: a change of case alone is refused.
    const auto listed = [this](const QString& text) { return HoldsIgnoringCase(ListItems(lstSupplementalCategories), text); };
    if (ReplaceSelected(lstSupplementalCategories, rtfSupplementalCategory, lblStatus, CategoriesList, listed))
        FollowCategoryList();
}

void frmEditIPTC::cmdRemoveSupplementalCategory_Click()
{
    if (RemoveSelected(lstSupplementalCategories, lblStatus, [this] { lstSupplementalCategories_Click(); }))
        FollowCategoryList();
}

void frmEditIPTC::cmdRemoveAllSupplementalCategory_Click()
{
    lstSupplementalCategories->clear();
    FollowCategoryList();
}

void frmEditIPTC::lstSupplementalCategories_Click()
{
    if (isVisible())
        SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
    QListWidgetItem* item = Selected(lstSupplementalCategories);
    if (!item)
        return;
    rtfSupplementalCategory->setPlainText(item->text());
    cmdReplaceSupplementalCategory->setEnabled(true);
    cmdRemoveSupplementalCategory->setEnabled(true);
}

void frmEditIPTC::lstSupplementalCategories_KeyDown(int KeyCode)
{
    if (KeyCode == 46)
        cmdRemoveSupplementalCategory_Click();
}

void frmEditIPTC::rtfSupplementalCategory_KeyDown(int KeyCode)
{
    if (KeyCode == 13)
        cmdAddSupplementalCategory_Click();
}

void frmEditIPTC::ListControl_GotFocus()
{
    if (EditorHooks().hidePopupList)
        EditorHooks().hidePopupList();
}
