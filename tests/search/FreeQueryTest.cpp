// The free query run on a real catalogue: what it lists and hands to the main window, what it
// refuses, and that no statement can change the catalogue or create a file.
#include "RecordingSearchView.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "search/FreeQuery.h"
#include "search/HeadlessFreeQueryView.h"
#include "search/SearchCatalogue.h"
#include "support/HeldLock.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class FreeQueryRun : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Installs the scripted UI so message boxes, input dialogs and beeps are recorded and
        // answered from the script instead of shown; TearDown installs nullptr so no later test
        // reaches this fixture's member after it is gone.
        UiServices::install(&ui);
        // The texts are fixed so the tests can compare whole strings; the '#' in DisplayedImages
        // and TooMuchResults is replaced by a number, giving for example "3 images displayed" and
        // "the list stops at 32000".
        LanguageTexts::setText("Interface/DisplayedImages", "# images displayed");
        LanguageTexts::setText("Interface/SelectFolderAndFile", "Select the columns Folder and File to show the images");
        LanguageTexts::setText("Messages/OnlySELECTQueries", "Only SELECT and PRAGMA statements can be run.");
        LanguageTexts::setText("Messages/TooMuchResults", "Too many results: the list stops at #.");
        // The catalogue lives in the temporary program folder, so digest() and folderEntries() see
        // only what this test does to it.
        session.catalogueDbPath = folder.file("Images.db");
        CreateCatalogueDatabase(session.catalogueDbPath);
        // Row a has a headline, row b only a caption and keywords, row c nothing but its folder
        // and file; the tooltip fallback later gives "Head a", "Cap b" and "c.jpg" from them.
        exec("insert into Images (Folder, File, CheckMark, Headline, Caption, Keywords) values "
             "('/p/', 'a.jpg', '2024-01-02 10:00:00', 'Head a', 'Cap a', 'k1'),"
             "('/p/', 'b.jpg', '', '', 'Cap b', 'k2'),"
             "('/q/', 'c.jpg', '', '', '', '');");
    }
    void TearDown() override { UiServices::install(nullptr); }

    // Opens a connection of its own for each statement; an ASSERT failing here ends only this
    // helper, and the test goes on with the failure recorded.
    void exec(const QString& statement)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(session.catalogueDbPath, error);
        ASSERT_TRUE(db) << error.toStdString();
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), statement, r), 0) << r.DbErrorText.toStdString();
    }
    // Every test drives the same call: the free query window, the main window and the session are
    // passed in, and the outcome together with the state left on those three is what gets checked.
    FreeQueryOutcome run(const QString& statement) { return RunFreeQuery(statement, view, main, session); }
    // Hashes the bytes of the whole catalogue file, so comparing a digest taken before with one
    // taken after shows whether any statement wrote to it.
    QByteArray digest() const
    {
        QFile f(session.catalogueDbPath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Hidden files are listed as well, so any extra file a statement leaves beside the catalogue
    // changes this list.
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    ScriptedUi ui;
    HeadlessFreeQueryView view;
    RecordingSearchView main;
    SearchSession session;
};

TEST_F(FreeQueryRun, rowsWithFolderAndFileBecomeTheMainWindowsResult)
{
    // The aliases are lower case and still count as the Folder and File columns, so the result
    // reaches the main window.
    EXPECT_EQ(run("select Folder as folder, File as file, CheckMark, Headline, Caption, Keywords from Images"),
              FreeQueryOutcome::Shown);
    EXPECT_EQ(view.columns, QStringList({"folder", "file", "CheckMark", "Headline", "Caption", "Keywords"}));
    ASSERT_EQ(view.rows.size(), 3);
    // Cells are kept as text, and empty values come back as empty strings, not dropped.
    EXPECT_EQ(view.rows[1], QStringList({"/p/", "b.jpg", "", "", "Cap b", "k2"}));
    EXPECT_EQ(view.status, "3 images displayed");
    EXPECT_EQ(view.colour, FreeQueryStatusBlue);
    EXPECT_FALSE(view.busy);

    const ResultSet& rs = session.results;
    EXPECT_EQ(rs.ResultCount, 3);
    // The result lists are parallel: entry i of each list belongs to row i of the statement.
    EXPECT_EQ(rs.ResultFolders, QStringList({"/p/", "/p/", "/q/"}));
    EXPECT_EQ(rs.ResultFiles, QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(rs.ResultCheckMarks, QStringList({"2024-01-02 10:00:00", "", ""}));
    // Headline, else caption, else keywords, else the file name.
    EXPECT_EQ(rs.ResultTooltips, QStringList({"Head a", "Cap b", "c.jpg"}));
    EXPECT_FALSE(session.userSqlQueryMode);
    EXPECT_EQ(main.foundCaption, "3");
    EXPECT_TRUE(main.resultToolsEnabled);
    // contains() checks only that the grid was cleared and the page shown, not in which order.
    EXPECT_TRUE(main.calls.contains("clearGrid"));
    EXPECT_TRUE(main.calls.contains("showPage"));
    EXPECT_FALSE(main.busy);
    // A result that is shown raises no message box.
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(FreeQueryRun, columnsAreRecognisedByTheirWholeNameTheLaterOfTwoWinning)
{
    struct Case {
        const char* statement;
        FreeQueryOutcome outcome;
        QStringList files;
        QStringList tooltips;
    };
    // Each case runs on the same fixture, and every run replaces the session's result lists. In
    // the third case "Caption as file" comes after "File as FILE", so the captions become the file
    // names; the tooltip then falls back to those names, which gives "" for row c with its empty
    // caption.
    const Case cases[] = {
        // FOLDERS is not FOLDER: the rows are listed but nothing is shown.
        {"select Folder as FOLDERS, File from Images", FreeQueryOutcome::Listed, {"a.jpg", "b.jpg", "c.jpg"},
         {"a.jpg", "b.jpg", "c.jpg"}},
        // The caption under the alias FILE, then File: the later one gives the file names.
        {"select Folder, Caption as FILE, File from Images", FreeQueryOutcome::Shown, {"a.jpg", "b.jpg", "c.jpg"},
         {"a.jpg", "b.jpg", "c.jpg"}},
        {"select Folder, File as FILE, Caption as file from Images", FreeQueryOutcome::Shown,
         {"Cap a", "Cap b", ""}, {"Cap a", "Cap b", ""}},
        // No headline, caption, keywords or file column: no tooltip.
        {"select Folder, CheckMark from Images", FreeQueryOutcome::Listed, {"", "", ""}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(run(c.statement), c.outcome);
        EXPECT_EQ(session.results.ResultFiles, c.files);
        EXPECT_EQ(session.results.ResultTooltips, c.tooltips);
        // A Listed result fills the free query window only: the status asks for the two columns in
        // red and the main window shows a count of 0.
        if (c.outcome == FreeQueryOutcome::Listed) {
            EXPECT_EQ(view.status, "Select the columns Folder and File to show the images");
            EXPECT_EQ(view.colour, FreeQueryStatusRed);
            EXPECT_EQ(main.foundCaption, "0");
        }
    }
}

TEST_F(FreeQueryRun, onlySelectAndPragmaFollowedByABlankAreRun)
{
    // Each statement is refused: no blank after SELECT, a newline or a leading tab instead of a
    // space, and WITH, UPDATE or EXPLAIN as the first word.
    for (const char* statement : {"SELECT*from Images", "SELECT\nFolder, File from Images",
                                  "WITH x AS (SELECT 1) SELECT * FROM x", "UPDATE Images SET Caption = ''",
                                  "EXPLAIN SELECT 1", "\tSELECT 1"}) {
        SCOPED_TRACE(statement);
        // Records and calls are cleared on each pass, so the count of one box belongs to this
        // statement alone.
        ui.clearRecords();
        main.calls.clear();
        // The answer to the refusal's box is queued before the run.
        ui.answerBox(MsgResult::Ok);
        EXPECT_EQ(run(statement), FreeQueryOutcome::Refused);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, "Only SELECT and PRAGMA statements can be run.");
        EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
        EXPECT_TRUE(main.calls.isEmpty());
    }
    // Blanks around are not part of the test; the button's own test does not trim.
    EXPECT_EQ(run("  select Folder, File from Images  "), FreeQueryOutcome::Shown);
    EXPECT_FALSE(FreeQueryButtonTest("  SELECT 1"));
    EXPECT_TRUE(FreeQueryButtonTest("pragma table_info(Images)"));
}

TEST_F(FreeQueryRun, oneAnswerReplacesEveryHashAndACancelRunsNothing)
{
    // A single answer is asked for once, in one dialog, and every '#' in the statement is replaced
    // by it; SqlText keeps the statement after the replacement.
    ui.answerInput("b.jpg");
    EXPECT_EQ(run("select Folder, File from Images where File = '#' or Keywords = '#'"), FreeQueryOutcome::Shown);
    ASSERT_EQ(ui.dialogs().size(), 1);
    EXPECT_EQ(ui.dialogs()[0].title, "Marbotane - 2.1.8");
    EXPECT_EQ(session.SqlText, "select Folder, File from Images where File = 'b.jpg' or Keywords = 'b.jpg'");
    EXPECT_EQ(session.results.ResultFiles, QStringList({"b.jpg"}));

    // A cancelled dialog and an empty answer both end in Cancelled, with nothing written to either
    // window.
    for (bool cancel : {true, false}) {
        main.calls.clear();
        cancel ? ui.cancelInput() : ui.answerInput("");
        EXPECT_EQ(run("select Folder, File from Images where File = '#'"), FreeQueryOutcome::Cancelled);
        EXPECT_TRUE(view.rows.isEmpty());
        EXPECT_TRUE(view.status.isEmpty());
        EXPECT_TRUE(main.calls.isEmpty());
    }
}

TEST_F(FreeQueryRun, statementsThatWouldChangeAnythingAreRefusedAndTheCatalogueStaysAsItWas)
{
    const QByteArray before = digest();
    const QStringList filesBefore = folderEntries();
    struct Case {
        const char* statement;
        const char* reason;
    };
    const Case cases[] = {
        {"SELECT 1; DELETE FROM Images", "only one statement can be run at a time"},
        {"SELECT 1; ATTACH 'x.db' AS x", "only one statement can be run at a time"},
        {"PRAGMA user_version=5", "the statement would change the catalogue"},
        {"PRAGMA journal_mode=WAL", "the statement would change the catalogue"},
        {"PRAGMA main.user_version = 7", "the statement would change the catalogue"},
        {"select Folder, File from Images where File = 'a.jpg''", "unrecognized token: \"'a.jpg''\""},
        {"select fts3_tokenizer('simple')", "the function fts3_tokenizer is not allowed"},
        {"SELECT Folder, FTS3_Tokenizer('simple') from Images", "the function fts3_tokenizer is not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ui.clearRecords();
        // A result shown before is not shown any more.
        session.results.ResultCount = 5;
        ui.answerBox(MsgResult::Ok);
        // After a failure the status reads 0 images in red, the result count is reset, and the
        // main window's result tools, paging and busy pointer are off.
        EXPECT_EQ(run(c.statement), FreeQueryOutcome::Failed);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, QString("Cannot get data\r\n") + c.reason);
        EXPECT_EQ(view.status, "0 images displayed");
        EXPECT_EQ(view.colour, FreeQueryStatusRed);
        EXPECT_EQ(session.results.ResultCount, 0);
        EXPECT_EQ(main.foundCaption, "0");
        EXPECT_FALSE(main.resultToolsEnabled);
        EXPECT_FALSE(main.pagingEnabled);
        EXPECT_FALSE(main.busy);
    }
    EXPECT_EQ(digest(), before);
    EXPECT_EQ(folderEntries(), filesBefore);
    // The relative name 'x.db' from the ATTACH case must not have been created either.
    EXPECT_FALSE(QFile::exists("x.db"));

    // A trailing semicolon and comments are not a second statement; reading pragmas take a name.
    EXPECT_EQ(run("select Folder, File from Images; -- all\n/* end */"), FreeQueryOutcome::Shown);
    // table_info gives one row per column of Images and has no Folder or File column in its
    // output, so it is only Listed, in red.
    EXPECT_EQ(run("PRAGMA table_info(Images)"), FreeQueryOutcome::Listed);
    EXPECT_EQ(view.rows.size(), ImagesColumnNames().size());
    EXPECT_EQ(view.rows.size(), 65);
    EXPECT_EQ(view.colour, FreeQueryStatusRed);
    EXPECT_EQ(digest(), before);
}

TEST_F(FreeQueryRun, aMissingCatalogueIsReportedAndNeverCreated)
{
    // A path to a file that does not exist and an empty path both give CannotOpen, with a box that
    // begins with the path between quotes.
    for (const QString& path : {folder.file("gone.db"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        ui.clearRecords();
        main.calls.clear();
        session.catalogueDbPath = path;
        ui.answerBox(MsgResult::Ok);
        EXPECT_EQ(run("select Folder, File from Images"), FreeQueryOutcome::CannotOpen);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + path + "'\r\n")) << ui.boxes()[0].text.toStdString();
        EXPECT_TRUE(main.calls.isEmpty());
        EXPECT_FALSE(view.busy);
    }
    // Opening for a query must not create the missing file.
    EXPECT_FALSE(QFile::exists(folder.file("gone.db")));
}

TEST_F(FreeQueryRun, aResultStopsAfter31999Rows)
{
    // Many gets 32005 rows, more than the limit.
    exec("create table Many (Folder, File); "
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 32005) "
         "insert into Many select '/m/', 'f' || i || '.jpg' from n;");
    // The box comes once the statement has let the catalogue go: another workstation writes
    // while it shows.
    QString whileShown = "no box";
    // whileShown keeps "no box" unless the probe ran, so the check below also proves that the box
    // came up.
    const BeforeMessageBox probe([&] { whileShown = WriteFromAnotherConnection(session.catalogueDbPath); });
    ui.answerBox(MsgResult::Ok);
    EXPECT_EQ(run("select Folder, File from Many"), FreeQueryOutcome::Shown);
    ASSERT_EQ(ui.boxes().size(), 1);
    // The box names 32000 while the list keeps 31999 rows, the last one being f31999.jpg.
    EXPECT_EQ(ui.boxes()[0].text, "Too many results: the list stops at 32000.");
    EXPECT_EQ(whileShown, "");
    EXPECT_EQ(view.rows.size(), 31999);
    EXPECT_EQ(session.results.ResultCount, 31999);
    EXPECT_EQ(session.results.ResultFiles.last(), "f31999.jpg");
    EXPECT_EQ(main.foundCaption, "31999");
    EXPECT_EQ(view.status, "31999 images displayed");

    ui.clearRecords();
    // Exactly 31999 rows stay within the limit: no box.
    EXPECT_EQ(run("select Folder, File from Many where rowid <= 31999"), FreeQueryOutcome::Shown);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(session.results.ResultCount, 31999);
}

TEST_F(FreeQueryRun, nothingRunsWhileALongOperationHoldsTheCatalogue)
{
    // The guard stays held for the whole test, so the run is refused with one beep only.
    BusyGuard busy;
    // The sentinel shows that the refusal leaves the free query window's status untouched.
    view.status = "<unset>";
    EXPECT_EQ(run("select Folder, File from Images"), FreeQueryOutcome::Refused);
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(view.status, "<unset>");
    EXPECT_TRUE(main.calls.isEmpty());
}

} // namespace
