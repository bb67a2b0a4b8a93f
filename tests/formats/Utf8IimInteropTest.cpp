// IPTC-IIM that another tool wrote in UTF-8, and values beyond Windows-1252, through both of
// our writers (the editor's save through metadata_write, the template batch through
// template_apply): exiftool and exiv2 read every script back, the block declares UTF-8 with
// 1:90, and the file validates. Each test skips when its tool is not installed.
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + QLatin1String(name); }

const QString Greek = QString::fromUtf8("Ελλάδα"), Japanese = QString::fromUtf8("日本");

class Utf8IimInterop : public ProgramFolderTest {
protected:
    // Changes only the headline of path, by the editor's save or by the template batch.
    void changeHeadline(const QString& path, bool editor)
    {
        ProgramRun r;
        if (editor) {
            // The editor shows the keywords it read and writes them back with the new headline.
            const QJsonObject values{{"texts", QJsonObject{{"25", "Floods"}}}, {"keywords", QJsonArray{Greek, Japanese}}};
            folder.write("values.json", QJsonDocument(values).toJson());
            r = RunProgram(Tool("metadata_write"), {path, folder.file("values.json")});
        } else {
            folder.write("template.json", R"({"Headline": "Floods"})");
            r = RunProgram(Tool("template_apply"), {"--mode", "1", folder.file("template.json"), path});
        }
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    }
    static QJsonObject Exiftool(const QString& path)
    {
        const ProgramRun r = RunProgram("exiftool", {"-j", "-a", "-G1", path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QJsonDocument::fromJson(r.out).array().at(0).toObject();
    }
};

} // namespace

TEST_F(Utf8IimInterop, keywordsThatExiftoolWroteInUtf8SurviveAHeadlineChangeOnBothPaths)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    SKIP_UNLESS_INSTALLED("exiv2");
    for (const bool editor : {true, false}) {
        const QString path = folder.write(editor ? "editor.jpg" : "batch.jpg", JpegBuilder(64, 48).build());
        const ProgramRun w = RunProgram("exiftool", {"-q", "-overwrite_original", "-IPTC:CodedCharacterSet=UTF8",
                                                     "-IPTC:Keywords=" + Greek, "-IPTC:Keywords=" + Japanese, path});
        ASSERT_EQ(w.exitCode, 0) << w.err.constData();
        changeHeadline(path, editor);

        const QJsonObject t = Exiftool(path);
        EXPECT_EQ(t.value("IPTC:Keywords"), (QJsonArray{Greek, Japanese})) << editor;
        EXPECT_EQ(t.value("IPTC:CodedCharacterSet"), "UTF8") << editor;
        EXPECT_EQ(t.value("IPTC:Headline"), "Floods") << editor;
        EXPECT_EQ(t.value("XMP-dc:Subject"), (QJsonArray{Greek, Japanese})) << editor;
        ExpectExiftoolValidates(path);
        const QString exiv2 = QString::fromUtf8(ExpectExiv2ReadsCleanly(path)).simplified();
        EXPECT_TRUE(exiv2.contains("Iptc.Application2.Keywords " + Greek + " Iptc.Application2.Keywords " + Japanese))
            << exiv2.toStdString();
    }
}

TEST_F(Utf8IimInterop, aCaptionBeyondWindows1252ReadsTheSameInIimAndXmp)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    SKIP_UNLESS_INSTALLED("exiv2");
    const QString path = folder.write("x.jpg", JpegBuilder(64, 48).build());
    const QString caption = QString::fromUtf8("Łódź, Ελλάδα, 日本");
    folder.write("values.json", QJsonDocument(QJsonObject{{"texts", QJsonObject{{"30", caption}}}}).toJson());
    const ProgramRun r = RunProgram(Tool("metadata_write"), {path, folder.file("values.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    const QJsonObject t = Exiftool(path);
    EXPECT_EQ(t.value("IPTC:Caption-Abstract"), caption);
    EXPECT_EQ(t.value("XMP-dc:Description"), caption);
    EXPECT_EQ(t.value("IPTC:CodedCharacterSet"), "UTF8");
    ExpectExiftoolValidates(path);
    EXPECT_TRUE(QString::fromUtf8(ExpectExiv2ReadsCleanly(path)).simplified().contains("Iptc.Application2.Caption " + caption));
    const ProgramRun dump = RunProgram(Tool("metadata_dump"), {path});
    const QJsonObject d = QJsonDocument::fromJson(dump.out).object();
    EXPECT_EQ(d.value("Caption"), caption);
    EXPECT_EQ(d.value("XmpCaption"), caption);
    EXPECT_EQ(d.value("IimUtf8"), true);
}
