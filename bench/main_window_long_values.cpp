// The main window on a picture that holds one value of megabytes (support/PacketShapes.h: a City
// as an element's text or as an attribute, a Caption), catalogued by the real scan (scan_folder):
// the program's main window, run as a process of its own for its peak memory, lists the
// catalogue (an empty search), then a user rests the pointer on the thumbnail until its tip
// shows, clicks it, right-clicks it until the image popup appears, marks and unmarks it with its
// check box, opens the editor from the popup's "Edit IPTC information", types a Headline and
// saves. The marks are measured against the sqlite3 shell running the same row update on a copy
// of the same catalogue, in the same run (each the median of three).
//
// Counters (seconds unless named otherwise): search, hover (from the pointer's rest until the tip
// shows, with the tip's own delay of 0.5 s), left (click to the metadata view shown), right
// (click to the popup), mark, unmark, shell_mark, shell_unmark (the shell's process on the same
// update), open (the editor from the popup's item until shown), save (Save clicked until the
// editor is gone), refresh (what the main window does for the Save: its view and tooltips),
// answer (from the editor gone until the main window handles a posted event), clicks_peak_mb
// (the largest resident size until the marks are done), peak_mb (the whole session's).
//
// Each session is killed past a bound of time and memory (--limit_seconds=120, --limit_mb=8192
// by default). Files are kept in $TMPDIR/marbotane-bench/packets/; the test tools must be built
// (MARBOTANE_TESTS=ON).
#include "support/BenchMain.h"
#include "support/BenchUi.h"
#include "support/EditorSaveSession.h"
#include "support/MeasuredProcess.h"
#include "support/PacketShapes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "editor/EditorHost.h"
#include "editor/frmEditIPTC.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/frmMarbotane.h"
#include "search/SelectionMarks.h"
#include "widgets/ClickLabel.h"
#include "widgets/cTooltip.h"

namespace {

MeasuredLimits Limits{120, 8192};

// The phases of a session, in the order the session prints them.
const char* const Phases[] = {"search", "hover", "left", "right", "mark", "unmark", "open", "save", "refresh", "answer",
                              "clicks_peak_mb"};
constexpr int PhaseCount = int(std::size(Phases));

QString Tool(const char* name) { return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/") + name; }

double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

// The largest resident size of this process so far.
double PeakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Marks and unmarks of a run, by the window and by the shell.
constexpr int MarkRuns = 3;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Events are handled until done() holds, or a minute has gone; whether it holds.
template <class Done>
bool SettleUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) {
        Settle();
        QTest::qWait(1);
    }
    return done();
}

// The boxes are answered No and printed; the image popup is timed when it appears and, when a
// choice is set, that item is chosen as a click in the menu would (QMenu::exec triggers it).
class SessionUi : public BenchUi {
public:
    SessionUi() : BenchUi(MsgResult::No, true) {}
    QAction* popupMenu(QMenu*, const QPoint&) override
    {
        popupAt = Seconds(clock);
        ++popups;
        QAction* chosen = std::exchange(choice, nullptr);
        if (chosen)
            chosen->trigger();
        return chosen;
    }
    QElapsedTimer clock;
    double popupAt = -1;
    int popups = 0;
    QAction* choice = nullptr;
};

