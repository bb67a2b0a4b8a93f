// Result page speed: 50 page turns over a result of 1,000 entries of 6-megapixel JPEG files on
// the real main window, with the thumbnails in the store and without them, against decoding the
// same ten files of each page with the image reader alone (the scaled decode the page itself
// asks for). Each figure is reported as the median and the 95th percentile of one page, in ms.
#include "catalogue/Schemas.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/ThumbnailGrid.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ThumbStore.h"
#include "search/SearchCatalogue.h"
#include "support/CorpusGenerator.h"
#include "widgets/cTooltip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Entries = 1000;
constexpr int PageTurns = 50;
// Files of the corpus; the 1,000 entries cycle over them, so every page of the 50 reads ten
// files it has not read before.
constexpr int Files = PageTurns * ResultsPerPage;

QString CorpusFolder() { return QDir::temp().filePath(QStringLiteral("marbotane-bench-pages-%1/").arg(Files)); }

const QStringList& Corpus()
{
    static const QStringList paths = [] {
        CorpusOptions options;
        options.count = Files;
        return GenerateJpegCorpus(CorpusFolder(), options);
    }();
    return paths;
}

void MakeThumbnails()
{
    for (const QString& path : Corpus()) {
        if (ThumbStore::exists(path))
            continue;
        QImageReader reader(path);
        reader.setScaledSize(reader.size().scaled(ThumbnailMaxPixels, ThumbnailMaxPixels, Qt::KeepAspectRatio));
        ThumbStore::write(path, reader.read());
    }
}

void FillResult()
{
    ResultSet& rs = CurrentSearch().results;
    rs.clear();
    for (int i = 0; i < Entries; ++i) {
        const QFileInfo file(Corpus().at(i % Files));
        rs.ResultFolders << file.absolutePath() + QLatin1Char('/');
        rs.ResultFiles << file.fileName();
        rs.ResultCheckMarks << QString();
        rs.ResultTooltips << QStringLiteral("Headline %1").arg(i);
    }
    rs.ResultCount = Entries;
    rs.PageCount = PageCountFor(Entries);
    rs.PageFirstIndex = 1;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

void Report(benchmark::State& state, const std::vector<double>& pageMs)
{
    state.counters["median_ms"] = Percentile(pageMs, 0.5);
    state.counters["p95_ms"] = Percentile(pageMs, 0.95);
}

// The page turns on a main window of a program folder of its own.
void TurnPages(benchmark::State& state, bool thumbnails)
{
    QTemporaryDir programFolder;
    ProgramPaths::setProgramFolder(programFolder.path());
    ResetSettingsVariables();
    if (thumbnails)
        MakeThumbnails();
    UseThumbnails = thumbnails;
    auto window = std::make_unique<frmMarbotane>();
    ResultsPage* page = ResultsPage::of(window.get());
    FillResult();
    std::vector<double> pageMs;
    for (auto _ : state) {
        // Each round starts from the first page, so the pages read are new to the window.
        CurrentSearch().results.PageFirstIndex = 1;
        page->ClearThumbnailGrid();
        for (int turn = 0; turn < PageTurns; ++turn) {
            QElapsedTimer timer;
            timer.start();
            if (turn == 0)
                page->ShowResultsPage();
            else
                page->cmdForward_Click();
            pageMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    Report(state, pageMs);
    window.reset();
    ReleaseTooltipObject();
}

// The same ten files per page decoded by the image reader alone, at the size a slot shows.
void ReaderAlone(benchmark::State& state)
{
    const ThumbSize thumb = ThumbSizeForFrameWidth(10392, 1800);
    std::vector<double> pageMs;
    for (auto _ : state) {
        for (int turn = 0; turn < PageTurns; ++turn) {
            QElapsedTimer timer;
            timer.start();
            for (int slot = 0; slot < ResultsPerPage; ++slot) {
                QImageReader reader(Corpus().at(turn * ResultsPerPage + slot));
                const QSize natural = reader.size();
                const QSize fitted = FitPreviewImage(natural * 15, thumb) / 15;
                reader.setScaledSize(fitted);
                benchmark::DoNotOptimize(reader.read());
            }
            pageMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    Report(state, pageMs);
}

void BM_PageTurnsWithThumbnails(benchmark::State& state) { TurnPages(state, true); }
void BM_PageTurnsFromFiles(benchmark::State& state) { TurnPages(state, false); }
void BM_ReaderAloneSameFiles(benchmark::State& state) { ReaderAlone(state); }

BENCHMARK(BM_PageTurnsWithThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageTurnsFromFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReaderAloneSameFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Corpus();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
