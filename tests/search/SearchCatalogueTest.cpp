// The search run on a real catalogue file: what it finds, what it shows, the boxes it raises.
#include "RecordingSearchView.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "search/SearchCatalogue.h"
#include "search/SelectionCount.h"
#include "support/HeldLock.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Row = QMap<QString, QString>;

// Fixture for one search over a catalogue file, Images.db, created fresh in the fixture's folder
// for each test. The ScriptedUi records every message box the search raises, and the
// RecordingSearchView records what the window is told to show.
class SearchRun : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The scripted UI is installed first so that any box raised while the catalogue is being
        // set up is also recorded.
        UiServices::install(&ui);
        // These texts are fixed here so that the tests can compare whole box texts and captions,
        // for example "Unknown catalogue\r\n<path>\r\n\r\nChoose another".
        LanguageTexts::setText("Messages/UnknownDatabase", "Unknown catalogue");
        LanguageTexts::setText("Messages/ChangeDatabase", "Choose another");
        LanguageTexts::setText("Messages/SelectFieldName", "Choose a field");
        LanguageTexts::setText("Interface/ClickCheckbox", "Click a box");
        session.catalogueDbPath = folder.file("Images.db");
        SqlResult r;
        DbHandle db = SQLITE_OpenDB(session.catalogueDbPath, r.DbErrorText, DbOpenMode::Create);
        ASSERT_TRUE(db);
        // The columns are listed without types and every value is inserted quoted, so each field
        // is stored as text. This is why a numeric sort needs the cast that sortsSizesAsNumbers
        // checks.
        exec(db.get(), "create table Images (" + ImagesColumnNames().join(',') + ");");
        // The Translations table starts empty; looksUpTheAlternativeTerm fills it with word1/word2
        // pairs.
        exec(db.get(), "create table Translations (word1, word2);");
    }
    // Uninstalling the UI stops UiServices from keeping a pointer to this fixture's ui member
    // after the fixture is destroyed.
    void TearDown() override { UiServices::install(nullptr); }

    void exec(sqlite3* db, const QString& sql)
    {
        // ASSERT_EQ inside a void helper only leaves this helper and not the calling test. The
        // streamed DbErrorText shows which statement failed and why.
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db, sql, r), 0) << r.DbErrorText.toStdString();
    }
    void sql(const QString& statement)
    {
        // Each call opens its own connection on the catalogue file, so tests can change rows
        // between searches the way another writer would.
        QString error;
        DbHandle db = SQLITE_OpenDB(session.catalogueDbPath, error);
        ASSERT_TRUE(db) << error.toStdString();
        exec(db.get(), statement);
    }
    void addImages(const QList<Row>& rows)
    {
        // Every row gets one value per column, in ImagesColumnNames order, and a column the row
        // does not name gets an empty string. All the inserts are sent as one batch through sql().
        QStringList inserts;
        int n = 0;
        for (const Row& row : rows) {
            QStringList values;
            for (const QString& column : ImagesColumnNames()) {
                QString v = row.value(column);
                if (column == "File" && v.isEmpty())
                    v = QString("image%1.jpg").arg(++n, 3, 10, QChar('0'));
                if (column == "Folder" && v.isEmpty())
                    v = "/photos/";
                values << SqlQuoted(v);
            }
            inserts << "insert into Images values (" + values.join(',') + ");";
        }
        sql(inserts.join(' '));
    }
    SearchSession& run(const QString& text, bool wholeWord = false,
                       SearchOperator op = SearchOperator::ExactExpression)
    {
        // The search reads its text, whole-word flag and operator from the view, as it would from
        // the window. run() sets them there and passes this same session, so the results and
        // SqlText can be read afterwards.
        view.boxText = text;
        view.wholeWord = wholeWord;
        view.op = op;
        SearchCatalogue(view, session);
        return session;
    }
    // The files of the result, sorted, or in result order.
    QStringList files(bool sorted = true) const
    {
        // Sorting by default lets cases compare sets of files whatever the statement's order;
        // tests that check the sort index pass false.
        QStringList f = session.results.ResultFiles;
        if (sorted)
            f.sort();
        return f;
    }

    ScriptedUi ui;
    RecordingSearchView view;
    // The session is shared across the runs of one test, so each run replaces the previous
    // results, and options set on it stay in force until changed.
    SearchSession session;
};

