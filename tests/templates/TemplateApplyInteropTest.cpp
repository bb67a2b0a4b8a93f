// Files written by the template batch (through the template_apply tool), read back by exiftool
// and exiv2 and decoded by djpeg: every value of a full template in both groups, no validation
// error, the same pixels. Each test skips when its tool is not installed.
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Built from the program folder given at build time, so the tests run this tool rather than one
// found on the search path.
QString ApplyTool() { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/template_apply"); }

const char* const kTemplate = R"({
  "Name": "full", "Status": "1",
  "ObjectName": "Title", "EditStatus": "Final", "Urgency": "3", "Category": "SPO",
  "SupplementalCategory": "Football; Cup", "FixtureIdentifier": "Fixture", "Keywords": "ball; goal",
  "ReleaseDate": "20111225", "ReleaseTime": "101500", "SpecialInstructions": "Embargo",
  "ReferenceService": "Service", "ReferenceDate": "20111201", "ReferenceNumber": "R4200001",
  "CreatedDate": "20111224", "CreatedTime": "143000+0100", "OriginatingProgram": "Program",
  "ProgramVersion": "v1", "ObjectCycle": "a", "Byline": "Ann Smith", "BylineTitle": "Staff",
  "City": "Zürich", "ProvinceState": "ZH", "CountryCode": "CHE", "Country": "Switzerland",
  "OriginalTransmissionReference": "OTR1", "Headline": "Headline", "Credit": "Agency",
  "Contact": "Desk", "Source": "Source", "Copyright": "© Agency", "Caption": "$addbefore/Café /$addafter/and more/",
  "LocalCaption": "Lokal", "CaptionWriter": "Writer", "ImageType": "2A",
  "Customized1": "240/custom value",
  "XMPCopyrightStatus": "1", "XMPWebStatement": "http://example.com/rights", "XMPUsageTerms": "Editorial only",
  "CoreCiAdrExtadr": "Street 1", "CoreCiAdrCity": "Bern", "CoreCiAdrRegion": "BE", "CoreCiAdrPcode": "3000",
  "CoreCiAdrCtry": "Switzerland", "CoreCiTelWork": "+41 1 234", "CoreCiEmailWork": "a@b.ch",
  "CoreCiUrlWork": "http://example.com", "CoreSubjectCode": "15054000", "CoreIntellectualGenre": "Actuality",
  "CoreScene": "011900", "CoreLocation": "Stadium", "CoreCountryCode": "CH"
})";

class TemplateApplyInterop : public ProgramFolderTest {
protected:
    // The image bytes before the tool runs. The tool rewrites path in place, so these are the only
    // copy left for the pixel comparison.
    QByteArray original;
    QString path;

    // Each test gets its own freshly written file, made by the tool from the full template.
    void SetUp() override
    {
        original = JpegBuilder(64, 48).build();
        path = folder.write("x.jpg", original);
        folder.write("template.json", kTemplate);
        // The tool gives a bare time the local offset: run in UTC, the expected offsets hold
        // wherever the tests run.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // qgetenv gives "" both for an unset TZ and an empty one, so hadZone is what lets the old
        // state be restored exactly.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "UTC");
        // Run under UTC: the bare ReleaseTime "101500" comes back as "10:15:00+00:00", while
        // CreatedTime "143000+0100" keeps its own offset.
        const ProgramRun r = RunProgram(ApplyTool(), {"--mode", "2", folder.file("template.json"), path});
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        // A fatal failure in SetUp stops the test body from running, so no reader is checked
        // against a file the tool failed to write.
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    }
};

} // namespace

