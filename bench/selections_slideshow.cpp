// Speed of the named selections and of the slideshow. Saving and displaying a selection of
// 10,000 marked images on a copy of the seeded 100,000-row catalogue (with the path index and
// the Selections table that every catalogue has), each against the sqlite3 shell running the
// same statements in one transaction on the same copy, in the same run. One step of the
// slideshow with a 6000 x 4000 JPEG on a 1920 x 1080 screen, against djpeg decoding the same
// file at half its size.
#include "catalogue/SqliteAccess.h"
#include "search/SearchCatalogue.h"
#include "search/SelectionCount.h"
#include "support/BenchUi.h"
#include "support/CatalogueBuilder.h"
#include "support/SqliteShell.h"
#include "tools/NamedSelections.h"
#include "tools/frmSlideshow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int Rows = 100000;
constexpr int Marked = 10000;
// The shell scripts and SavedRows write 'Trip' literally, so a change to Name must be made there
// as well.
const QString Name = QStringLiteral("Trip");
const QString Mark = QStringLiteral("12/24/2011 12:00:00 PM");

QString CopyPath() { return QDir::temp().filePath(QStringLiteral("marbotane-bench-selections.db")); }
QString PicturePath() { return QDir::temp().filePath(QStringLiteral("marbotane-bench-6000x4000.jpg")); }

void Execute(const QString& sql) { ExecuteOn(CopyPath(), sql); }

// A fresh copy of the seeded catalogue as the program makes catalogues, with every tenth
// image marked.
void PrepareCopy()
{
    const QString source = EnsureBenchCatalogue(Rows, 1);
    QFile::remove(CopyPath());
    QFile::copy(source, CopyPath());
    // Adds the Selections table with its index on Name, clears any marks the seed has, then marks
    // each row whose rowid is a multiple of 10. That leaves 10,000 of the 100,000 rows marked, all
    // with Mark quoted by SqlQuoted.
    Execute(QStringLiteral("create table Selections(Name,Folder,File,CheckMark);"
                           "create index SelectionsIndex on Selections(Name ASC);"
                           "update Images set CheckMark='' where CheckMark != '';"
                           "update Images set CheckMark=%1 where rowid % 10 = 0;")
                .arg(SqlQuoted(Mark)));
}

struct Row {
    QString folder, file, mark;
};

// Opens the copy for each call and returns columns 0 to 2 of every row in statement order. Result
// rows are numbered from 1.
QList<Row> ReadRows(const QString& sql)
{
    QString error;
    DbHandle db = SQLITE_OpenDB(CopyPath(), error);
    SqlResult r;
    SQLITE_ExecuteDB(db.get(), sql, r);
    QList<Row> rows;
    for (int i = 1; i <= r.ResultRowCount; ++i)
        rows.append({r.value(0, i), r.value(1, i), r.value(2, i)});
    return rows;
}

void RunShell(benchmark::State& state, const QByteArray& script) { RunSqliteShell(state, CopyPath(), script); }

// Written without a semicolon, so it serves both ReadRows and the shell script, which adds ";\n"
// itself.
const QString MarkedRows = QStringLiteral("select Folder,File,CheckMark from Images where (CheckMark != '')");
const QString SavedRows = QStringLiteral("select Folder,File,CheckMark from Selections where (Name = 'Trip');");

void BM_SaveSelection(benchmark::State& state)
{
    PrepareCopy();
    // Every iteration saves the same 10,000 marked rows under the same name. The counter after the
    // loop reads back what the last save left.
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveSelection(CopyPath(), Name));
    state.counters["rows"] = double(ReadRows(SavedRows).size());
}

void BM_SaveSelectionShell(benchmark::State& state)
{
    PrepareCopy();
    // The script selects the marked rows, deletes the old rows of the selection, then inserts one
    // row per marked image inside ADDSELECTION. The rows are read once before timing, so the
    // script is the same for every run.
    QString script = MarkedRows + QStringLiteral(";\ndelete from Selections where (Name='Trip');\n"
                                                 "begin transaction ADDSELECTION;\n");
    for (const Row& row : ReadRows(MarkedRows))
        script += SelectionInsertStatement(Name, row.folder, row.file, row.mark) + QLatin1Char('\n');
    script += QStringLiteral("end transaction ADDSELECTION;\n");
    const QByteArray bytes = script.toUtf8();
    for (auto _ : state)
        RunShell(state, bytes);
    state.counters["rows"] = double(ReadRows(SavedRows).size());
}

