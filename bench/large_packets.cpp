// Packets of unusual size or width, each in the Extended XMP of a small JPEG file made at run
// time: one text value (`text`, the argument in MB), one attribute value (`attribute`, MB), one
// element with many attributes (`wide`, the argument in thousands) and one property element
// with many namespace declarations (`namespaces`, thousands); and a phone's picture whose 12 MB
// extension holds its depth map and its original image as attribute values (`phone`). Each is
// read (metadata_dump), scanned (scan_folder), batched (template_apply) and saved as the editor
// saves it (metadata_write), each tool a process of its own, against exiftool reading and
// writing the same file. Every size comes at two or three steps that double, so that the time
// is seen to grow with the size alone; peak_mb is each program's largest resident size.
// Files are kept in $TMPDIR/marbotane-bench/packets/ between runs; the test tools must be built
// (MARBOTANE_TESTS=ON).
#include "support/BenchMain.h"
#include "support/CorpusGenerator.h"
#include "support/MeasuredProcess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

enum Shape { Text, Attribute, Wide, Namespaces, Phone };
const char* const ShapeNames[] = {"text", "attribute", "wide", "namespaces", "phone"};

QByteArray Base64Like(qsizetype size)
{
    static const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QByteArray out(size, Qt::Uninitialized);
    quint32 seed = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        seed = seed * 1103515245 + 12345;
        out[i] = alphabet[(seed >> 16) & 63];
    }
    return out;
}

// The extension of a shape, without the xpacket wrapper.
QByteArray Extension(Shape shape, int n)
{
    QByteArray body;
    switch (shape) {
    case Text:
        body = "<rdf:Description rdf:about='' xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'>\n"
               " <GDepth:Data>" + Base64Like(qsizetype(n) << 20) + "</GDepth:Data>\n</rdf:Description>";
        break;
    case Attribute:
        body = "<rdf:Description rdf:about='' xmlns:GImage='http://ns.google.com/photos/1.0/image/'\n"
               " GImage:Mime='image/jpeg' GImage:Data='" + Base64Like(qsizetype(n) << 20) + "'/>";
        break;
    case Wide:
        body = "<rdf:Description rdf:about='' xmlns:my='http://example.com/my/'";
        for (int i = 0; i < n * 1000; ++i)
            body += "\n my:a" + QByteArray::number(i) + "='value " + QByteArray::number(i) + "'";
        body += "/>";
        break;
    case Namespaces:
        body = "<rdf:Description rdf:about='' xmlns:my='http://example.com/my/'>\n <my:Wide";
        for (int i = 0; i < n * 1000; ++i)
            body += " xmlns:n" + QByteArray::number(i) + "='http://example.com/n" + QByteArray::number(i) + "/'";
        body += ">wide</my:Wide>\n</rdf:Description>";
        break;
    case Phone:
        body = "<rdf:Description rdf:about='' xmlns:GImage='http://ns.google.com/photos/1.0/image/'"
               " xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'\n"
               " GDepth:Format='RangeInverse' GDepth:Near='0.5' GDepth:Far='10.0' GDepth:Mime='image/png'\n"
               " GDepth:Data='" + Base64Like(2 << 20) + "'\n"
               " GImage:Mime='image/jpeg'\n GImage:Data='" + Base64Like(10 << 20) + "'/>";
        break;
    }
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='Adobe XMP Core 5.1.0-jc003'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n" + body + "\n</rdf:RDF>\n</x:xmpmeta>";
}

// A small picture with a caption in its standard packet, which points to the shape's extension.
QString ShapeFile(Shape shape, int n)
{
    const QString path = QDir::tempPath() + QStringLiteral("/marbotane-bench/packets/%1-%2.jpg").arg(ShapeNames[shape]).arg(n);
    if (QFileInfo::exists(path))
        return path;
    const QByteArray extension = Extension(shape, n);
    const QByteArray guid = QCryptographicHash::hash(extension, QCryptographicHash::Md5).toHex().toUpper();
    const QByteArray standard =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
        " <xmpNote:HasExtendedXMP>" + guid + "</xmpNote:HasExtendedXMP>\n"
        " <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>Old caption</rdf:li></rdf:Alt></dc:description>\n"
        "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
    const QByteArray segments = MakeXmpSegment(standard) + MakeXmpExtensionSegments(extension, guid);
    const QByteArray picture = EncodeTestPicture(64, 48, 1, 85);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(picture.left(2) + segments + picture.mid(2)) < 0)
        return QString();
    return path;
}

