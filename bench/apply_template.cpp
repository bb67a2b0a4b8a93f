// Applying a template to 200 copies of a 6-megapixel JPEG that already carries a caption (15
// datasets, 20 keywords, a 4 KB XMP packet): mode 1 with five fields and two added keywords,
// thumbnails off, against one `exiftool -overwrite_original` process writing the same IIM and
// XMP values (keywords with +=) to its own copies in the same run. Compare the per_file
// counters (elapsed time per file; the goal is to be faster than exiftool); cpu_per_file_ms is
// processor time per file (exiftool's measured on its process) and faults_per_file the page
// faults taken per file. rss_growth_kb is how much the peak resident size grew from the 10th to
// the 200th file (the goal: flat). The run with thumbnails is reported apart. The camera batch
// runs the same template over 300 camera files of about 2.5 MB each, all of different sizes (Exif
// with its preview, IIM, a caption packet), as the batch window does: every file is read into
// the run's one buffer and written from its pieces, so faults_per_file stays near 0 (a fresh
// block of megabytes for each file, touched page by page, takes about 1,200).
#include "catalogue/Schemas.h"
#include "common/LanguageTexts.h"
#include "formats/ImageMetadata.h"
#include "support/BenchMain.h"
#include "support/CorpusGenerator.h"
#include "templates/TemplateApply.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

#include "support/ProcessTimes.h"

