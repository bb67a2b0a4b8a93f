// Reading the metadata of 200 six-megapixel JPEG files with IIM and XMP: ReadImageMetadata
// against exiv2 reading the same files in the same run, and against reading each file whole.
// The files are made once per run: one 3000 x 2000 picture encoded by Qt, captioned through
// exiv2 like a news photograph (Exif, IIM in UTF-8, XMP), copied 200 times.
#include "common/LanguageTexts.h"
#include "formats/MetadataReader.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

namespace {

constexpr int FileCount = 200;

struct Corpus {
    QTemporaryDir dir;
    QStringList files;
    std::vector<std::string> paths;
    qint64 fileSize = 0;

    Corpus()
    {
        QImage picture(3000, 2000, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                line[x] = qRgb((x / 12 + (seed >> 24)) & 255, (y / 8 + (seed >> 16)) & 255, ((x + y) / 20 + (seed >> 8)) & 255);
            }
        }
        const QString first = dir.filePath(QStringLiteral("photo000.jpg"));
        picture.save(first, "JPG", 90);

        auto image = Exiv2::ImageFactory::open(first.toStdString());
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.Image.Make"] = "Camera";
        exif["Exif.Image.Model"] = "Model 1";
        exif["Exif.Photo.DateTimeOriginal"] = "2011:12:24 14:30:00";
        Exiv2::IptcData& iptc = image->iptcData();
        iptc["Iptc.Envelope.CharacterSet"] = "\x1B%G";
        iptc["Iptc.Application2.ObjectName"] = "Marché de Noël";
        iptc["Iptc.Application2.City"] = "Zürich";
        iptc["Iptc.Application2.Byline"] = "Anne Photographe";
        iptc["Iptc.Application2.Caption"] = std::string("Les étals du marché de Noël, place de la cathédrale.\n") +
                                            std::string(400, 'x');
        for (const char* keyword : {"marché", "Noël", "hiver", "ville", "fête"}) {
            Exiv2::Iptcdatum keywordDatum(Exiv2::IptcKey("Iptc.Application2.Keywords"));
            keywordDatum.setValue(keyword);
            iptc.add(keywordDatum);
        }
        Exiv2::XmpData& xmp = image->xmpData();
        xmp["Xmp.dc.title"] = "lang=x-default Marché de Noël";
        xmp["Xmp.dc.description"] = "lang=x-default Les étals du marché de Noël.";
        xmp["Xmp.photoshop.City"] = "Zürich";
        xmp["Xmp.photoshop.DateCreated"] = "2011-12-24T14:30:00+01:00";
        xmp["Xmp.xmpRights.Marked"] = "True";
        auto bag = Exiv2::Value::create(Exiv2::xmpBag);
        for (const char* keyword : {"marché", "Noël", "hiver", "ville", "fête"})
            bag->read(keyword);
        xmp.add(Exiv2::XmpKey("Xmp.dc.subject"), bag.get());
        image->writeMetadata();
        fileSize = QFileInfo(first).size();

        for (int i = 0; i < FileCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            if (i > 0)
                QFile::copy(first, path);
            files << path;
            paths.push_back(path.toStdString());
        }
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
    if (md.City != QStringLiteral("Zürich") || md.XmpKeywords.count(u';') != 4 || md.CopyrightMarked != 1)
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
