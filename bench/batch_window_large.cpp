// The batch window and the quick caption on a picture whose photoshop:City holds one value of
// megabytes (support/PacketShapes.h: CityText at 15, 30 and 60 MB, CityAttribute at 12, 25 and
// 50 MB), each run a process of its own that drives the real windows over a catalogue holding
// the picture's row as a scan stored it:
// - window: the applier opened on the result of that one picture, its OK clicked; the template in
//   use sets the caption (mode 1, no confirmation), as the user's batch does;
// - quick_caption: the quick caption dialog, " +bw" typed and its OK clicked, then the OK of the
//   applier it hands over to;
// against exiftool writing the same caption into the same file's IIM and XMP in the same run.
//
// Counters: seconds (from the click on the window's OK, or on the quick caption's, until the
// run has ended: the time the window is frozen on the file), cpu_s and peak_mb (largest
// resident size) of the process. Every run is checked and fails otherwise: the file keeps the
// City byte for byte and holds the caption once in each block, and the catalogue row holds the
// City whole and the caption. A table at the end gives each work against exiftool's, the growth
// of its time with the size and its peak against the file (with --benchmark_repetitions=N, the
// medians). Each run is killed past --limit_seconds (60) or --limit_mb (4096). The comment of
// main says how to run one session under a profiler.
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/frmMarbotane.h"
#include "search/SearchCatalogue.h"
#include "support/BenchMain.h"
#include "support/BenchUi.h"
#include "support/EditorSaveSession.h"
#include "support/MeasuredProcess.h"
#include "support/PacketShapes.h"
#include "support/SizeSeries.h"
#include "support/SqliteShell.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmQuickAddCaption.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {

enum Work { Window, QuickCaption, ExiftoolWrite };
const char* const WorkNames[] = {"window", "quick_caption", "exiftool_write"};
const char* Name(Work work) { return WorkNames[work]; }
const char* Name(PacketShape shape) { return PacketShapeName(shape); }

// The caption each work leaves on the shapes' pictures, whose caption is "Old caption".
const char* const BatchCaption = "Batch caption";
const char* const QuickText = " +bw";
const char* const QuickCaptionResult = "Old caption +bw";

MeasuredLimits Limits{60, 4096};

QString WrittenCaption(Work work) { return QLatin1String(work == Window ? BatchCaption : QuickCaptionResult); }

