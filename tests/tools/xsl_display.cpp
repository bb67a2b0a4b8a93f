// Test tool: runs the display of the XML export window, offscreen.
//
//   xsl_display --program-folder DIR [--fop-limit S] ENTRY
//
// ENTRY is the entry of the stylesheet list to choose: a stylesheet's file name in DIR/XML, or
// the text of the entry for no stylesheet. What the display would open is printed as
// "open <path>" instead; boxes go to standard error as "[title] text". --fop-limit sets the
// seconds fop.sh may take (default 300). Exit code 0, 1 when a box was shown or the entry is
// not listed, 2 for bad arguments.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "platform/Shell.h"
#include "tools/ConsoleUi.h"
#include "tools/frmExportXML.h"

namespace {
class PrintingShell final : public DesktopShell {
public:
    bool openUrl(const QUrl& url) override
    {
        std::fprintf(stdout, "open %s\n", qUtf8Printable(url.isLocalFile() ? url.toLocalFile() : url.toString()));
        return true;
    }
    void showProperties(const QString&, QWidget*) override {}
};

int usage()
{
    std::fprintf(stderr, "usage: xsl_display --program-folder DIR [--fop-limit S] ENTRY\n");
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
    QStringList operands;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program-folder") && i + 1 < args.size()) {
            programFolder = args[++i];
        } else if (args[i] == QLatin1String("--fop-limit") && i + 1 < args.size()) {
            bool ok = false;
            FopTimeLimitSeconds = args[++i].toInt(&ok);
            if (!ok || FopTimeLimitSeconds < 1)
                return usage();
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            operands << args[i];
        }
    }
    if (programFolder.isEmpty() || operands.size() != 1)
        return usage();
    ProgramPaths::setProgramFolder(QFileInfo(programFolder).absoluteFilePath());
    ReadConfigurationSettings();
    LoadLanguageFile();
    ConsoleUi ui(MsgResult::No);
    UiServices::install(&ui);
    PrintingShell shell;
    DesktopShell::install(&shell);

    frmExportXML w;
    const int at = w.lstXSL->findText(operands[0], Qt::MatchExactly);
    if (at < 0) {
        std::fprintf(stderr, "not listed: %s\n", qUtf8Printable(operands[0]));
        return 1;
    }
    w.lstXSL->setCurrentIndex(at);
    w.cmdDisplayXML_Click();
    DesktopShell::install(nullptr);
    return ui.boxCount > 0 ? 1 : 0;
}
