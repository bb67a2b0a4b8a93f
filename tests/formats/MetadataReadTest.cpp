// Reading image files into the value set: classification, IIM datasets, XMP properties and
// damaged input, on files made by the test JPEG builder.
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "formats/MetadataField.h"
#include "formats/MetadataReader.h"
#include "support/JpegBuilder.h"
#include "support/TempProgramFolder.h"

#include <QUrl>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <gtest/gtest.h>

namespace {

// Each string declares a namespace URI that the reader recognises. The cases below use these
// prefixes, and later cases show that the URI, not the prefix, is what counts.
const QByteArray DcNs = "xmlns:dc='http://purl.org/dc/elements/1.1/'";
const QByteArray PsNs = "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'";
const QByteArray RightsNs = "xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/'";
const QByteArray CoreNs = "xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/'";

// Builds one rdf:Description. The declarations and attributes go on the opening tag, so a case can
// give a property as an attribute instead of an element in the body.
QByteArray description(const QByteArray& declarations, const QByteArray& body, const QByteArray& attributes = {})
{
    return "<rdf:Description rdf:about='' " + declarations + " " + attributes + ">" + body + "</rdf:Description>";
}

// ProgramFolderTest provides the folder used by readFile to put real files on disk.
class MetadataRead : public ProgramFolderTest {
protected:
    // Settings are reset so that user panels set by one test cannot reach another. The "Field"
    // text is what each line of the custom dataset text expected below begins with.
    void SetUp() override
    {
        ResetSettingsVariables();
        LanguageTexts::setText("Interface/Field", "Field");
    }
    // Resets again after the test, since readsUserDefinedPanelsFromTheSettings changes the global
    // XmpCustom arrays.
    void TearDown() override { ResetSettingsVariables(); }

    // Reads from memory; the extension decides how the bytes are searched, and the XmlDocument is
    // thrown away.
    ImageMetadata read(const QByteArray& bytes, const QString& extension = "JPG")
    {
        ImageMetadata md;
        XmlDocument doc;
        ReadImageMetadataFromBytes(bytes, extension, md, doc);
        return md;
    }
    ImageMetadata readIim(const QList<IimDataset>& datasets) { return read(JpegBuilder().addIim(datasets).build()); }
    // The default trailer end='w' leaves ReadOnlyMetadata false, so only the cases that pass an
    // 'r' trailer set it.
    ImageMetadata readXmp(const QByteArray& descriptions, const QByteArray& trailer = "<?xpacket end='w'?>")
    {
        return read(JpegBuilder().addXmp(JpegBuilder::xmpPacket(descriptions, trailer)).build());
    }
    // md is taken by value, so a caller can pass values left by an earlier read and see which of
    // them the reader resets.
    ImageMetadata readFile(const QString& name, const QByteArray& bytes, ImageMetadata md = ImageMetadata())
    {
        XmlDocument doc;
        ReadImageMetadata(folder.write(name, bytes), md, doc);
        return md;
    }
};

} // namespace