namespace {

constexpr int kFiles = 200;
constexpr int kCameraFiles = 300;

// The image's caption before the batch: 15 datasets besides 20 keywords, and a packet of 4 KB.
QByteArray CaptionedImage()
{
    const QByteArray picture = EncodeTestPicture(3000, 2000, 7, 85);
    QList<QPair<int, QByteArray>> datasets{
        {5, "Old title"}, {7, "Draft"}, {10, "5"}, {15, "SPO"}, {22, "Fixture"}, {40, "No archive"},
        {55, "20111224"}, {60, "143000+0100"}, {80, "Ann Smith"}, {90, "Lyon"}, {101, "France"},
        {105, "Old headline"}, {110, "Old credit"}, {116, "(c) Agency"}, {120, "Old caption of the picture."}};
    QByteArray subject;
    for (int i = 0; i < 20; ++i) {
        datasets.append({25, "keyword" + QByteArray::number(i)});
        subject += "<rdf:li>keyword" + QByteArray::number(i) + "</rdf:li>\n";
    }
    QByteArray packet = QByteArray("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n")
        + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
          "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>\n"
          "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Old title</rdf:li></rdf:Alt></dc:title>\n"
          "<dc:subject><rdf:Bag>\n" + subject + "</rdf:Bag></dc:subject>\n"
          "<photoshop:City>Lyon</photoshop:City><photoshop:Headline>Old headline</photoshop:Headline>\n"
          "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>";
    while (packet.size() < 3900)
        packet += "Old caption of the picture. ";
    packet += "</rdf:li></rdf:Alt></dc:description>\n</rdf:Description>\n</rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
    return picture.left(2) + MakeIimSegment(datasets) + MakeXmpSegment(packet) + picture.mid(2);
}

class Corpus {
public:
    Corpus() : jpeg_(CaptionedImage()) { LanguageTexts::setText("Interface/Field", "Field"); }
    // Fresh copies before each measured round, so every round rewrites the same files.
    QStringList files(const char* sub) const
    {
        QDir().mkpath(dir_.filePath(sub));
        QStringList list;
        for (int i = 0; i < kFiles; ++i) {
            const QString path = dir_.filePath(QString("%1/img%2.jpg").arg(sub).arg(i));
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(jpeg_);
            list << path;
        }
        return list;
    }
    qint64 jpegSize() const { return jpeg_.size(); }

private:
    QTemporaryDir dir_;
    QByteArray jpeg_;
};

Corpus& TheCorpus()
{
    static Corpus corpus;
    return corpus;
}

// Fresh copies of the camera corpus (made once, kept in $TMPDIR/marbotane-bench/) before each
// measured round.
QStringList CameraFiles()
{
    static const QStringList originals = GenerateJpegCorpus(
        QDir::tempPath() + QStringLiteral("/marbotane-bench/camera%1/").arg(kCameraFiles), CameraLikeCorpus(kCameraFiles));
    static QTemporaryDir dir;
    QStringList list;
    for (const QString& original : originals) {
        const QString path = dir.filePath(QFileInfo(original).fileName());
        QFile::remove(path);
        QFile::copy(original, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        list << path;
    }
    return list;
}

// Minor and major page faults of this process (RUSAGE_SELF) or of its finished children.
long PageFaults(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

QStringList TemplateRow()
{
    const QStringList& columns = TemplatesColumnNames();
    QStringList row(columns.size());
    row[columns.indexOf("ObjectName")] = "Harbour at dawn";
    row[columns.indexOf("Headline")] = "Fishing boats return";
    row[columns.indexOf("City")] = QString::fromUtf8("Zürich");
    row[columns.indexOf("Credit")] = "Agency";
    row[columns.indexOf("Caption")] = QString::fromUtf8("Fishing boats return to the harbour of Zürich.");
    row[columns.indexOf("Keywords")] = "harbour; boats";
    return row;
}

QStringList ExiftoolArguments()
{
    return {"-overwrite_original", "-q", "-charset", "iptc=cp1252",
            "-IPTC:ObjectName=Harbour at dawn", "-XMP-dc:Title=Harbour at dawn",
            "-IPTC:Headline=Fishing boats return", "-XMP-photoshop:Headline=Fishing boats return",
            "-IPTC:City=Zürich", "-XMP-photoshop:City=Zürich",
            "-IPTC:Credit=Agency", "-XMP-photoshop:Credit=Agency",
            "-IPTC:Caption-Abstract=Fishing boats return to the harbour of Zürich.",
            "-XMP-dc:Description=Fishing boats return to the harbour of Zürich.",
            "-IPTC:Keywords+=harbour", "-IPTC:Keywords+=boats", "-XMP-dc:Subject+=harbour", "-XMP-dc:Subject+=boats"};
}

void RunOurs(benchmark::State& state, bool thumbnails, const std::function<QStringList()>& freshFiles)
{
    const QStringList row = TemplateRow();
    const TemplateLists lists{SplitTemplateList("harbour; boats"), {}};
    RewriteOptions options;
    options.keepCreationDate = false;
    options.createThumbnails = thumbnails;
    ImageMetadata md;
    double cpu = 0;
    long growth = 0;
    long faults = 0;
    qsizetype count = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList files = freshFiles();
        for (const QString& file : files)
            bytes += QFileInfo(file).size();
        count += files.size();
        state.ResumeTiming();
        const double cpuBefore = ProcessorSeconds(RUSAGE_SELF);
        const long faultsBefore = PageFaults(RUSAGE_SELF);
        long rssAtTenth = 0;
        // One buffer for the run, as the batch window has.
        QByteArray batchBuffer;
        for (int i = 0; i < files.size(); ++i) {
            if (!ApplyTemplateToFile(files[i], row, TemplateApplyMode::OverwriteNonEmpty, {true, false}, lists, options,
                                     md, &batchBuffer)
                     .written)
                state.SkipWithError("not written");
            if (i == 9)
                rssAtTenth = PeakRssKb();
        }
        cpu += ProcessorSeconds(RUSAGE_SELF) - cpuBefore;
        faults += PageFaults(RUSAGE_SELF) - faultsBefore;
        growth = std::max(growth, PeakRssKb() - rssAtTenth);
    }
    state.counters["cpu_per_file_ms"] = cpu * 1000 / double(count);
    state.counters["faults_per_file"] = double(faults) / double(count);
    state.counters["per_file"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rss_growth_kb"] = double(growth);
    state.counters["peak_rss_mb"] = double(PeakRssKb()) / 1024;
    state.counters["file_bytes"] = double(bytes) / double(count);
}

void BM_ApplyTemplate(benchmark::State& state)
{
    RunOurs(state, false, [] { return TheCorpus().files("ours"); });
}
void BM_ApplyTemplateWithThumbnails(benchmark::State& state)
{
    RunOurs(state, true, [] { return TheCorpus().files("thumbs"); });
}
void BM_ApplyTemplateCameraBatch(benchmark::State& state) { RunOurs(state, false, CameraFiles); }

void BM_ExiftoolOverwriteOriginal(benchmark::State& state)
{
    if (QStandardPaths::findExecutable("exiftool").isEmpty()) {
        state.SkipWithError("exiftool is not installed");
        return;
    }
    double cpu = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList args = ExiftoolArguments() + TheCorpus().files("exiftool");
        state.ResumeTiming();
        const double cpuBefore = ProcessorSeconds(RUSAGE_CHILDREN);
        const long faultsBefore = PageFaults(RUSAGE_CHILDREN);
        QProcess p;
        p.start("exiftool", args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("exiftool failed");
        cpu += ProcessorSeconds(RUSAGE_CHILDREN) - cpuBefore;
        faults += PageFaults(RUSAGE_CHILDREN) - faultsBefore;
    }
    state.counters["cpu_per_file_ms"] = cpu * 1000 / (double(state.iterations()) * kFiles);
    state.counters["faults_per_file"] = double(faults) / (double(state.iterations()) * kFiles);
    state.counters["per_file"] = benchmark::Counter(double(state.iterations()) * kFiles,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Real time: exiftool works in a child process.
BENCHMARK(BM_ApplyTemplate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExiftoolOverwriteOriginal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ApplyTemplateWithThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ApplyTemplateCameraBatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
