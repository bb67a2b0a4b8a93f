// Marks of images: the toggle of one slot, marking and unmarking the whole result, removing
// every mark, showing the marked images, and the refusal of all of them while a long
// operation runs. The window must show only what reached the catalogue.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <chrono>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"
#include "platform/Clock.h"
#include "support/HeldLock.h"
#include "support/QtPrinters.h"
#include "widgets/ClickLabel.h"

namespace {

// Tests the image marks of the result pages against the catalogue rows they write. The fixture
// pins the clock, so every mark written is the same text, PinnedMark. It also sets the interface
// texts the checks compare, and showResults() fills the catalogue and the result set and draws the
// first page. Each test works a command through the window, then reads back the catalogue with
// plain SQL and checks the slot icons against the two reference pictures, the tooltips and the
// counts. Refused writes come from catalogue triggers, locks held by another connection, a missing
// catalogue file and a busy guard.
const QString PinnedMark = QStringLiteral("12/24/2011 12:00:00 PM");

class MarksFixture : public ResultsFixture {
protected:
    // The four texts are set here so the menu, label and box wording can be compared exactly,
    // whatever the language file says.
    MarksFixture()
    {
        Clock::install(&clock);
        LanguageTexts::setText(QStringLiteral("Interface/CurrentSelection"), QStringLiteral("Display selected images"));
        LanguageTexts::setText(QStringLiteral("Interface/Selected"), QStringLiteral("selected"));
        LanguageTexts::setText(QStringLiteral("Interface/NoImage"), QStringLiteral("There is no image in the result."));
        LanguageTexts::setText(QStringLiteral("Interface/RemoveSelectionMarks"),
                               QStringLiteral("Remove all selection marks"));
    }

    // n results e1..en, each with its catalogue row (also the deleted entries, whose rows stay
    // in the catalogue), and the first page shown.
    void showResults(int n, const QList<int>& deleted = {})
    {
        QList<Row> rows;
        for (int i = 1; i <= n; ++i)
            rows << Row{{QStringLiteral("File"), QStringLiteral("e%1.jpg").arg(i)}};
        addImages(rows);
        // fillResults marks the listed entries as deleted. showResults(25, {7, 19}) keeps rows e7
        // and e19 in the catalogue but leaves them out of what is marked and out of the page.
        fillResults(n, deleted);
        page->ClearThumbnailGrid();
        page->ShowResultsPage();
    }

    QStringList column(const QString& sql) { return queryColumn(sql); }
    // Runs a statement and drops its column; used to create and drop triggers.
    void execute(const QString& sql) { queryColumn(sql); }
    QString markOf(const QString& file, const QString& inFolder = QString())
    {
        // Folder and file are quoted with SqlQuoted, so names with apostrophes match. A missing
        // row gives "<no row>" and is not mistaken for an empty mark.
        return column(QStringLiteral("select CheckMark from Images where Folder=")
                      + SqlQuoted(inFolder.isEmpty() ? folder.path() : inFolder) + QStringLiteral(" and File=")
                      + SqlQuoted(file) + QStringLiteral(";"))
            .value(0, QStringLiteral("<no row>"));
    }
    QStringList markedFiles()
    {
        // Ordered by rowid, so files come in the order their rows were added.
        return column(QStringLiteral("select File from Images where CheckMark != '' order by rowid;"));
    }
    bool iconMarked(int slot) const
    {
        // A slot shows a mark when its picture equals the reference picCheck[1]; picCheck[0] is
        // the unmarked reference.
        return w->picCheckImage[slot]->pixmap().toImage() == w->picCheck[1]->pixmap().toImage();
    }
    bool iconUnmarked(int slot) const
    {
        return w->picCheckImage[slot]->pixmap().toImage() == w->picCheck[0]->pixmap().toImage();
    }

    PinnedClock clock;
};

} // namespace

