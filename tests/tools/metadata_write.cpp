// metadata_write: applies editor field values given as JSON to a JPEG file through the rewrite
// engine, with the settings of a program folder, as the editor's save would. Used by the
// interoperability tests and the write benchmark; the input format is described in README.md.
//
//   metadata_write [--program-folder DIR] [--preview] FILE VALUES.json
//
// Exit code 0 when the file was written (or the preview built), 1 when the write was refused
// or failed, 2 for a usage or input error. Message boxes are printed on standard error; in
// preview mode the packet is printed on standard output.
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include "tools/ConsoleUi.h"
#include "tools/JsonInput.h"
#include "tools/ToolLanguage.h"

namespace {

QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

bool ReadValues(const QString& path, EditorFieldValues& values, QString& error)
{
    QJsonObject o;
    if (!ReadJsonObject(path, o, error))
        return false;
    const QJsonObject texts = o.value("texts").toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        bool ok = false;
        const int index = it.key().toInt(&ok);
        if (!ok) {
            error = "field index is no number: " + it.key();
            return false;
        }
        values.texts.insert(index, it.value().toString());
    }
    values.keywords = Strings(o.value("keywords"));
    values.supplementalCategories = Strings(o.value("supplemental_categories"));
    values.subjectTerms = Strings(o.value("subject_terms"));
    values.urgencyPosition = o.value("urgency").toInt(9);
    values.objectCyclePosition = o.value("object_cycle").toInt(3);
    values.copyrightStatusPosition = o.value("copyright_status").toInt(0);
    const QJsonArray custom = o.value("custom").toArray();
    for (int i = 0; i < custom.size() && i < 16; ++i) {
        values.customNumbers[i] = custom[i].toObject().value("number").toString();
        values.customValues[i] = custom[i].toObject().value("value").toString();
    }
    values.readOnlyMetadata = o.value("read_only").toBool(false);
    const QString picture = o.value("small_picture").toString();
    if (!picture.isEmpty()) {
        const QString picturePath = QFileInfo(picture).isAbsolute() ? picture : QFileInfo(path).absolutePath() + "/" + picture;
        values.smallPicture = QImage(picturePath);
        if (values.smallPicture.isNull()) {
            error = "cannot read the small picture " + picturePath;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString programFolder;
    bool preview = false;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (option == "--preview") {
            preview = true;
        } else if (option == "--program-folder" && !args.isEmpty()) {
            programFolder = args.takeFirst();
        } else {
            args.clear();
            break;
        }
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: metadata_write [--program-folder DIR] [--preview] FILE VALUES.json\n");
        return 2;
    }
    const QString file = args[0];
    const QString valuesPath = args[1];
    if (programFolder.isEmpty())
        programFolder = QFileInfo(valuesPath).absolutePath();

    ProgramPaths::setProgramFolder(programFolder);
    ResetSettingsVariables();
    ReadConfigurationSettings();
    ReadEditIPTCOptionsSettings();
    ReadXMPCustomizedSettings();
    LoadToolLanguage();

    EditorFieldValues values;
    QString error;
    if (!ReadValues(valuesPath, values, error)) {
        std::fprintf(stderr, "metadata_write: %s\n", qPrintable(error));
        return 2;
    }

    ConsoleUi ui;
    UiServices::install(&ui);
    ImageMetadata metadata;
    const bool ok = RewriteJpegMetadata(file, file, !preview, values, RewriteOptionsFromSettings(), metadata);
    UiServices::install(nullptr);
    if (ok && preview)
        std::fwrite(metadata.XmpPacket.constData(), 1, size_t(metadata.XmpPacket.size()), stdout);
    return ok ? 0 : 1;
}
