// Start-up to a ready window: the main window's load and its first activation (the count of
// marked images) on a program folder with a catalogue of 100,000 rows and on one with an empty
// catalogue, each run as a process of its own, against the least Qt widgets program
// (minimal_widgets) in the same run, the three starting in turn; and the memory the program
// holds once ready. The program folders carry the shipped language and vocabulary files and
// default settings; the catalogue of 100,000 rows is one of an earlier version (no index of
// marks) that the first start gives its index, as a user's would.
#include "app/ProgramStart.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "mainwindow/frmMarbotane.h"
#include "support/CatalogueBuilder.h"
#include "support/MeasuredProcess.h"
#include "support/ProcessTimes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Rows = 100000;
constexpr int Starts = 15;
constexpr double IdleGoalMiB = 60;

// The program as main() starts it, up to a window ready for work; prints its resident size then.
int MeasuredStart(int argc, char** argv, const QString& folder)
{
    FontConfigurationReader fonts;
    QApplication app(argc, argv);
    const auto ready = [](frmMarbotane& window) {
        if (!window.isActiveWindow())
            window.Form_Activate();
        QCoreApplication::processEvents();
        std::printf("%f\n", StatusMiB("VmRSS:"));
        return 0;
    };
    // A hand-over to another start is no start: reported as a failed run.
    return StartProgram(folder, fonts, ready).value_or(1);
}

void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// A program folder beside the shipped data; with rows, its catalogue holds them.
QString ProgramFolder(const QString& name, int rows)
{
    const QString folder = QDir::temp().filePath(name) + u'/';
    if (QFileInfo(folder + QStringLiteral("Images.db")).isFile())
        return folder;
    QDir(folder).removeRecursively();
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/../Marbotane");
    for (const char* part : {"Controlled Vocabularies", "Marbotane-Language", "XML", "Help"})
        CopyTree(shipped + u'/' + QLatin1String(part), folder + QLatin1String(part));
    ProgramPaths::setProgramFolder(folder);
    const QString catalogue = folder + QStringLiteral("Images.db");
    CreateCatalogueDatabase(catalogue + QStringLiteral(".part"));
    if (rows > 0) {
        QString error;
        DbHandle db = SQLITE_OpenDB(catalogue + QStringLiteral(".part"), error);
        SqlResult r;
        const QString rowsFrom = EnsureBenchCatalogue(rows, 1);
        SQLITE_ExecuteDB(db.get(), QStringLiteral("attach ") + SqlQuoted(rowsFrom) + QStringLiteral(" as bench; begin;"
                         "insert into Images select * from bench.Images;"
                         "insert into Folders select Folder, count(*), '2024-05-01' from Images group by Folder;"
                         "commit; detach bench;"), r);
        if (!r.DbErrorText.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(r.DbErrorText));
    }
    QFile::rename(catalogue + QStringLiteral(".part"), catalogue);
    // The settings name the catalogue by its place.
    QFile::remove(folder + QStringLiteral("Marbotane.ini"));
    return folder;
}

struct Figures {
    double seconds = 1e9, processor = 1e9, readyMiB = 0;
    bool failed = false;

    // One more start of the program: the least time and the largest ready size stand.
    void take(const QString& program, const QStringList& arguments)
    {
        if (failed)
            return;
        const MeasuredRun run = RunMeasured(program, arguments);
        if (!run.started || run.exitCode != 0) {
            std::fprintf(stderr, "%s did not start\n", qPrintable(program));
            failed = true;
            seconds = processor = 1e9;
            return;
        }
        seconds = std::min(seconds, run.seconds);
        processor = std::min(processor, run.processorSeconds);
        readyMiB = std::max(readyMiB, run.head.trimmed().toDouble());
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return MeasuredStart(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString self = QCoreApplication::applicationFilePath();
    const QString minimal = QCoreApplication::applicationDirPath() + QStringLiteral("/minimal_widgets");
    const QString full = ProgramFolder(QStringLiteral("marbotane-bench-start-%1").arg(Rows), Rows);
    const QString empty = ProgramFolder(QStringLiteral("marbotane-bench-start-empty"), 0);
    WarmFileCache(full + QStringLiteral("Images.db"));

    // The first start gives the catalogue its index of marks: timed apart.
    const MeasuredRun first = RunMeasured(self, {QStringLiteral("--start"), full});
    // The three programs take turns, so that a change of load on the machine falls on all alike.
    Figures anchor, withRows, withNone;
    for (int i = 0; i < Starts; ++i) {
        anchor.take(minimal, {});
        withRows.take(self, {QStringLiteral("--start"), full});
        withNone.take(self, {QStringLiteral("--start"), empty});
    }

    std::printf("%-28s %10s %10s %8s %8s %10s\n", "start-up", "ms", "cpu ms", "ratio", "goal", "ready MiB");
    std::printf("%-28s %10.1f %10.1f\n", "minimal Qt widgets program", anchor.seconds * 1e3, anchor.processor * 1e3);
    const auto row = [&](const char* name, const Figures& f, double goal) {
        if (f.failed || anchor.failed) {
            std::printf("%-28s failed to start\n", name);
            return;
        }
        const double ratio = f.seconds / anchor.seconds;
        std::printf("%-28s %10.1f %10.1f %8.2f %8.1f %10.1f  time %s, memory %s\n", name, f.seconds * 1e3,
                    f.processor * 1e3, ratio, goal, f.readyMiB, ratio <= goal ? "met" : "NOT met",
                    f.readyMiB <= IdleGoalMiB ? "met" : "NOT met");
    };
    row("100,000 rows", withRows, 3);
    row("empty catalogue", withNone, 2);
    std::printf("%-28s %10.1f %10.1f   (the catalogue of an earlier version gets its index)\n", "100,000 rows, first start",
                first.seconds * 1e3, first.processorSeconds * 1e3);
    std::printf("(least of %d starts each, in turn in one run; ready MiB: resident size once the window is ready, goal %.0f)\n",
                Starts, IdleGoalMiB);
    return 0;
}
