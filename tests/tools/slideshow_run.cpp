// Test tool: runs the slideshow offscreen over a given result, tick by tick.
//
//   slideshow_run [--screen WxH] [--grab DIR] CATALOGUE.db RESULT.tsv
//
// RESULT.tsv holds one entry a line: folder TAB file (a folder ends with "/"); each entry's mark
// is read from the catalogue. The settings are those of Marbotane.ini in the catalogue's folder.
// The screen is WxH pixels (default 1920x1080). Commands on standard input, one a line:
//   tick [N]          N ticks of the 100 ms timer (default 1)
//   key K             Pause, S, Escape, End, Home, Left, Right or ScrollLock
//   click B           left or right (on the picture), strip (the top strip) or mark (the mark box)
//   continue TEXT     types TEXT into the next-image box of the paused show and continues
//   interval N        SlideshowTemporisation = N tenths of a second
//   selection on|off  the mark option
// Output: "tick <n> entry <position> <file> <left>,<top>,<width>,<height>" (the picture's place
// in twips) for every picture shown, tick 0 being the first, followed by "tooltip <text>"
// (line breaks as " | "); "mark <position> <value>" after every toggle that was written. With
// --grab, the screen of every picture is saved as DIR/tick-<n>-entry-<position>.png. Boxes and
// beeps go to standard error. Exit code 0, or 2 for bad arguments.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextStream>
#include <cstdio>

#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "search/SearchCatalogue.h"
#include "tools/ResultToolsHost.h"
#include "tools/ToolUi.h"
#include "tools/frmSlideshow.h"
#include "widgets/ClickLabel.h"

namespace {

void print(const QString& line)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

int usage()
{
    std::fprintf(stderr, "usage: slideshow_run [--screen WxH] [--grab DIR] CATALOGUE.db RESULT.tsv\n");
    return 2;
}

bool readResult(const QString& path, const QString& catalogue)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    ResultSet& rs = CurrentSearch().results;
    rs.clear();
    QString error;
    DbHandle db = SQLITE_OpenDB(catalogue, error);
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QString folder = line.section(QLatin1Char('\t'), 0, 0);
        const QString name = line.section(QLatin1Char('\t'), 1);
        SqlResult r;
        if (db)
            SQLITE_ExecuteDB(db.get(),
                             QStringLiteral("select CheckMark from Images where Folder=") + SqlQuoted(folder)
                                 + QStringLiteral(" and File=") + SqlQuoted(name) + QLatin1Char(';'),
                             r);
        rs.ResultFolders << folder;
        rs.ResultFiles << name;
        rs.ResultCheckMarks << r.value(0, 1);
        rs.ResultTooltips << QString();
    }
    rs.ResultCount = qint32(rs.ResultFiles.size());
    rs.PageCount = PageCountFor(rs.ResultCount);
    return true;
}

void press(QWidget* target, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void press(QWidget* target, Qt::MouseButton button)
{
    const QPointF at(1, 1);
    QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

const QMap<QString, Qt::Key>& keyNames()
{
    static const QMap<QString, Qt::Key> keys{{"Pause", Qt::Key_Pause}, {"S", Qt::Key_S},
                                             {"Escape", Qt::Key_Escape}, {"End", Qt::Key_End},
                                             {"Home", Qt::Key_Home}, {"Left", Qt::Key_Left},
                                             {"Right", Qt::Key_Right}, {"ScrollLock", Qt::Key_ScrollLock}};
    return keys;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QSize screen(1920, 1080);
    QString grab;
    while (args.size() > 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--screen")) {
            const QStringList wh = args[1].split(QLatin1Char('x'));
            screen = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (args[0] == QLatin1String("--grab")) {
            grab = args[1];
            QDir().mkpath(grab);
        } else {
            return usage();
        }
        args = args.mid(2);
    }
    if (args.size() != 2 || screen.isEmpty())
        return usage();
    const QString catalogue = QFileInfo(args[0]).absoluteFilePath();
    ProgramPaths::setProgramFolder(QFileInfo(catalogue).absolutePath());
    ReadConfigurationSettings();
    LoadLanguageFile();
    CatalogueDbPath = catalogue;
    if (!readResult(args[1], catalogue)) {
        std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(args[1]));
        return 2;
    }

    ToolUi ui;
    UiServices::install(&ui);
    ResultTools().showMark = [](const QString&, const QString&, const QString&) {};
    frmSlideshow::SetScreenPixels(screen);
    frmSlideshow::SetManualTicks(true);

    frmSlideshow show;
    show.show();
    int tick = 0;
    int steps = 0;
    const auto report = [&] {
        if (show.StepCount() == steps)
            return;
        steps = show.StepCount();
        const QRect r = show.PictureTwips();
        const qint32 entry = show.ShownEntry();
        print(QStringLiteral("tick %1 entry %2 %3 %4,%5,%6,%7")
                  .arg(tick)
                  .arg(entry)
                  .arg(CurrentSearch().results.ResultFiles.value(entry - 1))
                  .arg(r.left())
                  .arg(r.top())
                  .arg(r.width())
                  .arg(r.height()));
        print(QStringLiteral("tooltip ") + show.TooltipText().replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
        if (!grab.isEmpty())
            show.grab().save(QStringLiteral("%1/tick-%2-entry-%3.png").arg(grab).arg(tick).arg(entry));
    };
    const auto reportMark = [&](const QString& before) {
        const qint32 entry = show.ShownEntry();
        const QString after = CurrentSearch().results.ResultCheckMarks.value(entry - 1);
        if (entry >= 1 && after != before)
            print(QStringLiteral("mark %1 %2").arg(entry).arg(after));
    };
    report();

    QTextStream in(stdin);
    while (show.isVisible() && !in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString operand = line.section(QLatin1Char(' '), 1);
        const QString markBefore = CurrentSearch().results.ResultCheckMarks.value(show.ShownEntry() - 1);
        if (verb == QLatin1String("tick")) {
            const int n = operand.isEmpty() ? 1 : operand.toInt();
            for (int i = 0; i < n && show.isVisible(); ++i) {
                ++tick;
                if (show.TimerRunning())
                    show.Timer1_Timer();
                report();
            }
        } else if (verb == QLatin1String("key") && keyNames().contains(operand)) {
            press(&show, keyNames().value(operand));
            reportMark(markBefore);
        } else if (verb == QLatin1String("click")) {
            if (operand == QLatin1String("left") || operand == QLatin1String("right"))
                press(show.DisplayedImage2, operand == QLatin1String("left") ? Qt::LeftButton : Qt::RightButton);
            else if (operand == QLatin1String("strip"))
                press(show.picTooltip[0], Qt::LeftButton);
            else if (operand == QLatin1String("mark"))
                show.picCheckImage_Click();
            reportMark(markBefore);
        } else if (verb == QLatin1String("continue")) {
            show.txtNextImage->setText(operand);
            show.lblPaused_Click();
        } else if (verb == QLatin1String("interval")) {
            SlideshowTemporisation = operand.toInt();
        } else if (verb == QLatin1String("selection")) {
            SlideshowSelection = operand == QLatin1String("on");
        } else if (!line.isEmpty()) {
            std::fprintf(stderr, "unknown command: %s\n", qUtf8Printable(line));
        }
    }
    show.close();
    UiServices::install(nullptr);
    return 0;
}