TEST_F(TemplateApplyInterop, exiftoolReadsEveryValueInBothGroups)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    // -j gives JSON, -a keeps duplicate tags, -G1 prefixes each tag with its group, -n gives raw
    // numbers (so Urgency is 3, not "3"), and -u includes unknown tags such as the custom dataset.
    const ProgramRun r = RunProgram("exiftool", {"-j", "-a", "-G1", "-n", "-u", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // One file was read, so the array holds a single object.
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    // Expected values are QJsonValue, so type matters: a number, a string, a boolean and a list
    // each compare only with the same kind.
    const struct {
        const char* tag;
        QJsonValue expected;
    } cases[] = {
        {"IPTC:ObjectName", "Title"}, {"XMP-dc:Title", "Title"},
        {"IPTC:EditStatus", "Final"},
        {"IPTC:Urgency", 3}, {"XMP-photoshop:Urgency", 3},
        {"IPTC:Category", "SPO"}, {"XMP-photoshop:Category", "SPO"},
        {"IPTC:SupplementalCategories", QJsonArray{"Football", "Cup"}},
        {"XMP-photoshop:SupplementalCategories", QJsonArray{"Football", "Cup"}},
        {"IPTC:FixtureIdentifier", "Fixture"},
        {"IPTC:Keywords", QJsonArray{"ball", "goal"}}, {"XMP-dc:Subject", QJsonArray{"ball", "goal"}},
        {"IPTC:ReleaseDate", "2011:12:25"}, {"IPTC:ReleaseTime", "10:15:00+00:00"},
        {"IPTC:SpecialInstructions", "Embargo"}, {"XMP-photoshop:Instructions", "Embargo"},
        {"IPTC:ReferenceService", "Service"}, {"IPTC:ReferenceDate", "2011:12:01"}, {"IPTC:ReferenceNumber", "R4200001"},
        {"IPTC:DateCreated", "2011:12:24"}, {"IPTC:TimeCreated", "14:30:00+01:00"},
        {"XMP-photoshop:DateCreated", "2011:12:24 14:30:00+01:00"},
        {"IPTC:OriginatingProgram", "Program"}, {"IPTC:ProgramVersion", "v1"}, {"IPTC:ObjectCycle", "a"},
        {"IPTC:By-line", "Ann Smith"}, {"XMP-dc:Creator", "Ann Smith"},
        {"IPTC:By-lineTitle", "Staff"}, {"XMP-photoshop:AuthorsPosition", "Staff"},
        {"IPTC:City", QString::fromUtf8("Zürich")}, {"XMP-photoshop:City", QString::fromUtf8("Zürich")},
        {"IPTC:Province-State", "ZH"}, {"XMP-photoshop:State", "ZH"},
        {"IPTC:Country-PrimaryLocationCode", "CHE"},
        {"IPTC:Country-PrimaryLocationName", "Switzerland"}, {"XMP-photoshop:Country", "Switzerland"},
        {"IPTC:OriginalTransmissionReference", "OTR1"}, {"XMP-photoshop:TransmissionReference", "OTR1"},
        {"IPTC:Headline", "Headline"}, {"XMP-photoshop:Headline", "Headline"},
        {"IPTC:Credit", "Agency"}, {"XMP-photoshop:Credit", "Agency"},
        {"IPTC:Contact", "Desk"},
        {"IPTC:Source", "Source"}, {"XMP-photoshop:Source", "Source"},
        {"IPTC:CopyrightNotice", QString::fromUtf8("© Agency")}, {"XMP-dc:Rights", QString::fromUtf8("© Agency")},
        {"IPTC:Caption-Abstract", QString::fromUtf8("Café and more")},
        {"XMP-dc:Description", QString::fromUtf8("Café and more")},
        {"IPTC:LocalCaption", "Lokal"},
        {"IPTC:Writer-Editor", "Writer"}, {"XMP-photoshop:CaptionWriter", "Writer"},
        {"IPTC:ImageType", "2A"}, {"IPTC:IPTC_ApplicationRecord_240", "custom value"},
        {"XMP-xmpRights:Marked", true}, {"XMP-xmpRights:WebStatement", "http://example.com/rights"},
        {"XMP-xmpRights:UsageTerms", "Editorial only"},
        {"XMP-iptcCore:CreatorAddress", "Street 1"}, {"XMP-iptcCore:CreatorCity", "Bern"},
        {"XMP-iptcCore:CreatorRegion", "BE"}, {"XMP-iptcCore:CreatorPostalCode", 3000},
        {"XMP-iptcCore:CreatorCountry", "Switzerland"}, {"XMP-iptcCore:CreatorWorkTelephone", "+41 1 234"},
        {"XMP-iptcCore:CreatorWorkEmail", "a@b.ch"}, {"XMP-iptcCore:CreatorWorkURL", "http://example.com"},
        {"XMP-iptcCore:SubjectCode", 15054000}, {"XMP-iptcCore:IntellectualGenre", "Actuality"},
        {"XMP-iptcCore:Scene", "011900"}, {"XMP-iptcCore:Location", "Stadium"},
        {"XMP-iptcCore:CountryCode", "CH"},
    };
    // The actual value is wrapped in an array for the message, because a QJsonDocument holds only
    // an array or an object.
    for (const auto& c : cases)
        EXPECT_EQ(t.value(c.tag), c.expected) << c.tag << ": " << QJsonDocument(QJsonArray{t.value(c.tag)}).toJson().constData();
}

TEST_F(TemplateApplyInterop, exiftoolValidatesTheWrittenFile)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    ExpectExiftoolValidates(path);
}

