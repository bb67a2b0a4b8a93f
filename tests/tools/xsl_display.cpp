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
#include <QUrl>
#include <cstdio>

#include "platform/Shell.h"
#include "tools/ConsoleUi.h"
#include "tools/ResultFileInput.h"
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
    const auto args = ParseResultToolArguments(app.arguments().mid(1), {"--program-folder", "--fop-limit"}, {});
    if (!args || args->operands.size() != 1 || args->value("--program-folder").isEmpty())
        return usage();
    if (args->values.contains(QStringLiteral("--fop-limit"))) {
        bool ok = false;
        FopTimeLimitSeconds = args->value("--fop-limit").toInt(&ok);
        if (!ok || FopTimeLimitSeconds < 1)
            return usage();
    }
    StartToolProgram(args->value("--program-folder"));
    ConsoleUi ui(MsgResult::No);
    UiServices::install(&ui);
    PrintingShell shell;
    DesktopShell::install(&shell);

    frmExportXML w;
    const int at = w.lstXSL->findText(args->operands[0], Qt::MatchExactly);
    if (at < 0) {
        std::fprintf(stderr, "not listed: %s\n", qUtf8Printable(args->operands[0]));
        return 1;
    }
    w.lstXSL->setCurrentIndex(at);
    w.cmdDisplayXML_Click();
    DesktopShell::install(nullptr);
    return ui.boxCount > 0 ? 1 : 0;
}
