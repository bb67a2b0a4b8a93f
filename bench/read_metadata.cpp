// Reading the metadata of 200 camera-like six-megapixel JPEG files (about 2.5 MB, Exif with a
// 160 x 120 preview, IIM in UTF-8, XMP) from the seeded generator: ReadImageMetadata against
// exiv2 reading the same files in the same run, and against reading each file whole.
// And files of many APP13 segments, whose reading must grow with their size alone.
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

// A JPEG file whose Photoshop data run over many full APP13 segments: with `endless`, 1,000
// segments (64 MB) after a resource that claims more bytes than the file holds, the IIM block
// in a segment of its own after them; else 200 segments (13 MB) of one block whose last
// resource crosses them all. Kept in $TMPDIR/marbotane-bench/ between runs.
QString ManyApp13Segments(bool endless)
{
    const QString path = QDir::tempPath() + (endless ? QStringLiteral("/marbotane-bench/app13-endless-1000.jpg")
                                                     : QStringLiteral("/marbotane-bench/app13-block-200.jpg"));
    if (QFileInfo::exists(path))
        return path;
    const QByteArray id("Photoshop 3.0", 14);
    constexpr qsizetype full = 0xFFFF - 2 - 14;
    auto segment = [&](const QByteArray& data) {
        return QByteArray("\xFF\xED", 2) + char((data.size() + 16) >> 8) + char((data.size() + 16) & 0xFF) + id + data;
    };
    // Signature, number, empty name, size.
    auto resource = [](quint16 number, quint32 size) {
        const char header[] = {'8', 'B', 'I', 'M', char(number >> 8), char(number), 0, 0,
                               char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
        return QByteArray(header, sizeof header);
    };
    const QByteArray caption("Caption"); // an even resource: no pad byte
    const QByteArray iim = resource(0x0404, quint32(5 + caption.size())) + "\x1C\x02\x78" + char(0) + char(caption.size()) + caption;
    QByteArray file("\xFF\xD8", 2);
    if (endless) {
        file += segment(resource(0x0409, 0x7FFFFFF0) + QByteArray(full - 12, 'e'));
        for (int i = 1; i < 1000; ++i)
            file += segment(QByteArray(full, char('a' + i % 26)));
        file += segment(iim);
    } else {
        QByteArray block = iim;
        block += resource(0x0FA0, quint32(200 * full - block.size() - 12)) + QByteArray(200 * full - block.size() - 12, 'd');
        for (qsizetype at = 0; at < block.size(); at += full)
            file += segment(block.mid(at, full));
    }
    file += QByteArray::fromHex("ffda000c03010002110311003f00") + "\xFF\xD9";
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return QString();
    return path;
}

// Time in proportion to the size of the file, not to the square of its segments.
void BM_ReadManyApp13Segments(benchmark::State& state)
{
    const QString path = ManyApp13Segments(state.range(0) == 1);
    ImageMetadata md;
    for (auto _ : state) {
        XmlDocument document;
        ReadImageMetadata(path, md, document);
        benchmark::DoNotOptimize(md.Caption.size());
    }
    if (md.Caption != u"Caption")
        state.SkipWithError("the file was not read as expected");
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_ReadManyApp13Segments)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
