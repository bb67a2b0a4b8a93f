// The duplicate search of the Tools menu: which rows form groups in each mode, what the result
// entries carry, and what the window shows afterwards (title, count, paging, result commands),
// also when the catalogue cannot be opened.
#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"
#include "platform/Clock.h"
#include "search/DuplicateSearch.h"
#include "support/QtPrinters.h"
#include "tools/frmStatistics.h"
#include "widgets/ClickLabel.h"

namespace {

// The values are passed as the int index of mnuSearchDuplicatesSame_Click. The cases below show
// what each compares: Name compares file names, Size compares the file size and the pixel sizes,
// and Iptc compares the IIM columns but no XMP column.
enum Mode { Name = 0, Size = 1, Iptc = 2 };

// Every test gets a fresh ResultsFixture window and catalogue, plus a pinned clock whose locale a
// test may change.
class DuplicateSearchTest : public ResultsFixture {
protected:
    // The clock is installed before any search runs, so the case folding that the Turkish check
    // relies on follows clock.setLocale.
    DuplicateSearchTest() { Clock::install(&clock); }
    // "folder/file" of every entry of the result, in order.
    QStringList found() const
    {
        // Only the first ResultCount entries are read, so any stale list items past the count are
        // left out.
        const ResultSet& rs = CurrentSearch().results;
        QStringList entries;
        // Folders end with "/", so "/x/" and "a.jpg" join to "/x/a.jpg", the form the expectations
        // use.
        for (int i = 0; i < rs.ResultCount; ++i)
            entries << rs.ResultFolders[i] + rs.ResultFiles[i];
        return entries;
    }
    void clearCatalogue()
    {
        QString error;
        // A separate connection to the window's catalogue; ASSERT in this void helper ends only
        // the helper, not the test.
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
        SqlResult r;
        // Every case starts from an empty Images table, so rows of an earlier case cannot join its
        // groups.
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("delete from Images;"), r), 0);
    }
    static Row At(const QString& folder, const QString& file, const Row& more = {})
    {
        // Folder and File are set after copying the extra values, so they win over any Folder or
        // File given in more.
        Row row = more;
        row[QStringLiteral("Folder")] = folder;
        row[QStringLiteral("File")] = file;
        return row;
    }
    PinnedClock clock;
};

} // namespace

