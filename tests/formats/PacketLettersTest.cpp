// Every letter another program wrote in a packet reads as it was written: character references
// of any code point, in attribute values and element text, a byte order mark before the packet
// and names beyond ASCII, in the standard packet and in the extension, whichever of the two XML
// readers takes the packet (a hundred declarations on one element, or thousands). The batch
// keeps each such value as exiftool reads it, in the XMP and in its IIM twin; a packet that
// cannot be read is refused and the file left as it was.
#include "formats/ImageMetadata.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "PacketLetters.h"

using namespace PacketLetters;

namespace {

QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + name; }

} // namespace

TEST(PacketLetters, everyReferenceReadsAsTheCharacterItNamesWhicheverReaderTakesThePacket)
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
    }
};

// metadata_dump reads what exiftool reads; the batch, setting the caption, keeps Credit and City
// as exiftool read them, in the XMP and in the IIM; the packet another program wrote beyond
// what the batch manages keeps its name beyond ASCII. A packet that cannot be read is refused.
TEST_F(PacketLettersWrite, theBatchKeepsEveryLetterAsExiftoolReadsIt)
{
    folder.write("template.json", R"({"Name": "t", "Status": "1", "Caption": "Batch caption"})");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name());
        const QByteArray input = Picture(c.form, c.declarations, c.inTheExtension);
        const QString path = folder.write("x.jpg", input);
        const QJsonObject before = ExiftoolTags(path);
        const ProgramRun dump = RunProgram(Tool("metadata_dump"), {path});
        const QJsonObject read = QJsonDocument::fromJson(dump.out).object();
        const ProgramRun batch = RunProgram(Tool("template_apply"), {"--program-folder", folder.path(), "--mode", "1",
                                                                   folder.file("template.json"), path});
        if (c.form == Form::Version2) {
            EXPECT_EQ(read.value("XmpCity"), "");
            EXPECT_EQ(batch.exitCode, 1) << batch.out.constData();
            EXPECT_EQ(folder.read("x.jpg"), input);
            continue;
        }
        EXPECT_EQ(before.value("XMP-photoshop:Credit"), kCredit);
        EXPECT_EQ(before.value("XMP-photoshop:City"), kCity);
        EXPECT_EQ(read.value("XmpCredit"), kCredit);
        EXPECT_EQ(read.value("XmpCity"), kCity);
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
        ExpectExiftoolValidates(path);
        // exiv2's XMP toolkit refuses an element of thousands of declarations, written by whomever.
        if (c.declarations < 1000)
            ExpectExiv2ReadsCleanly(path);
    }
}