TEST_F(MarksFixture, toggleMarksOnlyItsOwnRowAndShowsTheCount)
{
    showResults(3);
    // The click signal and the direct handler call toggle the same way: the first marks e3, the
    // second clears it.
    emit w->picCheckImage[2]->clicked();
    EXPECT_EQ(markOf(QStringLiteral("e3.jpg")), PinnedMark);
    EXPECT_EQ(markedFiles(), QStringList{QStringLiteral("e3.jpg")});
    EXPECT_TRUE(iconMarked(2));
    // The mark text shows as the slot's tooltip and is copied into the result entry.
    EXPECT_EQ(w->picCheckImage[2]->toolTip(), PinnedMark);
    EXPECT_EQ(CurrentSearch().results.ResultCheckMarks[2], PinnedMark);
    // Both the menu and the legend carry the count of marked rows in brackets.
    EXPECT_EQ(w->mnuDisplaySelected->text(), QStringLiteral("Display selected images [1]"));
    EXPECT_EQ(w->lblCheckMark[1]->text(), QStringLiteral("selected [1]"));
    EXPECT_TRUE(w->lblCheckMark[1]->font().underline()) << "the legend is a link while images are marked";

    w->picCheckImage_Click(2);
    EXPECT_EQ(markOf(QStringLiteral("e3.jpg")), QString());
    EXPECT_TRUE(iconUnmarked(2));
    EXPECT_EQ(w->picCheckImage[2]->toolTip(), QString());
    EXPECT_EQ(CurrentSearch().results.ResultCheckMarks[2], QString());
    EXPECT_EQ(w->mnuDisplaySelected->text(), QStringLiteral("Display selected images [0]"));
    EXPECT_FALSE(w->lblCheckMark[1]->font().underline());
    // Neither click shows a box.
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(MarksFixture, toggleReadsTheStateFromTheResultEntryAndMatchesApostrophes)
{
    // The folder has an apostrophe, and rows of the same file name sit in it and in the fixture
    // folder. The update must therefore match both folder and file, with quoting.
    const QString odd = folder.path() + QStringLiteral("O'Brien/");
    QDir().mkpath(odd);
    addImages({Row{{QStringLiteral("Folder"), odd}, {QStringLiteral("File"), QStringLiteral("it's.jpg")}},
               Row{{QStringLiteral("File"), QStringLiteral("it's.jpg")}}});
    // The result set is built by hand with a single entry pointing at the odd folder.
    ResultSet& rs = CurrentSearch().results;
    rs.clear();
    rs.ResultFolders << odd;
    rs.ResultFiles << QStringLiteral("it's.jpg");
    rs.ResultCheckMarks << QString();
    rs.ResultTooltips << QString();
    rs.ResultCount = 1;
    rs.PageCount = 1;
    page->ShowResultsPage();
    // A tooltip that says otherwise does not decide: the entry does.
    w->picCheckImage[0]->setToolTip(QStringLiteral("stale"));
    w->picCheckImage_Click(0);
    EXPECT_EQ(markOf(QStringLiteral("it's.jpg"), odd), PinnedMark);
    EXPECT_EQ(markOf(QStringLiteral("it's.jpg")), QString()) << "the same name in another folder";
}

TEST_F(MarksFixture, aRefusedToggleChangesNothingOnTheWindow)
{
    showResults(3);
    // This trigger aborts every update of Images, so the toggle's write fails.
    execute(QStringLiteral("create trigger NoMarks before update on Images begin select raise(abort, 'marks refused'); end;"));
    ui.answerBox(MsgResult::Ok);
    w->picCheckImage_Click(1);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    // The error text begins with "Cannot set data" and a CR LF, and it carries the trigger's
    // message.
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot set data\r\n")));
    EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral("marks refused")));
    // Icon, tooltip and result entry stay unmarked, since the window shows only what reached the
    // catalogue.
    EXPECT_TRUE(iconUnmarked(1));
    EXPECT_EQ(w->picCheckImage[1]->toolTip(), QString());
    EXPECT_EQ(CurrentSearch().results.ResultCheckMarks[1], QString());
}

TEST_F(MarksFixture, markingTheResultSkipsDeletedEntriesAndShowsWhatWasWritten)
{
    showResults(25, {7, 19});
    // The image of slot 3 was deleted from the page since it was drawn.
    w->lblTxtImage[3]->clear();
    w->picCheckImage[3]->hide();
    CurrentSearch().results.ResultFolders[3].clear();
    CurrentSearch().results.ResultFiles[3].clear();
    // This trigger refuses only the row of e6, so the marking goes on past it and one box reports
    // the refusal.
    execute(QStringLiteral("create trigger NoE6 before update on Images when new.File='e6.jpg' "
                           "begin select raise(abort, 'e6 refused'); end;"));
    ui.answerBox(MsgResult::Ok);
    w->mnuSelectResult->trigger();

    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot set data\r\n")));
    const QStringList marked = markedFiles();
    // Of 25 entries, e7 and e19 are deleted, e4 was emptied on the page and e6 was refused, which
    // leaves 21.
    EXPECT_EQ(marked.size(), 21) << "25 entries, 3 deleted, 1 refused";
    EXPECT_FALSE(marked.contains(QStringLiteral("e7.jpg")));
    EXPECT_FALSE(marked.contains(QStringLiteral("e4.jpg")));
    EXPECT_FALSE(marked.contains(QStringLiteral("e6.jpg")));
    EXPECT_EQ(markOf(QStringLiteral("e1.jpg")), PinnedMark);
    // Page 1 shows e1 e2 e3 (e4 gone since) e5 e6 e8 e9 e10 e11: e6 is in slot 5.
    for (int slot = 0; slot < 10; ++slot) {
        // Slot 3 is skipped because its icon was hidden above.
        if (slot == 3)
            continue;
        // Every drawn slot is marked and has a tooltip, except slot 5, whose e6 write was refused.
        EXPECT_EQ(iconMarked(slot), slot != 5) << slot;
        EXPECT_EQ(w->picCheckImage[slot]->toolTip().isEmpty(), slot == 5) << slot;
    }
    EXPECT_EQ(w->lblCheckMark[1]->text(), QStringLiteral("selected [21]"));

    execute(QStringLiteral("drop trigger NoE6;"));
    // With the trigger gone, unmarking the result clears every mark it wrote, and the icons and
    // the first result entry follow.
    w->mnuPopupUnselectAll_Click();
    EXPECT_TRUE(markedFiles().isEmpty());
    for (int slot : {0, 1, 2, 4, 9})
        EXPECT_TRUE(iconUnmarked(slot)) << slot;
    EXPECT_EQ(CurrentSearch().results.ResultCheckMarks[0], QString());
}

