// SQLite access over the C API: every statement of the program runs through SQLITE_ExecuteDB,
// which gathers the rows into the column-indexed text table that the callers read.
#include "catalogue/SqliteAccess.h"

#include <mutex>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <utility>

#include "platform/LargeBlocks.h"
#include "platform/UiServices.h"

namespace {
// Every connection SQLITE_OpenDB opened and that is not closed yet, so that the tests' box check
// can ask each whether it holds a transaction.
struct OpenConnections {
    std::mutex lock;
    std::set<sqlite3*> connections;
};

OpenConnections& openConnections()
{
    static OpenConnections open;
    return open;
}
} // namespace

void SqliteCloser::operator()(sqlite3* db) const
{
    {
        OpenConnections& open = openConnections();
        const std::lock_guard<std::mutex> guard(open.lock);
        open.connections.erase(db);
    }
    sqlite3_close_v2(db);
}
void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

QString SqlResult::value(int column, int row) const
{
    if (column < 0 || column >= ResultTable.size())
        return QString();
    const QStringList& cells = ResultTable.at(column);
    return row >= 0 && row < cells.size() ? cells.at(row) : QString();
}

void SqlResult::clear()
{
    ResultRowCount = 0;
    ResultColCount = 0;
    ResultTable.clear();
    DbErrorText.clear();
}

SqlResult& MainSqlResult()
{
    static SqlResult result;
    return result;
}

SqlResult& SecondSqlResult()
{
    static SqlResult result;
    return result;
}

namespace {
ConnectionSetup& connectionSetup()
{
    static ConnectionSetup setup;
    return setup;
}

int& busyTimeout()
{
    static int milliseconds = DefaultBusyTimeoutMs;
    return milliseconds;
}
} // namespace

QString EngineErrorText(sqlite3* db)
{
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db) & 0xff;
    const char* file = sqlite3_db_filename(db, "main");
    if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) && file && *file)
        text += QLatin1String(" (") + QString::fromUtf8(file) + QLatin1Char(')');
    return text;
}

void SetBusyTimeoutMs(int milliseconds) { busyTimeout() = milliseconds; }
int BusyTimeoutMs() { return busyTimeout(); }

void SetConnectionSetup(ConnectionSetup setup) { connectionSetup() = std::move(setup); }

DbHandle SQLITE_OpenDB(const QString& path, QString& errorText, DbOpenMode mode)
{
    errorText.clear();
    // SQLite opens a private temporary database for an empty name: that is never what a
    // caller meant.
    if (path.isEmpty()) {
        errorText = QStringLiteral("no database file named");
        return DbHandle();
    }
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == DbOpenMode::ReadOnly)
        flags = SQLITE_OPEN_READONLY;
    else if (mode == DbOpenMode::Create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        errorText = db ? EngineErrorText(db.get()) : QString::fromUtf8(sqlite3_errstr(rc));
        return DbHandle();
    }
    sqlite3_busy_timeout(db.get(), busyTimeout());
    {
        OpenConnections& open = openConnections();
        const std::lock_guard<std::mutex> guard(open.lock);
        open.connections.insert(db.get());
    }
    if (const ConnectionSetup& setup = connectionSetup())
        setup(db.get());
    return db;
}

qint16 SQLITE_ExecuteDB(sqlite3* db, const QString& sql, SqlResult& result)
{
    result.clear();
    result.SqlText = sql;
    if (!db) {
        result.DbErrorText = QStringLiteral("no database is open");
        return SQLITE_MISUSE;
    }
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    const char* const end = next + text.size();
    bool haveColumns = false;
    auto fail = [&](int rc, const QString& message) -> qint16 {
        const QString kept = message;
        result.clear();
        result.DbErrorText = kept;
        return static_cast<qint16>(rc == SQLITE_OK ? SQLITE_ERROR : rc);
    };
    while (next < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, next, static_cast<int>(end - next), &raw, &tail);
        StatementHandle statement(raw);
        if (rc != SQLITE_OK)
            return fail(rc, EngineErrorText(db));
        next = tail;
        if (!statement) // only blanks or a comment were left
            continue;
        const int columns = sqlite3_column_count(statement.get());
        if (columns > 0) {
            if (!haveColumns) {
                haveColumns = true;
                result.ResultColCount = columns;
                result.ResultTable.resize(columns);
                for (int c = 0; c < columns; ++c)
                    result.ResultTable[c].append(QString::fromUtf8(sqlite3_column_name(statement.get(), c)));
            } else if (columns != result.ResultColCount) {
                return fail(SQLITE_ERROR, QStringLiteral("statements return different numbers of columns"));
            }
        }
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto* cell = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), c));
                const int bytes = sqlite3_column_bytes(statement.get(), c);
                result.ResultTable[c].append(cell ? LargeFromUtf8(QByteArrayView(cell, bytes)) : QString(QLatin1String("")));
            }
            ++result.ResultRowCount;
        }
        if (rc != SQLITE_DONE)
            return fail(rc, EngineErrorText(db));
    }
    return 0;
}

