// Files whose packets other programs wrote, saved through metadata_write and read back by
// exiv2, exiftool and metadata_dump: exiv2 reports no error or warning, exiftool's validation
// adds no warning, all three read every value written alike, and every value of the input that
// the save does not manage is still there. Skipped where the tools are not installed.
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include "WriteTestHelpers.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Each tool is found in the tools folder beside the program folder; MARBOTANE_PROGRAM_DIR is
// pasted in as a string literal, so it must expand to one.
QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + name; }

// Namespace URIs already wrapped in single quotes, so they can follow "xmlns:prefix=" directly as
// attribute values in the packets built below.
const QByteArray kRights = "'http://ns.adobe.com/xap/1.0/rights/'";
const QByteArray kMM = "'http://ns.adobe.com/xap/1.0/mm/'";
const QByteArray kXmp = "'http://ns.adobe.com/xap/1.0/'";

// The whole packet around its descriptions, without the xpacket wrapper.
QByteArray Bare(const QByteArray& descriptions)
{
    // Used both for the unwrapped input file and for the body of the extended-XMP segment, neither
    // of which carries the xpacket processing instructions.
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        + descriptions + "\n </rdf:RDF>\n</x:xmpmeta>";
}

// A main packet that points to an extended-XMP segment holding a foreign property.
QByteArray WithExtendedXmp()
{
    // The extension is a packet of its own, holding one property in a namespace the writer does
    // not manage.
    const QByteArray extension = Bare("  <rdf:Description rdf:about='' xmlns:foo='http://example.com/foo/'>"
                                      "<foo:Big>extended value</foo:Big></rdf:Description>");
    // The GUID is the upper-case hex MD5 of the extension, 32 characters; the same text goes into
    // the main packet's HasExtendedXMP, and that is what links the two segments.
    const QByteArray guid = QCryptographicHash::hash(extension, QCryptographicHash::Md5).toHex().toUpper();
    // The signature has 34 characters plus its terminating NUL, hence the explicit length of 35,
    // and the GUID follows directly.
    QByteArray payload = QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) + guid;
    // Two big-endian 32-bit words follow: the full length of the extension, then the offset of
    // this chunk, which is 0 because the whole extension fits in one segment (a 200-byte extension
    // gives 00 00 00 C8, then 00 00 00 00).
    for (quint32 word : {quint32(extension.size()), quint32(0)})
        for (int shift = 24; shift >= 0; shift -= 8)
            payload += char((word >> shift) & 0xFF);
    payload += extension;
    const QByteArray main = JpegBuilder::xmpPacket(
        "  <rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" + guid
        + "' xmlns:xmp=" + kXmp + "><xmp:Rating>3</xmp:Rating></rdf:Description>");
    // 0xE1 is APP1; the extension segment is placed after the main packet.
    return JpegBuilder().addXmp(main).addSegment(0xE1, payload).build();
}

// The value set of the test, as the editor hands it over: title, caption, keywords, usage
// terms, web statement, copyright status, the creator's contact and one user panel field.
const char* const kValues = R"({
  "texts": {"0": "Titre é", "30": "Légende\r\nligne 2", "49": "http://example.com/terms", "64": "Editorial use only",
            "38": "Bern", "43": "a@b.ch", "101": "panel value"},
  "keywords": ["k1", "k2"],
  "copyright_status": 1
})";
const char* const kSettings = "[XMPCustomized]\nPanel1=Mine\nNS1=http://example.com/my/\nPrefix1=my\nName1_1=Field1\n";

// Every key that exiv2 reads in the XMP packet, with its value.
QMap<QString, QString> Exiv2Values(const QString& path)
{
    QMap<QString, QString> values;
    // -q silences messages and -PXkv prints one "key value" line per XMP property.
    const ProgramRun r = RunProgram("exiv2", {"-q", "-PXkv", path});
    static const QRegularExpression line(QStringLiteral("^(Xmp\\.\\S+)\\s+(.*)$"));
    QString key;
    QString out = QString::fromUtf8(r.out);
    // Without dropping the final newline, splitting would leave an empty last line that gets
    // appended to the last key's value as a stray line break.
    if (out.endsWith('\n'))
        out.chop(1);
    // A line that does not start with an Xmp. key continues the previous value, so "Légende\nligne
    // 2" comes back whole; lines before the first key are dropped, and a key printed twice keeps
    // only its last value.
    for (const QString& text : out.split('\n')) {
        const auto m = line.match(text);
        if (m.hasMatch()) {
            key = m.captured(1);
            values[key] = m.captured(2);
        } else if (!key.isEmpty()) {
            values[key] += "\n" + text; // a value with a line break
        }
    }
    return values;
}