TEST_F(MetadataRead, takesIimDatasetsIntoTheirMembers)
{
    using M = ImageMetadata;
    // The pointer to member lets one loop check a different field of ImageMetadata for each case.
    struct Case {
        const char* what;
        QList<IimDataset> datasets;
        QString M::* member;
        QString expected;
    };
    // The cases show these rules. Repeated datasets are joined with "; ", while a dataset that
    // does not repeat keeps its last value. A time with a zone, such as "143000+0100", becomes
    // "14:30:00", but a 4-digit time stays as given. The record version prints each of its two
    // bytes in decimal: 0x01 0x0A gives "1" + "10" = "110", and 0x00 0x04 gives "04". A value
    // stops at its first 0 byte. Text counts as UTF-8 when record 1 marks it so or when it is
    // valid UTF-8, and as Windows-1252 otherwise. The third number in a dataset is its record.
    const Case cases[] = {
        {"repeated keywords are joined", {{25, "a"}, {25, "b"}}, &M::Keywords, "a; b"},
        {"repeated by-lines are joined", {{80, "x"}, {80, "y"}, {80, "z"}}, &M::Byline, "x; y; z"},
        {"the last object name wins", {{5, "x"}, {5, "y"}}, &M::ObjectName, "y"},
        {"time with a zone", {{60, "143000+0100"}}, &M::CreatedTime, "14:30:00"},
        {"time of four digits", {{60, "1430"}}, &M::CreatedTime, "1430"},
        {"record version", {{0, QByteArray("\x00\x04", 2)}}, &M::RecordVersion, "04"},
        {"record version 01 0A", {{0, QByteArray("\x01\x0A", 2)}}, &M::RecordVersion, "110"},
        {"value ends at a 0 byte", {{5, QByteArray("ab\0cd", 5)}}, &M::ObjectName, "ab"},
        {"Windows-1252 bytes", {{90, "\xE9t\xE9 \x80"}}, &M::City, "\u00e9t\u00e9 \u20ac"},
        {"UTF-8 when record 1 says so", {{90, "\x1B%G", 1}, {90, "Z\xC3\xBCrich"}}, &M::City, "Z\u00fcrich"},
        {"UTF-8 bytes without the mark", {{90, "Z\xC3\xBCrich"}}, &M::City, "Z\u00fcrich"},
        {"other character sets of record 1", {{90, "\x1B-A", 1}, {90, "\xE9"}}, &M::City, "\u00e9"},
        {"line breaks and blanks", {{120, "  a\nb\r\rc  "}}, &M::Caption, "a\r\nb\r\nc"},
        {"contact and source", {{118, "c"}, {115, "s"}}, &M::Contact, "c"},
        {"source", {{118, "c"}, {115, "s"}}, &M::Source, "s"},
        {"other records are passed over", {{5, "one", 3}, {5, "two"}}, &M::ObjectName, "two"},
        // A value that holds what looks like a dataset is not read inside.
        {"no dataset inside a value", {{120, "\x1C\x02\x05\x00\x01X"}}, &M::ObjectName, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The datasets are built into a fresh JPEG for each case, so no value carries over.
        EXPECT_EQ(readIim(c.datasets).*c.member, c.expected);
    }
}

// Datasets 200 to 217 have no row of their own, so all 18 are custom.
TEST_F(MetadataRead, keepsCustomDatasetsInSlotsAndText)
{
    QList<IimDataset> datasets;
    QString text;
    // Each line of the expected text is "Field N: value" followed by CRLF.
    for (int i = 0; i < 18; ++i) {
        datasets.append({200 + i, "v" + QByteArray::number(i)});
        text += QStringLiteral("Field %1: v%2\r\n").arg(200 + i).arg(i);
    }
    const ImageMetadata md = readIim(datasets);
    // There are only 16 slots, so datasets 216 and 217 reach the text but no slot.
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(md.CustomDatasetNumbers[slot], 200 + slot);
        EXPECT_EQ(md.CustomDatasetValues[slot], "v" + QString::number(slot));
    }
    EXPECT_EQ(md.Customized, text);

    // Datasets without a row of their own, below 130 too; free slots stay -1.
    const ImageMetadata few = readIim({{26, "loc"}, {5, "title"}, {12, "subj"}});
    // Dataset 5 has a row (ObjectName) and stays out of the text. Datasets 26 and 12 fill slots 0
    // and 1 in the order they are read.
    EXPECT_EQ(few.Customized, "Field 26: loc\r\nField 12: subj\r\n");
    EXPECT_EQ(few.CustomDatasetNumbers[1], 12);
    // An unused slot keeps -1 as its dataset number.
    EXPECT_EQ(few.CustomDatasetNumbers[2], -1);
    EXPECT_EQ(few.ObjectName, "title");
}

// Each case puts the IIM block in a different place, to show where the reader looks for it and
// where it does not.
TEST_F(MetadataRead, findsTheIimResourceWhateverItsNameAndPlace)
{
    const QByteArray iim = JpegBuilder::iimBlock({{5, "found"}});
    // A 300-byte resource of another type, which the reader has to step over to reach the IIM
    // resource after it.
    const QByteArray other = JpegBuilder::imageResource(0x0409, QByteArray(300, 't'));
    // A second IIM resource with its own value; "found" rather than "second" shows that only the
    // first one is read.
    const QByteArray secondIim = JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{5, "second"}}));
    // A complete APP13 segment placed inside an Exif APP1 payload. The case that uses it expects
    // no value, so in a JPEG the reader does not scan the bytes of other segments.
    const QByteArray exif = "Exif\0\0" + JpegBuilder::segment(0xED, JpegBuilder::photoshopPayload(
                                             JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{5, "inside"}}))));
    struct Case {
        const char* what;
        JpegBuilder builder;
        QString objectName;
    };
    // Names of 3 and 2 characters differ in whether the length byte plus the name come to an even
    // count, so both layouts of the name are covered. The large-segment case puts 170000 bytes of
    // APP1 and APP2 before the IIM. An APP13 payload that begins "Adobe_CM" instead of the
    // Photoshop header is not searched.
    Case cases[] = {
        {"empty name", JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, iim))), "found"},
        {"name of 3 characters", JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, iim, "abc"))), "found"},
        {"name of 2 characters", JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, iim, "ab"))), "found"},
        {"after another resource", JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(other + JpegBuilder::imageResource(0x0404, iim))), "found"},
        {"second resource never read", JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, iim) + secondIim)), "found"},
        {"second APP13 after one without IIM", JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(other)).addIim({{5, "found"}}), "found"},
        {"only the first APP13 with IIM", JpegBuilder().addIim({{5, "found"}}).addIim({{5, "later"}}), "found"},
        {"after 100 KB of APP1 and an ICC segment", JpegBuilder().addSegment(0xE1, "Exif\0\0" + QByteArray(65000, 'x')).addSegment(0xE1, QByteArray(40000, 'x')).addSegment(0xE2, QByteArray(65000, 'i')).addIim({{5, "found"}}), "found"},
        {"pattern inside an Exif segment", JpegBuilder().addSegment(0xE1, exif), ""},
        {"APP13 of another program", JpegBuilder().addSegment(0xED, "Adobe_CM" + JpegBuilder::imageResource(0x0404, iim)), ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.builder.build()).ObjectName, c.objectName);
    }
}

