// Catalogue search speed on a seeded catalogue of 100,000 rows: the whole search run in process
// (statement, rows, result set), the test tool as a process, and the sqlite3 shell running the
// same statement on the same file in the same run, for the all-fields exact, all-words and
// whole-word searches and the marked images, each unsorted and sorted by caption.
#include "catalogue/Schemas.h"
#include "formats/MetadataField.h"
#include "search/HeadlessSearchView.h"
#include "search/SearchCatalogue.h"
#include "search/SearchStatement.h"
#include "support/CorpusGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>

namespace {

constexpr int Rows = 100000;
constexpr quint32 Seed = 1;

struct Scenario {
    const char* name;
    const char* text;
    SearchOperator op;
    bool wholeWord;
    bool markedOnly;
};
const Scenario Scenarios[] = {
    {"exact", "québec", SearchOperator::ExactExpression, false, false},
    {"allWords", "storm harbour", SearchOperator::AllWords, false, false},
    {"wholeWord", "harbour", SearchOperator::ExactExpression, true, false},
    {"markedOnly", "", SearchOperator::ExactExpression, false, true},
};
constexpr int SortedByCaption = 6 + 30;

QString CataloguePath()
{
    return QDir::temp().filePath(QStringLiteral("marbotane-bench-search-%1-%2.db").arg(Rows).arg(Seed));
}

// Builds the catalogue once; later runs reuse the file.
void EnsureCatalogue()
{
    const QString path = CataloguePath();
    if (QFileInfo(path).size() > 0)
        return;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    sqlite3* db = nullptr;
    sqlite3_open(building.toUtf8().constData(), &db);
    const QStringList columns = ImagesColumnNames();
    sqlite3_exec(db, ("create table Images (" + columns.join(',') + ");").toUtf8().constData(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "create table Translations (word1, word2); begin;", nullptr, nullptr, nullptr);
    QStringList marks(columns.size(), QStringLiteral("?"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("insert into Images values (" + marks.join(',') + ");").toUtf8().constData(), -1, &st,
                       nullptr);
    std::mt19937 rng(Seed);
    for (int i = 0; i < Rows; ++i) {
        const CorpusCaption c = MakeCaption(Seed * 104729u + quint32(i));
        QMap<QString, QString> row;
        row["Folder"] = QStringLiteral("/photos/%1/%2/").arg(2000 + i / 5000).arg(i / 500 % 10);
        row["File"] = QStringLiteral("img%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        row["Headline"] = c.headline;
        row["Caption"] = c.caption;
        row["Keywords"] = c.keywords.join(QStringLiteral("; "));
        row["Byline"] = c.byline;
        row["City"] = c.city;
        row["Country"] = c.country;
        row["Credit"] = QStringLiteral("Agency");
        row["Copyright"] = QStringLiteral("© ") + c.byline;
        row["FileSize"] = QString::number(std::uniform_int_distribution<int>(200000, 9000000)(rng));
        row["Width"] = QStringLiteral("3000");
        row["Height"] = QStringLiteral("2000");
        row["SupportIPTC"] = QStringLiteral("1");
        row["CheckMark"] = i % 50 == 0 ? QStringLiteral("2024-05-01 10:00:00") : QString();
        for (int k = 0; k < columns.size(); ++k) {
            const QByteArray v = row.value(columns.at(k)).toUtf8();
            sqlite3_bind_text(st, k + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(building, path);
}

SearchSession Session(const Scenario& s, bool sorted)
{
    SearchSession session;
    session.catalogueDbPath = CataloguePath();
    session.showCheckedOnly = s.markedOnly;
    session.options.indexSortedBy = sorted ? SortedByCaption : 0;
    return session;
}

QString Statement(const Scenario& s, bool sorted)
{
    const SearchSession session = Session(s, sorted);
    const SearchRequest request{s.text, s.wholeWord, s.op, s.markedOnly};
    return *BuildSearchStatement(request, session.options, PrepareSearchTerms(s.text), FieldNames());
}

void BM_SearchRun(benchmark::State& state, const Scenario& s, bool sorted)
{
    EnsureCatalogue();
    HeadlessSearchView view;
    qint64 found = 0;
    for (auto _ : state) {
        SearchSession session = Session(s, sorted);
        view.text = QString::fromUtf8(s.text);
        view.wholeWord = s.wholeWord;
        view.op = s.op;
        SearchCatalogue(view, session);
        found = session.results.ResultCount;
        benchmark::DoNotOptimize(session.results.ResultTooltips.size());
    }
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
    EnsureCatalogue();
    const QString sqlite3Shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3Shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    const QString sql = Statement(s, sorted);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunProcess(state, sqlite3Shell, {CataloguePath(), sql}));
}

void BM_SearchTool(benchmark::State& state, const Scenario& s, bool sorted)
{
    EnsureCatalogue();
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
    for (const Scenario& s : Scenarios) {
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
    EnsureCatalogue();
    QFile warm(CataloguePath());
    if (warm.open(QIODevice::ReadOnly))
        while (!warm.read(1 << 20).isEmpty()) {
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