QString Tool(const char* name) { return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/") + name; }

// A copy to be rewritten, with the template and the editor's values beside it.
struct WorkFolder {
    QTemporaryDir dir;
    WorkFolder()
    {
        QFile t(dir.filePath("template.json"));
        t.open(QIODevice::WriteOnly);
        t.write(R"({"Name": "t", "Status": "1", "Caption": "Batch caption", "City": "Lyon"})");
        QFile v(dir.filePath("values.json"));
        v.open(QIODevice::WriteOnly);
        v.write(R"({"texts": {"30": "New caption", "20": "Lyon"}})");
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

enum Work { Read, Scan, Batch, EditorSave, ExiftoolRead, ExiftoolWrite };

void BM_Packet(benchmark::State& state, Shape shape, Work work)
{
    const int n = int(state.range(0));
    const QString file = ShapeFile(shape, n);
    const bool exiftool = work == ExiftoolRead || work == ExiftoolWrite;
    if (exiftool && QStandardPaths::findExecutable("exiftool").isEmpty()) {
        state.SkipWithError("exiftool is not installed");
        return;
    }
    if (!exiftool && !QFileInfo::exists(Tool("metadata_dump"))) {
        state.SkipWithError("the test tools are not built (MARBOTANE_TESTS=ON)");
        return;
    }
    WorkFolder folder;
    double seconds = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = folder.copy(file);
        QFile::remove(folder.dir.filePath("catalogue.db"));
        state.ResumeTiming();
        MeasuredRun run;
        switch (work) {
        case Read: run = RunMeasured(Tool("metadata_dump"), {path}); break;
        case Scan: run = RunMeasured(Tool("scan_folder"), {folder.dir.filePath("catalogue.db"), folder.dir.path()}); break;
        case Batch:
            run = RunMeasured(Tool("template_apply"), {"--program-folder", folder.dir.path(), "--mode", "1",
                                                       folder.dir.filePath("template.json"), path});
            break;
        case EditorSave:
            run = RunMeasured(Tool("metadata_write"), {"--program-folder", folder.dir.path(), path, folder.dir.filePath("values.json")});
            break;
        case ExiftoolRead: run = RunMeasured("exiftool", {"-a", "-G1", "-s", path}); break;
        case ExiftoolWrite:
            run = RunMeasured("exiftool", {"-overwrite_original", "-XMP-dc:Description=Batch caption",
                                           "-XMP-photoshop:City=Lyon", path});
            break;
        }
        if (!run.started || run.exitCode != 0)
            state.SkipWithError("the program failed");
        seconds += run.seconds;
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["seconds"] = seconds / double(state.iterations());
    state.counters["peak_mb"] = peak;
    state.counters["file_mb"] = double(QFileInfo(file).size()) / (1 << 20);
}

void Register()
{
    const struct {
        Shape shape;
        std::vector<int64_t> sizes;
    } shapes[] = {{Text, {15, 30, 60}}, {Attribute, {12, 25, 50}}, {Wide, {5, 10, 20}}, {Namespaces, {20, 40, 80}}, {Phone, {12}}};
    const std::pair<Work, const char*> works[] = {{Read, "read"}, {ExiftoolRead, "exiftool_read"}, {Scan, "scan"},
                                                  {Batch, "batch"}, {EditorSave, "editor_save"}, {ExiftoolWrite, "exiftool_write"}};
    for (const auto& s : shapes) {
        for (const auto& [work, name] : works) {
            auto* b = benchmark::RegisterBenchmark((std::string("BM_") + ShapeNames[s.shape] + "/" + name).c_str(),
                                                   [shape = s.shape, work = work](benchmark::State& state) { BM_Packet(state, shape, work); });
            for (const int64_t size : s.sizes)
                b->Arg(size);
            b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Register();
    return RunBenchmarks(argc, argv);
}
