// Catalogue search speed on a seeded catalogue of 100,000 rows: the whole search run in process
// (statement, rows, result set), the test tool as a process, and the sqlite3 shell running the
// same statement on the same file in the same run, for the all-fields exact, all-words and
// whole-word searches and the marked images, each unsorted and sorted by caption.
#include "support/CatalogueBuilder.h"
#include "support/SearchScenario.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;
constexpr quint32 Seed = 1;

using Scenario = SearchScenario;
// The modes measured here, of the search benchmarks' shared list.
constexpr const char* ScenarioNames[] = {"exact", "allWords", "wholeWord", "markedOnly"};
constexpr int SortedByCaption = 6 + 30;

QString CataloguePath()
{
    return EnsureBenchCatalogue(Rows, Seed);
}

int SortIndex(bool sorted) { return sorted ? SortedByCaption : 0; }

void BM_SearchRun(benchmark::State& state, const Scenario& s, bool sorted)
{
    qint64 found = 0;
    for (auto _ : state)
        found = RunScenarioSearch(s, CataloguePath(), SortIndex(sorted));
    state.counters["found"] = double(found);
}

// Runs a program to its end and reads all it prints, as a user of its output would.
qint64 RunProcess(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted()) {
        state.SkipWithError("cannot start the program");
        return 0;
    }
    qint64 bytes = 0;
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(-1);
        bytes += p.readAllStandardOutput().size();
    }
    bytes += p.readAllStandardOutput().size();
    return bytes;
}

void BM_Sqlite3Shell(benchmark::State& state, const Scenario& s, bool sorted)
{
    const QString sqlite3Shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3Shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    const QString sql = ScenarioStatement(s, CataloguePath(), SortIndex(sorted));
    for (auto _ : state)
        benchmark::DoNotOptimize(RunProcess(state, sqlite3Shell, {CataloguePath(), sql}));
}

void BM_SearchTool(benchmark::State& state, const Scenario& s, bool sorted)
{
    // The test tool lies in the tools folder of a build tree that also built the tests.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/search_catalogue");
    if (!QFileInfo(tool).isExecutable()) {
        state.SkipWithError("search_catalogue not built (configure with MARBOTANE_TESTS=ON)");
        return;
    }
    QJsonObject j;
    j["Text"] = QString::fromUtf8(s.text);
    j["Operator"] = int(s.op);
    j["WholeWord"] = s.wholeWord;
    j["MarkedOnly"] = s.markedOnly;
    j["IndexSortedBy"] = sorted ? SortedByCaption : 0;
    const QString options = QDir::temp().filePath(QStringLiteral("marbotane-bench-search-%1-%2.json")
                                                      .arg(QString::fromLatin1(s.name))
                                                      .arg(sorted));
    QFile f(options);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(j).toJson());
    f.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunProcess(state, tool, {CataloguePath(), options}));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const char* scenario : ScenarioNames) {
        const Scenario& s = *SearchModeNamed(scenario);
        for (bool sorted : {false, true}) {
            const std::string name = std::string(s.name) + (sorted ? "/sortedByCaption" : "/unsorted");
            benchmark::RegisterBenchmark(("SearchRun/" + name).c_str(), BM_SearchRun, s, sorted)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("SearchTool/" + name).c_str(), BM_SearchTool, s, sorted)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("Sqlite3Shell/" + name).c_str(), BM_Sqlite3Shell, s, sorted)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    // The first run would otherwise pay for reading the file from the disk, which the runs it
    // is compared with do not.
    WarmFileCache(CataloguePath());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