// Another workstation holds the catalogue past the wait while Ctrl+A marks the result: a long
// reading refuses the commit, a write refuses the first row. Either way the marking is undone
// before its one box, so others read and write the catalogue while the box waits, and nothing
// is marked.
TEST_F(MarksFixture, aMarkingRefusedForALockLetsTheCatalogueGoBeforeItsBox)
{
    showResults(3);
    // The catalogue's lock message, with its path in brackets, ends both expected boxes.
    const QString locked = QStringLiteral("database is locked (") + CatalogueDbPath + QStringLiteral(")");
    // A read lock lets the row updates pass but fails the commit of the CHECKSELECTION
    // transaction. A write lock fails the first update.
    const struct {
        HeldLock::Kind kind;
        QString box;
    } cases[] = {
        {HeldLock::Read, QStringLiteral("Cannot end transaction CHECKSELECTION '") + CatalogueDbPath + "'\r\n" + locked},
        {HeldLock::Write, QStringLiteral("Cannot set data\r\n") + locked},
    };
    // The window is shown and made active so the Ctrl+A key click reaches its shortcut.
    w->show();
    QApplication::setActiveWindow(w.get());
    // The busy wait is shortened so the other connection's 18-second hold outlasts it.
    ShortBusyTimeout shortWait;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind == HeldLock::Read ? "read" : "write");
        // Records are cleared so each case's box count starts from zero.
        ui.clearRecords();
        auto other = std::make_unique<HeldLock>(CatalogueDbPath, c.kind, std::chrono::seconds(18));
        ASSERT_TRUE(other->taken());
        QString whileShown = QStringLiteral("no box");
        // The probe runs just before the box is shown: it releases the other lock, then reads and
        // writes through other connections. The expected " | " needs both of them to return empty
        // text.
        const BeforeMessageBox probe([&] {
            other.reset(); // the other workstation is done while the box waits
            whileShown = ReadFromAnotherConnection(CatalogueDbPath) + " | " + WriteFromAnotherConnection(CatalogueDbPath);
        });
        ui.answerBox(MsgResult::Ok);
        // Focus on a thumbnail gives the key click a widget inside the window.
        w->ImageThumb[0]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, c.box);
        EXPECT_EQ(whileShown, QStringLiteral(" | "));
        EXPECT_TRUE(markedFiles().isEmpty());
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_TRUE(iconUnmarked(slot)) << slot;
    }
    // The catalogue free again, the same keys mark the whole result.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(markedFiles().size(), 3);
}

TEST_F(MarksFixture, markingAnEmptyResultWarnsAndWritesNothing)
{
    showResults(0);
    // This catalogue row sits outside the empty result; if either command wrote to the catalogue,
    // it would show in markedFiles().
    addImages({Row{}});
    // Two answers, one for the warning of each command.
    ui.answerBox(MsgResult::Ok).answerBox(MsgResult::Ok);
    w->mnuSelectResult_Click();
    w->mnuUnselectResult_Click();
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("There is no image in the result."));
    EXPECT_TRUE(markedFiles().isEmpty());
}

