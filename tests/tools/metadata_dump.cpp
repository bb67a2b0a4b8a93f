// metadata_dump [--program-folder DIR] FILE...: reads each file as the program does (with the
// user-defined XMP panels of DIR's settings when given) and prints one JSON object per
// file and per line, keyed by the member names of the value set (text values as strings, the
// custom dataset slots and the user-defined XMP values as arrays, flags as booleans,
// CopyrightMarked as a number), plus "file". Keys are sorted, so the output is stable; the
// interoperability tests compare it with what other metadata tools read from the same files.
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "formats/MetadataReader.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // a read error is shown in a message box
    QStringList files = app.arguments().mid(1);
    if (files.size() >= 2 && files.first() == QStringLiteral("--program-folder")) {
        ProgramPaths::setProgramFolder(files[1]);
        files = files.mid(2);
        ResetSettingsVariables();
        ReadXMPCustomizedSettings();
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: metadata_dump [--program-folder DIR] FILE...\n");
        return 2;
    }
    // The English word that begins each line of the custom datasets' text.
    LanguageTexts::setText(QStringLiteral("Interface/Field"), QStringLiteral("Field"));

    for (const QString& file : files) {
        ImageMetadata md;
        XmlDocument document;
        ReadImageMetadata(file, md, document);

        QJsonObject out;
        out.insert(QStringLiteral("file"), file);
        for (const ImageMetadataTextMember& member : ImageMetadataTextMembers)
            out.insert(QString::fromLatin1(member.Name), md.*member.Member);
        QJsonArray numbers, values, custom;
        for (int i = 0; i < CustomDatasetSlotCount; ++i) {
            numbers.append(md.CustomDatasetNumbers[i]);
            values.append(md.CustomDatasetValues[i]);
        }
        for (const QString& value : md.XmpCustomValues)
            custom.append(value);
        out.insert(QStringLiteral("CustomDatasetNumbers"), numbers);
        out.insert(QStringLiteral("CustomDatasetValues"), values);
        out.insert(QStringLiteral("XmpCustomValues"), custom);
        out.insert(QStringLiteral("CopyrightMarked"), md.CopyrightMarked);
        out.insert(QStringLiteral("XmpPacket"), QString::fromLatin1(md.XmpPacket));
        out.insert(QStringLiteral("IsJpegFile"), md.IsJpegFile);
        out.insert(QStringLiteral("XmpFound"), md.XmpFound);
        out.insert(QStringLiteral("ReadOnlyMetadata"), md.ReadOnlyMetadata);
        out.insert(QStringLiteral("IimUtf8"), md.IimUtf8);
        std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
