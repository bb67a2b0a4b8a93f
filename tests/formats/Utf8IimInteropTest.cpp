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

// Builds the path of a tool in the tools folder beside MARBOTANE_PROGRAM_DIR.
QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + QLatin1String(name); }

// Greek and Japanese letters have no place in Windows-1252, so they survive only if every step
// keeps them in UTF-8.
const QString Greek = QString::fromUtf8("Ελλάδα"), Japanese = QString::fromUtf8("日本");

// Each test skips itself when a tool is missing; the fixture's helper sets only the headline so
// the tests can see what happens to the fields it leaves alone.
class Utf8IimInterop : public ProgramFolderTest {
protected:
    // Changes only the headline of path, by the editor's save or by the template batch.
    void changeHeadline(const QString& path, bool editor)
    {
        ProgramRun r;
        // The editor path also sends the keywords in the order exiftool wrote them, so that the
        // checks after it can expect the same order back.
        if (editor) {
            // The editor shows the keywords it read and writes them back with the new headline.
            const QJsonObject values{{"texts", QJsonObject{{"25", "Floods"}}}, {"keywords", QJsonArray{Greek, Japanese}}};
            folder.write("values.json", QJsonDocument(values).toJson());
            r = RunProgram(Tool("metadata_write"), {path, folder.file("values.json")});
        } else {
            // The template names one field only, so every other value in the file must come
            // through the batch from what was read.
            folder.write("template.json", R"({"Headline": "Floods"})");
            r = RunProgram(Tool("template_apply"), {"--mode", "1", folder.file("template.json"), path});
        }
        // A failed run stops here with both output streams printed.
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    }
};

} // namespace

