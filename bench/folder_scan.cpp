// Folder scan speed and memory on camera-like files (6 megapixels, about 2.5 MB, Exif with a
// 160 x 120 preview, IIM and XMP), measured against other tools on the same seeded corpus in the
// same run: thumbnails off against `exiftool -fast -csv -r`, thumbnails on against
// `djpeg -scale 1/8` of each file, peak memory of a 200-file and a 2,000-file scan, and
// 100,000 inserted rows with and without the 63-column index. The corpus is kept in
// $TMPDIR/marbotane-bench/ between runs. Ratios are printed after the benchmarks.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "formats/ImageMetadata.h"
#include "support/CorpusGenerator.h"

namespace {
// Shared by the scan, exiftool and djpeg benchmarks and the second peak-memory argument; every
// per-file figure divides by it. main looks the larger peak up under the key text 2000, so that
// lookup matches only while this stays 2000.
constexpr int CorpusSize = 2000;

// Each count gets its own folder name with a trailing slash, so the 200-file and 2,000-file
// corpora sit side by side under the temporary folder.
QString corpusFolder(int count)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/marbotane-bench/camera%1/").arg(count);
    GenerateJpegCorpus(folder, CameraLikeCorpus(count));
    return folder;
}

// Hands the scan exactly one folder row; the index passed to folderRow is ignored, so the count
// and the row must stay in step.
class OneFolderView final : public ScanView {
public:
    explicit OneFolderView(const QString& folder) : folder_(folder) {}
    int folderRowCount() const override { return 1; }
    ScanFolderRow folderRow(int) const override { return {folder_, true, 0}; }

private:
    QString folder_;
};

// Seconds of one scan of the folder into a new catalogue.
double timeScan(const QString& folder, bool thumbnails)
{
    // A new program folder for each call gives a new default catalogue path, so every scan starts
    // on an empty catalogue; the folder and its catalogue are removed when the function returns.
    QTemporaryDir programFolder;
    ProgramPaths::setProgramFolder(programFolder.path());
    const QString catalogue = ProgramPaths::defaultCatalogueDbPath();
    CreateCatalogueDatabase(catalogue);
    {
        // The Folders row is written before the clock starts, and the inner block ends the
        // handle's life before the scan opens the catalogue itself.
        SqlResult result;
        DbHandle db = SQLITE_OpenDB(catalogue, result.DbErrorText);
        SQLITE_ExecuteDB(db.get(), QLatin1String("insert into Folders values(") + SqlQuoted(folder) + ",'','');", result);
    }
    OneFolderView view(folder);
    FolderScan scan(view);
    QElapsedTimer timer;
    // Only the scan itself is timed: creating the catalogue and inserting the folder row above
    // stay outside the measure.
    timer.start();
    // Both scan flags follow the one thumbnails switch.
    scan.run({catalogue, thumbnails, thumbnails});
    // Nanoseconds to seconds, for example 4,200,000,000 ns gives 4.2 s.
    return timer.nsecsElapsed() / 1e9;
}

double timeCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Output is discarded into the null device, so the tool's printing costs nothing to read back
    // here; the measure includes process start-up, and the exit code is not looked at.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // A timeout of -1 waits with no limit, however long the tool runs.
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// Peak resident memory since the last reset, in MiB (Linux: VmHWM, reset through clear_refs).
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs is the Linux way to reset the peak resident size; if the file cannot
    // be opened, the peak stays the one since process start.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   123456 kB" becomes "123456", then 123456 / 1024 = 120.6 MiB;
    // without the line or the file the result is 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Written by the benchmarks and read by main after all of them; with several iterations the last
// one's value is kept.
std::map<std::string, double> figures;

void BM_ScanThumbnailsOff(benchmark::State& state)
{
    const QString folder = corpusFolder(CorpusSize);
    for (auto _ : state) {
        const double seconds = timeScan(folder, false);
        state.SetIterationTime(seconds);
        // Files per second, for example 2,000 files in 4 s gives 500.
        figures["scan off"] = CorpusSize / seconds;
    }
    // Lets the benchmark library report items per second from the manual times.
    state.SetItemsProcessed(state.iterations() * CorpusSize);
}

void BM_ExiftoolFastCsv(benchmark::State& state)
{
    const QString folder = corpusFolder(CorpusSize);
    for (auto _ : state) {
        const double seconds = timeCommand(QStringLiteral("exiftool"), {"-fast", "-csv", "-r", folder});
        state.SetIterationTime(seconds);
        figures["exiftool"] = CorpusSize / seconds;
    }
    state.SetItemsProcessed(state.iterations() * CorpusSize);
}

void BM_ScanThumbnailsOn(benchmark::State& state)
{
    const QString folder = corpusFolder(CorpusSize);
    for (auto _ : state) {
        const double seconds = timeScan(folder, true);
        state.SetIterationTime(seconds);
        // Milliseconds per file, for example 10 s gives 10 × 1000 / 2000 = 5 ms.
        figures["scan on ms/file"] = seconds * 1000 / CorpusSize;
    }
    state.SetItemsProcessed(state.iterations() * CorpusSize);
}

