// The marks of images: the count of marked images in the Selection menu and the mark legend,
// the toggle of one mark, marking and unmarking the whole result, removing every mark of the
// catalogue, showing the marked images as the result, and the Templates menu's check for
// marked images of the current result.
//
// The window shows only what reached the catalogue: a mark icon, its tooltip and the result
// entry change after their statement succeeded, never before.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/SearchPanel.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "search/SearchCatalogue.h"
#include "search/SelectionCount.h"
#include "search/SelectionMarks.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"

namespace {

// The result of the current search, whose ResultCheckMarks this file keeps in step with the
// catalogue.
ResultSet& Results() { return CurrentSearch().results; }

// The mark of a new mark: now, as the user's locale writes a date and a time.
QString NewMarkText()
{
    // The text is both the stored mark and the icon's tooltip. An empty text means unmarked.
    const Clock& clock = Clock::instance();
    return clock.dateTimeText(clock.now());
}

// The result entry (1..ResultCount) that a slot shows, from its mark icon's Tag; 0 when none.
int SlotEntry(const frmMarbotane* w, int slot)
{
    bool ok = false;
    // The Tag is read as text and then as a number, rounded. "7" and "7.0" both give 7, and 6.6
    // gives 7. A text that is no number gives 0.
    const double tag = w->picCheckImage[slot]->property("Tag").toString().toDouble(&ok);
    const int entry = ok ? qRound(tag) : 0;
    const ResultSet& rs = Results();
    // Bounded by both ResultCount and the size of ResultCheckMarks, so entry - 1 always indexes
    // ResultCheckMarks.
    return entry >= 1 && entry <= rs.ResultCount && entry <= rs.ResultCheckMarks.size() ? entry : 0;
}

} // namespace

void frmMarbotane::UpdateSelectionCount(sqlite3* db)
{
    // Without a connection the count is 0, and the two menu items and the legend are disabled.
    MarkedCount = db ? CountMarkedImages(db) : 0;
    const QString current = Txt(QStringLiteral("Interface/CurrentSelection"));
    const QString selected = Txt(QStringLiteral("Interface/Selected"));
    const bool any = MarkedCount != 0;
    // With 4 marked images the item reads the CurrentSelection text followed by " [4]".
    mnuDisplaySelected->setText(current + QStringLiteral(" [") + QString::number(MarkedCount) + QStringLiteral("]"));
    mnuDisplaySelected->setEnabled(any);
    mnuRemoveSelection->setEnabled(any);
    for (int i : lblCheckMark.indexes())
        SetLinkLook(lblCheckMark[i], any);
    lblCheckMark[0]->setToolTip(any ? Txt(QStringLiteral("Interface/RemoveSelectionMarks")) : QString());
    lblCheckMark[1]->setToolTip(any ? current : QString());
    lblCheckMark[1]->setText(any ? selected + QStringLiteral(" [") + QString::number(MarkedCount) + QStringLiteral("]")
                                 : selected);
    // The second legend label is resized after its caption changes, since the count changes its
    // length.
    FitLabelToCaption(lblCheckMark[1]);
}

void frmMarbotane::mnuTemplates_Click()
{
    const ResultSet& results = CurrentSearch().results;
    bool anyMarked = false;
    // Looks at no more than ResultCount entries, and no further than the list of marks.
    for (int i = 0; i < results.ResultCount && i < results.ResultCheckMarks.size(); ++i) {
        if (!results.ResultCheckMarks[i].isEmpty()) {
            anyMarked = true;
            break;
        }
    }
    EnableCommand(mnuApplyTemplateSelection, anyMarked);
}

// ---- one mark ----

bool frmMarbotane::SlotMarked(int slot) const
{
    const int entry = SlotEntry(this, slot);
    // An entry found from the Tag gives the result's mark. Without one, the icon's tooltip
    // decides.
    return entry ? !Results().ResultCheckMarks.at(entry - 1).isEmpty() : !picCheckImage[slot]->toolTip().isEmpty();
}

void frmMarbotane::showSlotMark(int slot, const QString& mark)
{
    // picCheck[0] holds the unmarked picture and picCheck[1] the marked one.
    picCheckImage[slot]->setPixmap(picCheck[mark.isEmpty() ? 0 : 1]->pixmap());
    picCheckImage[slot]->setToolTip(mark);
}

void frmMarbotane::showPageMarks()
{
    const ResultsPage* page = ResultsPage::of(this);
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!page->SlotHoldsImage(slot))
            continue;
        // Slots without a valid entry keep the icon and tooltip they had.
        if (const int entry = SlotEntry(this, slot))
            showSlotMark(slot, Results().ResultCheckMarks.at(entry - 1));
    }
}