void BM_DisplaySelection(benchmark::State& state)
{
    PrepareCopy();
    // Saved once before timing, so each timed restore brings back the same 10,000 rows.
    SaveSelection(CopyPath(), Name);
    for (auto _ : state)
        benchmark::DoNotOptimize(RestoreSelection(CopyPath(), Name, [](sqlite3* db) { CountMarkedImages(db); }));
    state.counters["marked"] = double(ReadRows(MarkedRows).size());
}

void BM_DisplaySelectionShell(benchmark::State& state)
{
    PrepareCopy();
    SaveSelection(CopyPath(), Name);
    // The script selects the saved rows, clears every mark, restores each saved row inside
    // ADDSELECTION, then counts the marked images.
    QString script = SavedRows + QStringLiteral("\nbegin transaction ADDSELECTION;\n"
                                                "update Images set CheckMark='' where (CheckMark != '');\n");
    for (const Row& row : ReadRows(SavedRows))
        script += SelectionRestoreStatement(row.folder, row.file, row.mark) + QLatin1Char('\n');
    script += QStringLiteral("end transaction ADDSELECTION;\nselect count(CheckMark) from Images where CheckMark != '';\n");
    const QByteArray bytes = script.toUtf8();
    for (auto _ : state)
        RunShell(state, bytes);
    state.counters["marked"] = double(ReadRows(MarkedRows).size());
}

// A photograph-like 6000 x 4000 JPEG: smooth shading with fine noise, so that it neither
// compresses to nothing nor decodes unusually fast.
void EnsurePicture()
{
    // The picture is made once and reused by later runs. It is saved to a .part.jpg name and
    // renamed, so a save that stops halfway never leaves a file under the final name.
    if (QFile::exists(PicturePath()))
        return;
    QImage image(6000, 4000, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every machine that builds it.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = noise(rng);
            // Red rises with x and green with y from 0 to 254, and blue runs from 128 to 191; each
            // channel adds the same noise and is clamped to 0 to 255. For example, x = 3000 with n
            // = 5 gives red 127 + 5 = 132.
            line[x] = qRgb(qBound(0, x * 255 / 6000 + n, 255), qBound(0, y * 255 / 4000 + n, 255),
                           qBound(0, 128 + (x ^ y) % 64 + n, 255));
        }
    }
    image.save(PicturePath() + QStringLiteral(".part.jpg"), "JPEG", 90);
    QFile::rename(PicturePath() + QStringLiteral(".part.jpg"), PicturePath());
}

void BM_SlideshowStep(benchmark::State& state)
{
    EnsurePicture();
    // The current search's result is replaced by a single entry: the picture in the temporary
    // folder.
    ResultSet& rs = CurrentSearch().results;
    rs.clear();
    rs.ResultFolders << QDir::tempPath() + QLatin1Char('/');
    rs.ResultFiles << QStringLiteral("marbotane-bench-6000x4000.jpg");
    rs.ResultCheckMarks << QString();
    rs.ResultTooltips << QString();
    rs.ResultCount = 1;
    // Both static settings are made before the form is constructed.
    frmSlideshow::SetScreenPixels(QSize(1920, 1080));
    frmSlideshow::SetManualTicks(true);
    frmSlideshow show;
    for (auto _ : state) {
        // Resetting to slide 0 makes every step process the same single picture.
        show.CurrentSlide = 0;
        show.ProcessImage();
    }
    // Twips divided by 15 gives pixels at 96 dots per inch, so the counter reports the shown width
    // in pixels.
    state.counters["width"] = show.PictureTwips().width() / 15.0;
}

void BM_DjpegHalf(benchmark::State& state)
{
    EnsurePicture();
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (djpeg.isEmpty()) {
        state.SkipWithError("no djpeg");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        // djpeg writes to /dev/null, so each run costs the process start and the half-size decode.
        p.start(djpeg, {QStringLiteral("-scale"), QStringLiteral("1/2"), QStringLiteral("-outfile"),
                        QStringLiteral("/dev/null"), PicturePath()});
        p.waitForFinished(-1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A platform the caller has set is kept; otherwise the program runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A box left to the offscreen desktop would wait for ever: it is printed and answered.
    BenchUi ui(MsgResult::No, true);
    // Installed before any benchmark runs and uninstalled after the last one.
    UiServices::install(&ui);
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"SaveSelection10000", BM_SaveSelection},       {"SaveSelection10000Shell", BM_SaveSelectionShell},
        {"DisplaySelection10000", BM_DisplaySelection}, {"DisplaySelection10000Shell", BM_DisplaySelectionShell},
        {"SlideshowStep6000x4000", BM_SlideshowStep},   {"DjpegHalf6000x4000", BM_DjpegHalf},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(CopyPath());
    UiServices::install(nullptr);
    return 0;
}
