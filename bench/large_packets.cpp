// Packets of unusual size or width (support/PacketShapes.h: one text or attribute value of
// megabytes, a wide element, many namespace declarations, a phone's picture, City elements
// repeated among megabytes of white space, and a City value of megabytes), each in the Extended
// XMP of a small JPEG file. Each is read (metadata_dump), scanned (scan_folder), batched
// (template_apply), saved by the rewrite engine as the editor's Save calls it (metadata_write,
// `engine_save`) and saved in the editor itself (`editor_save`: the window opened on the file,
// the Headline typed into, Save clicked; see support/EditorSaveSession.h), each a process of its
// own, against exiftool reading and writing the same file. Every size comes at steps that
// double, so that the time is seen to grow with the size alone.
//
// Counters: seconds (for editor_save the window's open + edit + save, also given apart as
// open_s, edit_s and save_s, without the program's start), cpu_s and peak_mb (largest resident
// size) of the process. Where the shape's City is left alone (city_text, city_attribute), every
// write is checked to keep it byte for byte, and fails the run otherwise.
//
// Each run is killed past a bound of time and memory (--limit_seconds=60, --limit_mb=4096 by
// default) and reported as over it; that size and the larger ones of that shape and work are
// then not run again. A table at the end gives each work against exiftool's and the growth of
// its time with the size (with --benchmark_repetitions=N, from the medians).
// Files are kept in $TMPDIR/marbotane-bench/packets/ between runs; the test tools must be built
// (MARBOTANE_TESTS=ON).
#include "support/BenchMain.h"
#include "support/EditorSaveSession.h"
#include "support/MeasuredProcess.h"
#include "support/PacketShapes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {

enum Work { Read, Scan, Batch, EditorSave, EngineSave, ExiftoolRead, ExiftoolWrite };
const char* const WorkNames[] = {"read", "scan", "batch", "editor_save", "engine_save", "exiftool_read", "exiftool_write"};

MeasuredLimits Limits{60, 4096};

// The smallest size of each shape and work that went over a bound: it and the larger ones are not
// run again.
std::map<std::pair<PacketShape, Work>, int> OverAt;

// What the runs of a shape, size and work gave, for the table that compares them with exiftool
// after the last one: the median of the repetitions (--benchmark_repetitions), since the time of
// one run can vary a lot with the machine's load.
struct Result {
    std::vector<double> seconds;
    double peakMiB = 0;
    double fileMiB = 0;
    QString failure;
    bool measured() const { return failure.isEmpty() && !seconds.empty(); }
    double median() const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};
std::map<std::tuple<PacketShape, int, Work>, Result> Results;