void frmMarbotane::picCheckImage_Click(int Index)
{
    const ResultsPage* page = ResultsPage::of(this);
    if (!page->SlotHoldsImage(Index))
        return;
    if (BusyGuard::refuseIfBusy())
        return;
    // A marked image gets an empty mark, which unmarks it. An unmarked one gets the current date
    // and time.
    const QString mark = SlotMarked(Index) ? QString() : NewMarkText();
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!db)
        return;
    if (!WriteImageMark(db.get(), page->SlotFolder(Index), page->SlotFile(Index), mark)) {
        SQLITE_CloseDB(db);
        return;
    }
    showSlotMark(Index, mark);
    if (const int entry = SlotEntry(this, Index))
        Results().ResultCheckMarks[entry - 1] = mark;
    // The count is read on the same connection, after the write, before it is closed.
    UpdateSelectionCount(db.get());
    SQLITE_CloseDB(db);
}

// ---- the whole result ----

void frmMarbotane::markResult(bool mark)
{
    if (BusyGuard::refuseIfBusy())
        return;
    ResultSet& rs = Results();
    if (rs.ResultCount <= 0) {
        ShowMessage(Txt(QStringLiteral("Interface/NoImage")), MsgIcon::Warning);
        return;
    }
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!db)
        return;
    WaitCursor wait;
    const std::optional<WrittenMarks> written
        = WriteResultMarks(db.get(), CatalogueDbPath, rs, mark ? QStringLiteral("CHECKSELECTION") : QStringLiteral("UNCHECKSELECTION"),
                           [mark] { return mark ? NewMarkText() : QString(); });
    if (!written) {
        SQLITE_CloseDB(db);
        return;
    }
    // Each pair carries a 1-based entry number and its text. Numbers past the list of marks are
    // skipped.
    for (const auto& [j, text] : *written)
        if (j <= rs.ResultCheckMarks.size())
            rs.ResultCheckMarks[j - 1] = text;
    UpdateSelectionCount(db.get());
    SQLITE_CloseDB(db);
    // The page is redrawn from the updated entries, after the catalogue is closed.
    showPageMarks();
}

void frmMarbotane::mnuSelectResult_Click() { markResult(true); }

void frmMarbotane::mnuUnselectResult_Click() { markResult(false); }

// The popup items run the same work as the Selection menu items.
void frmMarbotane::mnuPopupSelectAll_Click() { mnuSelectResult_Click(); }

void frmMarbotane::mnuPopupUnselectAll_Click() { mnuUnselectResult_Click(); }

// ---- every mark of the catalogue ----

void frmMarbotane::mnuRemoveSelection_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    if (ShowMessage(Txt(QStringLiteral("Interface/RemoveSelectionMarks")), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    WaitCursor wait;
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!db)
        return;
    if (!ClearAllMarks(db.get())) {
        SQLITE_CloseDB(db);
        return;
    }
    UpdateSelectionCount(db.get());
    SQLITE_CloseDB(db);
    ResultSet& rs = Results();
    // Only as many entries as both ResultCount and the list of marks allow are cleared.
    const int last = qMin<qsizetype>(rs.ResultCount, rs.ResultCheckMarks.size());
    for (int j = 1; j <= last; ++j)
        if (!rs.ResultFolders.value(j - 1).isEmpty() && !rs.ResultFiles.value(j - 1).isEmpty())
            rs.ResultCheckMarks[j - 1].clear();
    showPageMarks();
}

// ---- showing the marked images ----

void frmMarbotane::mnuDisplaySelected_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    lstTxtSearch->setEditText(QString());
    SearchSession& session = CurrentSearch();
    // The flag holds only for this one Search call and is reset afterwards, so later searches show
    // the whole catalogue again. The SQL-query mode stays off.
    session.showCheckedOnly = true;
    session.userSqlQueryMode = false;
    SearchPanel::of(this)->Search();
    session.showCheckedOnly = false;
}

void frmMarbotane::lblCheckMark_Click(int Index)
{
    // Each legend label runs its command only while its menu item is enabled, which
    // UpdateSelectionCount sets from the count.
    if (Index == 0 && mnuRemoveSelection->isEnabled())
        mnuRemoveSelection_Click();
    else if (Index == 1 && mnuDisplaySelected->isEnabled())
        mnuDisplaySelected_Click();
}