// The session, in the process run by the benchmark: prints "ok" and the phases' seconds, or
// "failed" and what went wrong.
int RunSession(const QString& image, const QString& catalogue)
{
    std::map<QString, double> t;
    QString failure;
    // The program folder is the catalogue's, where the scan left its settings.
    SetUpBenchProgramFolder(QFileInfo(catalogue).absolutePath(), QStringLiteral(MARBOTANE_DATA_DIR), catalogue);
    SessionUi ui;
    UiServices::install(&ui);
    {
        frmMarbotane main;
        main.Form_Load();
        if (QTest::qWaitForWindowExposed(&main))
            Settle();
        // The main window's share of the editor's Save: the view and tooltips of the slot.
        double refresh = 0;
        EditorHost& hooks = EditorHooks();
        const auto timed = [&refresh](auto hook) {
            return [&refresh, hook](auto... arguments) {
                QElapsedTimer timer;
                timer.start();
                hook(arguments...);
                refresh += Seconds(timer);
            };
        };
        hooks.showSlotRow = timed(hooks.showSlotRow);
        hooks.showSlotTooltip = timed(hooks.showSlotTooltip);

        QElapsedTimer timer;
        timer.start();
        main.lstTxtSearch->setEditText(QString());
        QTest::mouseClick(main.cmdSearch, Qt::LeftButton);
        Settle();
        t["search"] = Seconds(timer);
        const ResultsPage* page = ResultsPage::of(&main);
        QLabel* thumb = main.ImageThumb[0];
        const QPoint centre = thumb->rect().center();
        if (page->SlotFile(0) != QFileInfo(image).fileName())
            failure = QStringLiteral("the search did not list the picture (%1 found, slot 0: %2)").arg(main.lblFound->text(), page->SlotFile(0));

        if (failure.isEmpty()) {
            cTooltip* tips = TooltipObject();
            timer.restart();
            QTest::mouseMove(thumb, centre);
            if (!tips || !SettleUntil([tips] { return tips->hWnd()->isVisible(); }))
                failure = QStringLiteral("no tip showed on the thumbnail");
            t["hover"] = Seconds(timer);
            QTest::mouseMove(main.FrameSearch, QPoint(2, 2));
            Settle();
        }
        if (failure.isEmpty()) {
            timer.restart();
            QTest::mouseClick(thumb, Qt::LeftButton, Qt::NoModifier, centre);
            Settle();
            t["left"] = Seconds(timer);
            if (!page->SlotHighlighted(0) || !main.rtfIPTC->toPlainText().contains(QStringLiteral("Image:")))
                failure = QStringLiteral("the click showed no metadata");
        }
        if (failure.isEmpty()) {
            ui.clock.start();
            QTest::mouseClick(thumb, Qt::RightButton, Qt::NoModifier, centre);
            Settle();
            t["right"] = ui.popupAt;
            if (ui.popups != 1)
                failure = QStringLiteral("the right click showed no popup");
        }
        // Marked and unmarked a few times: a write's time varies with the disk.
        std::vector<double> marks, unmarks;
        for (int i = 0; i < 2 * MarkRuns && failure.isEmpty(); ++i) {
            const bool marking = i % 2 == 0;
            timer.restart();
            QTest::mouseClick(main.picCheckImage[0], Qt::LeftButton);
            Settle();
            (marking ? marks : unmarks).push_back(Seconds(timer));
            if (main.SlotMarked(0) != marking)
                failure = QStringLiteral("the check box did not %1 the picture").arg(marking ? "mark" : "unmark");
        }
        t["mark"] = Median(marks);
        t["unmark"] = Median(unmarks);
        t["clicks_peak_mb"] = PeakMiB();
        QPointer<frmEditIPTC> editor;
        if (failure.isEmpty()) {
            ui.choice = main.mnuPopupEditIPTC;
            timer.restart();
            QTest::mouseClick(thumb, Qt::RightButton, Qt::NoModifier, centre);
            Settle();
            editor = frmEditIPTC::instance();
            if (editor && QTest::qWaitForWindowExposed(editor))
                Settle();
            t["open"] = Seconds(timer);
            if (!editor || !editor->isVisible())
                failure = QStringLiteral("the popup's Edit opened no editor");
        }
        if (failure.isEmpty()) {
            refresh = 0;
            const EditorSaveTimes typed = TypeHeadlineAndSave(editor);
            t["save"] = typed.save;
            t["refresh"] = refresh;
            timer.restart();
            bool answered = false;
            QTimer::singleShot(0, &main, [&answered] { answered = true; });
            SettleUntil([&answered] { return answered; });
            t["answer"] = Seconds(timer);
            if (!typed.saved)
                failure = QStringLiteral("the editor's Save did not end");
            else if (!main.rtfIPTC->toPlainText().contains(QStringLiteral("Fishing boats return")))
                failure = QStringLiteral("the metadata view does not show the Headline saved");
        }
        if (editor)
            delete editor.data();
    }
    UiServices::install(nullptr);
    if (!failure.isEmpty()) {
        std::printf("failed %s\n", qUtf8Printable(failure));
        return 1;
    }
    std::printf("ok");
    for (const char* phase : Phases)
        std::printf(" %.6f", t[phase]);
    std::printf("\n");
    return 0;
}

struct Result {
    double phases[PhaseCount] = {};
    double shellMark = 0, shellUnmark = 0, peakMiB = 0, fileMiB = 0;
    QString failure;
};
std::map<std::pair<PacketShape, int>, Result> Results;