SearchOptions CaptionOnly()
{
    SearchOptions o;
    // With the all-fields, folder and file searches turned off and only the caption turned on, a
    // search looks at the Caption column alone.
    o.searchAllIPTC = o.searchFolderNames = o.searchFileNames = false;
    o.searchCaption = true;
    return o;
}

} // namespace

// With the default options, whole words match only between the separators of the statement's glob
// set. So h.jpg is found through its folder, while "Jean-Paris" and "Paris\r\nat night" are not
// found for "paris", because neither '-' nor '\r' is a separator.
TEST_F(SearchRun, findsWholeWordsAndLettersOfAnyCase)
{
    addImages({
        {{"File", "a.jpg"}, {"Caption", "Sunset over Paris"}},
        {{"File", "b.jpg"}, {"Headline", "Paris, France"}},
        {{"File", "c.jpg"}, {"Keywords", "paris; france"}},
        {{"File", "d.jpg"}, {"Caption", "Parisian cafe"}},
        {{"File", "e.jpg"}, {"Byline", "Jean-Paris"}},
        {{"File", "f.jpg"}, {"City", "ÉGLISE SAINT-PIERRE"}},
        {{"File", "g.jpg"}, {"Caption", "L'eau claire"}},
        {{"Folder", "/news/Paris/"}, {"File", "h.jpg"}},
        {{"File", "i.jpg"}, {"Caption", "Paris\r\nat night"}},
    });
    // The "pari*" case also finds d.jpg and i.jpg: the star inside the whole-word glob lets "pari"
    // be followed by any letters up to a separator. "p_ris," finds only b.jpg, because '_' matches
    // any one letter and the comma must follow.
    const struct {
        QString text;
        bool wholeWord;
        SearchOperator op;
        QStringList expected;
    } cases[] = {
        {"paris", true, SearchOperator::ExactExpression, {"a.jpg", "b.jpg", "c.jpg", "h.jpg"}},
        {"france", true, SearchOperator::ExactExpression, {"b.jpg", "c.jpg"}},
        {"église", true, SearchOperator::ExactExpression, {"f.jpg"}},
        {"ÉGLISE", false, SearchOperator::ExactExpression, {"f.jpg"}},
        {"église saint", false, SearchOperator::ExactExpression, {"f.jpg"}},
        {"l'eau", true, SearchOperator::ExactExpression, {"g.jpg"}},
        {"pari*", true, SearchOperator::ExactExpression, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "h.jpg", "i.jpg"}},
        {"PARIS", false, SearchOperator::ExactExpression,
         {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "h.jpg", "i.jpg"}},
        {"sunset paris", false, SearchOperator::AllWords, {"a.jpg"}},
        {"sunset eau", false, SearchOperator::AnyWord, {"a.jpg", "g.jpg"}},
        {"p_ris,", false, SearchOperator::ExactExpression, {"b.jpg"}},
    };
    for (const auto& c : cases) {
        run(c.text, c.wholeWord, c.op);
        EXPECT_EQ(files(), c.expected) << c.text.toStdString() << " " << session.SqlText.toStdString();
        // None of these searches may raise a box; an empty box list is checked after each case.
        EXPECT_TRUE(ui.boxes().isEmpty());
    }
}