// Keys the save is allowed to change; every other key read before the save must come back
// unchanged.
bool Managed(const QString& exiv2Key)
{
    // The pointer to an extension is the writer's: it goes when the whole fits in one segment.
    if (exiv2Key == u"Xmp.xmpNote.HasExtendedXMP")
        return true;
    for (const char* family : {"Xmp.dc.", "Xmp.photoshop.", "Xmp.xmpRights.", "Xmp.iptc.", "Xmp.my."})
        if (exiv2Key.startsWith(QLatin1String(family)))
            return true;
    return false;
}

class ForeignPacketWrite : public ProgramFolderTest {
protected:
    // A skip in SetUp also skips the test body; the settings and the value set are written once
    // per test into the program folder that metadata_write and metadata_dump read.
    void SetUp() override
    {
        for (const char* tool : {"exiftool", "exiv2"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        folder.write("Marbotane.ini", kSettings);
        folder.write("values.json", kValues);
    }

    // Saves the file and checks it with the three readers.
    void saveAndCheck(const QString& path)
    {
        // All three snapshots are taken before the save so the checks below compare against the
        // input rather than against fixed expectations.
        const QMap<QString, QString> before = Exiv2Values(path);
        const QSet<QString> warningsBefore = ExiftoolWarnings(path);
        // Cutting off the folder path turns the absolute path back into the name that folder.read
        // takes, so this only works for paths inside the test folder.
        const QByteArray xmpBefore = WriteTest::XmpSegmentOf(folder.read(path.mid(folder.path().size())));
        const ProgramRun w = RunProgram(Tool("metadata_write"), {"--program-folder", folder.path(), path, folder.file("values.json")});
        // An ASSERT here returns from saveAndCheck only, and the calling test carries on with its
        // next path.
        ASSERT_EQ(w.exitCode, 0) << w.err.constData();

        const QByteArray file = folder.read(path.mid(folder.path().size()));
        // Compares the packets before and after the save; the expected empty string means the
        // helper reports nothing that the save introduced.
        EXPECT_EQ(WriteTest::NewUrisWithSeveralPrefixes(xmpBefore, WriteTest::XmpSegmentOf(file)), "");

        // -px prints the raw packet, so a zero exit code and empty stderr show that exiv2 parsed
        // the whole packet without an error or warning.
        const ProgramRun px = RunProgram("exiv2", {"-px", path});
        EXPECT_EQ(px.exitCode, 0);
        EXPECT_EQ(QString::fromUtf8(px.err), "");
        const QMap<QString, QString> after = Exiv2Values(path);
        const struct { const char* key; const char* value; } written[] = {
            {"Xmp.dc.title", "lang=\"x-default\" Titre é"},
            {"Xmp.dc.description", "lang=\"x-default\" Légende\nligne 2"},
            {"Xmp.dc.subject", "k1, k2"},
            {"Xmp.xmpRights.Marked", "True"},
            {"Xmp.xmpRights.WebStatement", "http://example.com/terms"},
            {"Xmp.xmpRights.UsageTerms", "lang=\"x-default\" Editorial use only"},
            {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrCity", "Bern"},
            {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiEmailWork", "a@b.ch"},
            {"Xmp.my.Field1", "panel value"},
        };
        // QMap::value gives an empty string for a missing key, so a property the save dropped
        // fails here as well.
        for (const auto& c : written)
            EXPECT_EQ(after.value(c.key), QString::fromUtf8(c.value)) << c.key;
        // Managed keys are skipped because the value set may overwrite them; for the exiftool
        // input this leaves, for example, Xmp.xmp.Rating and Xmp.xmpMM.DocumentID, which must
        // survive unchanged.
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (!Managed(it.key())) {
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }
        }

        QSet<QString> warningsAfter = ExiftoolWarnings(path);
        // subtract changes warningsAfter in place, so the failure message lists only the warnings
        // the save added; warnings the input already raised are allowed.
        EXPECT_TRUE(warningsAfter.subtract(warningsBefore).isEmpty()) << QStringList(warningsAfter.values()).join("; ").toStdString();

        // -G1 names keys by family-1 group such as XMP-dc, -a keeps duplicate tags, and the JSON
        // is an array whose first element describes the file.
        const ProgramRun e = RunProgram("exiftool", {"-j", "-G1", "-a", path});
        const QJsonObject t = QJsonDocument::fromJson(e.out).array().at(0).toObject();
        const ProgramRun d = RunProgram(Tool("metadata_dump"), {"--program-folder", folder.path(), path});
        const QJsonObject ours = QJsonDocument::fromJson(d.out).object();
        // Each row pairs exiftool's reading with metadata_dump's, and the forms differ on purpose:
        // exiftool gives the keywords as an array and Marked as true, while metadata_dump gives
        // "k1; k2", 1 and the caption with its "\r\n"; QJsonValue comparison also tells a string
        // from a number.
        const struct { const char* exiftool; QJsonValue value; const char* ours; QJsonValue oursValue; } agreed[] = {
            {"XMP-dc:Title", QString::fromUtf8("Titre é"), "XmpObjectName", QString::fromUtf8("Titre é")},
            {"XMP-dc:Description", QString::fromUtf8("Légende\nligne 2"), "XmpCaption", QString::fromUtf8("Légende\r\nligne 2")},
            {"XMP-dc:Subject", QJsonArray{"k1", "k2"}, "XmpKeywords", "k1; k2"},
            {"XMP-xmpRights:Marked", true, "CopyrightMarked", 1},
            {"XMP-xmpRights:WebStatement", "http://example.com/terms", "XMPWebStatement", "http://example.com/terms"},
            {"XMP-xmpRights:UsageTerms", "Editorial use only", "XMPUsageTerms", "Editorial use only"},
            {"XMP-iptcCore:CreatorCity", "Bern", "CoreCiAdrCity", "Bern"},
            {"XMP-iptcCore:CreatorWorkEmail", "a@b.ch", "CoreCiEmailWork", "a@b.ch"},
        };
        for (const auto& c : agreed) {
            EXPECT_EQ(t.value(c.exiftool), c.value) << c.exiftool;
            EXPECT_EQ(ours.value(c.ours), c.oursValue) << c.ours;
        }
        // The custom panel field has no row in the table; it is checked as the first entry of
        // metadata_dump's custom values.
        EXPECT_EQ(ours.value("XmpCustomValues").toArray().at(0), "panel value");
    }
};

} // namespace

TEST_F(ForeignPacketWrite, packetsOfOtherWritersStayReadableByEveryToolkit)
{
    const QString exiftoolFile = folder.write("exiftool.jpg", JpegBuilder(64, 48).build());
    // The first input gets its packet from exiftool itself, with a rights, media-management,
    // photoshop, IPTC core and basic property, so non-managed values such as Rating and DocumentID
    // must survive.
    ASSERT_EQ(RunProgram("exiftool", {"-q", "-overwrite_original", "-XMP-xmpRights:UsageTerms=Old terms",
                                      "-XMP-xmpRights:Marked=False", "-XMP-xmpMM:DocumentID=xmp.did:1",
                                      "-XMP-photoshop:City=Paris", "-XMP-iptcCore:Location=Old place",
                                      "-XMP-xmp:Rating=3", exiftoolFile}).exitCode, 0);

    // The inputs cover one description declaring every namespace with old values in place, the
    // rights namespace under prefix r beside nested xapRights and xapMM prefixes bound to
    // unrelated URIs, a packet with no xpacket wrapper followed by 500 spaces of padding, and a
    // packet split over an extended-XMP segment.
    const struct { const char* name; QByteArray file; } inputs[] = {
        {"one-description.jpg",
         JpegBuilder(64, 48).addXmp(JpegBuilder::xmpPacket(
             "  <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
             " xmlns:xmpRights=" + kRights + " xmlns:xmpMM=" + kMM + " xmlns:xmp=" + kXmp
             + " xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/' xmlns:my='http://example.com/my/'>\n"
               "   <dc:format>image/jpeg</dc:format>\n   <xmp:Rating>4</xmp:Rating>\n   <xmpMM:DocumentID>xmp.did:2</xmpMM:DocumentID>\n"
               "   <xmpRights:Marked>False</xmpRights:Marked>\n   <my:Field1>old</my:Field1>\n  </rdf:Description>")).build()},
        {"unusual-prefixes.jpg",
         JpegBuilder(64, 48).addXmp(JpegBuilder::xmpPacket(
             "  <rdf:Description rdf:about='' xmlns:r=" + kRights + " xmlns:foo='http://example.com/foo/'>\n"
             "   <r:WebStatement>http://example.com/old</r:WebStatement>\n"
             "   <foo:Thing rdf:parseType='Resource' xmlns:xapRights='http://example.com/foo/rights/' xmlns:xapMM='http://example.com/foo/mm/'>\n"
             "    <xapRights:Inner>inner</xapRights:Inner>\n    <xapMM:Inner>inner mm</xapMM:Inner>\n   </foo:Thing>\n  </rdf:Description>")).build()},
        {"unwrapped.jpg",
         JpegBuilder(64, 48).addXmp(Bare("  <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:xmp=" + kXmp + ">\n"
                                         "   <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Old</rdf:li></rdf:Alt></dc:title>\n"
                                         "   <xmp:Rating>2</xmp:Rating>\n  </rdf:Description>") + QByteArray(500, ' ')).build()},
        {"extended.jpg", WithExtendedXmp()},
    };
    QStringList paths = {exiftoolFile};
    for (const auto& input : inputs)
        paths << folder.write(input.name, input.file);

    // SCOPED_TRACE labels every failure with the file it came from; each file is saved once.
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        saveAndCheck(path);
    }

    // The extended part stays where exiftool finds it.
    const ProgramRun big = RunProgram("exiftool", {"-j", "-XMP:Big", folder.file("extended.jpg")});
    // Without -G1 the JSON key is the bare tag name Big.
    EXPECT_EQ(QJsonDocument::fromJson(big.out).array().at(0).toObject().value("Big"), "extended value") << big.out.constData();
}

// Starts from a JPEG without metadata, so the second save reads the packet the first one wrote and
// must leave every non-managed key it contains unchanged.
TEST_F(ForeignPacketWrite, packetsOfOurOwnStayReadableAfterEverySave)
{
    const QString path = folder.write("ours.jpg", JpegBuilder(64, 48).build());
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        saveAndCheck(path);
    }
}