// ---- the session, in a process of its own ----

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Runs the window's batch (or the quick caption's) on image under an offscreen application,
// with catalogue holding its row; prints "seconds boxes". Boxes are answered No and printed on
// standard error: a run that shows one measures a failure.
int RunSession(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = std::strcmp(argv[2], "quick_caption") == 0;
    const QFileInfo image(QString::fromLocal8Bit(argv[3]));
    QTemporaryDir folder;
    ProgramPaths::setProgramFolder(folder.path());
    QDir().mkpath(folder.filePath(QStringLiteral("Marbotane-Language")));
    QFile::copy(QStringLiteral(MARBOTANE_DATA_DIR "/Marbotane-Language/English.xml"),
                folder.filePath(QStringLiteral("Marbotane-Language/English.xml")));
    QFile ini(ProgramPaths::settingsIniPath());
    ini.open(QIODevice::WriteOnly);
    ini.write("[Configuration]\nApplyTemplateOption=1\nConfirmProcess=0\n[EditIPTCOptions]\nKeepCreationDate=0\n");
    ini.close();
    ResetSettingsVariables();
    SetXmpNamespaceDeclarations();
    LoadLanguageFile();
    CatalogueDbPath = QString::fromLocal8Bit(argv[4]);
    CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
    if (!quick)
        ExecuteOn(ProgramPaths::templatesDbPath(),
                  QStringLiteral("insert into Templates (Name,Status,Caption) values ('Desk','1',%1);").arg(SqlQuoted(BatchCaption)));

    int boxes = 0;
    class CountingUi : public BenchUi {
    public:
        explicit CountingUi(int& boxes) : BenchUi(MsgResult::No, true), boxes_(boxes) {}
        MsgResult messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override
        {
            ++boxes_;
            return BenchUi::messageBox(icon, title, text, buttons);
        }

    private:
        int& boxes_;
    } ui(boxes);
    UiServices::install(&ui);
    double seconds = 0;
    {
        frmMarbotane main;
        Settle();
        // The result of a search that found the picture alone.
        ResultSet& result = CurrentSearch().results;
        result.clear();
        result.ResultFolders << WithTrailingSlash(image.absolutePath());
        result.ResultFiles << image.fileName();
        result.ResultCheckMarks << QString();
        result.ResultCount = 1;
        result.PageCount = 1;
        QElapsedTimer timer;
        frmApplyTemplate* applier = nullptr;
        if (quick) {
            frmQuickAddCaption dialog(&main);
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog))
                Settle();
            dialog.txtNewCaption->clear();
            QTest::keyClicks(dialog.txtNewCaption, QLatin1String(QuickText));
            timer.start();
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
            applier = frmApplyTemplate::instance();
        } else {
            ApplyTemplateCaption = QStringLiteral("Apply template");
            applier = frmApplyTemplate::Open(&main);
            if (QTest::qWaitForWindowExposed(applier))
                Settle();
            timer.start();
        }
        if (!applier || !applier->cmdOK->isEnabled()) {
            std::fprintf(stderr, "the applier cannot run\n");
            return 1;
        }
        QTest::mouseClick(applier->cmdOK, Qt::LeftButton);
        Settle();
        seconds = timer.nsecsElapsed() / 1e9;
        if (applier->lProcessedImages != 1)
            for (int i = 0; i < applier->lstNotProcessed->count(); ++i)
                std::fprintf(stderr, "not written: %s\n", qUtf8Printable(applier->lstNotProcessed->item(i)->text()));
        const bool written = applier->lProcessedImages == 1;
        delete applier;
        if (!written)
            return 1;
    }
    UiServices::install(nullptr);
    std::printf("%.6f %d\n", seconds, boxes);
    return boxes == 0 ? 0 : 1;
}

// ---- the benchmarks ----

std::map<std::tuple<PacketShape, int, Work>, SizeRun> Results;
std::map<std::pair<PacketShape, Work>, int> OverAt;

qsizetype Occurrences(const QByteArray& bytes, const QByteArray& text)
{
    qsizetype count = 0;
    for (qsizetype at = bytes.indexOf(text); at >= 0; at = bytes.indexOf(text, at + text.size()))
        ++count;
    return count;
}

// Why what the run left is not what it must be, or empty: the City kept byte for byte, the caption
// once in the IIM block and once in the packet, and (for the program's works) the row holding the
// City whole and the caption.
QString Unsound(Work work, const QString& path, const QString& catalogue, const QByteArray& city)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the file written cannot be read");
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> cities = XmpPropertyValues(bytes, "photoshop:City");
    if (cities.size() != 1 || cities.first() != city)
        return QStringLiteral("the City value was not kept byte for byte");
    const QByteArray caption = WrittenCaption(work).toUtf8();
    if (Occurrences(bytes, caption) != 2 || bytes.contains(caption + QuickText))
        return QStringLiteral("the file does not hold the caption \"%1\" once in each block").arg(WrittenCaption(work));
    if (work == ExiftoolWrite)
        return QString();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("the catalogue cannot be opened");
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select City = ?1, Caption = ?2 from Images;", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, city.constData(), int(city.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, caption.constData(), int(caption.size()), SQLITE_STATIC);
    const bool row = statement && sqlite3_step(statement) == SQLITE_ROW;
    const bool sound = row && sqlite3_column_int(statement, 0) == 1 && sqlite3_column_int(statement, 1) == 1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return sound ? QString() : QStringLiteral("the catalogue row does not hold the City whole and the caption");
}

