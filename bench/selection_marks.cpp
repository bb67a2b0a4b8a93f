// Speed of the marks on a catalogue of 100,000 rows (a copy of the seeded catalogue, with the
// path index that every catalogue has): one toggle (open, update, count, close), marking a
// result of 10,000 entries in one transaction, and removing every mark with 50,000 marked;
// each against the sqlite3 shell running the same statements in one transaction on the same
// copy, in the same run.
#include "catalogue/SqliteAccess.h"
#include "search/ResultSet.h"
#include "search/SelectionCount.h"
#include "search/SelectionMarks.h"
#include "support/CatalogueBuilder.h"
#include "support/SqliteShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Passed to EnsureBenchCatalogue with seed 1, so every benchmark here works on the same 100,000
// rows.
constexpr int Rows = 100000;
// The number of entries FirstRows lists, and so the size of the result that BM_MarkResult and
// BM_MarkResultShell mark; the toggles use only the first 100 of them.
constexpr int ResultEntries = 10000;
// Any non-empty text counts as a mark for CountStatement, which tests CheckMark != ''.
const QString Mark = QStringLiteral("12/24/2011 12:00:00 PM");

// A single fixed path that every benchmark's PrepareCopy replaces and main deletes at the end.
QString CopyPath() { return QDir::temp().filePath(QStringLiteral("marbotane-bench-marks.db")); }

// A fresh copy of the seeded catalogue (it has the index of Folder and File).
void PrepareCopy()
{
    const QString source = EnsureBenchCatalogue(Rows, 1);
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(CopyPath());
    QFile::copy(source, CopyPath());
}

void Execute(const QString& sql) { ExecuteOn(CopyPath(), sql); }

// The first ResultEntries rows, as a search would have listed them.
ResultSet FirstRows()
{
    QString error;
    DbHandle db = SQLITE_OpenDB(CopyPath(), error);
    SqlResult r;
    // Rows in rowid order, so the result is always the first 10,000 rows of the copy.
    SQLITE_ExecuteDB(db.get(), QStringLiteral("select Folder, File from Images order by rowid limit %1;").arg(ResultEntries), r);
    ResultSet rs;
    // SqlResult rows are read from 1 up to ResultRowCount, as value(column, row).
    for (int row = 1; row <= r.ResultRowCount; ++row) {
        rs.ResultFolders << r.value(0, row);
        rs.ResultFiles << r.value(1, row);
        // Empty check marks and tooltips keep the four lists as long as ResultCount.
        rs.ResultCheckMarks << QString();
        rs.ResultTooltips << QString();
    }
    rs.ResultCount = r.ResultRowCount;
    return rs;
}

const QString CountStatement = QStringLiteral("select count(CheckMark) from Images where CheckMark != '';\n");

void RunShell(benchmark::State& state, const QByteArray& script) { RunSqliteShell(state, CopyPath(), script); }

void BM_Toggle(benchmark::State& state)
{
    PrepareCopy();
    const ResultSet rs = FirstRows();
    int i = 0;
    for (auto _ : state) {
        QString error;
        DbHandle db = SQLITE_OpenDB(CopyPath(), error);
        // i % 100 cycles through the first 100 entries, and (i / 100) % 2 alternates between
        // marking and clearing every 100 steps. For example, i = 50 marks entry 50 and i = 150
        // clears it, so at most 100 rows are ever marked.
        WriteImageMark(db.get(), rs.ResultFolders.at(i % 100), rs.ResultFiles.at(i % 100), (i / 100) % 2 ? QString() : Mark);
        // The count after the write is part of each timed toggle, as it is in the shell's script.
        benchmark::DoNotOptimize(CountMarkedImages(db.get()));
        SQLITE_CloseDB(db);
        ++i;
    }
}

void BM_ToggleShell(benchmark::State& state)
{
    PrepareCopy();
    const ResultSet rs = FirstRows();
    int i = 0;
    for (auto _ : state) {
        // The same entry and mark as BM_Toggle for the same i, with the count inside the
        // transaction.
        const QString script = QStringLiteral("begin;\n")
                               + MarkStatement((i / 100) % 2 ? QString() : Mark, rs.ResultFolders.at(i % 100),
                                                 rs.ResultFiles.at(i % 100))
                               + QStringLiteral("\n") + CountStatement + QStringLiteral("commit;\n");
        RunShell(state, script.toUtf8());
        ++i;
    }
}

void BM_MarkResult(benchmark::State& state)
{
    PrepareCopy();
    const ResultSet rs = FirstRows();
    for (auto _ : state) {
        QString error;
        DbHandle db = SQLITE_OpenDB(CopyPath(), error);
        // The copy is not reset between iterations, so runs after the first write marks over rows
        // that are already marked.
        const auto written = WriteResultMarks(db.get(), CopyPath(), rs, QStringLiteral("CHECKSELECTION"), [] { return Mark; });
        benchmark::DoNotOptimize(written->size());
        benchmark::DoNotOptimize(CountMarkedImages(db.get()));
        SQLITE_CloseDB(db);
    }
}

void BM_MarkResultShell(benchmark::State& state)
{
    PrepareCopy();
    const ResultSet rs = FirstRows();
    // Built once before the loop, so that only the shell's run is timed: 10,000 mark statements in
    // one named transaction, followed by the count.
    QString script = QStringLiteral("begin transaction CHECKSELECTION;\n");
    for (int j = 0; j < rs.ResultCount; ++j)
        script += MarkStatement(Mark, rs.ResultFolders.at(j), rs.ResultFiles.at(j)) + QStringLiteral("\n");
    script += QStringLiteral("end transaction CHECKSELECTION;\n") + CountStatement;
    const QByteArray bytes = script.toUtf8();
    for (auto _ : state)
        RunShell(state, bytes);
}

// Marks every even rowid, which is 50,000 of the 100,000 rows.
const QString MarkHalf = QStringLiteral("update Images set CheckMark='x' where rowid % 2 = 0;");

void BM_RemoveEveryMark(benchmark::State& state)
{
    PrepareCopy();
    for (auto _ : state) {
        // Marking half again is left out of the time, so every timed clear starts with 50,000
        // marked rows.
        state.PauseTiming();
        Execute(MarkHalf);
        state.ResumeTiming();
        QString error;
        DbHandle db = SQLITE_OpenDB(CopyPath(), error);
        ClearAllMarks(db.get());
        benchmark::DoNotOptimize(CountMarkedImages(db.get()));
        SQLITE_CloseDB(db);
    }
}

void BM_RemoveEveryMarkShell(benchmark::State& state)
{
    PrepareCopy();
    // Clears only the rows that have a mark, then counts, all in one transaction.
    const QByteArray script = (QStringLiteral("begin;\nupdate Images set CheckMark='' where (CheckMark != '');\n")
                               + CountStatement + QStringLiteral("commit;\n"))
                                  .toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        Execute(MarkHalf);
        state.ResumeTiming();
        RunShell(state, script);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"Toggle", BM_Toggle},
        {"ToggleShell", BM_ToggleShell},
        {"MarkResult10000", BM_MarkResult},
        {"MarkResult10000Shell", BM_MarkResultShell},
        {"RemoveEveryMark50000", BM_RemoveEveryMark},
        {"RemoveEveryMark50000Shell", BM_RemoveEveryMarkShell},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Only the copy is removed; the seeded catalogue it was made from is left in place.
    QFile::remove(CopyPath());
    return 0;
}