TEST_F(DuplicateSearchTest, groupsRowsThatEqualTheHeadOfTheirGroup)
{
    // These rows are shared by several cases; paris gives two IIM columns, so equality must hold
    // on both.
    const Row size100{{"FileSize", "100"}};
    const Row paris{{"City", "Paris"}, {"Caption", "x"}};
    struct Case {
        const char* what;
        Mode mode;
        QList<Row> rows;
        QStringList expected;
    };
    // Rows are inserted in the order listed, and expected is the result order. In the first case
    // the three a.jpg rows come out as /x/, /y/, /z/ whatever their insertion order, and b.jpg,
    // having no twin, is left out.
    const QList<Case> cases = {
        {"same name in three folders, in folder order", Name,
         {At("/z/", "a.jpg"), At("/x/", "a.jpg"), At("/q/", "b.jpg"), At("/y/", "a.jpg")},
         {"/x/a.jpg", "/y/a.jpg", "/z/a.jpg"}},
        {"the group is the last rows of the table", Name,
         {At("/x/", "0.jpg"), At("/z/", "a.jpg"), At("/x/", "a.jpg"), At("/y/", "a.jpg")},
         {"/x/a.jpg", "/y/a.jpg", "/z/a.jpg"}},
        {"letter case alone differs, adjacent in binary order", Name, {At("/x/", "A.JPG"), At("/y/", "a.jpg")},
         {"/x/A.JPG", "/y/a.jpg"}},
        {"a name between them in binary order splits them", Name,
         {At("/x/", "A.JPG"), At("/y/", "a.jpg"), At("/z/", "B.jpg")}, {}},
        {"accented letters compare without case", Name, {At("/x/", "été.jpg"), At("/y/", "ÉTÉ.jpg")},
         {"/y/ÉTÉ.jpg", "/x/été.jpg"}},
        {"same size with empty pixel sizes", Size, {At("/x/", "a.jpg", size100), At("/y/", "b.jpg", size100)},
         {"/x/a.jpg", "/y/b.jpg"}},
        {"a pixel size differs", Size,
         {At("/x/", "a.jpg", size100), At("/y/", "b.jpg", {{"FileSize", "100"}, {"Width", "10"}})}, {}},
        {"all IIM values empty never group", Iptc, {At("/x/", "a.jpg"), At("/y/", "b.jpg"), At("/z/", "c.jpg")},
         {}},
        {"a trailing space makes values differ", Iptc,
         {At("/x/", "a.jpg", paris), At("/y/", "b.jpg", {{"City", "Paris "}, {"Caption", "x"}})}, {}},
        {"letter case alone does not", Iptc,
         {At("/x/", "a.jpg", paris), At("/y/", "b.jpg", {{"City", "PARIS"}, {"Caption", "X"}})},
         {"/y/b.jpg", "/x/a.jpg"}},
        {"XMP columns take no part", Iptc,
         {At("/x/", "a.jpg", {{"City", "Paris"}, {"XMPCopyrightStatus", "1"}, {"XMPUsageTerms", "Lyon"}}),
          At("/y/", "b.jpg", {{"City", "Paris"}, {"XMPCopyrightStatus", "2"}})},
         {"/x/a.jpg", "/y/b.jpg"}},
        {"three equal rows, head first, unequal neighbours left out", Iptc,
         {At("/x/", "c.jpg", paris), At("/x/", "a.jpg", paris), At("/x/", "b.jpg", paris),
          At("/x/", "d.jpg", {{"City", "Rome"}})},
         {"/x/a.jpg", "/x/b.jpg", "/x/c.jpg"}},
    };
    // Each case clears the catalogue and reruns the search, so found() reflects only that case's
    // rows.
    for (const Case& c : cases) {
        clearCatalogue();
        addImages(c.rows);
        // The Mode value converts to the int index the menu handler takes.
        w->mnuSearchDuplicatesSame_Click(c.mode);
        EXPECT_EQ(found(), c.expected) << c.what;
    }

    // Letter case is folded as the user's language folds it: in Turkish "i" is not "I".
    clearCatalogue();
    // I.jpg and i.jpg differ only in case, so they group under the default locale.
    addImages({At("/x/", "I.jpg"), At("/y/", "i.jpg")});
    w->mnuSearchDuplicatesSame_Click(Name);
    EXPECT_EQ(found().size(), 2);
    // In Turkish the lower case of "I" is the dotless "ı", so the same two names no longer fold
    // together and the group disappears.
    clock.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    w->mnuSearchDuplicatesSame_Click(Name);
    EXPECT_EQ(found().size(), 0);
    // None of the searches above, including those that find nothing, shows a message box.
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(DuplicateSearchTest, entriesCarryTheirMarksAndTooltips)
{
    // With headline tooltips on, a tooltip is the headline, a blank line and the caption, as in
    // "H\r\n\r\nC". Keywords take no part, so the second row's tooltip is empty.
    DisplayTooltipsHeadline = true;
    addImages({At("/x/", "a.jpg", {{"CheckMark", "12/24/2011 10:00:00"}, {"Headline", "H"}, {"Caption", "C"},
                                   {"Keywords", "K"}}),
               At("/y/", "a.jpg", {{"Keywords", "K"}})});
    w->mnuSearchDuplicatesSame_Click(Name);
    const ResultSet& rs = CurrentSearch().results;
    // Marks are carried as stored text, and an unmarked row gives an empty string.
    EXPECT_EQ(rs.ResultCheckMarks, QStringList({"12/24/2011 10:00:00", ""}));
    EXPECT_EQ(rs.ResultTooltips, QStringList({"H\r\n\r\nC", ""}));
    // The first page's first slot shows the first entry's file name.
    EXPECT_EQ(page->SlotFile(0), QStringLiteral("a.jpg"));
}

TEST_F(DuplicateSearchTest, windowShowsTheTitleCountAndPaging)
{
    // The result commands are wired first so the search is allowed to enable them, and their
    // enabled state can then be checked.
    const auto wireResultCommands = [this] {
        for (QObject* item : std::initializer_list<QObject*>{w->mnuStatistics, static_cast<QObject*>(w->cmdStatistics),
                                                             w->mnuApplyTemplate, w->mnuCopyImages, w->mnuSlideshow})
            frmMarbotane::WireCommand(item);
    };
    wireResultCommands();
    QList<Row> rows;
    // Ten rows share one name across ten folders and form one group of ten.
    for (int i = 0; i < 10; ++i)
        rows << At(QStringLiteral("/f%1/").arg(i), "same.jpg");
    addImages(rows);

    w->mnuSearchDuplicatesSame_Click(Name);
    EXPECT_EQ(w->rtfOptions->toPlainText(), QStringLiteral("Search duplicate images\nsame filenames"));
    // Ten entries fit on one page, so the forward button stays disabled; the eleventh entry added
    // below makes two pages, so a page holds ten.
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("10"));
    EXPECT_EQ(CurrentSearch().results.PageCount, 1);
    EXPECT_FALSE(w->cmdForward->isEnabled());
    EXPECT_TRUE(w->mnuSlideshow->isEnabled());
    EXPECT_TRUE(w->lblFound->isVisibleTo(w.get()));
    EXPECT_FALSE(w->lblSearching->isVisibleTo(w.get()));

    addImages({At("/g/", "same.jpg")});
    // The flag is set only for the second search; with it set and eleven entries, statistics, copy
    // and slideshow stay disabled while apply-template is enabled.
    StatisticsOpen = true;
    w->mnuSearchDuplicatesSame_Click(Name);
    StatisticsOpen = false;
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("11"));
    EXPECT_EQ(CurrentSearch().results.PageCount, 2);
    EXPECT_TRUE(w->cmdForward->isEnabled());
    EXPECT_TRUE(w->mnuApplyTemplate->isEnabled());
    for (QAction* item : {w->mnuStatistics, w->mnuCopyImages, w->mnuSlideshow})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_FALSE(w->cmdStatistics->isEnabled());
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(DuplicateSearchTest, aCatalogueThatCannotBeOpenedLeavesAnEmptyResult)
{
    // The commands are wired so that their disabled state after the failed search means something.
    for (QObject* item : std::initializer_list<QObject*>{w->mnuStatistics, w->mnuApplyTemplate, w->mnuCopyImages,
                                                         w->mnuSlideshow})
        frmMarbotane::WireCommand(item);
    addImages({At("/x/", "a.jpg"), At("/y/", "a.jpg")});
    w->mnuSearchDuplicatesSame_Click(Name);
    // A first good search leaves two entries, so the failure must be seen to empty them.
    ASSERT_EQ(CurrentSearch().results.ResultCount, 2);

    // A missing file and an empty path are both tried, and each must fail the same way.
    for (const QString& path : {folder.file(QStringLiteral("missing.db")), QString()}) {
        ui.answerBox(MsgResult::Ok);
        // The path is changed directly, without going through the catalogue window.
        CatalogueDbPath = path;
        w->mnuSearchDuplicatesSame_Click(Size);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes().last().icon, MsgIcon::Error);
        // Only the start of the text is checked: the failing path between quotes, then a line
        // break; the reason after it is not compared.
        EXPECT_TRUE(ui.boxes().last().text.startsWith(QStringLiteral("Cannot open '") + path + QStringLiteral("'\r\n")));
        EXPECT_EQ(ui.boxes().last().title, QStringLiteral("Marbotane - 2.1.8"));
        EXPECT_EQ(CurrentSearch().results.ResultCount, 0);
        EXPECT_FALSE(page->SlotHoldsImage(0));
        EXPECT_EQ(w->lblFound->text(), QStringLiteral("0"));
        for (QAction* item : {w->mnuStatistics, w->mnuApplyTemplate, w->mnuCopyImages, w->mnuSlideshow})
            EXPECT_FALSE(item->isEnabled());
        EXPECT_FALSE(w->lblSearching->isVisibleTo(w.get()));
        EXPECT_TRUE(w->lblFound->isVisibleTo(w.get()));
        // Opening must not create the missing catalogue as a side effect.
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("missing.db"))));
        // Records are cleared so that each pass counts its own single box.
        ui.clearRecords();
    }
}

TEST_F(DuplicateSearchTest, aFailingStatementShowsItsBoxAndNoResult)
{
    QString error;
    DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
    SqlResult r;
    // The new Images table has only Folder and File, so the duplicate statement fails on its
    // missing columns.
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("drop table Images; create table Images (Folder, File);"), r), 0);
    // The test's connection is closed before the window opens the catalogue itself.
    db.reset();
    ui.answerBox(MsgResult::Ok);
    w->mnuSearchDuplicatesSame_Click(Iptc);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot get data\r\n")));
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("0"));
}

TEST_F(DuplicateSearchTest, aRunningOperationKeepsTheSearchOut)
{
    addImages({At("/x/", "a.jpg"), At("/y/", "a.jpg")});
    w->rtfOptions->setPlainText(QStringLiteral("options"));
    {
        // While the guard lives, the search is refused with one beep and does nothing: no result,
        // and the options text is untouched.
        BusyGuard busy;
        w->mnuSearchDuplicatesSame_Click(Name);
    }
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(CurrentSearch().results.ResultCount, 0);
    EXPECT_EQ(w->rtfOptions->toPlainText(), QStringLiteral("options"));
}