TEST_F(SearchRun, fillsTheResultSetAndTheWindow)
{
    QList<Row> rows;
    // Eleven rows with the same texts, only the first one marked. With ten results per page, 11
    // results give 2 pages.
    for (int i = 0; i < 11; ++i)
        rows << Row{{"Headline", "H"}, {"Caption", "C"}, {"Keywords", "K"}, {"CheckMark", i == 0 ? "2024-01-02" : ""}};
    addImages(rows);
    session.options.tooltipsHeadline = session.options.tooltipsKeywords = true;
    // PageFirstIndex is set to 31 beforehand so that the check below shows a new search brings it
    // back to 1.
    session.results.PageFirstIndex = 31;
    view.history = {"old"};

    run("");
    const ResultSet& rs = session.results;
    EXPECT_EQ(rs.ResultCount, 11);
    EXPECT_EQ(rs.PageCount, 2);
    EXPECT_EQ(rs.PageFirstIndex, 1);
    EXPECT_EQ(rs.ResultFolders.value(0), "/photos/");
    EXPECT_EQ(rs.ResultFiles.value(0), "image001.jpg");
    EXPECT_EQ(rs.ResultCheckMarks.value(0), "2024-01-02");
    // Headline and keywords are chosen here, and caption also appears in the result, so the
    // eleventh tooltip joins all three parts with an empty line between them.
    EXPECT_EQ(rs.tooltip(11), "H\r\n\r\nC\r\n\r\nK");
    EXPECT_EQ(view.history, QStringList{"old"}); // an empty search leaves the history alone
    EXPECT_EQ(view.foundCaption, "11");
    EXPECT_EQ(view.checkMarkFrameCaption, "Click a box");
    EXPECT_EQ(view.imagesFrameCaption, "");
    EXPECT_TRUE(view.foundVisible);
    EXPECT_FALSE(view.searchingVisible);
    EXPECT_TRUE(view.resultToolsEnabled);
    EXPECT_TRUE(view.pagingEnabled);
    EXPECT_FALSE(view.busy);
    EXPECT_EQ(view.calls.last(), "focus");
    // The status labels are drawn before the statement runs, the page after it.
    EXPECT_LT(view.calls.indexOf("redraw"), view.calls.indexOf("tools=0"));
    EXPECT_LT(view.calls.indexOf("clearGrid"), view.calls.indexOf("showPage"));

    // Ten results fit on one page.
    sql("delete from Images where CheckMark = '2024-01-02';");
    run("");
    EXPECT_EQ(session.results.PageCount, 1);
    EXPECT_FALSE(view.pagingEnabled);

    // No result: tools stay disabled and the frames have no caption.
    session.showCheckedOnly = true;
    run("");
    EXPECT_EQ(session.results.ResultCount, 0);
    EXPECT_EQ(session.results.PageCount, 0);
    EXPECT_EQ(view.foundCaption, "0");
    EXPECT_EQ(view.checkMarkFrameCaption, "");
    EXPECT_FALSE(view.resultToolsEnabled);
}

TEST_F(SearchRun, sortsSizesAsNumbers)
{
    // "-" and "" both cast to integer 0, so these two rows come first in ascending order. Their
    // order between themselves is not checked, hence mid(2). Compared as text, "1000" would sort
    // before "900"; cast as integers, small (900) sorts before big (1000).
    addImages({{{"File", "big.jpg"}, {"FileSize", "1000"}},
               {{"File", "small.jpg"}, {"FileSize", "900"}},
               {{"File", "unknown.jpg"}, {"FileSize", "-"}},
               {{"File", "empty.jpg"}, {"FileSize", ""}}});
    // Sort index 1 orders by cast(FileSize as integer), as the statement tests show.
    session.options.indexSortedBy = 1;
    run("");
    EXPECT_EQ(files(false).mid(2), QStringList({"small.jpg", "big.jpg"}));
    // In descending order big comes first, then small, and the two rows that cast to zero come
    // last.
    session.options.sortedByOrder = true;
    run("");
    EXPECT_EQ(files(false).mid(0, 2), QStringList({"big.jpg", "small.jpg"}));
}