void BM_DjpegScaleEighth(benchmark::State& state)
{
    const QString folder = corpusFolder(CorpusSize);
    // One shell runs djpeg once per file, as a scan decodes each file once.
    const QString loop = QStringLiteral("for f in \"$1\"/*.jpg; do djpeg -scale 1/8 \"$f\" >/dev/null; done");
    for (auto _ : state) {
        // After -c and the loop, "sh" becomes $0 and the folder becomes $1, which the loop's glob
        // expands.
        const double seconds = timeCommand(QStringLiteral("/bin/sh"), {"-c", loop, "sh", folder});
        state.SetIterationTime(seconds);
        figures["djpeg ms/file"] = seconds * 1000 / CorpusSize;
    }
    state.SetItemsProcessed(state.iterations() * CorpusSize);
}

void BM_ScanPeakMemory(benchmark::State& state)
{
    // Either 200 or CorpusSize, from the two Arg calls in the registration.
    const int count = int(state.range(0));
    const QString folder = corpusFolder(count);
    for (auto _ : state) {
        // The reset comes right before the scan, so the peak read after it covers this scan alone.
        resetPeakMemory();
        state.SetIterationTime(timeScan(folder, true));
        const double peak = peakMemoryMiB();
        state.counters["peak_MiB"] = peak;
        figures["peak MiB " + std::to_string(count)] = peak;
    }
}

// 100,000 rows as the scan inserts them, in one transaction, with or without the index over
// the 63 metadata and file columns.
void BM_Insert100kRows(benchmark::State& state)
{
    // Arg(1) keeps the index and Arg(0) drops it.
    const bool withIndex = state.range(0) != 0;
    constexpr int rows = 100000;
    // Captions are drawn before the clock starts: only the statements are timed.
    std::vector<CorpusCaption> captions;
    // 1,000 captions reused in turn: row 1234 takes captions[234].
    for (quint32 seed = 1; seed <= 1000; ++seed)
        captions.push_back(MakeCaption(seed));
    ImageMetadata metadata;
    // One file record serves every row; only its name changes in the loop.
    ScannedFile file{"/photos/2011/", "", QDateTime::currentDateTime(), QDateTime::currentDateTime(), 1234567};
    for (auto _ : state) {
        QTemporaryDir programFolder;
        ProgramPaths::setProgramFolder(programFolder.path());
        const QString catalogue = ProgramPaths::defaultCatalogueDbPath();
        CreateCatalogueDatabase(catalogue);
        SqlResult result;
        DbHandle db = SQLITE_OpenDB(catalogue, result.DbErrorText);
        // The index is dropped before the clock starts, so its removal is not timed.
        if (!withIndex)
            SQLITE_ExecuteDB(db.get(), "drop index IndexImagesAllIPTC;", result);
        QElapsedTimer timer;
        timer.start();
        // All inserts share one transaction, so the commit at the end pays for the disk once.
        SQLITE_ExecuteDB(db.get(), "begin transaction SCAN;", result);
        for (int i = 0; i < rows; ++i) {
            const CorpusCaption& caption = captions[std::size_t(i) % captions.size()];
            metadata.Headline = caption.headline;
            metadata.Caption = caption.caption;
            metadata.City = caption.city;
            metadata.Keywords = caption.keywords.join(QLatin1String("; "));
            file.name = QStringLiteral("img%1.jpg").arg(i);
            SQLITE_ExecuteDB(db.get(), ImagesInsertStatement(ImagesRowValues(file, metadata, "3000", "2000")), result);
        }
        SQLITE_ExecuteDB(db.get(), "end transaction SCAN;", result);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        figures[withIndex ? "insert s with index" : "insert s without index"] = seconds;
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// Manual time: each iteration reports the seconds it measured itself, so setup outside the timers
// is left out.
BENCHMARK(BM_ScanThumbnailsOff)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_ExiftoolFastCsv)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ScanThumbnailsOn)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_DjpegScaleEighth)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ScanPeakMemory)->Arg(200)->Arg(CorpusSize)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Insert100kRows)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Checking with count first keeps a filtered-out benchmark from printing, since operator[]
    // would insert a zero.
    auto has = [](const char* key) { return figures.count(key) != 0; };
    if (has("scan off") && has("exiftool"))
        std::printf("thumbnails off: %.0f files/s against exiftool %.0f files/s: %.1f times (goal at least 15)\n",
                    figures["scan off"], figures["exiftool"], figures["scan off"] / figures["exiftool"]);
    if (has("scan on ms/file") && has("djpeg ms/file"))
        std::printf("thumbnails on: %.2f ms/file against djpeg -scale 1/8 %.2f ms/file: %.2f times (goal at most 1.5)\n",
                    figures["scan on ms/file"], figures["djpeg ms/file"],
                    figures["scan on ms/file"] / figures["djpeg ms/file"]);
    if (has("peak MiB 200") && has("peak MiB 2000"))
        std::printf("peak memory: %.1f MiB for 200 files, %.1f MiB for 2000 files\n", figures["peak MiB 200"],
                    figures["peak MiB 2000"]);
    if (has("insert s with index") && has("insert s without index"))
        std::printf("100000 rows: %.2f s with the 63-column index, %.2f s without\n", figures["insert s with index"],
                    figures["insert s without index"]);
    // The status is 0 whether or not the goals are met.
    return 0;
}
