// Duplicate search on seeded catalogues of 10,000 and 100,000 rows in which 5% of the rows are
// planted copies of another row (same file name in another folder, same sizes, same captions):
// the find_duplicates test tool as a process, against the sqlite3 shell running the same
// statement (time), and against a process that reads the statement whole through
// SQLITE_ExecuteDB (peak memory). Each program's output is read to its end, as a user of it
// would. Peak memory growth is a process's peak resident size less that of the same program on
// an empty catalogue; overEmptyMs is its time less that of the same program on an empty
// catalogue (the search without the start of the process). The children are started through
// the launcher beside the benchmarks (support/MeasuredProcess), so that a child's peak is its
// own and not this program's, which holds its catalogues.
#include "catalogue/SqliteAccess.h"
#include "search/DuplicateSearch.h"
#include "support/CatalogueBuilder.h"
#include "support/MeasuredProcess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace {

constexpr quint32 Seed = 7;
const char* const ModeNames[] = {"sameName", "sameSize", "sameIptc"};

constexpr int PlantedPercent = 5;

QString CataloguePath(int rows) { return EnsureBenchCatalogue(rows, Seed, PlantedPercent); }

QString ShellPath()
{
    static const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    return shell;
}

QString ToolPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/find_duplicates");
}

// Times a child program; reports its peak memory growth over the same program on an empty
// catalogue, and its time less that of the same program on the empty catalogue ("overEmptyMs"):
// a Qt program takes longer to start than the shell, which says nothing of the search.
void MeasureChild(benchmark::State& state, const QString& program, const QStringList& arguments,
                  const QStringList& emptyArguments, bool memoryGrowth = true)
{
    MeasuredRun run;
    double busy = 0;
    for (auto _ : state) {
        run = RunMeasured(program, arguments);
        busy += run.seconds;
        if (!run.started || run.exitCode != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
    const double perRun = busy * 1000 / double(state.iterations());
    MeasuredRun empty;
    double idle = 0;
    for (int i = 0; i < int(state.iterations()); ++i) {
        empty = RunMeasured(program, emptyArguments);
        idle += empty.seconds;
    }
    state.counters["overEmptyMs"] = perRun - idle * 1000 / double(state.iterations());
    if (memoryGrowth)
        state.counters["peakGrowthMB"] = run.peakMiB - empty.peakMiB;
    state.counters["peakMB"] = run.peakMiB;
}

void BM_FindDuplicatesTool(benchmark::State& state, int rows, int mode)
{
    if (!QFileInfo(ToolPath()).isExecutable()) {
        state.SkipWithError("find_duplicates not built (configure with MARBOTANE_TESTS=ON)");
        return;
    }
    const QString m = QString::number(mode);
    MeasureChild(state, ToolPath(), {CataloguePath(rows), m}, {CataloguePath(0), m});
}

void BM_Sqlite3Shell(benchmark::State& state, int rows, int mode)
{
    if (ShellPath().isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    const QString statement = DuplicateStatement(DuplicateMode(mode));
    MeasureChild(state, ShellPath(), {CataloguePath(rows), statement}, {CataloguePath(0), statement}, false);
}

void BM_WholeRead(benchmark::State& state, int rows, int mode)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString m = QString::number(mode);
    MeasureChild(state, self, {QStringLiteral("--whole-read"), CataloguePath(rows), m},
                 {QStringLiteral("--whole-read"), CataloguePath(0), m});
}

// The child of BM_WholeRead: the statement read whole into a result table.
int WholeRead(const QString& path, int mode)
{
    QString error;
    DbHandle db = SQLITE_OpenDB(path, error, DbOpenMode::ReadOnly);
    SqlResult result;
    if (!db || SQLITE_ExecuteDB(db.get(), DuplicateStatement(DuplicateMode(mode)), result) != 0)
        return 1;
    return result.ResultColCount > 0 || result.ResultRowCount == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool wholeRead = argc == 4 && QByteArray(argv[1]) == "--whole-read";
    QCoreApplication app(argc, argv);
    if (wholeRead)
        return WholeRead(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    for (int rows : {0, 10000, 100000})
        CataloguePath(rows);
    for (int rows : {10000, 100000}) {
        for (int mode = 0; mode < 3; ++mode) {
            const std::string name = std::string(ModeNames[mode]) + "/" + std::to_string(rows);
            using Measure = void (*)(benchmark::State&, int, int);
            const std::pair<const char*, Measure> measures[] = {{"FindDuplicatesTool/", BM_FindDuplicatesTool},
                                                                {"Sqlite3Shell/", BM_Sqlite3Shell},
                                                                {"WholeRead/", BM_WholeRead}};
            for (const auto& [label, function] : measures)
                benchmark::RegisterBenchmark((std::string(label) + name).c_str(), function, rows, mode)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(rows > 10000 ? 3 : 10);
        }
    }
    benchmark::Initialize(&argc, argv);
    // Every run reads the files from the page cache, not the first one only from the disk.
    for (int rows : {10000, 100000})
        WarmFileCache(CataloguePath(rows));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
