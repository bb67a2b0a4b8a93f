// Reading the metadata of 200 camera-like six-megapixel JPEG files (about 2.5 MB, Exif with a
// 160 x 120 preview, IIM in UTF-8, XMP) from the seeded generator: ReadImageMetadata against
// exiv2 reading the same files in the same run, and against reading each file whole.
#include "common/LanguageTexts.h"
#include "formats/MetadataReader.h"
#include "support/CorpusGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

namespace {

constexpr int FileCount = 200;

// Kept in $TMPDIR/marbotane-bench/ between runs.
struct Corpus {
    QStringList files;
    std::vector<std::string> paths;
    qint64 fileSize = 0;

    Corpus()
    {
        files = GenerateJpegCorpus(QDir::tempPath() + QStringLiteral("/marbotane-bench/camera%1/").arg(FileCount),
                                   CameraLikeCorpus(FileCount));
        for (const QString& file : files)
            paths.push_back(file.toStdString());
        fileSize = QFileInfo(files.first()).size();
    }
};

Corpus& corpus()
{
    static Corpus c;
    return c;
}

void BM_ReadImageMetadata(benchmark::State& state)
{
    Corpus& c = corpus();
    LanguageTexts::setText(QStringLiteral("Interface/Field"), QStringLiteral("Field"));
    ImageMetadata md;
    for (auto _ : state) {
        for (const QString& file : c.files) {
            XmlDocument document;
            ReadImageMetadata(file, md, document);
            benchmark::DoNotOptimize(md.Keywords.size() + md.XmpKeywords.size());
        }
    }
    if (md.Headline.isEmpty() || md.XmpHeadline != md.Headline || md.Keywords.isEmpty() ||
        md.JpegFrameSize != QSize(3000, 2000))
        state.SkipWithError("the files were not read as expected");
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_ReadImageMetadata)->Unit(benchmark::kMillisecond);

void BM_Exiv2ReadMetadata(benchmark::State& state)
{
    Corpus& c = corpus();
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::string& path : c.paths) {
            auto image = Exiv2::ImageFactory::open(path);
            image->readMetadata();
            found += image->iptcData().count() + image->xmpData().count();
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_Exiv2ReadMetadata)->Unit(benchmark::kMillisecond);

void BM_ReadWholeFile(benchmark::State& state)
{
    Corpus& c = corpus();
    for (auto _ : state) {
        for (const QString& file : c.files) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll().size());
        }
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
    state.counters["file_bytes"] = double(c.fileSize);
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Exiv2::XmpParser::initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Exiv2::XmpParser::terminate();
    return 0;
}