TEST_F(Utf8IimInterop, keywordsThatExiftoolWroteInUtf8SurviveAHeadlineChangeOnBothPaths)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    SKIP_UNLESS_INSTALLED("exiv2");
    for (const bool editor : {true, false}) {
        // Editor and batch each get a file of their own, so the second run never starts from the
        // first run's output.
        const QString path = folder.write(editor ? "editor.jpg" : "batch.jpg", JpegBuilder(64, 48).build());
        // exiftool writes the keywords and declares UTF-8 in 1:90, as a third-party tool would
        // leave the file.
        const ProgramRun w = RunProgram("exiftool", {"-q", "-overwrite_original", "-IPTC:CodedCharacterSet=UTF8",
                                                     "-IPTC:Keywords=" + Greek, "-IPTC:Keywords=" + Japanese, path});
        ASSERT_EQ(w.exitCode, 0) << w.err.constData();
        changeHeadline(path, editor);

        const QJsonObject t = ExiftoolTags(path);
        // After the save, the keywords keep their order and script, the declaration stays UTF8,
        // and dc:Subject mirrors them in the XMP.
        EXPECT_EQ(t.value("IPTC:Keywords"), (QJsonArray{Greek, Japanese})) << editor;
        EXPECT_EQ(t.value("IPTC:CodedCharacterSet"), "UTF8") << editor;
        EXPECT_EQ(t.value("IPTC:Headline"), "Floods") << editor;
        EXPECT_EQ(t.value("XMP-dc:Subject"), (QJsonArray{Greek, Japanese})) << editor;
        ExpectExiftoolValidates(path);
        // simplified() turns each run of whitespace into one space, so the check below needs both
        // keyword entries next to each other, Greek first.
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
    // Each of the three scripts needs a letter that Windows-1252 lacks, so a single-byte IIM
    // cannot hold this caption.
    const QString caption = QString::fromUtf8("Łódź, Ελλάδα, 日本");
    folder.write("values.json", QJsonDocument(QJsonObject{{"texts", QJsonObject{{"30", caption}}}}).toJson());
    const ProgramRun r = RunProgram(Tool("metadata_write"), {path, folder.file("values.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    const QJsonObject t = ExiftoolTags(path);
    EXPECT_EQ(t.value("IPTC:Caption-Abstract"), caption);
    EXPECT_EQ(t.value("XMP-dc:Description"), caption);
    EXPECT_EQ(t.value("IPTC:CodedCharacterSet"), "UTF8");
    ExpectExiftoolValidates(path);
    EXPECT_TRUE(QString::fromUtf8(ExpectExiv2ReadsCleanly(path)).simplified().contains("Iptc.Application2.Caption " + caption));
    const ProgramRun dump = RunProgram(Tool("metadata_dump"), {path});
    const QJsonObject d = QJsonDocument::fromJson(dump.out).object();
    EXPECT_EQ(d.value("Caption"), caption);
    EXPECT_EQ(d.value("XmpCaption"), caption);
    // IimUtf8 reports that the written block declares UTF-8.
    EXPECT_EQ(d.value("IimUtf8"), true);
}

// Blocks from the field that declare UTF-8 (1:90 ESC % G) and hold Windows-1252 bytes: every
// letter is read, catalogued and, after a save of another field, written as UTF-8.
TEST_F(Utf8IimInterop, windows1252BytesUnderAUtf8DeclarationAreReadWholeAndSavedAsUtf8)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    SKIP_UNLESS_INSTALLED("exiv2");
    SKIP_UNLESS_INSTALLED("sqlite3");
    // The third element puts the first dataset 90 in record 1, the character set declaration; the
    // later 90 without it is the City, as the expected list shows.
    const QString path = folder.write("pictures/wire.jpg", JpegBuilder(64, 48)
                                                               .addIim({{90, "\x1B%G", 1},
                                                                        {25, "ch\xE2teau"},
                                                                        {80, "Fran\xE7ois M\xFCller"},
                                                                        {90, "Z\xFCrich"},
                                                                        {105, "Gr\xC3\xBC\xC3\x9F" "e"},
                                                                        {120, "\xE9t\xE9"}})
                                                               .build());
    // The expected pairs follow the order of the select columns and of the tags array, which are
    // matched to them by index.
    const QList<std::pair<QString, QString>> expected{
        {"Keywords", QString::fromUtf8("château")}, {"Byline", QString::fromUtf8("François Müller")},
        {"City", QString::fromUtf8("Zürich")},       {"Headline", QString::fromUtf8("Grüße")},
        {"Caption", QString::fromUtf8("été")}};

    const ProgramRun dump = RunProgram(Tool("metadata_dump"), {path});
    const QJsonObject d = QJsonDocument::fromJson(dump.out).object();
    for (const auto& [member, value] : expected)
        EXPECT_EQ(d.value(member).toString(), value) << member.toStdString();

    const QString catalogue = folder.file("Images.db");
    const ProgramRun scan = RunProgram(Tool("scan_folder"), {catalogue, folder.file("pictures")});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
    const ProgramRun row = RunProgram("sqlite3", {catalogue, "select Keywords, Byline, City, Headline, Caption from Images;"});
    QStringList values;
    for (const auto& [member, value] : expected)
        values << value;
    // sqlite3 prints one row with its columns joined by '|', and trimmed() drops the newline at
    // the end.
    EXPECT_EQ(QString::fromUtf8(row.out).trimmed(), values.join(u'|'));

    // The batch changes a field that holds no letter beyond ASCII, so any change to the other
    // values comes from how they are written back.
    folder.write("template.json", R"({"ObjectName": "Lake"})");
    const ProgramRun batch = RunProgram(Tool("template_apply"), {"--mode", "1", folder.file("template.json"), path});
    ASSERT_EQ(batch.exitCode, 0) << batch.out.constData() << batch.err.constData();
    const QJsonObject t = ExiftoolTags(path);
    EXPECT_EQ(t.value("IPTC:CodedCharacterSet"), "UTF8");
    EXPECT_EQ(t.value("IPTC:ObjectName"), "Lake");
    // Each IIM tag is paired with its XMP twin, and both must hold the same letters that were read
    // before the batch.
    const std::pair<const char*, const char*> tags[] = {{"IPTC:Keywords", "XMP-dc:Subject"},
                                                        {"IPTC:By-line", "XMP-dc:Creator"},
                                                        {"IPTC:City", "XMP-photoshop:City"},
                                                        {"IPTC:Headline", "XMP-photoshop:Headline"},
                                                        {"IPTC:Caption-Abstract", "XMP-dc:Description"}};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto [iim, xmp] = tags[i];
        EXPECT_EQ(t.value(iim).toVariant().toString(), expected[i].second) << iim;
        EXPECT_EQ(t.value(xmp).toVariant().toString(), expected[i].second) << xmp;
    }
    ExpectExiftoolValidates(path);
    const QString exiv2 = QString::fromUtf8(ExpectExiv2ReadsCleanly(path)).simplified();
    // exiv2 must also read City as UTF-8 letters and not as the raw bytes it started from.
    EXPECT_TRUE(exiv2.contains(QString::fromUtf8("Iptc.Application2.City Zürich"))) << exiv2.toStdString();
}

// Blocks without the declaration that another program wrote in UTF-8 all the same: every value
// is read, catalogued and found as written, and a batch that changes another field writes it so
// that exiftool reads it in both the IIM and the XMP.
TEST_F(Utf8IimInterop, utf8WithoutTheDeclarationIsReadCataloguedFoundAndKeptByABatch)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    SKIP_UNLESS_INSTALLED("exiv2");
    SKIP_UNLESS_INSTALLED("sqlite3");
    // Both values are written as raw UTF-8 with no 1:90 declaration.
    const QString caption = QString::fromUtf8("Zürich: été au château"), copyright = QString::fromUtf8("© Agence Écho");
    const QString path = folder.write("pictures/wire.jpg", JpegBuilder(64, 48)
                                                               .addIim({{116, copyright.toUtf8()}, {120, caption.toUtf8()}})
                                                               .build());

    const QJsonObject d = QJsonDocument::fromJson(RunProgram(Tool("metadata_dump"), {path}).out).object();
    EXPECT_EQ(d.value("Caption").toString(), caption);
    EXPECT_EQ(d.value("Copyright").toString(), copyright);
    // The block carries no declaration, yet the values above were read as UTF-8.
    EXPECT_EQ(d.value("IimUtf8"), false);

    const QString catalogue = folder.file("Images.db");
    const ProgramRun scan = RunProgram(Tool("scan_folder"), {catalogue, folder.file("pictures")});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
    const ProgramRun row = RunProgram("sqlite3", {catalogue, "select Caption, Copyright from Images;"});
    EXPECT_EQ(QString::fromUtf8(row.out).trimmed(), caption + u'|' + copyright);
    // The search uses a word from inside the caption, with a letter beyond ASCII, to show that the
    // catalogued text matches as written.
    folder.write("search.json", QJsonDocument(QJsonObject{{"Text", QString::fromUtf8("château")}}).toJson());
    const ProgramRun search = RunProgram(Tool("search_catalogue"), {catalogue, folder.file("search.json")});
    ASSERT_EQ(search.exitCode, 0) << search.err.constData();
    // The tabs on both sides make the file name match as a whole column of the search output.
    EXPECT_TRUE(search.out.contains("\twire.jpg\t")) << search.out.constData();

    folder.write("template.json", R"({"Headline": "Floods"})");
    const ProgramRun batch = RunProgram(Tool("template_apply"), {"--mode", "1", folder.file("template.json"), path});
    ASSERT_EQ(batch.exitCode, 0) << batch.out.constData() << batch.err.constData();
    const QJsonObject t = ExiftoolTags(path);
    EXPECT_EQ(t.value("IPTC:Caption-Abstract"), caption);
    EXPECT_EQ(t.value("IPTC:CopyrightNotice"), copyright);
    EXPECT_EQ(t.value("XMP-dc:Description"), caption);
    EXPECT_EQ(t.value("XMP-dc:Rights"), copyright);
    EXPECT_EQ(t.value("IPTC:Headline"), "Floods");
    ExpectExiftoolValidates(path);
    ExpectExiv2ReadsCleanly(path);
}
