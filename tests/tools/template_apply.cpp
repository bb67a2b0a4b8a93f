// template_apply: applies a template given as JSON to JPEG files, as the template batch does for
// each image, with the settings of a program folder. Used by the interoperability tests and
// the batch benchmark; the input and output formats are described in README.md.
//
//   template_apply [--program-folder DIR] [--mode 0|1|2] [--add | --remove] TEMPLATE.json FILE...
//
// Prints one JSON line per file. Exit code 0 when every file was written, 1 when any was not,
// 2 for a usage or input error.
#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "formats/ImageMetadata.h"
#include "formats/MetadataField.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "platform/FileWriting.h"
#include "templates/TemplateApply.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include "tools/ConsoleUi.h"
#include "tools/JsonInput.h"
#include "tools/ToolLanguage.h"

namespace {

bool ReadTemplate(const QString& path, QStringList& row, QString& error)
{
    QJsonObject o;
    if (!ReadJsonObject(path, o, error))
        return false;
    const QStringList& columns = TemplatesColumnNames();
    row = QStringList(columns.size());
    for (auto it = o.begin(); it != o.end(); ++it) {
        const qsizetype at = columns.indexOf(it.key());
        if (at < 0 || !it.value().isString()) {
            error = "not a Templates column with a text value: " + it.key();
            return false;
        }
        row[at] = it.value().toString();
    }
    return true;
}

// Prints text as a JSON string, written out as it goes.
void PrintJsonString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::putchar('"');
    qsizetype run = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.at(i));
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        std::fwrite(utf8.constData() + run, 1, size_t(i - run), stdout);
        if (c < 0x20)
            std::printf("\\u%04x", c);
        else
            std::printf("\\%c", c);
        run = i + 1;
    }
    std::fwrite(utf8.constData() + run, 1, size_t(utf8.size() - run), stdout);
    std::putchar('"');
}

int Usage()
{
    std::fprintf(stderr, "usage: template_apply [--program-folder DIR] [--mode 0|1|2] [--add | --remove] TEMPLATE.json FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString programFolder;
    int mode = 0;
    TemplateKeywordOptions keywordOptions;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (option == "--program-folder" && !args.isEmpty()) {
            programFolder = args.takeFirst();
        } else if (option == "--mode" && !args.isEmpty()) {
            bool ok = false;
            mode = args.takeFirst().toInt(&ok);
            if (!ok || mode < 0 || mode > 2)
                return Usage();
        } else if (option == "--add") {
            keywordOptions.addKeywords = true;
        } else if (option == "--remove") {
            keywordOptions.removeKeywords = true;
        } else {
            return Usage();
        }
    }
    if (args.size() < 2 || (keywordOptions.addKeywords && keywordOptions.removeKeywords))
        return Usage();
    const QString templatePath = args.takeFirst();
    if (programFolder.isEmpty())
        programFolder = QFileInfo(templatePath).absolutePath();

    ProgramPaths::setProgramFolder(programFolder);
    ResetSettingsVariables();
    ReadConfigurationSettings();
    ReadEditIPTCOptionsSettings();
    ReadXMPCustomizedSettings();
    LoadToolLanguage();

    QStringList row;
    QString error;
    if (!ReadTemplate(templatePath, row, error)) {
        std::fprintf(stderr, "template_apply: %s\n", qPrintable(error));
        return 2;
    }
    const QStringList& columns = TemplatesColumnNames();
    // No vocabulary is loaded here, so no subject terms join the keywords.
    const TemplateLists lists{SplitTemplateList(row[columns.indexOf("Keywords")]),
                              SplitTemplateList(row[columns.indexOf("SupplementalCategory")])};
    const RewriteOptions options = RewriteOptionsFromSettings();

    ConsoleUi ui;
    UiServices::install(&ui);
    bool allWritten = true;
    ImageMetadata metadata;
    QByteArray batchBuffer; // as the batch window reads its files
    for (const QString& file : std::as_const(args)) {
        const TemplateApplyResult result =
            ApplyTemplateToFile(file, row, TemplateApplyMode(mode), keywordOptions, lists, options, metadata, &batchBuffer);
        const QJsonObject line{{"file", file}, {"written", result.written}, {"reason", result.reason},
                               {"skipped", QJsonArray::fromStringList(result.skippedCustomValues)}};
        // The values are printed first, each as it is made: set into a JSON object, a value of
        // megabytes would be copied three times over before it is printed.
        std::printf("{\"values\":{");
        if (result.written) {
            // What the batch stores: the file as a scan reads it. A read of our own is no
            // access: the times that "Keep the original date and time" gave back stay.
            // The values written are not wanted here: let go of before the file is read again.
            metadata = ImageMetadata();
            ImageMetadata asRead;
            {
                XmlDocument document;
                const AccessTimeKept accessTime(file);
                ReadImageMetadata(file, asRead, document);
            }
            const char* separator = "";
            for (const MetadataField& field : MetadataFields) {
                std::printf("%s\"%s\":", separator, field.ImagesColumn);
                PrintJsonString(ScanColumnValue(field, asRead));
                separator = ",";
            }
        }
        std::printf("},");
        allWritten = allWritten && result.written;
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData() + 1);
    }
    UiServices::install(nullptr);
    return allWritten ? 0 : 1;
}
