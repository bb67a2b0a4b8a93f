// Files written here, read back by exiftool and exiv2 (independent readers), and decoded by
// djpeg: the same values in the IPTC and XMP groups, no validation error, the same pixels.
// Each test skips when its tool is not installed.
#include "platform/Cp1252.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Resolves the metadata_write tool from the compile-time program folder, so the tests run it from
// the build tree and not from the PATH.
QString WriteTool() { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/metadata_write"); }

// The values of the test, as the editor would hand them over.
const char* const kValues = R"({
  "texts": {"0": "Title", "30": "Café\r\nline 2", "18": "Smith, Jones; Smith", "20": "Zürich",
            "13": "2011-12-24", "14": "14:30:00+01:00", "38": "Bern", "43": "a@b.ch", "42": "+41 1 234"},
  "keywords": ["a", "b"],
  "copyright_status": 1
})";

// Before each test, a freshly built JPEG goes through the write tool. Every test then reads the
// rewritten file at `path`, and `original` keeps the untouched bytes for the pixel comparison.
class MetadataWriteInterop : public ProgramFolderTest {
protected:
    QByteArray original;
    QString path;

    void SetUp() override
    {
        original = JpegBuilder(64, 48).build();
        path = folder.write("x.jpg", original);
        folder.write("values.json", kValues);
        const ProgramRun r = RunProgram(WriteTool(), {path, folder.file("values.json")});
        // An ASSERT in SetUp ends the test before its body runs, so no reader is pointed at a file
        // the tool failed to write.
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }
};

} // namespace

TEST_F(MetadataWriteInterop, exiftoolReadsTheSameValuesInBothGroups)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    // -j prints JSON, -a keeps tags that appear in several groups, and -G1 prefixes each tag with
    // its group, such as "IPTC:" or "XMP-dc:", which is what the keys below rely on.
    const ProgramRun r = RunProgram("exiftool", {"-j", "-a", "-G1", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // exiftool prints one JSON object per file given, so the single file is element 0.
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    const struct { const char* tag; QJsonValue expected; } cases[] = {
        {"IPTC:ObjectName", "Title"},
        {"XMP-dc:Title", "Title"},
        {"IPTC:Keywords", QJsonArray{"a", "b"}},
        {"XMP-dc:Subject", QJsonArray{"a", "b"}},
        {"IPTC:Caption-Abstract", QString::fromUtf8("Café\r\nline 2")},
        {"XMP-dc:Description", QString::fromUtf8("Café\nline 2")},
        {"IPTC:By-line", "Smith; Jones"},
        {"XMP-dc:Creator", QJsonArray{"Smith", "Jones"}},
        {"IPTC:City", QString::fromUtf8("Zürich")},
        {"XMP-photoshop:City", QString::fromUtf8("Zürich")},
        {"IPTC:DateCreated", "2011:12:24"},
        {"IPTC:TimeCreated", "14:30:00+01:00"},
        {"XMP-photoshop:DateCreated", "2011:12:24 14:30:00+01:00"},
        {"XMP-xmpRights:Marked", true},
        {"XMP-iptcCore:CreatorCity", "Bern"},
        {"XMP-iptcCore:CreatorWorkEmail", "a@b.ch"},
        {"XMP-iptcCore:CreatorWorkTelephone", "+41 1 234"},
    };
    // Streaming the tag name makes each failure name the field that differs.
    for (const auto& c : cases)
        EXPECT_EQ(t.value(c.tag), c.expected) << c.tag;
}

TEST_F(MetadataWriteInterop, exiftoolValidatesTheWrittenFile)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    ExpectExiftoolValidates(path);
}

TEST_F(MetadataWriteInterop, exiv2ReadsTheSameValues)
{
    SKIP_UNLESS_INSTALLED("exiv2");
    // IIM values are Windows-1252 (no character set is declared), XMP values UTF-8.
    auto value = [&](const char* key, bool iim) {
        // -g selects one key, -Pv prints only its value, and -q keeps warnings out of the output
        // being compared.
        const ProgramRun r = RunProgram("exiv2", {"-q", "-g", key, "-Pv", path});
        QString text = iim ? Cp1252ToText(r.out) : QString::fromUtf8(r.out);
        // exiv2 prints lang="x-default" before language-alternative values such as dc:title, so it
        // is removed before comparing.
        text.remove(QRegularExpression("^lang=\"x-default\" "));
        return text;
    };
    // Each expected value ends in the newline exiv2 prints. Repeated IIM keywords come out one per
    // line, while an XMP bag comes out comma-joined.
    const struct { const char* key; bool iim; const char* expected; } cases[] = {
        {"Iptc.Application2.ObjectName", true, "Title\n"},
        {"Iptc.Application2.Keywords", true, "a\nb\n"},
        {"Iptc.Application2.Caption", true, "Café\r\nline 2\n"},
        {"Iptc.Application2.Byline", true, "Smith; Jones\n"},
        {"Iptc.Application2.City", true, "Zürich\n"},
        {"Iptc.Application2.DateCreated", true, "2011-12-24\n"},
        {"Iptc.Application2.TimeCreated", true, "14:30:00+01:00\n"},
        {"Xmp.dc.title", false, "Title\n"},
        {"Xmp.dc.subject", false, "a, b\n"},
        {"Xmp.dc.description", false, "Café\nline 2\n"},
        {"Xmp.dc.creator", false, "Smith, Jones\n"},
        {"Xmp.photoshop.City", false, "Zürich\n"},
        {"Xmp.photoshop.DateCreated", false, "2011-12-24T14:30:00+01:00\n"},
        {"Xmp.xmpRights.Marked", false, "True\n"},
        {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrCity", false, "Bern\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.key, c.iim), QString::fromUtf8(c.expected)) << c.key;
}

TEST_F(MetadataWriteInterop, djpegDecodesTheSamePixels)
{
    SKIP_UNLESS_INSTALLED("djpeg");
    // The original bytes go to a file of their own so that djpeg can decode both versions from
    // disk.
    const QString before = folder.write("before.jpg", original);
    ExpectSamePixels(before, path);
}
