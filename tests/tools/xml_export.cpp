// Test tool: runs the XML export window on a result, offscreen.
//
//   xml_export [--program-folder DIR] [--thumbnails] [--title T] [--screenshot PNG] [--no-export]
//              CATALOGUE.db [RESULT.tsv]
//
// RESULT.tsv holds "folder<TAB>file" lines; without it every image of the catalogue is
// exported. The export goes to DIR/XML/Marbotane.xml (DIR defaults to the catalogue's folder),
// with the JPEG thumbnails in DIR/XML/thumbs/ when --thumbnails is given. Boxes go to standard
// error as "[title] text". --screenshot saves a picture of the window after the export.
// --no-export stops before the export (the memory of the result and the window alone). Exit code 0, 1 when a box was shown, 2 for bad arguments.
#include <QApplication>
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
int usage()
{
    std::fprintf(stderr, "usage: xml_export [--program-folder DIR] [--thumbnails] [--title T] [--screenshot PNG] "
                         "[--no-export] CATALOGUE.db [RESULT.tsv]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString programFolder;
    QString screenshot;
    QString title;
    bool thumbnails = false;
    bool exportIt = true;
    QStringList operands;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program-folder") && i + 1 < args.size())
            programFolder = args[++i];
        else if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size())
            screenshot = args[++i];
        else if (args[i] == QLatin1String("--title") && i + 1 < args.size())
            title = args[++i];
        else if (args[i] == QLatin1String("--thumbnails"))
            thumbnails = true;
        else if (args[i] == QLatin1String("--no-export"))
            exportIt = false;
        else if (args[i].startsWith(QLatin1String("--")))
            return usage();
        else
            operands << args[i];
    }
    if (operands.isEmpty() || operands.size() > 2)
        return usage();
    StartResultTool(operands[0], programFolder);
    ConsoleUi ui(MsgResult::No);
    UiServices::install(&ui);
    if (!LoadToolResult(CatalogueDbPath, operands.value(1)))
        return 2;

    frmExportXML w;
    w.txtXMLTitle->setText(title);
    w.optThumbnails->setValue(thumbnails ? 0 : 1);
    if (exportIt)
        w.cmdExportXML_Click();
    SaveWindowPicture(w, screenshot);
    return ui.boxCount > 0 ? 1 : 0;
}
