// The word analysis and the XML export of a 100,000-image result on the seeded catalogue: each
// costs one SELECT per image, so the anchor in the same run is the sqlite3 shell running the
// same 100,000 statements into a pipe. Also the count of 32,000 new words that all fall in one
// bucket against the same number spread over the 27, and the peak memory of the export tool at
// 10,000 and at 100,000 images.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "catalogue/SqliteAccess.h"
#include "support/BenchMain.h"
#include "support/CatalogueBuilder.h"
#include "support/MeasuredProcess.h"
#include "support/SqliteShell.h"
#include "tools/ResultRun.h"
#include "tools/WordCount.h"
#include "tools/XmlExport.h"

namespace {

constexpr int Rows = 100000;
constexpr quint32 Seed = 1;

struct Image {
    QString folder, file;
};

// The seeded catalogue; it has the index on Folder and File that every catalogue the program
// creates has.
QString CataloguePath()
{
    static const QString path = EnsureBenchCatalogue(Rows, Seed);
    return path;
}

const QList<Image>& Images()
{
    static const QList<Image> images = [] {
        QList<Image> list;
        QString error;
        DbHandle db = SQLITE_OpenDB(CataloguePath(), error, DbOpenMode::ReadOnly);
        SqlResult r;
        SQLITE_ExecuteDB(db.get(), QStringLiteral("select Folder,File from Images;"), r);
        for (int row = 1; row <= r.ResultRowCount; ++row)
            list.append({r.value(0, row), r.value(1, row)});
        return list;
    }();
    return images;
}

QString ImageStatement(const Image& image) { return ImageRowStatement(image.folder, image.file); }

// What the analysis window does per image, without its painting.
void BM_Analysis(benchmark::State& state, bool allFields)
{
    const QString path = CataloguePath();
    WarmFileCache(path);
    qsizetype words = 0;
    for (auto _ : state) {
        WordCounter counter;
        SqlResult r;
        QString error;
        DbHandle db = SQLITE_OpenDB(path, error);
        for (const Image& image : Images()) {
            if (SQLITE_ExecuteDB(db.get(), ImageStatement(image), r) == 0)
                counter.addRows(r, allFields);
        }
        words = counter.words().size();
    }
    state.counters["images"] = double(Images().size());
    state.counters["words"] = double(words);
}

void BM_SqliteShellSelects(benchmark::State& state)
{
    const QString path = CataloguePath();
    WarmFileCache(path);
    QByteArray script;
    for (const Image& image : Images())
        script += ImageStatement(image).toUtf8() + '\n';
    for (auto _ : state)
        RunSqliteShell(state, path, script);
}

// 32,000 distinct words, all beginning with A, or spread over the letters and the others.
QString NewWords(bool oneBucket)
{
    QStringList words;
    for (int i = 0; i < WordCounter::BucketLimit; ++i) {
        QString w = oneBucket ? QStringLiteral("A") : QString(i % 27 == 26 ? QChar(u'9') : QChar(u'A' + i % 27));
        for (int n = i, d = 0; d < 4; ++d, n /= 26)
            w += QChar(u'a' + n % 26);
        words << w;
    }
    return words.join(u' ');
}

void BM_NewWords(benchmark::State& state, bool oneBucket)
{
    const QString text = NewWords(oneBucket);
    for (auto _ : state) {
        WordCounter counter;
        counter.addText(text);
        benchmark::DoNotOptimize(counter.words());
    }
}

// What the export window does per image, without thumbnails or painting.
void BM_Export(benchmark::State& state)
{
    const QString path = CataloguePath();
    WarmFileCache(path);
    QTemporaryDir out;
    for (auto _ : state) {
        ExportFile file(out.filePath(QStringLiteral("Marbotane.xml")));
        file.open();
        file.writeLines(ExportHeaderLines(ExportGenerationText(), QStringLiteral("Bench")));
        SqlResult r;
        QString error;
        DbHandle db = SQLITE_OpenDB(path, error);
        qint32 id = 0;
        for (const Image& image : Images()) {
            ++id;
            if (SQLITE_ExecuteDB(db.get(), ImageStatement(image), r) == 0 && r.ResultRowCount >= 1)
                file.writeLines(ImageBlockLines(r, 1, id, image.file, QString()));
        }
        file.writeLine(QLatin1String(ExportFooterLine));
        if (!file.commit())
            state.SkipWithError("the export could not be written");
    }
    state.counters["bytes"] = double(QFileInfo(out.filePath(QStringLiteral("Marbotane.xml"))).size());
}

// A copy of the seeded catalogue with the settings that the program's start-up writes into
// every catalogue's header (default_cache_size 200000), as a user's export meets it.
QString StartedCataloguePath()
{
    static const QString path = [] {
        const QString copy = QDir::temp().filePath(QStringLiteral("marbotane-bench-export-%1.db").arg(Rows));
        if (!QFileInfo(copy).isFile()) {
            QFile::copy(CataloguePath(), copy + QStringLiteral(".part"));
            ExecuteOn(copy + QStringLiteral(".part"), QStringLiteral("PRAGMA default_cache_size = 200000;"));
            QFile::rename(copy + QStringLiteral(".part"), copy);
        }
        return copy;
    }();
    return path;
}

// The export tool as a process on the first `images` rows: its peak resident size, how much the
// export adds to the same tool holding the same result without exporting ("exportMiB"), and the
// most the export itself held beyond what the process held when it began ("exportOwnMiB", measured
// inside the tool): the result set grows with the images, the export should not.
void BM_ExportToolPeak(benchmark::State& state)
{
    const int images = int(state.range(0));
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/xml_export");
    if (!QFileInfo(tool).isExecutable()) {
        state.SkipWithError("xml_export is not built (configure with MARBOTANE_TESTS=ON)");
        return;
    }
    QTemporaryDir folder;
    QFile result(folder.filePath(QStringLiteral("result.tsv")));
    result.open(QIODevice::WriteOnly);
    for (int i = 0; i < images && i < Images().size(); ++i)
        result.write((Images()[i].folder + u'\t' + Images()[i].file + u'\n').toUtf8());
    result.close();
    const QStringList arguments{QStringLiteral("--program-folder"), folder.path(), StartedCataloguePath(),
                                result.fileName()};
    MeasuredRun run;
    for (auto _ : state)
        run = RunMeasured(tool, QStringList{QStringLiteral("--memory")} + arguments);
    const qsizetype own = run.head.indexOf("export MiB ");
    state.counters["exportOwnMiB"] = own < 0 ? -1 : run.head.mid(own + 11).split('\n').value(0).trimmed().toDouble();
    const MeasuredRun held = RunMeasured(tool, QStringList{QStringLiteral("--no-export")} + arguments);
    state.counters["peakMiB"] = run.peakMiB;
    state.counters["resultHeldMiB"] = held.peakMiB;
    state.counters["exportMiB"] = run.peakMiB - held.peakMiB;
    state.counters["exit"] = run.exitCode;
}

} // namespace

BENCHMARK_CAPTURE(BM_Analysis, keywords, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Analysis, allFields, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteShellSelects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_NewWords, oneBucket, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NewWords, spreadOver27, false)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportToolPeak)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