TEST_F(ForeignPacketWrite, usageTermsKeepTheirOtherLanguagesThroughSaves)
{
    const QString path = folder.write("terms.jpg", JpegBuilder(64, 48).build());
    // exiftool writes the x-default value plus French and German alternatives of the same
    // property.
    ASSERT_EQ(RunProgram("exiftool", {"-q", "-overwrite_original", "-XMP-xmpRights:UsageTerms=Terms", "-XMP-xmpRights:UsageTerms-fr-FR=Conditions",
                                      "-XMP-xmpRights:UsageTerms-de=Bedingungen", path}).exitCode, 0);
    // The first save sends the same terms and changes only the caption; the second changes the
    // terms, so x-default follows the value set while fr-FR and de must stay through both.
    const struct { const char* values; const char* xDefault; } saves[] = {
        {R"({"texts": {"30": "A caption", "64": "Terms"}})", "Terms"}, // another field changes
        {R"({"texts": {"30": "A caption", "64": "New terms"}})", "New terms"},
    };
    for (const auto& save : saves) {
        // The same terms.json is overwritten before each save.
        folder.write("terms.json", save.values);
        const ProgramRun w = RunProgram(Tool("metadata_write"), {"--program-folder", folder.path(), path, folder.file("terms.json")});
        ASSERT_EQ(w.exitCode, 0) << w.err.constData();
        const ProgramRun e = RunProgram("exiftool", {"-j", "-XMP-xmpRights:UsageTerms", "-XMP-xmpRights:UsageTerms-fr-FR",
                                                     "-XMP-xmpRights:UsageTerms-de", path});
        const QJsonObject t = QJsonDocument::fromJson(e.out).array().at(0).toObject();
        // The JSON keys carry the language suffix but no group, because -G1 is not given here.
        EXPECT_EQ(t.value("UsageTerms"), save.xDefault) << e.out.constData();
        EXPECT_EQ(t.value("UsageTerms-fr-FR"), "Conditions") << e.out.constData();
        EXPECT_EQ(t.value("UsageTerms-de"), "Bedingungen") << e.out.constData();
    }
}
