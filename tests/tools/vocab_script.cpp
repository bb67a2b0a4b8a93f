// Test tool: drives the code display, the value lists, the list editor, the code chooser and
// the TGM browser from a script, offscreen, with a fake editor (see README.md for the commands
// and what they print).
//
//   vocab_script [--program-folder DIR] [--language CODE] SCRIPT
//
// Exit code 0 when every line ran, 1 at the first line that could not run, 2 for bad arguments.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "localisation/LanguageFile.h"
#include "tools/VocabularyScript.h"

// Qt's own notices (an offscreen window cannot be raised...) are no part of the output.
static void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

// A language file's name ("French"), or the file whose LanguageCode is the code ("fr").
static QString LanguageNamed(const QString& code)
{
    if (QFile::exists(LanguageFilePath(code)))
        return code;
    const QDir folder(ProgramPaths::languageFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly) &&
            file.read(400).contains(QByteArray("LanguageCode=\"") + code.toUtf8() + '"'))
            return QFileInfo(name).completeBaseName();
    }
    return code;
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(Quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString programFolder = QStringLiteral(".");
    QString language;
    while (args.size() > 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--program-folder"))
            programFolder = args[1];
        else if (args[0] == QLatin1String("--language"))
            language = args[1];
        else
            break;
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vocab_script [--program-folder DIR] [--language CODE] SCRIPT\n");
        return 2;
    }
    QFile script(args[0]);
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "vocab_script: cannot read %s\n", qUtf8Printable(args[0]));
        return 2;
    }
    ProgramPaths::setProgramFolder(programFolder);
    ResetSettingsVariables();
    ReadConfigurationSettings();
    ReadEditIPTCOptionsSettings();
    if (!language.isEmpty())
        CurrentLanguage = LanguageNamed(language);
    LanguageLoadHooks hooks;
    hooks.loadVocabularies = LoadControlledVocabularies;
    SetLanguageLoadHooks(std::move(hooks));
    LoadLanguageFile();
    VocabularyScript engine(true);
    return engine.run(QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) ? 0 : 1;
}
