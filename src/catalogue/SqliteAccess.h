// The one door to every SQLite database of the program: open, execute, close and version calls
// over the SQLite C API, the table-shaped result of a statement, the quoting of SQL text values,
// and the small helpers that show the standard failure boxes. Opening never creates a file:
// only the creation functions of the schemas pass DbOpenMode::Create.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
// An open database; closing happens when the handle goes.
using DbHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// What one statement returned. ResultTable is indexed (column, row): row 0 holds the column
// names, rows 1 to ResultRowCount the values as text; NULL reads as "".
struct SqlResult {
    QString SqlText;
    qint32 ResultRowCount = 0;
    qint32 ResultColCount = 0;
    QList<QStringList> ResultTable; // one list per column, each of ResultRowCount + 1 texts
    QString DbErrorText;

    // The cell's text, "" outside the table.
    QString value(int column, int row) const;
    void clear();
};

// The application-wide result sets: the first serves every operation, the second a query run
// while the first is still being read.
SqlResult& MainSqlResult();
SqlResult& SecondSqlResult();

enum class DbOpenMode {
    ReadWrite, // an existing file, read-write (read-only when the file allows no more)
    ReadOnly,  // an existing file, never written (free queries)
    Create     // creates the file when missing: only for the creation of a new database
};

// Opens a database. Returns an empty handle and sets errorText when the path is empty, the
// file is missing (unless mode is Create) or SQLite refuses it. Every connection waits up to the
// busy timeout for a lock that another connection or another instance holds, so that two
// workstations sharing a catalogue pass each other unnoticed; the rollback journal is kept
// (network file systems do not support WAL).
DbHandle SQLITE_OpenDB(const QString& path, QString& errorText, DbOpenMode mode = DbOpenMode::ReadWrite);
// Runs the statement text (several statements are run in turn; their rows are gathered when
// they have the same columns) and fills result. Returns 0 on success, else the SQLite code.
qint16 SQLITE_ExecuteDB(sqlite3* db, const QString& sql, SqlResult& result);
void SQLITE_CloseDB(DbHandle& db);
// True for the code of a statement that failed because another connection held its lock past
// the busy timeout: the next statement would most likely wait and fail the same way.
bool IsLockFailure(qint16 code);
// How long a statement waits for another connection's lock before it fails with "database is
// locked". Tests shorten it; connections opened earlier keep theirs.
inline constexpr int DefaultBusyTimeoutMs = 5000;
void SetBusyTimeoutMs(int milliseconds);
int BusyTimeoutMs();
// The engine's version text ("3.40.1").
QString SQLITE_VersionDB();

// The per-connection setup run on every connection right after it opens (SQL functions such as
// a Unicode-aware lower() and like()). Installing replaces the earlier one; an empty function
// removes it.
using ConnectionSetup = std::function<void(sqlite3*)>;
void SetConnectionSetup(ConnectionSetup setup);

// A text as an SQL literal: in single quotes, each apostrophe doubled. Every value put into a
// statement passes through here.
QString SqlQuoted(const QString& value);

// The engine's text for the last failure on db. A lock names its file: the user must know which
// of the catalogue, the templates or a keyword catalogue another workstation holds.
QString EngineErrorText(sqlite3* db);
// The files of the program's open connections (every one SQLITE_OpenDB opened and that is not
// closed yet) that hold a transaction at this moment: one begun and not ended, or a statement
// still reading. No box may show while this is not empty; the tests check it before each box.
QStringList DatabasesHoldingTransaction();
// Undoes the transaction that a failure left open on db, if any, releasing every lock it held.
// A box about a failed statement of a transaction comes after this: another workstation must
// not wait behind a box that nobody answers.
void RollBackOpenTransaction(sqlite3* db);

// Opens with the standard box on failure: "Cannot open '" + path + "'", CR LF, the engine's text.
DbHandle OpenDatabaseReporting(const QString& path, SqlResult& result, DbOpenMode mode = DbOpenMode::ReadWrite);
// Executes; on failure shows failureText, CR LF, the engine's text, and returns false.
bool ExecuteReporting(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText);
// One statement whose "?" parameters take the values in their order, each as text. Returns no
// rows; 0 on success, else the SQLite code (which IsLockFailure reads), with result.DbErrorText
// set as SQLITE_ExecuteDB sets it. The values are given up: a caller that moves them in holds no
// copy of a value of megabytes while the engine stores it. Values of megabytes, and a statement
// that rewrites a row which may hold them (RowSize::MayBeLarge), run with a small page cache: the
// catalogue's large one would hold every page of such a row, old and new, until the statement ends.
enum class RowSize { Ordinary, MayBeLarge };
qint16 SQLITE_ExecuteBoundDB(sqlite3* db, const QString& sql, QStringList values, SqlResult& result,
                             RowSize row = RowSize::Ordinary);
// The same, as ExecuteReporting on failure.
bool ExecuteBoundReporting(sqlite3* db, const QString& sql, QStringList values, SqlResult& result,
                           const QString& failureText, RowSize row = RowSize::Ordinary);
// Executes a statement of a transaction; on failure rolls the transaction back first, then shows
// the standard box, and returns false.
bool ExecuteOrRollBackReporting(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText);
// The boxes of statements that failed inside a transaction that goes on: held until the
// transaction has ended (committed or rolled back), then shown in the order of the failures.
class HeldFailureBoxes {
public:
    enum class Outcome {
        Done,  // the statement ran
        Held,  // it failed, its box is held, and the transaction goes on
        Ended  // it failed for a lock past the wait or undid the transaction: the transaction is
               // rolled back and every box shown (each further statement would fail the same way)
    };
    // Runs a statement of the transaction open on db.
    Outcome execute(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText);
    // Ends the transaction with sql ("end transaction NAME;"): a refused commit is held and the
    // transaction rolled back, then every held box is shown. True when committed.
    bool commit(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText);
    void hold(const QString& failureText, const QString& engineText);
    // Shows the held boxes and forgets them.
    void show();

private:
    QStringList texts_;
};
// The standard error box: fixed text, CR LF, the engine's error text.
void ReportDbError(const QString& failureText, const QString& engineText);