void SQLITE_CloseDB(DbHandle& db) { db.reset(); }

bool IsLockFailure(qint16 code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString SQLITE_VersionDB() { return QString::fromUtf8(sqlite3_libversion()); }

QString SqlQuoted(const QString& value)
{
    // Put together at its size: a value of megabytes is copied once.
    QString quoted;
    quoted.reserve(value.size() + value.count(QLatin1Char('\'')) + 2);
    quoted += QLatin1Char('\'');
    for (qsizetype from = 0;;) {
        const qsizetype apostrophe = value.indexOf(QLatin1Char('\''), from);
        quoted += QStringView(value).sliced(from, (apostrophe < 0 ? value.size() : apostrophe + 1) - from);
        if (apostrophe < 0)
            break;
        quoted += QLatin1Char('\'');
        from = apostrophe + 1;
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

QStringList DatabasesHoldingTransaction()
{
    OpenConnections& open = openConnections();
    const std::lock_guard<std::mutex> guard(open.lock);
    QStringList files;
    for (sqlite3* db : open.connections) {
        bool holding = !sqlite3_get_autocommit(db);
        // A statement stepped and not reset keeps its read lock as a transaction would.
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st && !holding; st = sqlite3_next_stmt(db, st))
            holding = sqlite3_stmt_busy(st) != 0;
        if (holding) {
            const char* file = sqlite3_db_filename(db, "main");
            files.append(file && *file ? QString::fromUtf8(file) : QStringLiteral("(temporary database)"));
        }
    }
    return files;
}

void RollBackOpenTransaction(sqlite3* db)
{
    // A commit refused for a lock leaves its transaction open and its locks held; the rollback's
    // own failure has nothing more to tell.
    if (db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
}

void ReportDbError(const QString& failureText, const QString& engineText)
{
    ShowMessage(failureText + QLatin1String("\r\n") + engineText, MsgIcon::Error);
}

HeldFailureBoxes::Outcome HeldFailureBoxes::execute(sqlite3* db, const QString& sql, SqlResult& result,
                                                    const QString& failureText)
{
    const qint16 code = SQLITE_ExecuteDB(db, sql, result);
    if (code == 0)
        return Outcome::Done;
    hold(failureText, result.DbErrorText);
    if (!IsLockFailure(code) && !sqlite3_get_autocommit(db))
        return Outcome::Held;
    RollBackOpenTransaction(db);
    show();
    return Outcome::Ended;
}

bool HeldFailureBoxes::commit(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText)
{
    const bool committed = SQLITE_ExecuteDB(db, sql, result) == 0;
    if (!committed) {
        hold(failureText, result.DbErrorText);
        RollBackOpenTransaction(db);
    }
    show();
    return committed;
}

void HeldFailureBoxes::hold(const QString& failureText, const QString& engineText)
{
    texts_.append(failureText + QLatin1String("\r\n") + engineText);
}

void HeldFailureBoxes::show()
{
    const QStringList texts = std::exchange(texts_, QStringList());
    for (const QString& text : texts)
        ShowMessage(text, MsgIcon::Error);
}

DbHandle OpenDatabaseReporting(const QString& path, SqlResult& result, DbOpenMode mode)
{
    DbHandle db = SQLITE_OpenDB(path, result.DbErrorText, mode);
    if (!db)
        ReportDbError(QLatin1String("Cannot open '") + path + QLatin1Char('\''), result.DbErrorText);
    return db;
}

bool ExecuteReporting(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText)
{
    if (SQLITE_ExecuteDB(db, sql, result) == 0)
        return true;
    ReportDbError(failureText, result.DbErrorText);
    return false;
}

namespace {
// The page cache, in KiB, of a connection that rewrites a row of megabytes.
constexpr int SmallPageCacheKiB = 2000;

// While it lives, db keeps a small page cache: a statement that rewrites a row of megabytes
// (and its entry in the index of every field) then writes the row's pages out as it goes, where
// the catalogue's large cache (default_cache_size) would hold every page of the row, old and
// new, until the statement ends. It is no slower. The connection's own size comes back after.
class SmallPageCache {
public:
    explicit SmallPageCache(sqlite3* db) : db_(db)
    {
        sqlite3_stmt* raw = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, "PRAGMA cache_size;", -1, &raw, nullptr) != SQLITE_OK)
            return;
        const StatementHandle statement(raw);
        if (sqlite3_step(statement.get()) == SQLITE_ROW)
            kept_ = QByteArray::number(sqlite3_column_int64(statement.get(), 0));
        if (!kept_.isEmpty())
            sqlite3_exec(db_, QByteArray("PRAGMA cache_size = -" + QByteArray::number(SmallPageCacheKiB) + ';').constData(),
                         nullptr, nullptr, nullptr);
    }

    ~SmallPageCache()
    {
        if (!kept_.isEmpty())
            sqlite3_exec(db_, QByteArray("PRAGMA cache_size = " + kept_ + ';').constData(), nullptr, nullptr, nullptr);
    }
    SmallPageCache(const SmallPageCache&) = delete;
    SmallPageCache& operator=(const SmallPageCache&) = delete;

private:
    sqlite3* db_;
    QByteArray kept_;
};
} // namespace

qint16 SQLITE_ExecuteBoundDB(sqlite3* db, const QString& sql, QStringList values, SqlResult& result, RowSize row)
{
    result.clear();
    result.SqlText = sql;
    if (!db) {
        result.DbErrorText = QStringLiteral("no database is open");
        return SQLITE_MISUSE;
    }
    const auto failed = [&](int rc) {
        result.DbErrorText = EngineErrorText(db);
        return static_cast<qint16>(rc == SQLITE_OK ? SQLITE_ERROR : rc);
    };
    // Given as UTF-8, each value let go of as it is converted: the engine would otherwise convert
    // a value of megabytes into a buffer of its own, twice the value's size, beside ours.
    QList<QByteArray> bound;
    bound.reserve(values.size());
    qsizetype boundBytes = 0;
    for (QString& value : values) {
        bound << LargeUtf8(value);
        boundBytes += bound.constLast().size();
        value = QString();
    }
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
    const StatementHandle statement(raw);
    if (rc != SQLITE_OK || !statement)
        return failed(rc);
    // A row that no small cache holds; an ordinary one keeps the cache it has. Set once the
    // statement is prepared: its schema is read then, and the setting waits for no lock.
    std::optional<SmallPageCache> smallCache;
    if (row == RowSize::MayBeLarge || boundBytes > qsizetype(SmallPageCacheKiB) * 1024)
        smallCache.emplace(db);
    for (qsizetype i = 0; i < bound.size(); ++i) {
        // The values outlive the statement: the engine reads them where they are.
        const QByteArray& value = bound.at(i);
        // An empty value is stored as empty text, never as NULL.
        rc = sqlite3_bind_text(statement.get(), int(i + 1), value.isNull() ? "" : value.constData(), int(value.size()),
                               SQLITE_STATIC);
        if (rc != SQLITE_OK)
            return failed(rc);
    }
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? 0 : failed(rc);
}

bool ExecuteBoundReporting(sqlite3* db, const QString& sql, QStringList values, SqlResult& result,
                           const QString& failureText, RowSize row)
{
    if (SQLITE_ExecuteBoundDB(db, sql, std::move(values), result, row) == 0)
        return true;
    ReportDbError(failureText, result.DbErrorText);
    return false;
}

bool ExecuteOrRollBackReporting(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText)
{
    if (SQLITE_ExecuteDB(db, sql, result) == 0)
        return true;
    RollBackOpenTransaction(db);
    ReportDbError(failureText, result.DbErrorText);
    return false;
}
