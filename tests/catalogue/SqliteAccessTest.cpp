// The SQLite access layer: result tables, failure codes and boxes, opening without creating,
// quoting, and the per-connection setup.
#include <QDir>
#include <QFile>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "catalogue/SqliteAccess.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

namespace {
// Returns a handle to a database created in the temporary folder; EXPECT rather than ASSERT
// records a failed open and still returns the null handle.
DbHandle newDatabase(const TempProgramFolder& folder, const QString& name = QStringLiteral("t.db"))
{
    QString error;
    DbHandle db = SQLITE_OpenDB(folder.file(name), error, DbOpenMode::Create);
    EXPECT_TRUE(db) << error.toStdString();
    return db;
}
} // namespace

// Row zero of the result holds the column names and rows 1 to ResultRowCount hold the values; NULL
// reads as empty text, and so does any cell outside the table.
TEST(SqliteAccess, resultTableHoldsNamesInRowZeroAndNullAsEmptyText)
{
    TempProgramFolder folder;
    DbHandle db = newDatabase(folder);
    SqlResult r;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("select 1 as a, NULL as b;"), r), 0);
    EXPECT_EQ(r.ResultColCount, 2);
    EXPECT_EQ(r.ResultRowCount, 1);
    EXPECT_EQ(r.value(0, 0), "a");
    EXPECT_EQ(r.value(1, 0), "b");
    EXPECT_EQ(r.value(0, 1), "1");
    EXPECT_EQ(r.value(1, 1), "");
    EXPECT_EQ(r.value(5, 9), "") << "outside the table reads as empty";
    EXPECT_EQ(r.SqlText, "select 1 as a, NULL as b;");
}

// One call runs every statement in the text, a trailing comment included, and keeps only the rows
// the statements return.
TEST(SqliteAccess, gathersRowsOfSeveralStatementsAndKeepsUnicode)
{
    TempProgramFolder folder;
    DbHandle db = newDatabase(folder);
    SqlResult r;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(),
                               QStringLiteral("create table t(x); insert into t values('été'),('ß'); "
                                              "select x from t order by x; -- done"),
                               r),
              0);
    EXPECT_EQ(r.ResultRowCount, 2);
    // The default binary collation compares UTF-8 bytes: "ß" starts C3 9F and "été" starts C3 A9,
    // so "ß" sorts first.
    EXPECT_EQ(r.value(0, 1), QStringLiteral("ß"));
    EXPECT_EQ(r.value(0, 2), QStringLiteral("été"));

    // Reusing r with a query that returns no rows resets the row count to 0, while the column
    // count still reports the one selected column.
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("select x from t where 0;"), r), 0);
    EXPECT_EQ(r.ResultRowCount, 0);
    EXPECT_EQ(r.ResultColCount, 1);
}

// ExecuteReporting returns false and shows a box, while SQLITE_ExecuteDB only returns a non-zero
// code and fills DbErrorText; after both calls there is a single box.
TEST(SqliteAccess, badStatementGivesCodeAndTheStandardBox)
{
    TempProgramFolder folder;
    DbHandle db = newDatabase(folder);
    ScriptedUi ui;
    ui.answerBox(MsgResult::Ok);
    SqlResult r;
    EXPECT_FALSE(ExecuteReporting(db.get(), QStringLiteral("select * from X;"), r, QStringLiteral("Cannot get data")));
    EXPECT_NE(SQLITE_ExecuteDB(db.get(), QStringLiteral("select * from X;"), r), 0);
    EXPECT_EQ(r.DbErrorText, "no such table: X");
    EXPECT_EQ(r.ResultRowCount, 0);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot get data\r\nno such table: X");
    // The box title is the program's name and version.
    EXPECT_EQ(ui.boxes()[0].title, "Marbotane - 2.1.8");
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
}

// If a later statement fails, rows already gathered from earlier statements are dropped along with
// the failure.
TEST(SqliteAccess, failedStatementLeavesNoPartialRows)
{
    TempProgramFolder folder;
    DbHandle db = newDatabase(folder);
    SqlResult r;
    // The second statement fails after the first gave a row.
    EXPECT_NE(SQLITE_ExecuteDB(db.get(), QStringLiteral("select 1; select * from missing;"), r), 0);
    EXPECT_EQ(r.ResultRowCount, 0);
    EXPECT_TRUE(r.ResultTable.isEmpty());
}

