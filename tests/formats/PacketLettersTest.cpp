// Every letter another program wrote in a packet reads as it was written: character references
// of any code point, in attribute values and element text, a byte order mark before the packet
// and names beyond ASCII, raw Latin-1 and Windows-1252 bytes whatever the packet declares (each
// value not in UTF-8 read as Windows-1252, each value in UTF-8 as UTF-8), in the standard packet
// and in the extension, whichever of the two XML readers takes the packet (a hundred
// declarations on one element, or thousands). The scan catalogues them so, and the batch writes
// each such value in UTF-8 so that exiftool reads its letters, in the XMP and in its IIM twin; a
// packet that cannot be read is refused and the file left as it was.
#include "formats/ImageMetadata.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "PacketLetters.h"

using namespace PacketLetters;

namespace {

QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + name; }

} // namespace

TEST(PacketLetters, everyLetterReadsAsWrittenWhicheverReaderTakesThePacket)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name());
        ImageMetadata md;
        XmlDocument document;
        ReadImageMetadataFromBytes(Picture(c.form, c.declarations, c.inTheExtension), "JPG", md, document);
        EXPECT_EQ(md.ObjectName, "IIM title");
        if (c.form == Form::Version2) {
            // No XML reader takes a version it does not know, however many declarations.
            EXPECT_EQ(md.XmpCredit, "");
            EXPECT_EQ(md.XmpCity, "");
            continue;
        }
        EXPECT_EQ(md.XmpCredit, kCredit);
        EXPECT_EQ(md.XmpCity, kCity);
        if (RawBytes(c.form)) {
            EXPECT_EQ(md.XmpSource, kSource);
        }
    }
}

// Each value is read by its own bytes: Windows-1252 when they are not UTF-8, whatever the packet
// declares, with its references still the characters they name; UTF-8 when they are, even
// when they would make letters of Windows-1252 too. Comments, instructions and CDATA sections
// are written back in UTF-8 as values are.
TEST(PacketLetters, eachValueIsReadAsUtf8OrWindows1252ByItsOwnBytes)
{
    const QByteArray packet = "<?xml version='1.0' encoding='ISO-8859-1'?><?pi \x80?><a b='\xC3\xA9 &#xE9; \xF0\x9F\x98\x80'"
                              " c='\xC3\xA9 &#xE9; \xE9'><!-- \xFC --><d>\xC3\xA9 \xE9 &#x20AC;</d><e><![CDATA[\x9C]]></e>"
                              "<f>\xED\xA0\xBD\xED\xB8\x80</f></a>";
    const QByteArray written = "<?pi \xE2\x82\xAC?>\r\n<a b=\"\xC3\xA9 \xC3\xA9 \xF0\x9F\x98\x80\" c=\"\xC3\x83\xC2\xA9 \xC3\xA9 \xC3\xA9\">"
                               "<!-- \xC3\xBC --><d>\xC3\x83\xC2\xA9 \xC3\xA9 \xE2\x82\xAC</d><e><![CDATA[\xC5\x93]]></e>"
                               "<f>\xED\xA0\xBD\xED\xB8\x80</f></a>\r\n";
    for (const bool fileBounded : {true, false}) {
        XmlDocument document;
        ASSERT_TRUE(document.loadBytes(packet, fileBounded ? XmlLimits::FileBounded : XmlLimits::Default));
        EXPECT_EQ(document.xmlBytes(), written);
    }
}

// The tree keeps a name beyond ASCII as its letters, and writes it back as their UTF-8, while the
// values around it keep their bytes.
TEST(PacketLetters, aNameBeyondAsciiIsWrittenBackAsItsUtf8)
{
    const QByteArray packet = "<a xmlns:my='http://example.com/my/' my:N\xC3\xA9='v\xC3\xA9'><my:Caf\xC3\xA9>\xC3\xA9&#xE9;</my:Caf\xC3\xA9>"
                              "<!-- \xC3\xA9 --><?pi \xC3\xA9?><b>&#x20AC;</b></a>";
    for (const bool fileBounded : {true, false}) {
        XmlDocument document;
        ASSERT_TRUE(document.loadBytes(packet, fileBounded ? XmlLimits::FileBounded : XmlLimits::Default));
        const XmlNode element = document.documentElement().firstChild();
        EXPECT_EQ(element.baseName(), QString::fromUtf8("Caf\u00e9"));
        EXPECT_EQ(document.documentElement().firstChildElement("http://example.com/my/", QString::fromUtf8("Caf\u00e9")), element);
        EXPECT_EQ(document.xmlBytes(),
                  "<a xmlns:my=\"http://example.com/my/\" my:N\xC3\xA9=\"v\xC3\xA9\"><my:Caf\xC3\xA9>\xC3\xA9\xC3\xA9</my:Caf\xC3\xA9>"
                  "<!-- \xC3\xA9 --><?pi \xC3\xA9?><b>\xE2\x82\xAC</b></a>\r\n");
        EXPECT_EQ(document.xmlSizeWithLf(), document.xmlBytes().size() - 2);
    }
}