TEST_F(MetadataRead, boundsEveryLengthByItsResourceAndSegment)
{
    // A size field larger than the segment: the datasets inside the segment are still read.
    QByteArray resource = JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{5, "title"}, {25, "k"}}));
    // Byte 8 is the first byte of this resource's size field. Setting it to 0x7F makes the size
    // far larger than the segment.
    resource[8] = '\x7F';
    EXPECT_EQ(read(JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(resource)).build()).Keywords, "k");

    // A size field of more than 16 bits is taken whole (its low 16 bits would end the data
    // inside the caption), bounded by the segment.
    QByteArray large = JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{120, QByteArray(1000, 'c')}, {25, "k"}}));
    // The new size is 0x00010010, which is 65552. Its low 16 bits would be 0x0010, only 16 bytes,
    // which ends inside the 1000-byte caption.
    large.replace(8, 4, QByteArray("\x00\x01\x00\x10", 4));
    const ImageMetadata wide = read(JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(large)).build());
    // The full caption and the keyword that follows it are read, so the size was taken whole and
    // then limited by the segment.
    EXPECT_EQ(wide.Caption.size(), 1000);
    EXPECT_EQ(wide.Keywords, "k");

    // A value that runs past its resource is cut there; the next segment is not read as IIM.
    QByteArray cut = JpegBuilder::iimBlock({{5, "abc"}});
    // This raises the dataset's length to 0x50 (80 bytes) for a 3-byte value, so the value runs
    // past its resource.
    cut[4] = '\x50';
    const ImageMetadata md = read(JpegBuilder()
                                      .addSegment(0xED, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, cut)))
                                      .addXmp(JpegBuilder::xmpPacket(description(DcNs, "<dc:subject><rdf:Bag><rdf:li>x</rdf:li></rdf:Bag></dc:subject>")))
                                      .build());
    // The value is cut at the end of its resource, and the APP1 that follows is still read as XMP
    // and not as more IIM.
    EXPECT_EQ(md.ObjectName, "abc");
    EXPECT_EQ(md.XmpKeywords, "x");
}

