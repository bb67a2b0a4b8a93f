// Rewriting the metadata of 200 camera-like 6-megapixel JPEG files with the same fields: our rewrite
// engine against `exiftool -overwrite_original` writing the same fields to its own copies in
// the same run (one exiftool process for all 200 files, so its start-up is shared). Compare the
// per_file counters (elapsed time per file; the goal is to be faster than exiftool) and
// cpu_per_file_ms (processor time per file, exiftool's measured on its process). The elapsed
// time of ours includes flushing each new file to the disk before it replaces the original,
// which exiftool does not do.
#include "common/ProgramPaths.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "support/BenchMain.h"
#include "support/CorpusGenerator.h"
#include "support/ProcessTimes.h"

namespace {

constexpr int kFiles = 200;

// The same fields for both writers.
EditorFieldValues Values()
{
    EditorFieldValues v;
    v.texts[0] = "Harbour at dawn";
    v.texts[25] = "Fishing boats return";
    v.texts[30] = QString::fromUtf8("Fishing boats return to the harbour of Zürich.\r\nSecond line of the caption.");
    v.texts[18] = "Smith, Jones";
    v.texts[20] = QString::fromUtf8("Zürich");
    v.texts[23] = "Switzerland";
    v.texts[26] = "Agency";
    v.texts[29] = "(c) Agency 2011";
    v.texts[13] = "2011-12-24";
    v.keywords = {"harbour", "boats", "dawn", "fishing"};
    v.copyrightStatusPosition = 1;
    return v;
}

QStringList ExiftoolArguments()
{
    return {"-overwrite_original", "-q", "-charset", "iptc=cp1252",
            "-IPTC:ObjectName=Harbour at dawn", "-XMP-dc:Title=Harbour at dawn",
            "-IPTC:Headline=Fishing boats return", "-XMP-photoshop:Headline=Fishing boats return",
            "-IPTC:Caption-Abstract=Fishing boats return to the harbour of Zürich.\r\nSecond line of the caption.",
            "-XMP-dc:Description=Fishing boats return to the harbour of Zürich.\nSecond line of the caption.",
            "-IPTC:By-line=Smith; Jones", "-XMP-dc:Creator=Smith", "-XMP-dc:Creator=Jones",
            "-IPTC:City=Zürich", "-XMP-photoshop:City=Zürich",
            "-IPTC:Country-PrimaryLocationName=Switzerland", "-XMP-photoshop:Country=Switzerland",
            "-IPTC:Credit=Agency", "-XMP-photoshop:Credit=Agency",
            "-IPTC:CopyrightNotice=(c) Agency 2011", "-XMP-dc:Rights=(c) Agency 2011",
            "-IPTC:DateCreated=2011:12:24", "-XMP-photoshop:DateCreated=2011:12:24",
            "-IPTC:Keywords=harbour", "-IPTC:Keywords=boats", "-IPTC:Keywords=dawn", "-IPTC:Keywords=fishing",
            "-XMP-dc:Subject=harbour", "-XMP-dc:Subject=boats", "-XMP-dc:Subject=dawn", "-XMP-dc:Subject=fishing",
            "-XMP-xmpRights:Marked=True"};
}

// 200 camera-like files (6 megapixels, Exif with a preview, IIM, XMP; about 2.5 MB) from the
// seeded generator (kept in $TMPDIR/marbotane-bench/), copied into each of two folders.
class Corpus {
public:
    Corpus()
    {
        const QStringList made = GenerateJpegCorpus(
            QDir::tempPath() + QStringLiteral("/marbotane-bench/camera%1/").arg(kFiles), CameraLikeCorpus(kFiles));
        for (const char* sub : {"ours", "exiftool"}) {
            QDir().mkpath(dir_.filePath(sub));
            for (int i = 0; i < kFiles; ++i)
                QFile::copy(made.at(i), dir_.filePath(QString("%1/img%2.jpg").arg(sub).arg(i)));
        }
        jpegSize_ = QFileInfo(made.first()).size();
        ProgramPaths::setProgramFolder(dir_.path());
    }
    QStringList files(const char* sub) const
    {
        QStringList list;
        for (int i = 0; i < kFiles; ++i)
            list << dir_.filePath(QString("%1/img%2.jpg").arg(sub).arg(i));
        return list;
    }
    qint64 jpegSize() const { return jpegSize_; }

private:
    QTemporaryDir dir_;
    qint64 jpegSize_ = 0;
};

Corpus& TheCorpus()
{
    static Corpus corpus;
    return corpus;
}

void BM_RewriteJpegMetadata(benchmark::State& state)
{
    const QStringList files = TheCorpus().files("ours");
    const EditorFieldValues values = Values();
    const RewriteOptions options;
    ImageMetadata md;
    const double cpuBefore = ProcessorSeconds(RUSAGE_SELF);
    for (auto _ : state)
        for (const QString& f : files)
            if (!RewriteJpegMetadata(f, f, true, values, options, md))
                state.SkipWithError("write failed");
    state.counters["cpu_per_file_ms"] = (ProcessorSeconds(RUSAGE_SELF) - cpuBefore) * 1000 / (double(state.iterations()) * kFiles);
    state.counters["per_file"] = benchmark::Counter(double(state.iterations()) * kFiles,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["file_bytes"] = double(TheCorpus().jpegSize());
}

void BM_ExiftoolOverwriteOriginal(benchmark::State& state)
{
    if (QStandardPaths::findExecutable("exiftool").isEmpty()) {
        state.SkipWithError("exiftool is not installed");
        return;
    }
    const QStringList args = ExiftoolArguments() + TheCorpus().files("exiftool");
    const double cpuBefore = ProcessorSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        QProcess p;
        p.start("exiftool", args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("exiftool failed");
    }
    state.counters["cpu_per_file_ms"] = (ProcessorSeconds(RUSAGE_CHILDREN) - cpuBefore) * 1000 / (double(state.iterations()) * kFiles);
    state.counters["per_file"] = benchmark::Counter(double(state.iterations()) * kFiles,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Real time: exiftool works in a child process.
BENCHMARK(BM_RewriteJpegMetadata)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExiftoolOverwriteOriginal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