class PacketLettersWrite : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED("exiftool");
        SKIP_UNLESS_INSTALLED("exiv2");
        SKIP_UNLESS_INSTALLED("sqlite3");
    }
};

// metadata_dump and scan_folder read the letters exiftool reads, and those of raw Windows-1252
// bytes, which exiftool leaves as bytes; the batch, setting the caption, writes Credit and City
// so that exiftool reads those letters, in the XMP and in the IIM; the packet another program
// wrote beyond what the batch manages keeps its name beyond ASCII, and its values not in UTF-8
// are written in UTF-8. A packet that cannot be read is refused.
TEST_F(PacketLettersWrite, theBatchKeepsEveryLetterAsExiftoolReadsIt)
{
    folder.write("template.json", R"({"Name": "t", "Status": "1", "Caption": "Batch caption"})");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name());
        const QByteArray input = Picture(c.form, c.declarations, c.inTheExtension);
        const QString path = folder.write("pictures/x.jpg", input);
        const QJsonObject before = ExiftoolTags(path);
        const ProgramRun dump = RunProgram(Tool("metadata_dump"), {path});
        const QJsonObject read = QJsonDocument::fromJson(dump.out).object();
        const QString catalogue = folder.file("Images.db");
        QFile::remove(catalogue);
        const ProgramRun scan = RunProgram(Tool("scan_folder"), {catalogue, folder.file("pictures")});
        ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
        const ProgramRun row = RunProgram("sqlite3", {catalogue, "select Credit, City from Images;"});
        const ProgramRun batch = RunProgram(Tool("template_apply"), {"--program-folder", folder.path(), "--mode", "1",
                                                                   folder.file("template.json"), path});
        if (c.form == Form::Version2) {
            EXPECT_EQ(read.value("XmpCity"), "");
            EXPECT_EQ(QString::fromUtf8(row.out).trimmed(), "|");
            EXPECT_EQ(batch.exitCode, 1) << batch.out.constData();
            EXPECT_EQ(folder.read("pictures/x.jpg"), input);
            continue;
        }
        if (!RawBytes(c.form)) {
            EXPECT_EQ(before.value("XMP-photoshop:Credit"), kCredit);
            EXPECT_EQ(before.value("XMP-photoshop:City"), kCity);
        }
        EXPECT_EQ(read.value("XmpCredit"), kCredit);
        EXPECT_EQ(read.value("XmpCity"), kCity);
        EXPECT_EQ(QString::fromUtf8(row.out).trimmed(), kCredit + u'|' + kCity);
        ASSERT_EQ(batch.exitCode, 0) << batch.out.constData() << batch.err.constData();
        const QJsonObject after = ExiftoolTags(path);
        EXPECT_EQ(after.value("XMP-photoshop:Credit"), kCredit);
        EXPECT_EQ(after.value("XMP-photoshop:City"), kCity);
        EXPECT_EQ(after.value("IPTC:Credit"), kCredit);
        EXPECT_EQ(after.value("IPTC:City"), kCity);
        EXPECT_EQ(after.value("XMP-dc:Description"), "Batch caption");
        if (c.form == Form::NameBeyondAscii) {
            EXPECT_EQ(after.value("XMP-my:Caf"), QString::fromUtf8("Wert \u00e9"));
        }
        if (RawBytes(c.form)) {
            EXPECT_EQ(after.value("XMP-photoshop:Source"), kSource);
            EXPECT_EQ(after.value("IPTC:Source"), kSource);
            EXPECT_EQ(after.value("XMP-my:Note"), kNote);
        }
        ExpectExiftoolValidates(path);
        // exiv2's XMP toolkit refuses an element of thousands of declarations, written by whomever.
        if (c.declarations < 1000)
            ExpectExiv2ReadsCleanly(path);
    }
}