TEST_F(MetadataRead, classifiesFilesByContentThenName)
{
    // The 'r' trailer and Marked True make every value that the following checks compare
    // non-default.
    const QByteArray jpeg = JpegBuilder().addIim({{5, "t"}}).addXmp(JpegBuilder::xmpPacket(description(RightsNs, "<xapRights:Marked>True</xapRights:Marked>"), "<?xpacket end='r'?>")).build();
    const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString support;
        bool readable;
    };
    // Support "1" comes from the content: JPEG bytes under a .dat name. Support "2" comes from the
    // extension (compared without regard to case) for files that are not JPEG, even PNG or empty
    // ones. Any other case gets "0". IsJpegFile is set for both "1" and "2".
    const Case cases[] = {
        {"x.dat", jpeg, "1", true},
        {"x.jpg", png, "2", true},
        {"x.JPEG", png, "2", true},
        {"x.tiff", png, "2", true},
        {"x.psd", png, "2", true},
        {"x.png", png, "0", false},
        {"x.txt", "hello", "0", false},
        {"noextension", "hello", "0", false},
        {"x.jpg", "", "2", true},
        {"x.txt", "", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each read starts from the values of a JPEG read before it.
        const ImageMetadata before = readFile("before.jpg", jpeg);
        ASSERT_EQ(before.ObjectName, "t");
        ASSERT_EQ(before.CopyrightMarkedText, "Copyrighted");
        ASSERT_TRUE(before.ReadOnlyMetadata);
        // Passing before means any value the reader failed to reset would show up here. When
        // support is not "1", every checked value returns to its default.
        const ImageMetadata md = readFile(c.name, c.bytes, before);
        EXPECT_EQ(md.SupportIptcValue, c.support);
        EXPECT_EQ(md.IsJpegFile, c.readable);
        EXPECT_EQ(md.ObjectName, c.support == "1" ? "t" : "");
        EXPECT_EQ(md.CopyrightMarkedText, c.support == "1" ? "Copyrighted" : "Unknown");
        EXPECT_EQ(md.ReadOnlyMetadata, c.support == "1");
        EXPECT_EQ(md.XmpFound, c.support == "1");
    }
    // A file that cannot be opened is read like an empty one.
    ImageMetadata md = readFile("before.jpg", jpeg);
    XmlDocument doc;
    // The missing file still gets "2" from its .jpg extension, and the values from before are
    // cleared.
    ReadImageMetadata(folder.file("missing.jpg"), md, doc);
    EXPECT_EQ(md.SupportIptcValue, "2");
    EXPECT_EQ(md.ObjectName, "");
    EXPECT_EQ(md.CopyrightMarkedText, "Unknown");
#ifdef Q_OS_UNIX
    // A named pipe is no file to read: opening it would wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("pipe.jpg")).constData(), 0600), 0);
    ReadImageMetadata(folder.file("pipe.jpg"), md, doc);
    EXPECT_EQ(md.SupportIptcValue, "2");
#endif
    // The packet that the writers keep is none of the reader's business.
    md.XmpPacket = "kept";
    ReadImageMetadata(folder.file("before.jpg"), md, doc);
    EXPECT_EQ(md.XmpPacket, "kept");
}

TEST_F(MetadataRead, readsSegmentsFarIntoAJpegFileWithoutItsImageData)
{
    const QByteArray packet = JpegBuilder::xmpPacket(description(PsNs, "<photoshop:City>Oslo</photoshop:City>"));
    JpegBuilder builder;
    // Four 65000-byte APP2 segments, 260000 bytes in all, put the IIM and XMP far into the file.
    // This checks that the reader does not stop after a fixed amount of data.
    for (int i = 0; i < 4; ++i)
        builder.addSegment(0xE2, QByteArray(65000, 'i'));
    const QByteArray file = builder.addIim({{5, "far"}}).addXmp(packet).build();
    const ImageMetadata md = readFile("far.jpg", file);
    EXPECT_EQ(md.ObjectName, "far");
    EXPECT_EQ(md.XmpCity, "Oslo");
    // A cut file gives what lies before the cut.
    const ImageMetadata cut = readFile("cut.jpg", file.left(file.indexOf("</x:xmpmeta>")));
    EXPECT_EQ(cut.ObjectName, "far");
    EXPECT_TRUE(cut.XmpFound);
    EXPECT_EQ(cut.XmpCity, "");
}

TEST_F(MetadataRead, searchesOtherReadableFilesByteByByte)
{
    const QByteArray app13 = JpegBuilder::segment(0xED, JpegBuilder::photoshopPayload(
                                                            JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{5, "tiff"}}))));
    const QByteArray packet = JpegBuilder::xmpPacket(description(PsNs, "<photoshop:City>Rome</photoshop:City>"));
    const QByteArray tiffHead("II*\0\x08\0\0\0", 8);
    // The APP13 bytes begin exactly at offset. At 149998 they are found and at 149999 they are
    // not, while the packet after them is found both times. The IIM search therefore has a limit
    // there that the packet search does not share.
    for (const qint64 offset : {qint64(149998), qint64(149999)}) {
        SCOPED_TRACE(offset);
        // The 8-byte TIFF head plus offset - 8 zero bytes put the APP13 marker exactly at offset.
        const QByteArray file = tiffHead + QByteArray(offset - 8, '\0') + app13 + QByteArray(40, '\0') + packet + "tail";
        const ImageMetadata md = readFile("x.tif", file);
        EXPECT_EQ(md.SupportIptcValue, "2");
        EXPECT_EQ(md.ObjectName, offset == 149998 ? "tiff" : "");
        EXPECT_EQ(md.XmpCity, "Rome");
        EXPECT_TRUE(md.XmpFound);
    }
    // The packet runs to the file's last four bytes: a trailer cut by them leaves a packet that
    // does not parse.
    const QByteArray cut = tiffHead + QByteArray(40, '\0') + packet.left(packet.size() - 2) + "?>";
    const ImageMetadata md = readFile("x.psd", cut);
    // The packet is found but does not parse, so XmpFound is true and no value is taken.
    EXPECT_TRUE(md.XmpFound);
    EXPECT_EQ(md.XmpCity, "");
}