TEST_F(SearchRun, looksUpTheAlternativeTerm)
{
    // The doubled quote stores l'eau, so "water" can lead back to a text that contains a quote.
    sql("insert into Translations values ('cat', 'chat'); insert into Translations values ('l''eau', 'water');");
    addImages({{{"File", "cat.jpg"}, {"Caption", "a cat"}},
               {{"File", "chat.jpg"}, {"Caption", "un chat"}},
               {{"File", "eglise.jpg"}, {"Caption", "eglise"}},
               {{"File", "paris.jpg"}, {"Caption", "Paris, France"}}});
    session.translationsLoaded = true;
    const struct {
        QString text;
        bool translation;
        int direction;
        bool accents;
        bool wholeWord;
        QString altTerm; // shown beside the search box
        // The direction picks the lookup: with 0, either word of a pair gives the other; with 1,
        // only word1 gives word2; with 2, only word2 gives word1. So "chat" under direction 1 has
        // no alternative term and finds chat.jpg alone.
        QStringList expected;
    } cases[] = {
        {"chat", true, 0, false, false, "cat", {"cat.jpg", "chat.jpg"}},
        {"CAT", true, 0, false, false, "chat", {"cat.jpg", "chat.jpg"}}, // like ignores case
        {"cat", true, 1, false, false, "chat", {"cat.jpg", "chat.jpg"}},
        {"chat", true, 2, false, false, "cat", {"cat.jpg", "chat.jpg"}},
        {"chat", true, 1, false, false, "", {"chat.jpg"}},
        {"water", true, 0, false, false, "l'eau", {}},
        {"église", false, 0, true, false, "eglise", {"eglise.jpg"}},
        {"eglise", false, 0, true, false, "", {"eglise.jpg"}},
        {"paris ", false, 0, true, true, "paris", {"paris.jpg"}}, // the trimmed term finds it
        {"chat", false, 0, false, false, "", {"chat.jpg"}},
    };
    for (const auto& c : cases) {
        // The options are rebuilt from CaptionOnly for each case, so translation and accent flags
        // from one case do not carry over to the next.
        SearchOptions o = CaptionOnly();
        o.useTranslation = c.translation;
        o.translationDirection = c.direction;
        o.searchWithoutAccents = c.accents;
        session.options = o;
        run(c.text, c.wholeWord);
        EXPECT_EQ(view.altTerm, c.altTerm) << c.text.toStdString();
        EXPECT_EQ(view.altTermVisible, !c.altTerm.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(files(), c.expected) << c.text.toStdString() << " " << session.SqlText.toStdString();
    }
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(SearchRun, keepsTheSearchHistory)
{
    addImages({{{"Caption", "x"}}});
    // History entries are compared by exact text, so "paris" is added at the front even though
    // "Paris" is already listed.
    view.history = {"a", "Paris", "b"};
    run("paris");
    EXPECT_EQ(view.history, QStringList({"paris", "a", "Paris", "b"}));
    // "b" is already in the history, so it moves from the end to the front and the list keeps its
    // four entries.
    run("b");
    EXPECT_EQ(view.history, QStringList({"b", "paris", "a", "Paris"}));
    EXPECT_EQ(view.boxText, "b");
    EXPECT_EQ(session.SearchText, "b");
}

TEST(SearchHistory, holdsTenEntriesNewestFirst)
{
    // The history holds at most ten entries, newest first. A new text drops the tenth entry. A
    // text already listed moves to the front without dropping anything, for example "7" goes first
    // and "10" stays. A longer list is cut to ten, empty text leaves the list unchanged, and a
    // single space counts as text.
    const QStringList ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const struct {
        QStringList history;
        QString text;
        QStringList expected;
    } cases[] = {
        {ten, "new", {"new", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {ten, "7", {"7", "1", "2", "3", "4", "5", "6", "8", "9", "10"}},
        {ten + QStringList{"11", "12"}, "new", {"new", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {{"Paris"}, "paris", {"paris", "Paris"}},
        {{"a", "b"}, "", {"a", "b"}},
        {{}, " ", {" "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatedSearchHistory(c.history, c.text), c.expected) << c.text.toStdString();
}

// Only parts that are both chosen and non-empty are joined, with "\r\n\r\n" between them. With no
// such part the tooltip is empty.
TEST(ResultTooltip, joinsTheChosenNonEmptyPartsWithAnEmptyLine)
{
    const struct {
        bool headline, caption, keywords;
        QString h, c, k;
        QString expected;
    } cases[] = {
        {true, true, true, "H", "C", "K", "H\r\n\r\nC\r\n\r\nK"},
        {false, true, false, "H", "C", "K", "C"},
        {true, true, true, "", "C", "K", "C\r\n\r\nK"},
        {true, false, true, "H", "C", "", "H"},
        {true, true, true, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SearchOptions o;
        o.tooltipsHeadline = c.headline;
        o.tooltipsCaption = c.caption;
        o.tooltipsKeywords = c.keywords;
        EXPECT_EQ(ResultTooltip(c.h, c.c, c.k, o), c.expected);
    }
    // The page count rounds up in pages of ten: 0 gives 0, 10 gives 1, 11 gives 2, and 100000
    // gives 10000.
    for (auto [count, pages] : {std::pair{0, 0}, {1, 1}, {10, 1}, {11, 2}, {100000, 10000}})
        EXPECT_EQ(PageCountFor(count), pages) << count;
}

TEST_F(SearchRun, missingCatalogueLeavesThePreviousResult)
{
    addImages({{{"Caption", "x"}}});
    run("");
    ASSERT_EQ(session.results.ResultCount, 1);
    // The path is kept before the run because the search clears session.catalogueDbPath once it
    // finds the file is gone.
    const QString path = session.catalogueDbPath;
    QFile::remove(path);
    view.calls.clear();
    view.history = {"a"};

    // The answer is scripted before the run, because the search raises a box and waits for it.
    ui.answerBox(MsgResult::Ok);
    run("paris");
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    // The error box names the missing file between the two texts. The search then forgets the
    // path, leaves the previous result in place, makes no call on the view, and does not add
    // "paris" to the history.
    EXPECT_EQ(ui.boxes()[0].text, "Unknown catalogue\r\n" + path + "\r\n\r\nChoose another");
    EXPECT_EQ(session.catalogueDbPath, "");
    EXPECT_EQ(session.results.ResultCount, 1);
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_EQ(view.history, QStringList{"a"});

    ui.answerBox(MsgResult::Ok);
    run("paris");
    // With the path already forgotten, the next run's box has no path line: "Unknown
    // catalogue\r\nChoose another".
    EXPECT_EQ(ui.boxes().value(1).text, "Unknown catalogue\r\nChoose another");
}

TEST_F(SearchRun, reportsWhatCannotRunAndEndsIdle)
{
    addImages({{{"Caption", "x"}}});
    SearchOptions noField;
    // This turns on the one-field search and leaves indexIPTCField at its default, which the
    // expected box treats as no field chosen.
    noField.searchField = true;
    SearchOptions noColumns = CaptionOnly();
    // Turning the caption off as well leaves no column to search. The statement keeps empty
    // brackets, as SearchStatementTest shows, and running it raises the "Cannot get data" error
    // box.
    noColumns.searchCaption = false;
    SearchOptions allFields;
    // A thousand copies of "w" joined by spaces, searched with AllWords over all fields, give the
    // "Too many words" box instead of a statement.
    const QString manyWords = QStringList(QList<QString>(1000, "w")).join(' ');
    const struct {
        QString text;
        SearchOptions options;
        SearchOperator op;
        MsgIcon icon;
        QString boxStart;
    } cases[] = {
        {"paris", noField, SearchOperator::ExactExpression, MsgIcon::Information, "Choose a field"},
        {"paris", noColumns, SearchOperator::ExactExpression, MsgIcon::Error, "Cannot get data\r\n"},
        {manyWords, allFields, SearchOperator::AllWords, MsgIcon::Information, "Too many words to search at once"},
    };
    for (const auto& c : cases) {
        // The box list is cleared before each case, so a size of one counts only that case's box.
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok);
        session.options = c.options;
        run(c.text, false, c.op);
        ASSERT_EQ(ui.boxes().size(), 1) << c.boxStart.toStdString();
        EXPECT_EQ(ui.boxes()[0].icon, c.icon);
        EXPECT_TRUE(ui.boxes()[0].text.startsWith(c.boxStart)) << ui.boxes()[0].text.toStdString();
        // Whatever stopped the search, it ends with no result, shows the found label with "0",
        // hides the searching label and leaves the view not busy.
        EXPECT_EQ(session.results.ResultCount, 0);
        EXPECT_EQ(view.foundCaption, "0");
        EXPECT_TRUE(view.foundVisible);
        EXPECT_FALSE(view.searchingVisible);
        EXPECT_FALSE(view.busy);
    }
}

// Another workstation writing to the catalogue: a search waits for it and finds; a write that
// outlasts the wait gives one box naming the catalogue, not one per statement.
TEST_F(SearchRun, anotherInstanceWritingIsWaitedForOrGivesOneBox)
{
    addImages({{{"Caption", "x"}}, {{"Caption", "x"}}});
    session.options = CaptionOnly();
    {
        // The write lock is taken for at most two seconds. The search runs while it is held and
        // still returns both rows with no box, so the search waited for the lock to go.
        HeldLock writer(session.catalogueDbPath, HeldLock::Write, std::chrono::milliseconds(2000));
        ASSERT_TRUE(writer.taken());
        run("x");
    }
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(session.results.ResultCount, 2);

    // The shortened busy wait together with a sixty-second lock makes the wait run out. The search
    // gives a single box ending with "database is locked (<path>)", no result, and an idle view.
    ShortBusyTimeout shortWait;
    HeldLock writer(session.catalogueDbPath, HeldLock::Write, std::chrono::seconds(60));
    ui.answerBox(MsgResult::Ok);
    run("x");
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.endsWith("database is locked (" + session.catalogueDbPath + ")"))
        << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(session.results.ResultCount, 0);
    EXPECT_FALSE(view.busy);
    EXPECT_FALSE(view.searchingVisible);
}

TEST_F(SearchRun, tooltipsAreReadFromTheSearchedCatalogueWhenAPageShowsThem)
{
    addImages({{{"File", "a.jpg"}, {"Headline", "Harbour"}, {"Caption", "Boats"}},
               {{"File", "b.jpg"}, {"Caption", "Second"}},
               {{"File", "c.jpg"}, {"Folder", "/other/"}, {"Caption", "Third"}},
               {{"File", "d.jpg"}, {"Keywords", "hidden: keywords are not chosen"}}});
    // Only headline is chosen here, with caption and keywords at their defaults. d.jpg holds only
    // keywords, so its tooltip reads empty.
    session.options.tooltipsHeadline = true;
    run("");
    ResultSet& rs = session.results;
    ASSERT_EQ(rs.ResultCount, 4);
    // The search stores no tooltip text; the tooltips are read from the catalogue when a page asks
    // for them.
    EXPECT_TRUE(rs.ResultTooltips.isEmpty()) << "a search holds no tooltip text";
    EXPECT_EQ(rs.tooltips(1, 4), QStringList({"Harbour\r\n\r\nBoats", "Second", "Third", ""}));

    // A later choice of catalogue or of tooltip parts leaves this result's tooltips alone; an
    // entry renamed since reads its renamed row, one deleted since reads nothing.
    sql("update Images set File='b2.jpg' where File='b.jpg';");
    session.options.tooltipsHeadline = false;
    session.catalogueDbPath = folder.file("Other.db");
    rs.ResultFiles[1] = "b2.jpg";
    // Clearing the third entry's folder and file makes it match no row, so its tooltip reads
    // empty.
    rs.ResultFolders[2] = rs.ResultFiles[2] = "";
    EXPECT_EQ(rs.tooltips(0, 5), QStringList({"Harbour\r\n\r\nBoats", "Second", "", "", ""}));
    EXPECT_EQ(rs.tooltip(1), "Harbour\r\n\r\nBoats");

    // tooltipSource keeps the path of the catalogue that was searched. Once that file is removed,
    // tooltips come back empty and no box is raised.
    QFile::remove(rs.tooltipSource->catalogueDbPath);
    EXPECT_EQ(rs.tooltips(1, 2), QStringList({"", ""})) << "a catalogue gone since gives empty tooltips";
    EXPECT_TRUE(ui.boxes().isEmpty());

    // A free query or the duplicate search holds its tooltips itself.
    rs.clear();
    // Once ResultTooltips holds text, tooltip() returns it directly instead of reading a
    // catalogue.
    rs.ResultTooltips = {"held"};
    rs.ResultCount = 1;
    EXPECT_EQ(rs.tooltip(1), "held");
}

TEST_F(SearchRun, displayOnlyModeShowsTheGivenResult)
{
    session.results.ResultFolders = {"/a/"};
    session.results.ResultFiles = {"x.jpg"};
    session.results.ResultCheckMarks = {""};
    session.results.ResultTooltips = {""};
    session.results.ResultCount = 1;
    // In this mode the run shows the result already in the session. It runs no statement, so the
    // grid is not cleared and "ignored" is not added to the history. The mode is switched off
    // after one run.
    session.userSqlQueryMode = true;
    view.history = {"h"};
    run("ignored");
    EXPECT_FALSE(session.userSqlQueryMode);
    EXPECT_EQ(session.results.ResultFiles, QStringList{"x.jpg"});
    EXPECT_EQ(session.results.PageCount, 1);
    EXPECT_EQ(view.foundCaption, "1");
    EXPECT_EQ(view.history, QStringList{"h"});
    EXPECT_FALSE(view.calls.contains("clearGrid"));
    EXPECT_TRUE(view.calls.contains("showPage"));
}

TEST_F(SearchRun, countsTheMarkedImages)
{
    // Two of the three rows have a non-empty CheckMark, and those two are the ones counted.
    addImages({{{"CheckMark", "2024-01-01 10:00"}}, {{"CheckMark", ""}}, {{"CheckMark", "2024-01-02 11:00"}}});
    QString error;
    DbHandle db = SQLITE_OpenDB(session.catalogueDbPath, error);
    EXPECT_EQ(CountMarkedImages(db.get()), 2);
    exec(db.get(), "drop table Images;");
    ui.answerBox(MsgResult::Ok);
    // Without the Images table the count falls back to 0, and the box starts with "Cannot get
    // data" followed by the SQLite error.
    EXPECT_EQ(CountMarkedImages(db.get()), 0);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot get data\r\nno such table")) << ui.boxes()[0].text.toStdString();
}

TEST_F(SearchRun, applicationWideRunTakesTheOptionsOfTheSettingsFile)
{
    addImages({{{"File", "a.jpg"}, {"Caption", "x"}, {"FileSize", "5"}}});
    folder.write("Marbotane.ini",
                 "[SearchOptions]\nSearchAllIPTC=0\nSearchFolderNames=0\nSearchFileNames=0\nSearchCaption=1\n"
                 "IndexSortedBy=2\nSortedByOrder=1\n[IPTCModified]\nModified=1\n"
                 "[Configuration]\nDisplayTooltipsCaption=0\n");
    // The settings globals are reset first, so the values read next come only from this file and
    // not from earlier tests.
    ResetSettingsVariables();
    ReadSearchOptionsSettings();
    ReadIPTCModifiedSettings();
    ReadConfigurationSettings();
    CatalogueDbPath = session.catalogueDbPath;
    view.boxText = "X";
    SearchCatalogue(view);
    // The file's options appear in the statement: the caption is the only column searched, the
    // term is lowered from "X" to "x", Modified=1 adds the never-revised filter, and
    // IndexSortedBy=2 with SortedByOrder=1 sorts by width, descending.
    EXPECT_EQ(CurrentSearch().SqlText,
              "select Folder,File,CheckMark,Headline,Caption,Keywords from Images where ((Caption like '%x%'))"
              " and (LastRevisionDate = '') order by cast(Width as integer) desc;");
    EXPECT_EQ(CurrentSearch().results.ResultFiles, QStringList{"a.jpg"});
    // DisplayTooltipsCaption=0 leaves a.jpg with an empty tooltip, even though its caption is "x".
    EXPECT_EQ(CurrentSearch().results.tooltips(1, 1), QStringList{""});

    // A catalogue that went missing is forgotten by the program.
    QFile::remove(CatalogueDbPath);
    ui.answerBox(MsgResult::Ok);
    SearchCatalogue(view);
    EXPECT_EQ(CatalogueDbPath, "");
    // The reset after the test keeps this test's catalogue path and options out of later tests.
    ResetSettingsVariables();
}