MeasuredRun RunWork(Work work, const QString& path, const QString& catalogue)
{
    if (work == ExiftoolWrite) {
        const QString caption = WrittenCaption(QuickCaption);
        return RunMeasured("exiftool", {"-overwrite_original", "-IPTC:Caption-Abstract=" + caption,
                                        "-XMP-dc:Description=" + caption, path},
                           Limits);
    }
    return RunMeasured(QCoreApplication::applicationFilePath(), {"--batch-run", WorkNames[work], path, catalogue}, Limits);
}

void BM_Batch(benchmark::State& state, PacketShape shape, Work work)
{
    const int n = int(state.range(0));
    SizeRun& result = Results[{shape, n, work}];
    const auto over = OverAt.find({shape, work});
    if (over != OverAt.end() && over->second <= n) {
        result.failure = QStringLiteral("not run: size %1 went over the limit").arg(over->second);
        state.SkipWithError(qPrintable(result.failure));
        return;
    }
    if (work == ExiftoolWrite && QStandardPaths::findExecutable("exiftool").isEmpty()) {
        state.SkipWithError("exiftool is not installed");
        return;
    }
    const QString file = PacketShapeFile(shape, n);
    const QByteArray city = PacketShapeCity(shape, n);
    result.fileMiB = double(QFileInfo(file).size()) / (1 << 20);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("x.jpg"));
    const QString catalogue = folder.filePath(QStringLiteral("Images.db"));
    double seconds = 0, cpu = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(file, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!CatalogueImage(catalogue, path)) {
            state.SkipWithError("the picture cannot be catalogued");
            return;
        }
        state.ResumeTiming();
        const MeasuredRun run = RunWork(work, path, catalogue);
        state.PauseTiming();
        if (run.over != MeasuredRun::Over::None)
            OverAt.emplace(std::pair{shape, work}, n);
        QString failure = RunFailure(run, Limits);
        if (failure.isEmpty())
            failure = Unsound(work, path, catalogue, city);
        state.ResumeTiming();
        peak = std::max(peak, run.peakMiB);
        cpu += run.processorSeconds;
        // The session's own time from its click; exiftool's whole process, as a user waits for it.
        seconds += work == ExiftoolWrite ? run.seconds : run.head.split(' ').value(0).toDouble();
        if (!failure.isEmpty()) {
            SkipFailedRun(state, result, failure, run);
            return;
        }
    }
    const double runs = double(state.iterations());
    result.seconds.push_back(seconds / runs);
    result.peakMiB = std::max(result.peakMiB, peak);
    state.counters["seconds"] = seconds / runs;
    state.counters["cpu_s"] = cpu / runs;
    state.counters["peak_mb"] = peak;
    state.counters["file_mb"] = result.fileMiB;
}

void Register()
{
    const struct {
        PacketShape shape;
        std::vector<int64_t> sizes;
    } shapes[] = {{PacketShape::CityText, {15, 30, 60}}, {PacketShape::CityAttribute, {12, 25, 50}}};
    for (const auto& s : shapes) {
        for (const Work work : {Window, QuickCaption, ExiftoolWrite}) {
            RegisterSizeBenchmark(PacketShapeName(s.shape), WorkNames[work], s.sizes,
                                  [shape = s.shape, work](benchmark::State& state) { BM_Batch(state, shape, work); });
        }
    }
}

void PrintComparison()
{
    PrintSizeTable(
        Results, [](auto named) { return QString::fromLatin1(Name(named)); },
        [](Work work) { return work == ExiftoolWrite ? std::nullopt : std::optional<Work>(ExiftoolWrite); });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--batch-run") == 0)
        return RunSession(argc, argv);
    // The catalogue a session needs, for a run of one session under a profiler:
    //   batch_window_large --catalogue x.jpg Images.db
    //   heaptrack batch_window_large --batch-run window x.jpg Images.db
    if (argc == 4 && std::strcmp(argv[1], "--catalogue") == 0) {
        QCoreApplication app(argc, argv);
        return CatalogueImage(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    TakeMeasuredLimits(argc, argv, Limits);
    Register();
    return RunBenchmarks(argc, argv, PrintComparison);
}
