/*
 * Runs the sqlite3 shell as the reference program, feeding it a script, and runs preparation
 * statements in process.
 */
#include "support/SqliteShell.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

#include "catalogue/SqliteAccess.h"

void RunSqliteShell(benchmark::State& state, const QString& database, const QByteArray& script)
{
    // Looked up once per process; an empty path skips every benchmark that calls this.
    static const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    QProcess p;
    p.start(shell, {database});
    p.write(script);
    p.closeWriteChannel();
    qint64 bytes = 0;
    // Drains standard output until the shell exits, so it never blocks on a full pipe; the wait
    // has no timeout.
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(-1);
        bytes += p.readAllStandardOutput().size();
    }
    // The byte total is kept alive so the reads are not optimized away.
    benchmark::DoNotOptimize(bytes + p.readAllStandardOutput().size());
}

void ExecuteOn(const QString& database, const QString& sql)
{
    QString error;
    DbHandle db = SQLITE_OpenDB(database, error);
    SqlResult r;
    // A preparation that fails leaves the benchmark measuring something else: say so.
    if (!db || SQLITE_ExecuteDB(db.get(), sql, r) != 0)
        std::fprintf(stderr, "preparing %s failed: %s\n", qUtf8Printable(database),
                     qUtf8Printable(db ? r.DbErrorText : error));
}