QString Tool(const char* name) { return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/") + name; }

// A copy to be rewritten, with the template and the engine's values beside it. A shape whose City
// is to be kept has it left alone: the template and exiftool set the caption alone, and the
// engine is given the City the editor would show. Elsewhere the City is set too.
struct WorkFolder {
    QTemporaryDir dir;
    WorkFolder(PacketShape shape, int n)
    {
        const QByteArray city = PacketShapeCity(shape, n);
        QJsonObject templateRow{{"Name", "t"}, {"Status", "1"}, {"Caption", "Batch caption"}};
        QJsonObject texts{{"30", "New caption"}, {"25", "Fishing boats return"}};
        if (city.isEmpty())
            templateRow.insert("City", "Lyon");
        texts.insert("20", city.isEmpty() ? QStringLiteral("Lyon") : QString::fromLatin1(city));
        QFile t(dir.filePath("template.json"));
        t.open(QIODevice::WriteOnly);
        t.write(QJsonDocument(templateRow).toJson());
        QFile v(dir.filePath("values.json"));
        v.open(QIODevice::WriteOnly);
        v.write(QJsonDocument(QJsonObject{{"texts", texts}}).toJson());
    }
    QString copy(const QString& from)
    {
        const QString to = dir.filePath("x.jpg");
        QFile::remove(to);
        QFile::copy(from, to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
};

MeasuredRun RunWork(Work work, const QString& path, WorkFolder& folder, bool keepsCity)
{
    switch (work) {
    case Read: return RunMeasured(Tool("metadata_dump"), {path}, Limits);
    case Scan: return RunMeasured(Tool("scan_folder"), {folder.dir.filePath("catalogue.db"), folder.dir.path()}, Limits);
    case Batch:
        return RunMeasured(Tool("template_apply"), {"--program-folder", folder.dir.path(), "--mode", "1",
                                                    folder.dir.filePath("template.json"), path}, Limits);
    case EditorSave:
        return RunMeasured(QCoreApplication::applicationFilePath(), {"--editor-save", path, folder.dir.filePath("Images.db")},
                           Limits);
    case EngineSave:
        return RunMeasured(Tool("metadata_write"), {"--program-folder", folder.dir.path(), path, folder.dir.filePath("values.json")},
                           Limits);
    case ExiftoolRead: return RunMeasured("exiftool", {"-a", "-G1", "-s", path}, Limits);
    case ExiftoolWrite: {
        QStringList arguments{"-overwrite_original", "-XMP-dc:Description=Batch caption"};
        if (!keepsCity)
            arguments << "-XMP-photoshop:City=Lyon";
        return RunMeasured("exiftool", arguments << path, Limits);
    }
    }
    return {};
}

// Why the City the shape holds is not in the file written as it was, or empty when it is.
QString CityNotKept(const QString& path, const QByteArray& city)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the file written cannot be read");
    const QList<QByteArray> values = XmpPropertyValues(f.readAll(), "photoshop:City");
    if (values.size() == 1 && values.first() == city)
        return QString();
    QStringList sizes;
    for (const QByteArray& v : values)
        sizes << QString::number(v.size());
    return QStringLiteral("the City value was not kept byte for byte (%1 value(s) of %2 bytes, %3 expected)")
        .arg(values.size())
        .arg(sizes.join(u'/'))
        .arg(city.size());
}

void BM_Packet(benchmark::State& state, PacketShape shape, Work work)
{
    const int n = int(state.range(0));
    const auto over = OverAt.find({shape, work});
    if (over != OverAt.end() && over->second <= n) {
        Result& result = Results[{shape, n, work}];
        if (result.failure.isEmpty())
            result.failure = QStringLiteral("not run: size %1 went over the limit").arg(over->second);
        state.SkipWithError(qPrintable(result.failure));
        return;
    }
    const bool exiftool = work == ExiftoolRead || work == ExiftoolWrite;
    if (exiftool && QStandardPaths::findExecutable("exiftool").isEmpty()) {
        state.SkipWithError("exiftool is not installed");
        return;
    }
    if (!exiftool && work != EditorSave && !QFileInfo::exists(Tool("metadata_dump"))) {
        state.SkipWithError("the test tools are not built (MARBOTANE_TESTS=ON)");
        return;
    }
    const QString file = PacketShapeFile(shape, n);
    Result& result = Results[{shape, n, work}];
    result.fileMiB = double(QFileInfo(file).size()) / (1 << 20);
    const QByteArray city = PacketShapeCity(shape, n);
    const bool writes = work == Batch || work == EditorSave || work == EngineSave || work == ExiftoolWrite;
    WorkFolder folder(shape, n);
    double seconds = 0, cpu = 0, peak = 0, open = 0, edit = 0, save = 0;
    QString failure;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = folder.copy(file);
        QFile::remove(folder.dir.filePath("catalogue.db"));
        if (work == EditorSave && !CatalogueImage(folder.dir.filePath("Images.db"), path)) {
            state.ResumeTiming();
            state.SkipWithError("the picture cannot be catalogued");
            return;
        }
        state.ResumeTiming();
        const MeasuredRun run = RunWork(work, path, folder, !city.isEmpty());
        state.PauseTiming();
        peak = std::max(peak, run.peakMiB);
        cpu += run.processorSeconds;
        if (work == EditorSave) {
            // "saved open edit save", the window's own phases.
            const QList<QByteArray> phases = run.head.trimmed().split(' ');
            open += phases.value(1).toDouble();
            edit += phases.value(2).toDouble();
            save += phases.value(3).toDouble();
            seconds += phases.value(1).toDouble() + phases.value(2).toDouble() + phases.value(3).toDouble();
        } else {
            seconds += run.seconds;
        }
        if (run.over != MeasuredRun::Over::None) {
            OverAt.emplace(std::pair{shape, work}, n);
            failure = run.over == MeasuredRun::Over::Time
                          ? QStringLiteral("over the time limit of %1 s").arg(Limits.seconds)
                          : QStringLiteral("over the memory limit of %1 MiB").arg(Limits.peakMiB);
        } else if (!run.started || run.exitCode != 0) {
            failure = QStringLiteral("the program failed (exit %1)").arg(run.exitCode);
        } else if (writes && !city.isEmpty()) {
            failure = CityNotKept(path, city);
        }
        state.ResumeTiming();
        result.peakMiB = std::max(result.peakMiB, peak);
        if (!failure.isEmpty()) {
            result.failure = failure;
            // The figures of the failed run go with the reason.
            state.SkipWithError(qPrintable(QStringLiteral("%1, after %2 s at a peak of %3 MiB")
                                               .arg(failure)
                                               .arg(run.seconds, 0, 'f', 2)
                                               .arg(run.peakMiB, 0, 'f', 0)));
            return;
        }
    }
    const double runs = double(state.iterations());
    result.seconds.push_back(seconds / runs);
    state.counters["seconds"] = seconds / runs;
    state.counters["cpu_s"] = cpu / runs;
    state.counters["peak_mb"] = peak;
    state.counters["file_mb"] = result.fileMiB;
    if (work == EditorSave) {
        state.counters["open_s"] = open / runs;
        state.counters["edit_s"] = edit / runs;
        state.counters["save_s"] = save / runs;
    }
}

void Register()
{
    using enum PacketShape;
    const std::vector<Work> all{Read, ExiftoolRead, Scan, Batch, EditorSave, EngineSave, ExiftoolWrite};
    const std::vector<Work> writes{Batch, EditorSave, EngineSave, ExiftoolWrite};
    const struct {
        PacketShape shape;
        std::vector<int64_t> sizes;
        std::vector<Work> works;
    } shapes[] = {{Text, {15, 30, 60}, all},           {Attribute, {12, 25, 50}, all},     {Wide, {20, 40, 80}, all},
                  {Namespaces, {20, 40, 80}, all},     {Phone, {12}, all},                 {Repeated, {6, 12, 24}, writes},
                  {CityText, {15, 30, 60}, writes},    {CityAttribute, {12, 25, 50}, writes}};
    for (const auto& s : shapes) {
        for (const Work work : s.works) {
            auto* b = benchmark::RegisterBenchmark((std::string("BM_") + PacketShapeName(s.shape) + "/" + WorkNames[work]).c_str(),
                                                   [shape = s.shape, work](benchmark::State& state) { BM_Packet(state, shape, work); });
            for (const int64_t size : s.sizes)
                b->Arg(size);
            b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        }
    }
}

// Each run against exiftool's on the same file (its read for a read or scan, its write for a
// write), with the growth of its time from the size before, and its peak against the file.
void PrintComparison()
{
    if (Results.empty())
        return;
    std::printf("\n%-15s %5s %-15s %9s %11s %8s %9s %9s\n", "shape", "size", "work", "seconds", "/ exiftool", "growth",
                "peak_mb", "peak/file");
    for (const auto& [key, r] : Results) {
        const auto& [shape, n, work] = key;
        if (work == ExiftoolRead || work == ExiftoolWrite)
            continue;
        std::printf("%-15s %5d %-15s ", PacketShapeName(shape), n, WorkNames[work]);
        if (!r.measured()) {
            std::printf("%s\n", qUtf8Printable(r.failure));
            continue;
        }
        const Work reference = work == Read || work == Scan ? ExiftoolRead : ExiftoolWrite;
        const auto exiftool = Results.find({shape, n, reference});
        QString ratio = QStringLiteral("-"), growth = QStringLiteral("-");
        if (exiftool != Results.end() && exiftool->second.measured())
            ratio = QString::number(r.median() / exiftool->second.median(), 'f', 2) + u'x';
        // The size before is the largest smaller one measured for the same work.
        for (auto it = Results.begin(); it != Results.end(); ++it) {
            const auto& [s, m, w] = it->first;
            if (s == shape && w == work && m < n && it->second.measured())
                growth = QString::number(r.median() / it->second.median(), 'f', 2) + u'x';
        }
        std::printf("%9.2f %11s %8s %9.1f %8.1fx\n", r.median(), qUtf8Printable(ratio), qUtf8Printable(growth), r.peakMiB,
                    r.peakMiB / r.fileMiB);
    }
    std::printf("(seconds: the median of the repetitions; growth: against the size before, for the same work;\n"
                " peak_mb: the largest of the repetitions)\n");
}

} // namespace

int main(int argc, char** argv)
{
    // The editor's session, run by editor_save as a process of its own.
    if (argc == 4 && std::strcmp(argv[1], "--editor-save") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const EditorSaveTimes t = RunEditorSaveSession(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                                       QStringLiteral(MARBOTANE_DATA_DIR));
        std::printf("%d %.6f %.6f %.6f\n", int(t.saved), t.open, t.edit, t.save);
        return t.saved ? 0 : 1;
    }
    TakeMeasuredLimits(argc, argv, Limits);
    Register();
    return RunBenchmarks(argc, argv, PrintComparison);
}