// No open mode creates a missing file, and Create mode does not create a missing folder; each
// failure fills the error text.
TEST(SqliteAccess, openingNeverCreatesAFile)
{
    TempProgramFolder folder;
    ScriptedUi ui;
    struct Case {
        const char* what;
        QString path;
        DbOpenMode mode;
    } cases[] = {
        {"missing file", folder.file("missing.db"), DbOpenMode::ReadWrite},
        {"missing file read-only", folder.file("missing.db"), DbOpenMode::ReadOnly},
        {"empty path", QString(), DbOpenMode::ReadWrite},
        {"missing folder", folder.file("no/such/folder/x.db"), DbOpenMode::Create},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(SQLITE_OpenDB(c.path, error, c.mode)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // The folder is still empty after all four attempts.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    ui.answerBox(MsgResult::Ok);
    SqlResult r;
    // OpenDatabaseReporting shows the failure as a "Cannot open '<path>'" box and likewise creates
    // no file.
    EXPECT_FALSE(OpenDatabaseReporting(folder.file("missing.db"), r));
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + folder.file("missing.db") + "'\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file("missing.db")));
}

// A ReadOnly connection returns SQLite's own SQLITE_READONLY code for a write.
TEST(SqliteAccess, readOnlyConnectionRefusesWrites)
{
    TempProgramFolder folder;
    {
        DbHandle db = newDatabase(folder);
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("create table t(x);"), r), 0);
    }
    QString error;
    DbHandle db = SQLITE_OpenDB(folder.file("t.db"), error, DbOpenMode::ReadOnly);
    ASSERT_TRUE(db);
    SqlResult r;
    EXPECT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("insert into t values(1);"), r), SQLITE_READONLY);
}

// SqlQuoted wraps the text in apostrophes and doubles every apostrophe inside it, so each sample,
// the empty text and one shaped like an injected statement among them, comes back from a select
// unchanged.
TEST(SqliteAccess, quotingDoublesApostrophesAndRoundTrips)
{
    TempProgramFolder folder;
    DbHandle db = newDatabase(folder);
    for (const QString& text : {QStringLiteral(""), QStringLiteral("o'neil"), QStringLiteral("''"),
                                QStringLiteral("a'); drop table x; --"), QStringLiteral("l'été\r\n%_")}) {
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QLatin1String("select ") + SqlQuoted(text) + QLatin1Char(';'), r), 0);
        EXPECT_EQ(r.value(0, 1), text);
    }
    // For example, o'neil becomes 'o''neil'.
    EXPECT_EQ(SqlQuoted(QStringLiteral("o'neil")), QStringLiteral("'o''neil'"));
}

// The callback passed to SetConnectionSetup runs on each open; here it registers a zero-argument
// SQL function, marker, that returns "set".
TEST(SqliteAccess, connectionSetupRunsOnEveryOpen)
{
    TempProgramFolder folder;
    // This creates t.db; the returned handle is discarded at once, which closes it and leaves only
    // the file.
    newDatabase(folder);
    SetConnectionSetup([](sqlite3* db) {
        sqlite3_create_function(
            db, "marker", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_text(context, "set", -1, SQLITE_STATIC); },
            nullptr, nullptr);
    });
    QString error;
    DbHandle db = SQLITE_OpenDB(folder.file("t.db"), error);
    // Clearing the setup after the open leaves the open connection with marker, while a connection
    // opened afterwards has no such function and its select fails.
    SetConnectionSetup({});
    SqlResult r;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("select marker();"), r), 0);
    EXPECT_EQ(r.value(0, 1), "set");
    DbHandle plain = SQLITE_OpenDB(folder.file("t.db"), error);
    EXPECT_NE(SQLITE_ExecuteDB(plain.get(), QStringLiteral("select marker();"), r), 0);
}

// Every test program checks each box: one shown while a connection of the program holds a
// transaction, or reads through a statement not yet finished, fails the test and names the
// file; once the transaction has ended, or the reading is done, the same box passes.
TEST(SqliteAccess, aBoxShownWhileATransactionHoldsTheDatabaseFailsTheTest)
{
    TempProgramFolder folder;
    DbHandle db = newDatabase(folder);
    SqlResult r;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("create table t(x); insert into t values(1),(2);"), r), 0);
    ScriptedUi ui;
    // The failure message names the database file whose transaction is still open.
    const std::string failure = "A box shows while a transaction holds " + folder.file("t.db").toStdString();

    // "begin;" leaves a transaction open on db after the call returns.
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("begin; insert into t values(3);"), r), 0);
    ui.answerBox(MsgResult::Ok);
    // EXPECT_NONFATAL_FAILURE passes only if the box causes exactly one nonfatal failure whose
    // message contains that text.
    EXPECT_NONFATAL_FAILURE(ShowMessage(QStringLiteral("inside")), failure);
    RollBackOpenTransaction(db.get());
    ui.answerBox(MsgResult::Ok);
    ShowMessage(QStringLiteral("after the rollback"));

    // A statement stepped to a row keeps a read open until it is reset; StatementHandle owns the
    // statement.
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "select x from t;", -1, &raw, nullptr), SQLITE_OK);
    const StatementHandle reading(raw);
    ASSERT_EQ(sqlite3_step(reading.get()), SQLITE_ROW);
    ui.answerBox(MsgResult::Ok);
    EXPECT_NONFATAL_FAILURE(ShowMessage(QStringLiteral("while reading")), failure);
    sqlite3_reset(reading.get());
    ui.answerBox(MsgResult::Ok);
    ShowMessage(QStringLiteral("after the reading"));
    // All four boxes are recorded, the two that failed the check included.
    EXPECT_EQ(ui.boxes().size(), 4);
}