TEST_F(MetadataRead, normalizesLineBreaks)
{
    // Blanks are trimmed at both ends, but a tab is kept. A lone LF or CR becomes CRLF. Two LFs
    // become one break, and three or four become two, while existing CRLF pairs are all kept. " \n
    // " keeps its break once the blanks go.
    const std::pair<QString, QString> cases[] = {
        {"  w  ", "w"},
        {"\tw ", "\tw"},
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\n\nb", "a\r\nb"},
        {"a\n\n\nb", "a\r\n\r\nb"},
        {"a\n\n\n\nb", "a\r\n\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\r\n\r\n\r\nb", "a\r\n\r\n\r\nb"},
        {"a\n \nb", "a\r\n \r\nb"},
        {" \n ", "\r\n"},
        {"", ""},
    };
    // The input is streamed into any failure message, since the pairs carry no description.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeLineBreaks(in), out) << in.toStdString();
}

TEST_F(MetadataRead, takesXmpPropertiesIntoTheirMembers)
{
    using M = ImageMetadata;
    struct Case {
        const char* what;
        QByteArray descriptions;
        QString M::* member;
        QString expected;
    };
    // The cases show these rules. Bag and Seq items are joined with "; ", and their blanks are
    // kept (" x ; y"). An Alt gives its x-default item wherever it stands, or else its first item.
    // An element value keeps a trailing blank, while an attribute value loses it. DateCreated is
    // split into a date and a time with its zone. A value that is not valid UTF-8 is read as
    // Windows-1252. In the rdf:RDF case, the string first closes the wrapper's rdf:RDF and opens a
    // second one, so dc is declared there rather than on the description. Across descriptions the
    // first value wins, and a dc prefix bound to another URI is not read.
    const Case cases[] = {
        {"keywords bag", description(DcNs, "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li><rdf:li>c</rdf:li></rdf:Bag></dc:subject>"), &M::XmpKeywords, "a; b; c"},
        {"creators seq", description(DcNs, "<dc:creator><rdf:Seq><rdf:li> x </rdf:li><rdf:li>y</rdf:li></rdf:Seq></dc:creator>"), &M::XmpByline, " x ; y"},
        {"first title item", description(DcNs, "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>one</rdf:li><rdf:li xml:lang='fr'>un</rdf:li></rdf:Alt></dc:title>"), &M::XmpObjectName, "one"},
        {"default title item wherever it stands", description(DcNs, "<dc:title><rdf:Alt><rdf:li xml:lang='fr'>un</rdf:li><rdf:li xml:lang='x-default'>one</rdf:li></rdf:Alt></dc:title>"), &M::XmpObjectName, "one"},
        {"title element keeps its blank", description(DcNs, "<dc:title><rdf:Alt><rdf:li>T </rdf:li></rdf:Alt></dc:title>"), &M::XmpObjectName, "T "},
        {"title attribute loses it", description(DcNs, "", "dc:title='T '"), &M::XmpObjectName, "T"},
        {"caption line breaks", description(DcNs, "<dc:description><rdf:Alt><rdf:li>a\nb</rdf:li></rdf:Alt></dc:description>"), &M::XmpCaption, "a\r\nb"},
        {"city in UTF-8", description(PsNs, "<photoshop:City>Z\xC3\xBCrich</photoshop:City>"), &M::XmpCity, "Z\u00fcrich"},
        {"character reference", description(PsNs, "<photoshop:City>&#x20AC;&#x41;</photoshop:City>"), &M::XmpCity, "\u20acA"},
        {"a value not in UTF-8 read as Windows-1252", description(PsNs, "<photoshop:City>a\xFF" "b\x80</photoshop:City>"), &M::XmpCity, "a\u00ffb\u20ac"},
        {"simple as attribute", description(PsNs, "", "photoshop:Credit='c'"), &M::XmpCredit, "c"},
        {"date part", description(PsNs, "<photoshop:DateCreated>2011-12-24T14:30:00+01:00</photoshop:DateCreated>"), &M::XmpCreatedDate, "2011-12-24"},
        {"time part with zone", description(PsNs, "<photoshop:DateCreated>2011-12-24T14:30:00+01:00</photoshop:DateCreated>"), &M::XmpCreatedTime, "14:30:00+01:00"},
        {"date alone", description(PsNs, "<photoshop:DateCreated>2011-12-24</photoshop:DateCreated>"), &M::XmpCreatedTime, ""},
        {"history", description(PsNs, "<photoshop:History>h</photoshop:History>"), &M::XmpHistory, "h"},
        {"supplemental categories", description(PsNs, "<photoshop:SupplementalCategories><rdf:Bag><rdf:li>s1</rdf:li><rdf:li>s2</rdf:li></rdf:Bag></photoshop:SupplementalCategories>"), &M::XmpSupplementalCategory, "s1; s2"},
        {"usage terms", description(RightsNs, "<xapRights:UsageTerms><rdf:Alt><rdf:li xml:lang='x-default'>u</rdf:li></rdf:Alt></xapRights:UsageTerms>"), &M::XMPUsageTerms, "u"},
        {"web statement", description(RightsNs, "<xapRights:WebStatement>http://w</xapRights:WebStatement>"), &M::XMPWebStatement, "http://w"},
        {"contact city", description(CoreNs, "<Iptc4xmpCore:CreatorContactInfo rdf:parseType='Resource'><Iptc4xmpCore:CiAdrCity>Lyon</Iptc4xmpCore:CiAdrCity></Iptc4xmpCore:CreatorContactInfo>"), &M::CoreCiAdrCity, "Lyon"},
        {"contact as attribute", description(CoreNs, "<Iptc4xmpCore:CreatorContactInfo Iptc4xmpCore:CiEmailWork='a@b'/>"), &M::CoreCiEmailWork, "a@b"},
        {"scene", description(CoreNs, "<Iptc4xmpCore:Scene><rdf:Bag><rdf:li>011100</rdf:li></rdf:Bag></Iptc4xmpCore:Scene>"), &M::CoreScene, "011100"},
        {"country code", description(CoreNs, "<Iptc4xmpCore:CountryCode>FRA</Iptc4xmpCore:CountryCode>"), &M::CoreCountryCode, "FRA"},
        // Namespaces are recognised by URI, wherever declared and whatever the prefix.
        {"rights under another prefix", description("xmlns:r='http://ns.adobe.com/xap/1.0/rights/'", "<r:WebStatement>http://w</r:WebStatement>"), &M::XMPWebStatement, "http://w"},
        {"dc under another prefix", description("xmlns:d='http://purl.org/dc/elements/1.1/'", "<d:subject><rdf:Bag><rdf:li>k</rdf:li></rdf:Bag></d:subject>"), &M::XmpKeywords, "k"},
        {"dc declared on rdf:RDF", "</rdf:RDF><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' " + DcNs + "><rdf:Description rdf:about=''><dc:subject><rdf:Bag><rdf:li>k</rdf:li></rdf:Bag></dc:subject></rdf:Description>", &M::XmpKeywords, "k"},
        {"values from every description", description(DcNs, "<dc:title><rdf:Alt><rdf:li>t</rdf:li></rdf:Alt></dc:title>") + description(DcNs, "<dc:subject><rdf:Bag><rdf:li>k</rdf:li></rdf:Bag></dc:subject>"), &M::XmpKeywords, "k"},
        {"the first value found wins", description(DcNs, "<dc:title><rdf:Alt><rdf:li>first</rdf:li></rdf:Alt></dc:title>") + description(DcNs, "<dc:title><rdf:Alt><rdf:li>second</rdf:li></rdf:Alt></dc:title>"), &M::XmpObjectName, "first"},
        {"a foreign namespace under a known prefix", description("xmlns:dc='http://example.com/not-dc/'", "<dc:subject><rdf:Bag><rdf:li>k</rdf:li></rdf:Bag></dc:subject>"), &M::XmpKeywords, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageMetadata md = readXmp(c.descriptions);
        // Every packet here parses, including the one whose only property is under a foreign
        // namespace.
        EXPECT_TRUE(md.XmpFound);
        EXPECT_EQ(md.*c.member, c.expected);
    }
}

TEST_F(MetadataRead, readsCopyrightStatusAndReadOnlyMark)
{
    struct Case {
        const char* what;
        QByteArray descriptions;
        QByteArray trailer;
        int marked;
        QString text;
        bool readOnly;
    };
    const QByteArray empty = description(DcNs, "");
    const Case cases[] = {
        {"True", description(RightsNs, "<xapRights:Marked>True</xapRights:Marked>"), "<?xpacket end='w'?>", 1, "Copyrighted", false},
        {"true", description(RightsNs, "<xapRights:Marked>true</xapRights:Marked>"), "<?xpacket end='w'?>", 1, "Copyrighted", false},
        {"False", description(RightsNs, "", "xapRights:Marked='False'"), "<?xpacket end='w'?>", 2, "Public Domain", false},
        {"FALSE", description(RightsNs, "<xapRights:Marked>FALSE</xapRights:Marked>"), "<?xpacket end='w'?>", 2, "Public Domain", false},
        {"absent", empty, "<?xpacket end='w'?>", 0, "Unknown", false},
        {"read-only trailer", empty, "<?xpacket end='r'?>", 0, "Unknown", true},
        {"double quotes", empty, "<?xpacket end=\"r\"?>", 0, "Unknown", true},
        {"blank before the end", empty, "<?xpacket end='r' ?>", 0, "Unknown", true},
        {"no trailer", empty, "", 0, "Unknown", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageMetadata md = readXmp(c.descriptions, c.trailer);
        EXPECT_EQ(md.CopyrightMarked, c.marked);
        EXPECT_EQ(md.CopyrightMarkedText, c.text);
        EXPECT_EQ(md.ReadOnlyMetadata, c.readOnly);
    }
    // Without any packet the status is unknown too.
    const ImageMetadata none = read(JpegBuilder().build());
    EXPECT_FALSE(none.XmpFound);
    EXPECT_EQ(none.CopyrightMarkedText, "Unknown");
}

TEST_F(MetadataRead, readsUserDefinedPanelsFromTheSettings)
{
    // Panels and fields are indexed from 1 in these settings arrays. Panel 2 has no panel name,
    // yet its field is read. Panel 3 has a field name but no prefix or namespace.
    XmpCustomPanelNames[1] = "Mine";
    XmpCustomPrefixes[1] = "my";
    XmpCustomNamespaces[1] = "http://example.com/my/";
    XmpCustomNames[1][1] = "F1";
    XmpCustomNames[1][2] = "F2";
    XmpCustomNames[1][3] = "Unnamed";
    XmpCustomPrefixes[2] = "two";
    XmpCustomNamespaces[2] = "http://example.com/two/";
    XmpCustomNames[2][1] = "G1";
    XmpCustomNames[3][1] = "NoPrefix";
    const QByteArray body = description("xmlns:my='http://example.com/my/' xmlns:two='http://example.com/two/'",
                                        "<my:F1> one\n </my:F1><my:F2></my:F2><two:G1>g</two:G1><my:NoPrefix>n</my:NoPrefix>");
    // The name is cleared after the body is built and before the read, so that field is left out
    // of both the slots and the joined text.
    XmpCustomNames[1][3].clear();
    const ImageMetadata md = readXmp(body);
    // The value " one\n " is trimmed and its break becomes CRLF, as in NormalizeLineBreaks.
    EXPECT_EQ(md.XmpCustomValues[XmpCustomSlot(1, 1)], "one\r\n");
    EXPECT_EQ(md.XmpCustomValues[XmpCustomSlot(1, 2)], "");
    EXPECT_EQ(md.XmpCustomValues[XmpCustomSlot(2, 1)], "g");
    // my:NoPrefix in the packet fills nothing, because panel 3 declares no namespace.
    EXPECT_EQ(md.XmpCustomValues[XmpCustomSlot(3, 1)], "");
    // Panel by panel, field by field; an empty value is joined too.
    EXPECT_EQ(md.XMPCustomized, "one\r\n; ; g");
}

TEST_F(MetadataRead, findsThePacketInTheRightSegment)
{
    const QByteArray packet = JpegBuilder::xmpPacket(description(PsNs, "<photoshop:City>Oslo</photoshop:City>"));
    const QByteArray bare = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        + description(PsNs, "<photoshop:City>Oslo</photoshop:City>") + "</rdf:RDF></x:xmpmeta>";
    // This layout is an extended-XMP APP1: its header, 32 bytes of 'A' and 8 zero bytes come
    // before a packet that holds "Bern". A result of "Oslo" shows that the segment is skipped in
    // favour of the main packet after it.
    const QByteArray extended = QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) + QByteArray(32, 'A') + QByteArray(8, '\0')
        + QByteArray(bare).replace("Oslo", "Bern");
    // An APP1 whose length field holds 0 stands for 2048 bytes of packet.
    QByteArray zeroLength = "\xFF\xE1" + QByteArray(2, '\0') + QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
    struct Case {
        const char* what;
        QByteArray file;
        QString city;
    };
    // The packet is read from its APP1 even without the xpacket wrapper or with rdf:RDF as the
    // root. It is not read from an APP2 or from after the start of scan. A second APP1 packet is
    // ignored.
    const Case cases[] = {
        {"after an Exif segment", JpegBuilder().addSegment(0xE1, "Exif\0\0" + QByteArray(500, 'x')).addXmp(packet).build(), "Oslo"},
        {"length field 0", JpegBuilder().addRaw(zeroLength).build(), "Oslo"},
        {"without the xpacket wrapper", JpegBuilder().addXmp(bare + QByteArray(500, ' ')).build(), "Oslo"},
        {"after an extended-XMP segment", JpegBuilder().addSegment(0xE1, extended).addXmp(packet).build(), "Oslo"},
        {"first packet only", JpegBuilder().addXmp(packet).addXmp(JpegBuilder::xmpPacket(description(PsNs, "<photoshop:City>Bern</photoshop:City>"))).build(), "Oslo"},
        {"packet in another segment", JpegBuilder().addSegment(0xE2, JpegBuilder::xmpPayload(packet)).build(), ""},
        {"packet after the start of scan", JpegBuilder().build() + JpegBuilder::segment(0xE1, JpegBuilder::xmpPayload(packet)), ""},
        {"root rdf:RDF", JpegBuilder().addXmp("<?xpacket begin=''?><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" + description(PsNs, "<photoshop:City>Oslo</photoshop:City>") + "</rdf:RDF><?xpacket end='w'?>").build(), "Oslo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.file).XmpCity, c.city);
    }
}

TEST_F(MetadataRead, leavesValuesEmptyWhenThePacketDoesNotParse)
{
    const QString secret = folder.write("secret.txt", "SECRET");
    // The DOCTYPE declares an external entity that points to a file on disk. The expected empty
    // XmpCity shows that such a packet is not parsed at all, so the file's text never reaches a
    // value.
    const QByteArray doctype = "<?xpacket begin=''?><!DOCTYPE x:xmpmeta [<!ENTITY e SYSTEM '" + QUrl::fromLocalFile(secret).toEncoded()
        + "'>]><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        + description(PsNs, "<photoshop:City>&e;</photoshop:City>") + "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    ImageMetadata md = read(JpegBuilder().addXmp(doctype).build());
    EXPECT_TRUE(md.XmpFound);
    EXPECT_EQ(md.XmpCity, "");

    // The broken packet carries an end='r' trailer, yet ReadOnlyMetadata stays false, so the mark
    // is taken only from a packet that parses. The IIM in the same file is still read.
    md = read(JpegBuilder().addXmp("<?xpacket begin=''?><x:xmpmeta><broken></x:xmpmeta><?xpacket end='r'?>").addIim({{5, "iim"}}).build());
    EXPECT_TRUE(md.XmpFound);
    EXPECT_FALSE(md.ReadOnlyMetadata);
    EXPECT_EQ(md.CopyrightMarkedText, "Unknown");
    EXPECT_EQ(md.ObjectName, "iim");
}

TEST_F(MetadataRead, survivesEveryPrefixOfItsFixtures)
{
    const QByteArray packet = JpegBuilder::xmpPacket(
        description(DcNs + " " + PsNs + " " + CoreNs,
                    "<dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag></dc:subject><photoshop:City>c</photoshop:City>"
                    "<Iptc4xmpCore:CreatorContactInfo rdf:parseType='Resource'><Iptc4xmpCore:CiAdrCity>x</Iptc4xmpCore:CiAdrCity></Iptc4xmpCore:CreatorContactInfo>"),
        "<?xpacket end='r'?>");
    // The first file touches many reader paths that a cut can break: the UTF-8 mark, the record
    // version, a keyword, a custom dataset, a time and a read-only packet. The second has a named
    // resource.
    const QByteArray files[] = {
        JpegBuilder().addIim({{90, "\x1B%G", 1}, {0, QByteArray("\0\4", 2)}, {25, "k"}, {200, "c"}, {60, "143000"}}).addXmp(packet).build(),
        JpegBuilder().addSegment(0xED, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{5, "n"}}), "abc"))).build(),
    };
    for (const QByteArray& file : files) {
        const ImageMetadata whole = read(file);
        // A check that each fixture yields something when whole, so its prefixes really do cut
        // through data that would be read.
        EXPECT_TRUE(whole.XmpFound || !whole.ObjectName.isEmpty());
        for (qsizetype n = 0; n < file.size(); ++n) {
            // Only the absence of a crash or hang is checked, reading each prefix both as a JPEG
            // and as a byte-searched TIFF.
            read(file.left(n));
            read(file.left(n), "TIF");
        }
    }
    // A packet cut anywhere inside a TIFF: the whole search runs on every prefix.
    const QByteArray tiff = QByteArray("II*\0", 4) + QByteArray(60, '\0') + packet;
    for (qsizetype n = 0; n < tiff.size(); ++n)
        read(tiff.left(n), "TIF");
}