TEST_F(MarksFixture, aCatalogueThatCannotBeOpenedChangesNothing)
{
    showResults(3);
    // Pointing the catalogue at a file that does not exist makes opening it fail before anything
    // is written.
    CatalogueDbPath = folder.file(QStringLiteral("gone.db"));
    ui.answerBox(MsgResult::Ok);
    w->mnuSelectResult_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot open '") + CatalogueDbPath + QStringLiteral("'\r\n")));
    EXPECT_EQ(CurrentSearch().results.ResultCheckMarks, QStringList(3, QString()));
    EXPECT_TRUE(iconUnmarked(0));
    // The wait cursor is not left on after the failure.
    EXPECT_FALSE(ui.waitCursor());
}

TEST_F(MarksFixture, removingEveryMarkAsksFirstAndClearsTheWholeCatalogue)
{
    showResults(3);
    // A marked row outside the result shows that removal reaches the whole catalogue, not just the
    // result.
    addImages({Row{{QStringLiteral("File"), QStringLiteral("outside.jpg")}, {QStringLiteral("CheckMark"), PinnedMark}}});
    w->picCheckImage_Click(0);
    ASSERT_TRUE(w->mnuRemoveSelection->isEnabled());

    // Answering No to the question keeps both marks.
    ui.answerBox(MsgResult::No);
    emit w->lblCheckMark[0]->clicked();
    EXPECT_EQ(markedFiles(), (QStringList{QStringLiteral("e1.jpg"), QStringLiteral("outside.jpg")}));
    EXPECT_EQ(ui.boxes().at(0).icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes().at(0).buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes().at(0).text, QStringLiteral("Remove all selection marks"));

    // Yes clears every mark. The icon, tooltip, result entry, menu count and legend link all go
    // back to their unmarked form.
    ui.answerBox(MsgResult::Yes);
    w->mnuRemoveSelection->trigger();
    EXPECT_TRUE(markedFiles().isEmpty());
    EXPECT_TRUE(iconUnmarked(0));
    EXPECT_EQ(w->picCheckImage[0]->toolTip(), QString());
    EXPECT_EQ(CurrentSearch().results.ResultCheckMarks[0], QString());
    EXPECT_EQ(w->mnuDisplaySelected->text(), QStringLiteral("Display selected images [0]"));
    EXPECT_FALSE(w->lblCheckMark[0]->font().underline());

    // Plain labels now: their clicks ask nothing and search nothing (an unexpected box fails).
    const ResultSet before = CurrentSearch().results;
    emit w->lblCheckMark[0]->clicked();
    emit w->lblCheckMark[1]->clicked();
    EXPECT_EQ(CurrentSearch().results.ResultFiles, before.ResultFiles);
}

TEST_F(MarksFixture, displayingTheMarkedImagesEmptiesTheSearchBoxAndKeepsTheRevisionFilter)
{
    // a, c and d are marked and b is not; c also has a revision date.
    addImages({Row{{QStringLiteral("File"), QStringLiteral("a.jpg")}, {QStringLiteral("CheckMark"), PinnedMark}},
               Row{{QStringLiteral("File"), QStringLiteral("b.jpg")}},
               Row{{QStringLiteral("File"), QStringLiteral("c.jpg")},
                   {QStringLiteral("CheckMark"), PinnedMark},
                   {QStringLiteral("LastRevisionDate"), QStringLiteral("2011-12-01")}},
               Row{{QStringLiteral("File"), QStringLiteral("d.jpg")}, {QStringLiteral("CheckMark"), PinnedMark}}});
    w->lstTxtSearch->setEditText(QStringLiteral("harbour"));

    ModifiedFilter = 1;        // never revised only
    // The command empties the search box and searches the marked rows under the revision filter,
    // which drops c.
    w->mnuDisplaySelected_Click();
    EXPECT_EQ(w->lstTxtSearch->currentText(), QString());
    QStringList files = CurrentSearch().results.ResultFiles;
    // Sorted before comparing, since the order of the results is not what is checked.
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("d.jpg")}));
    EXPECT_FALSE(CurrentSearch().showCheckedOnly);
}

TEST_F(MarksFixture, markCommandsWaitForALongOperation)
{
    showResults(3);
    const std::function<void()> commands[] = {
        [&] { w->picCheckImage_Click(0); },      [&] { w->mnuSelectResult_Click(); },
        [&] { w->mnuUnselectResult_Click(); },   [&] { w->mnuRemoveSelection_Click(); },
        [&] { w->mnuDisplaySelected_Click(); },
    };
    // While the guard lives, a long operation is under way. Each of the five commands only beeps,
    // so there are five beeps, no marks, and the result keeps its three entries.
    BusyGuard busy;
    for (const auto& command : commands)
        command();
    EXPECT_EQ(ui.beeps(), 5);
    EXPECT_TRUE(markedFiles().isEmpty());
    EXPECT_EQ(CurrentSearch().results.ResultCount, 3);
}
