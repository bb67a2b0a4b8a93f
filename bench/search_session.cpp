// Catalogue search as a user runs it, on a seeded catalogue of 100,000 rows (with the marked-images
// index the program gives every catalogue it opens): every search mode in this process against
// the plain sqlite3 shell running the statement the search builds with GLOB tests for whole
// words (the program itself calls its whole-word function instead) on the same file in the
// same run. Then each mode once in a process of its own, for its peak memory
// beyond the same process at rest, against the shell's beyond the shell running "select 1;".
// A table of the figures against the goals is printed after the benchmarks.
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "support/CatalogueBuilder.h"
#include "support/MeasuredProcess.h"
#include "support/ProcessTimes.h"
#include "support/SearchScenario.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr int Rows = 100000;
constexpr quint32 Seed = 1;
constexpr double BytesPerResult = 200;
constexpr double AllowanceMiB = 8;

using Mode = SearchScenario;

// A copy of the shared bench catalogue of its own, opened once as the program opens one.
QString CataloguePath()
{
    static const QString path = [] {
        const QString copy = QDir::temp().filePath(QStringLiteral("marbotane-bench-session-%1-%2.db").arg(Rows).arg(Seed));
        if (!QFileInfo(copy).isFile()) {
            QFile::remove(copy + QStringLiteral(".part"));
            QFile::copy(EnsureBenchCatalogue(Rows, Seed), copy + QStringLiteral(".part"));
            QString error;
            DbHandle db = SQLITE_OpenDB(copy + QStringLiteral(".part"), error);
            EnsureMarkedImagesIndex(db.get());
            db.reset();
            QFile::rename(copy + QStringLiteral(".part"), copy);
        }
        return copy;
    }();
    return path;
}

qint32 RunSearch(const Mode& m) { return RunScenarioSearch(m, CataloguePath()); }
QString Statement(const Mode& m) { return ScenarioStatement(m, CataloguePath()); }

struct Figures {
    // Least elapsed and processor seconds of the runs: the machine may be shared, and a run
    // slowed by others says nothing of the work itself.
    double ours = 1e9, oursCpu = 1e9, shell = 1e9, shellCpu = 1e9;
    double oursMiB = 0, idleMiB = 0, shellMiB = 0, shellIdleMiB = 0, anonMiB = 0;
    qint64 found = -1;
};
std::map<std::string, Figures> figures;

// Runs one search, timed; keeps the least times in (elapsed, processor).
qint32 TimedSearch(benchmark::State& state, const Mode& m, double& elapsed, double& processor)
{
    QElapsedTimer timer;
    const double cpu = ProcessorSeconds(RUSAGE_SELF);
    timer.start();
    const qint32 found = RunSearch(m);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    elapsed = std::min(elapsed, seconds);
    processor = std::min(processor, ProcessorSeconds(RUSAGE_SELF) - cpu);
    return found;
}

void BM_Search(benchmark::State& state, const Mode* m)
{
    Figures& f = figures[m->name];
    qint32 found = 0;
    for (auto _ : state)
        found = TimedSearch(state, *m, f.ours, f.oursCpu);
    state.counters["found"] = found;
    f.found = found;
}

void BM_Sqlite3Shell(benchmark::State& state, const Mode* m)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    Figures& f = figures[m->name];
    for (auto _ : state) {
        const MeasuredRun run = RunMeasured(shell, {CataloguePath(), Statement(*m)});
        state.SetIterationTime(run.seconds);
        f.shell = std::min(f.shell, run.seconds);
        f.shellCpu = std::min(f.shellCpu, run.processorSeconds);
    }
}

void MeasureMemory(const Mode& m, Figures& f)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const MeasuredRun idle = RunMeasured(self, {QStringLiteral("--idle")});
    const MeasuredRun ours = RunMeasured(self, {QStringLiteral("--search"), QString::fromLatin1(m.name)});
    f.idleMiB = idle.peakMiB;
    f.oursMiB = ours.peakMiB;
    f.anonMiB = ours.head.trimmed().split(' ').value(1).toDouble() - idle.head.trimmed().toDouble();
    if (!shell.isEmpty()) {
        f.shellIdleMiB = RunMeasured(shell, {CataloguePath(), QStringLiteral("select 1;")}).peakMiB;
        f.shellMiB = RunMeasured(shell, {CataloguePath(), Statement(m)}).peakMiB;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) {
        std::printf("%f\n", StatusMiB("RssAnon:"));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--search") == 0) {
        const Mode* m = SearchModeNamed(argv[2]);
        if (!m)
            return 2;
        const qint32 found = RunSearch(*m);
        std::printf("%d %f\n", found, StatusMiB("RssAnon:"));
        return 0;
    }
    CataloguePath();
    for (const Mode& m : SearchModes) {
        benchmark::RegisterBenchmark((std::string("Search/") + m.name).c_str(), BM_Search, &m)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark((std::string("Sqlite3Shell/") + m.name).c_str(), BM_Sqlite3Shell, &m)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    WarmFileCache(CataloguePath());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-15s %17s %17s %11s %8s | %8s %8s %8s %8s\n", "mode", "ours ms (cpu)", "shell ms (cpu)",
                "ratio", "results", "ours MiB", "anon MiB", "shell", "goal MiB");
    for (const Mode& m : SearchModes) {
        auto it = figures.find(m.name);
        if (it == figures.end() || it->second.shell >= 1e9 || it->second.found < 0)
            continue;
        Figures& f = it->second;
        MeasureMemory(m, f);
        const double oursGrowth = f.oursMiB - f.idleMiB;
        const double shellGrowth = f.shellMiB - f.shellIdleMiB;
        const double goal = shellGrowth + AllowanceMiB + BytesPerResult * double(f.found) / 1048576.0;
        const bool timeMet = f.ours <= f.shell && f.oursCpu <= f.shellCpu;
        std::printf("%-15s %8.1f (%6.1f) %8.1f (%6.1f) %4.2f (%4.2f) %8lld | %8.1f %8.1f %8.1f %8.1f  time %s, memory %s\n",
                    m.name, f.ours * 1e3, f.oursCpu * 1e3, f.shell * 1e3, f.shellCpu * 1e3, f.ours / f.shell,
                    f.oursCpu / f.shellCpu, static_cast<long long>(f.found), oursGrowth, f.anonMiB, shellGrowth, goal,
                    timeMet ? "met" : "NOT met", oursGrowth <= goal ? "met" : "NOT met");
    }
    std::printf("(time: ratios to the shell, measured in this run; memory: peak resident growth over the process at "
                "rest, and the anonymous memory left after the search; goal: the shell's growth + %.0f MiB + %.0f B "
                "per result)\n",
                AllowanceMiB, BytesPerResult);
    return 0;
}