void BM_Window(benchmark::State& state, PacketShape shape)
{
    const int n = int(state.range(0));
    if (!QFileInfo::exists(Tool("scan_folder"))) {
        state.SkipWithError("the test tools are not built (MARBOTANE_TESTS=ON)");
        return;
    }
    Result& result = Results[{shape, n}];
    const QString file = PacketShapeFile(shape, n);
    result.fileMiB = double(QFileInfo(file).size()) / (1 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("pictures"));
        QDir(dir.path()).mkpath(QStringLiteral("program"));
        const QString folder = dir.filePath(QStringLiteral("pictures")) + u'/';
        const QString image = folder + QStringLiteral("long.jpg");
        const QString catalogue = dir.filePath(QStringLiteral("program/Images.db"));
        const QString shellCopy = dir.filePath(QStringLiteral("program/Shell.db"));
        QFile::copy(file, image);
        QFile::setPermissions(image, QFile::ReadOwner | QFile::WriteOwner);
        const MeasuredRun scan = RunMeasured(Tool("scan_folder"), {catalogue, folder});
        if (scan.exitCode != 0) {
            result.failure = QStringLiteral("the scan failed");
            state.SkipWithError("the scan failed");
            return;
        }
        state.ResumeTiming();
        const MeasuredRun run = RunMeasured(QCoreApplication::applicationFilePath(), {"--window-session", image, catalogue}, Limits);
        state.PauseTiming();
        result.peakMiB = run.peakMiB;
        const QList<QByteArray> words = run.head.trimmed().split(' ');
        if (run.over != MeasuredRun::Over::None)
            result.failure = run.over == MeasuredRun::Over::Time
                                 ? QStringLiteral("over the time limit of %1 s").arg(Limits.seconds)
                                 : QStringLiteral("over the memory limit of %1 MiB").arg(Limits.peakMiB);
        else if (run.exitCode != 0 || words.value(0) != "ok")
            result.failure = QString::fromUtf8(run.head.trimmed());
        else
            for (int i = 0; i < PhaseCount; ++i)
                result.phases[i] = words.value(i + 1).toDouble();
        // The same row update as the check box's, by the shell, on a copy of the catalogue as the
        // session left it (the program's start sets its cache and index of marks).
        if (result.failure.isEmpty() && !QFile::copy(catalogue, shellCopy))
            result.failure = QStringLiteral("the catalogue cannot be copied");
        const QString mark = QStringLiteral("12/16/2026 10:00:00 AM");
        const QString changes = QStringLiteral(" select changes();");
        std::vector<double> shellMarks, shellUnmarks;
        for (int i = 0; i < 2 * MarkRuns && result.failure.isEmpty(); ++i) {
            const bool marking = i % 2 == 0;
            const MeasuredRun shell = RunMeasured(
                QStringLiteral("sqlite3"), {shellCopy, MarkStatement(marking ? mark : QString(), folder, "long.jpg") + changes});
            if (shell.head.trimmed() != "1")
                result.failure = QStringLiteral("the shell's update found no row");
            (marking ? shellMarks : shellUnmarks).push_back(shell.seconds);
        }
        result.shellMark = Median(shellMarks);
        result.shellUnmark = Median(shellUnmarks);
        state.ResumeTiming();
        if (!result.failure.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("%1, after %2 s at a peak of %3 MiB")
                                               .arg(result.failure)
                                               .arg(run.seconds, 0, 'f', 2)
                                               .arg(run.peakMiB, 0, 'f', 0)));
            return;
        }
    }
    for (int i = 0; i < PhaseCount; ++i)
        state.counters[Phases[i]] = result.phases[i];
    state.counters["shell_mark"] = result.shellMark;
    state.counters["shell_unmark"] = result.shellUnmark;
    state.counters["peak_mb"] = result.peakMiB;
    state.counters["file_mb"] = result.fileMiB;
}

void PrintTable()
{
    if (Results.empty())
        return;
    std::printf("\n%-15s %4s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "shape", "MB", "hover", "left", "right",
                "mark", "/shell", "unmark", "/shell", "save", "refresh", "answer", "clk/f", "peak/f");
    for (const auto& [key, r] : Results) {
        std::printf("%-15s %4d ", PacketShapeName(key.first), key.second);
        if (!r.failure.isEmpty()) {
            std::printf("%s\n", qUtf8Printable(r.failure));
            continue;
        }
        const auto at = [&r](const char* name) {
            for (int i = 0; i < PhaseCount; ++i)
                if (!std::strcmp(Phases[i], name))
                    return r.phases[i];
            return 0.0;
        };
        std::printf("%7.2f %7.2f %7.2f %7.2f %6.2fx %7.2f %6.2fx %7.2f %7.2f %7.3f %6.1fx %6.1fx\n", at("hover"), at("left"),
                    at("right"), at("mark"), at("mark") / r.shellMark, at("unmark"), at("unmark") / r.shellUnmark,
                    at("save"), at("refresh"), at("answer"), at("clicks_peak_mb") / r.fileMiB, r.peakMiB / r.fileMiB);
    }
    std::printf("(seconds; /shell: against the sqlite3 shell's same row update; clk/f: peak memory through the\n"
                " clicks and marks, peak/f: through the whole session with the editor, against the file)\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--window-session") == 0) {
        // Read before the application, which takes its own options out of the arguments.
        const QString image = QString::fromLocal8Bit(argv[2]);
        const QString catalogue = QString::fromLocal8Bit(argv[3]);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return RunSession(image, catalogue);
    }
    TakeMeasuredLimits(argc, argv, Limits);
    using enum PacketShape;
    const std::pair<PacketShape, std::vector<int64_t>> cases[] = {
        {CityText, {15, 30, 60}}, {CaptionText, {15, 30, 60}}, {CityAttribute, {12, 25, 50}}};
    for (const auto& [shape, sizes] : cases) {
        auto* b = benchmark::RegisterBenchmark((std::string("BM_MainWindow/") + PacketShapeName(shape)).c_str(),
                                               [shape](benchmark::State& state) { BM_Window(state, shape); });
        for (const int64_t size : sizes)
            b->Arg(size);
        b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    }
    return RunBenchmarks(argc, argv, PrintTable);
}
