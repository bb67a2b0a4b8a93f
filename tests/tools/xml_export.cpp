// Test tool: runs the XML export window on a result, offscreen.
//
//   xml_export [--program-folder DIR] [--thumbnails] [--title T] [--screenshot PNG] [--no-export] [--memory]
//              CATALOGUE.db [RESULT.tsv]
//
// RESULT.tsv holds "folder<TAB>file" lines; without it every image of the catalogue is
// exported. The export goes to DIR/XML/Marbotane.xml (DIR defaults to the catalogue's folder),
// with the JPEG thumbnails in DIR/XML/thumbs/ when --thumbnails is given. Boxes go to standard
// error as "[title] text". --screenshot saves a picture of the window after the export.
// --no-export stops before the export (the memory of the result and the window alone).
// --memory prints "export MiB N": the most memory the export itself held, beyond what the
// process held when it began (Linux). Exit code 0, 1 when a box was shown, 2 for bad arguments.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "tools/ConsoleUi.h"
#include "tools/ResultFileInput.h"
#include "tools/frmExportXML.h"

namespace {
// A size line of /proc/self/status in MiB; 0 when it cannot be read.
double StatusMiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: xml_export [--program-folder DIR] [--thumbnails] [--title T] [--screenshot PNG] "
                         "[--no-export] [--memory] CATALOGUE.db [RESULT.tsv]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto args = ParseResultToolArguments(app.arguments().mid(1), {"--program-folder", "--screenshot", "--title"},
                                               {"--thumbnails", "--no-export", "--memory"});
    if (!args)
        return usage();
    StartResultTool(args->operands[0], args->value("--program-folder"));
    ConsoleUi ui(MsgResult::No);
    UiServices::install(&ui);
    if (!LoadToolResult(CatalogueDbPath, args->operands.value(1)))
        return 2;

    frmExportXML w;
    w.txtXMLTitle->setText(args->value("--title"));
    w.optThumbnails->setValue(args->has("--thumbnails") ? 0 : 1);
    if (!args->has("--no-export")) {
        // The peak is counted from here: what the export adds to the process, nothing before.
        if (args->has("--memory")) {
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (clear.open(QIODevice::WriteOnly))
                clear.write("5");
        }
        const double before = StatusMiB("VmRSS:");
        w.cmdExportXML_Click();
        if (args->has("--memory"))
            std::printf("export MiB %f\n", StatusMiB("VmHWM:") - before);
    }
    SaveWindowPicture(w, args->value("--screenshot"));
    return ui.boxCount > 0 ? 1 : 0;
}
