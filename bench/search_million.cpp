// Catalogue search on a seeded catalogue of 1,000,000 rows: each search mode run as a process of
// its own (this program started again with --search), so that its time and its peak resident
// memory are its own, against the sqlite3 shell running the same statement after the same
// three connection settings, on the same file in the same run. A table of the figures against
// the goals is printed after the benchmarks: time at most 1.5 times the shell's, peak memory at
// most the page cache's ceiling plus 200 bytes per result.
#include "support/CatalogueBuilder.h"
#include "support/MeasuredProcess.h"
#include "support/ProcessTimes.h"
#include "support/SearchScenario.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sqlite3.h>

namespace {

constexpr int Rows = 1000000;
constexpr quint32 Seed = 1;
constexpr double CachePages = 100000; // a search's cache before it was cut to the usual size; the memory goal keeps it as its ceiling
constexpr double BytesPerResult = 200;

using Mode = SearchScenario;

QString CataloguePath() { return EnsureBenchCatalogue(Rows, Seed); }

// The search in this process, as the program runs it: prints the number of results.
int RunSearch(const Mode& m)
{
    std::printf("%d\n", RunScenarioSearch(m, CataloguePath()));
    return 0;
}

struct Figures {
    double ours = 1e9, shell = 1e9, oursMiB = 0, shellMiB = 0;
    qint64 found = -1;
};
std::map<std::string, Figures> figures;

// What SQLite holds once the search's cache is full: a statement that reads every page of the
// table. Run in a process of its own, like every measured run: a child's peak memory counts the
// memory its parent held when it started, which must stay small.
double CacheCeilingMiB()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(CataloguePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = 100000;", nullptr, nullptr, nullptr);
    const sqlite3_int64 before = sqlite3_memory_used();
    sqlite3_exec(db, "select count(*) from Images where Caption like 'no such caption';", nullptr, nullptr, nullptr);
    const sqlite3_int64 full = sqlite3_memory_used();
    sqlite3_close(db);
    return double(full - before) / (1024.0 * 1024.0);
}

double Measured(const char* what)
{
    return RunMeasured(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what)}).head.trimmed().toDouble();
}

void BM_Search(benchmark::State& state, const Mode* m)
{
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        const MeasuredRun run = RunMeasured(self, {QStringLiteral("--search"), QString::fromLatin1(m->name)});
        state.counters["results"] = double(run.head.trimmed().toLongLong());
        if (!run.started || run.exitCode != 0) {
            state.SkipWithError("the search process failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["peak_MiB"] = run.peakMiB;
        Figures& f = figures[m->name];
        f.ours = std::min(f.ours, run.seconds);
        f.found = run.head.trimmed().toLongLong();
        f.oursMiB = std::max(f.oursMiB, run.peakMiB);
    }
}

void BM_Sqlite3Shell(benchmark::State& state, const Mode* m)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    const QString script = QStringLiteral("PRAGMA temp_store = MEMORY; PRAGMA cache_size = 100000; "
                                          "PRAGMA synchronous = OFF; ")
                           + ScenarioStatement(*m, CataloguePath());
    for (auto _ : state) {
        const MeasuredRun run = RunMeasured(shell, {CataloguePath(), script});
        state.SetIterationTime(run.seconds);
        state.counters["peak_MiB"] = run.peakMiB;
        Figures& f = figures[m->name];
        f.shell = std::min(f.shell, run.seconds);
        f.shellMiB = std::max(f.shellMiB, run.peakMiB);
    }
}

double PageSize()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(CataloguePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    double size = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size;", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        size = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return size;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) {
        std::printf("%f\n", PeakRssKb() / 1024.0); // the process without a search
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--ceiling") == 0) {
        std::printf("%f\n", CacheCeilingMiB());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--search") == 0) {
        const Mode* m = SearchModeNamed(argv[2]);
        return m ? RunSearch(*m) : 2;
    }
    for (const Mode& m : SearchModes) {
        benchmark::RegisterBenchmark((std::string("Search/") + m.name).c_str(), BM_Search, &m)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Sqlite3Shell/") + m.name).c_str(), BM_Sqlite3Shell, &m)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    // Built before anything is measured, and read once so that no run pays for the disk.
    WarmFileCache(CataloguePath());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double idleMiB = Measured("--idle");
    const MeasuredRun full = RunMeasured(QCoreApplication::applicationFilePath(), {QStringLiteral("--ceiling")});
    const double ceilingMiB = full.peakMiB - idleMiB;
    std::printf("\npage cache ceiling: %.0f pages of %.0f bytes: %.0f MiB resident (SQLite counts %.0f MiB); "
                "the process before a search: %.0f MiB\n",
                CachePages, PageSize(), ceilingMiB, full.head.trimmed().toDouble(), idleMiB);
    std::printf("%-15s %9s %9s %6s %10s %10s %10s %10s %9s\n", "mode", "ours s", "shell s", "ratio", "results",
                "ours MiB", "shell MiB", "goal MiB", "B/result");
    for (const Mode& m : SearchModes) {
        auto it = figures.find(m.name);
        if (it == figures.end() || it->second.found < 0)
            continue;
        const Figures& f = it->second;
        const double goalMiB = idleMiB + ceilingMiB + BytesPerResult * double(f.found) / (1024.0 * 1024.0);
        const double perResult = f.found > 0 ? (f.oursMiB - idleMiB - ceilingMiB) * 1024.0 * 1024.0 / double(f.found) : 0;
        std::printf("%-15s %9.2f %9.2f %6.2f %10lld %10.0f %10.0f %10.0f %9.0f  time %s, memory %s\n", m.name,
                    f.ours, f.shell, f.ours / f.shell, static_cast<long long>(f.found), f.oursMiB, f.shellMiB, goalMiB,
                    perResult, f.ours <= 1.5 * f.shell ? "met" : "NOT met", f.oursMiB <= goalMiB ? "met" : "NOT met");
    }
    return 0;
}