TEST_F(TemplateApplyInterop, exiv2ReadsEveryValue)
{
    SKIP_UNLESS_INSTALLED("exiv2");
    // -Pkv prints one line per value: the key, spaces, then the value.
    const ProgramRun r = RunProgram("exiv2", {"-Pkv", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // A zero exit alone would still let warnings on stderr pass.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    // IIM values are Windows-1252 (no character set is declared), XMP values UTF-8. exiv2 lists
    // no dataset outside its own table (2:121 and the custom ones), which exiftool reads above.
    QMultiMap<QString, QByteArray> values;
    // A repeated dataset prints one line per value, hence the multi-map. A line splits at its
    // first space, and the rest is trimmed: "Iptc.Application2.Keywords   ball" gives the key and
    // "ball". Lines with no space, or with one at the start such as the empty last line, are
    // skipped.
    for (const QByteArray& line : r.out.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            values.insert(QString::fromLatin1(line.left(space)), line.mid(space).trimmed());
    }
    const struct {
        const char* key;
        // Raw bytes, not text: the same city is one byte for the ü in IIM and two bytes in XMP, as
        // the cases below spell out.
        QByteArray expected;
    } cases[] = {
        {"Iptc.Application2.ObjectName", "Title"}, {"Iptc.Application2.EditStatus", "Final"},
        {"Iptc.Application2.Urgency", "3"}, {"Iptc.Application2.Category", "SPO"},
        {"Iptc.Application2.SuppCategory", "Cup"}, {"Iptc.Application2.FixtureId", "Fixture"},
        {"Iptc.Application2.Keywords", "ball"}, {"Iptc.Application2.ReleaseDate", "2011-12-25"},
        {"Iptc.Application2.ReleaseTime", "10:15:00+00:00"}, {"Iptc.Application2.SpecialInstructions", "Embargo"},
        {"Iptc.Application2.ReferenceService", "Service"}, {"Iptc.Application2.ReferenceDate", "2011-12-01"},
        {"Iptc.Application2.ReferenceNumber", "R4200001"}, {"Iptc.Application2.DateCreated", "2011-12-24"},
        {"Iptc.Application2.TimeCreated", "14:30:00+01:00"}, {"Iptc.Application2.Program", "Program"},
        {"Iptc.Application2.ProgramVersion", "v1"}, {"Iptc.Application2.ObjectCycle", "a"},
        {"Iptc.Application2.Byline", "Ann Smith"}, {"Iptc.Application2.BylineTitle", "Staff"},
        {"Iptc.Application2.City", "Z\xFCrich"}, {"Iptc.Application2.ProvinceState", "ZH"},
        {"Iptc.Application2.CountryCode", "CHE"}, {"Iptc.Application2.CountryName", "Switzerland"},
        {"Iptc.Application2.TransmissionReference", "OTR1"}, {"Iptc.Application2.Headline", "Headline"},
        {"Iptc.Application2.Credit", "Agency"}, {"Iptc.Application2.Contact", "Desk"},
        {"Iptc.Application2.Source", "Source"}, {"Iptc.Application2.Copyright", "\xA9 Agency"},
        {"Iptc.Application2.Caption", "Caf\xE9 and more"},
        {"Iptc.Application2.Writer", "Writer"}, {"Iptc.Application2.ImageType", "2A"},
        {"Xmp.dc.title", "lang=\"x-default\" Title"}, {"Xmp.dc.subject", "ball, goal"},
        {"Xmp.dc.description", "lang=\"x-default\" Caf\xC3\xA9 and more"}, {"Xmp.dc.creator", "Ann Smith"},
        {"Xmp.photoshop.City", "Z\xC3\xBCrich"}, {"Xmp.photoshop.DateCreated", "2011-12-24T14:30:00+01:00"},
        {"Xmp.photoshop.SupplementalCategories", "Football, Cup"}, {"Xmp.xmpRights.Marked", "True"},
        {"Xmp.xmpRights.UsageTerms", "lang=\"x-default\" Editorial only"},
        {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrCity", "Bern"}, {"Xmp.iptc.Location", "Stadium"},
        {"Xmp.iptc.CountryCode", "CH"}, {"Xmp.iptc.IntellectualGenre", "Actuality"},
    };
    // contains, so a repeated dataset passes when any one of its lines matches: SuppCategory has
    // lines for Football and Cup, and only Cup is checked.
    for (const auto& c : cases)
        EXPECT_TRUE(values.values(c.key).contains(c.expected)) << c.key << ": " << values.values(c.key).join('|').constData();
}

TEST_F(TemplateApplyInterop, djpegDecodesTheSamePixels)
{
    SKIP_UNLESS_INSTALLED("djpeg");
    // ExpectSamePixels compares two files, and path now holds the rewritten image, so the original
    // is written out beside it.
    const QString before = folder.write("before.jpg", original);
    ExpectSamePixels(before, path);
}

TEST_F(TemplateApplyInterop, exiftoolReadsAGrownPacketWhole)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    // A caption of 6000 letters is far longer than the one SetUp wrote, so the tool must enlarge
    // the XMP packet of a file it already wrote. exiftool must still see every letter.
    folder.write("big.json", QJsonDocument(QJsonObject{{"Caption", QString(6000, u'c')}}).toJson());
    const ProgramRun w = RunProgram(ApplyTool(), {"--mode", "2", folder.file("big.json"), path});
    ASSERT_EQ(w.exitCode, 0) << w.out.constData();
    const ProgramRun r = RunProgram("exiftool", {"-j", "-G1", "-XMP-dc:Description", "-XMP-dc:Title", path});
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    EXPECT_EQ(t.value("XMP-dc:Description").toString(), QString(6000, u'c'));
    // The template has no ObjectName, so the title that SetUp wrote reads back as "". An absent
    // tag gives "" here too, so either outcome passes.
    EXPECT_EQ(t.value("XMP-dc:Title").toString(), "");
}

// A batch that sets only the city keeps the zone of 2:60 beside an XMP time without one, in the
// form the standard asks.
TEST_F(TemplateApplyInterop, exiftoolReadsTheZoneOfTheTimeCreatedAfterABatch)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    // IIM carries a date and a time with +0200, and XMP carries the same creation time with no
    // zone.
    const QString file = folder.write("zoned.jpg", JpegBuilder(64, 48)
                                                       .addIim({{55, "20240714"}, {60, "143000+0200"}})
                                                       .addXmp(JpegBuilder::xmpPacket(
                                                           "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                                                           "<photoshop:DateCreated>2024-07-14T14:30:00</photoshop:DateCreated>"
                                                           "</rdf:Description>"))
                                                       .build());
    folder.write("city.json", R"({"City": "Lyon"})");
    // The template sets the city only, so the times reach the output only through what the batch
    // keeps or carries over.
    const ProgramRun w = RunProgram(ApplyTool(), {"--mode", "1", folder.file("city.json"), file});
    ASSERT_EQ(w.exitCode, 0) << w.out.constData() << w.err.constData();
    const ProgramRun r = RunProgram("exiftool", {"-j", "-G1", "-IPTC:TimeCreated", "-IPTC:City", "-XMP-photoshop:DateCreated", file});
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    // IIM keeps its own zone.
    EXPECT_EQ(t.value("IPTC:TimeCreated"), "14:30:00+02:00");
    EXPECT_EQ(t.value("IPTC:City"), "Lyon");
    // The XMP time, which had no zone, comes back with +02:00, the zone of the IIM time.
    EXPECT_EQ(t.value("XMP-photoshop:DateCreated"), "2024:07:14 14:30:00+02:00");
    ExpectExiftoolValidates(file);
}
