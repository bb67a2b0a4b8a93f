// Test tool: drives the keyword catalogue window from a script, offscreen, with a fake editor
// and a fake main window (see README.md for the commands and what they print).
//
//   kc_script [--program-folder DIR] SCRIPT
//
// Exit code 0 when every line ran, 1 at the first line that could not run, 2 for bad arguments.
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "tools/KeywordCatalogScript.h"
#include "widgets/WindowKit.h"

// Qt's own notices (an offscreen window cannot be raised...) are no part of the output.
static void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(Quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyInterfaceFont();
    QStringList args = app.arguments().mid(1);
    QString programFolder = QStringLiteral(".");
    if (args.value(0) == QLatin1String("--program-folder") && args.size() > 1) {
        programFolder = args[1];
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: kc_script [--program-folder DIR] SCRIPT\n");
        return 2;
    }
    QFile script(args[0]);
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "kc_script: cannot read %s\n", qUtf8Printable(args[0]));
        return 2;
    }
    ProgramPaths::setProgramFolder(programFolder);
    ReadConfigurationSettings();
    ReadEditIPTCOptionsSettings();
    LoadLanguageFile();
    KeywordCatalogScript engine(true);
    return engine.run(QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) ? 0 : 1;
}
