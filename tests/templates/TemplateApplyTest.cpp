// A template applied to JPEG files as the batch applies it: the merge by mode and keyword
// options, the custom datasets, the bytes of the rewritten file, and the files that are left
// alone.
#include "catalogue/Schemas.h"
#include "common/LanguageTexts.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "platform/Clock.h"
#include "platform/FileWriting.h"
#include "platform/ThumbStore.h"
#include "support/FileOwner.h"
#include "support/JpegBuilder.h"
#include "support/TempProgramFolder.h"
#include "templates/TemplateApply.h"

#include "formats/WriteTestHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimeZone>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace WriteTest;

namespace {

using Row = QMap<QString, QString>;

// Builds a template row with one slot per column of TemplatesColumnNames(), all empty except the
// keys given. A key that names no column fails the test and is left out rather than written at
// index -1.
QStringList TemplateRowOf(const Row& values)
{
    QStringList row(TemplatesColumnNames().size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const qsizetype at = TemplatesColumnNames().indexOf(it.key());
        EXPECT_GE(at, 0) << it.key().toStdString();
        if (at >= 0)
            row[at] = it.value();
    }
    return row;
}

// Wraps body in an rdf:Description that declares the two namespace prefixes the test packets use,
// so callers pass only the property elements.
QByteArray Description(const QByteArray& body)
{
    return "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
           "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
        + body + "</rdf:Description>";
}

// Builds an XMP array property as an unordered bag, one rdf:li per item in the given order, with
// items inserted as UTF-8 bytes.
QByteArray Bag(const char* property, const QStringList& items)
{
    QByteArray xml = QByteArray("<") + property + "><rdf:Bag>";
    for (const QString& item : items)
        xml += "<rdf:li>" + item.toUtf8() + "</rdf:li>";
    return xml + "</rdf:Bag></" + property + ">";
}

// Parses a rewritten file the way the program reads one. The parsed XML document is discarded, so
// callers see only the metadata fields.
ImageMetadata ReadBack(const QByteArray& file)
{
    ImageMetadata md;
    XmlDocument document;
    ReadImageMetadataFromBytes(file, "JPG", md, document);
    return md;
}

// Collects, in file order, the value of every dataset from IimDatasets with this number. Repeated
// datasets such as keywords give several entries, and an absent one gives an empty list.
QList<QByteArray> DatasetValues(const QByteArray& file, int number)
{
    QList<QByteArray> values;
    for (const Dataset& d : IimDatasets(file))
        if (d.number == number)
            values << d.value;
    return values;
}

// Fixture for single-file applies: options, md and result are members so that each test can check
// the merged metadata and the outcome of the last call after apply() returns.
class TemplateApply : public ProgramFolderTest {
protected:
    RewriteOptions options;
    ImageMetadata md;
    TemplateApplyResult result;

    // The label text is set so that custom dataset lines read as "Field <number>: <value>".
    // Creation dates are not kept by default, so a test opts in to that with keepCreationDate.
    void SetUp() override
    {
        LanguageTexts::setText("Interface/Field", "Field");
        options.keepCreationDate = false;
    }

    // Writes input as name, applies the template, and gives the file's bytes afterwards.
    QByteArray apply(const QByteArray& input, const Row& values, TemplateApplyMode mode = TemplateApplyMode::FillEmpty,
                     TemplateKeywordOptions keywordOptions = {}, const QString& name = "x.jpg")
    {
        // Every call rewrites the same file name from scratch, so one test can run several inputs
        // through apply() without one run seeing another's output.
        const QString path = folder.write(name, input);
        const QStringList row = TemplateRowOf(values);
        // The list fields are split from the same row values; a key missing from values gives an
        // empty string and so an empty list.
        const TemplateLists lists{SplitTemplateList(values.value("Keywords")),
                                  SplitTemplateList(values.value("SupplementalCategory"))};
        // result and md are overwritten on every call, so each check refers to the most recent
        // apply().
        result = ApplyTemplateToFile(path, row, mode, keywordOptions, lists, options, md);
        return folder.read(name);
    }
};

// Under FillEmpty and OverwriteNonEmpty a non-empty keyword list stays as it is. OverwriteAll
// replaces it, the add option appends only the missing template items, and the remove option drops
// the template items present. $clear empties the list in every mode, empty items are dropped and
// spaces are trimmed, while duplicates given by the template are kept.
TEST_F(TemplateApply, keywordsFollowTheModeAndTheKeywordOptions)
{
    struct Case {
        QStringList image;
        QString templateKeywords;
        TemplateApplyMode mode;
        TemplateKeywordOptions options;
        QStringList expected;
    };
    using M = TemplateApplyMode;
    // In the option pairs the first flag adds and the second removes, as the expected lists show:
    // {true, false} appends T after K1 and k2, and {false, true} leaves only k2.
    const Case cases[] = {
        {{"K1", "k2"}, "K1; T", M::FillEmpty, {}, {"K1", "k2"}},
        {{"K1", "k2"}, "K1; T", M::OverwriteNonEmpty, {}, {"K1", "k2"}},
        {{"K1", "k2"}, "K1; T", M::OverwriteAll, {}, {"K1", "T"}},
        {{"K1", "k2"}, "K1; T", M::FillEmpty, {true, false}, {"K1", "k2", "T"}},
        {{"K1", "k2"}, "K1; T", M::OverwriteNonEmpty, {false, true}, {"k2"}},
        {{}, "K1; T", M::FillEmpty, {}, {"K1", "T"}},
        {{"K1", "k2"}, "$clear", M::FillEmpty, {}, {}},
        {{"K1", "k2"}, "$clear", M::OverwriteNonEmpty, {true, false}, {}},
        {{"K1", "k2"}, "$clear", M::OverwriteAll, {}, {}},
        {{}, "a; b;; c", M::FillEmpty, {}, {"a", "b", "c"}},
        {{}, "a ;b", M::FillEmpty, {}, {"a", "b"}},
        {{"k", "K"}, "k; x; x", M::OverwriteAll, {}, {"k", "x", "x"}},
    };
    for (const Case& c : cases) {
        QList<IimDataset> datasets;
        for (const QString& k : c.image)
            datasets.append({25, k.toLatin1()});
        // An image without keywords gets no IIM block at all, so the empty-list cases also cover a
        // file that has no APP13.
        QByteArray input = datasets.isEmpty() ? JpegBuilder().build() : JpegBuilder().addIim(datasets).build();
        const QByteArray output = apply(input, {{"Keywords", c.templateKeywords}}, c.mode, c.options);
        const std::string label = (c.image.join(",") + " / " + c.templateKeywords + " / mode "
                                   + QString::number(int(c.mode)) + (c.options.addKeywords ? " add" : "")
                                   + (c.options.removeKeywords ? " remove" : "")).toStdString();
        // ASSERT stops the loop at the first refused file, so the later checks never run on a
        // stale result.
        ASSERT_TRUE(result.written) << label << result.reason.toStdString();
        // The same list has to appear in three places: the merged metadata, dataset 2:25 as
        // Latin-1 bytes, and the XMP keywords that the reader gives back.
        EXPECT_EQ(md.Keywords, c.expected.join("; ")) << label;
        QList<QByteArray> expectedDatasets;
        for (const QString& k : c.expected)
            expectedDatasets << k.toLatin1();
        EXPECT_EQ(DatasetValues(output, 25), expectedDatasets) << label;
        EXPECT_EQ(ReadBack(output).XmpKeywords, c.expected.join("; ")) << label;
    }
}

// A supplemental category list from the template replaces the image's under OverwriteNonEmpty.
// Repeated items are kept and spaces are trimmed, so "a; a ;b" becomes a, a, b.
TEST_F(TemplateApply, supplementalCategoriesTakeTheTemplateItemsOrClear)
{
    const QByteArray input = JpegBuilder().addIim({{20, "old"}}).build();
    QByteArray output = apply(input, {{"SupplementalCategory", "a; a ;b"}}, TemplateApplyMode::OverwriteNonEmpty);
    EXPECT_EQ(DatasetValues(output, 20), (QList<QByteArray>{"a", "a", "b"}));
    // This call uses FillEmpty on the same input, which still holds "old", so the clear is applied
    // even though the mode fills only empty fields.
    output = apply(input, {{"SupplementalCategory", "$clear"}}, TemplateApplyMode::FillEmpty);
    EXPECT_TRUE(DatasetValues(output, 20).isEmpty());
    EXPECT_EQ(md.SupplementalCategory, "");
}

// Fields other than lists follow the mode: FillEmpty touches only empty fields, OverwriteNonEmpty
// writes only non-empty template values, and OverwriteAll writes even an empty one. $addafter
// appends to the existing text and $filename puts in the file's name.
TEST_F(TemplateApply, fieldsFollowTheMode)
{
    struct Case {
        const char* image;
        const char* templateCity;
        TemplateApplyMode mode;
        const char* expected;
    };
    using M = TemplateApplyMode;
    const Case cases[] = {
        {"Lyon", "", M::FillEmpty, "Lyon"},
        {"Lyon", "", M::OverwriteNonEmpty, "Lyon"},
        {"Lyon", "", M::OverwriteAll, ""},
        {"Lyon", "$addafter/ (FR)/", M::FillEmpty, "Lyon"},
        {"Lyon", "$addafter/ (FR)/", M::OverwriteNonEmpty, "Lyon (FR)"},
        {"", "Paris", M::FillEmpty, "Paris"},
        {"", "Paris", M::OverwriteNonEmpty, "Paris"},
        {"", "Paris", M::OverwriteAll, "Paris"},
        {"Lyon", "$filename", M::OverwriteAll, "x.jpg"},
    };
    for (const Case& c : cases) {
        // An empty image city means building a file with no IIM block at all, not one holding an
        // empty 2:90.
        const QByteArray input = *c.image ? JpegBuilder().addIim({{90, c.image}}).build() : JpegBuilder().build();
        const QByteArray output = apply(input, {{"City", c.templateCity}}, c.mode);
        ASSERT_TRUE(result.written) << result.reason.toStdString();
        EXPECT_EQ(md.City, c.expected) << c.image << " / " << c.templateCity << " / " << int(c.mode);
        const ImageMetadata back = ReadBack(output);
        EXPECT_EQ(back.City, c.expected);
        // The city has to match in the IIM and XMP forms read back, not only in md.
        EXPECT_EQ(back.XmpCity, c.expected);
    }
}

// $clear empties each of the three status fields. Any other text that starts with a dollar sign is
// stored literally, as $uppercase shows.
TEST_F(TemplateApply, statusFieldsTakeTheTemplateTextAndClearOnRequest)
{
    const QByteArray input = JpegBuilder().addIim({{7, "old"}, {10, "5"}, {75, "a"}}).build();
    apply(input, {{"EditStatus", "$clear"}, {"Urgency", "$clear"}, {"ObjectCycle", "$clear"}}, TemplateApplyMode::OverwriteNonEmpty);
    EXPECT_EQ(md.EditStatus, "");
    EXPECT_EQ(md.Urgency, "");
    EXPECT_EQ(md.ObjectCycle, "");
    apply(input, {{"EditStatus", "$uppercase"}}, TemplateApplyMode::OverwriteNonEmpty);
    EXPECT_EQ(md.EditStatus, "$uppercase");
}

TEST_F(TemplateApply, copyrightStatusIsWrittenOnlyForItsTwoValues)
{
    const QByteArray plain = JpegBuilder().build();
    QByteArray output = apply(plain, {{"XMPCopyrightStatus", "1"}}, TemplateApplyMode::FillEmpty);
    EXPECT_EQ(ReadBack(output).CopyrightMarked, 1);
    // This runs on the previous output, which already holds the marked status. Under OverwriteAll,
    // a value other than the two accepted ones resets the status to 0 and removes the property
    // from the packet.
    output = apply(output, {{"XMPCopyrightStatus", "x"}}, TemplateApplyMode::OverwriteAll);
    EXPECT_EQ(md.CopyrightMarked, 0);
    EXPECT_EQ(ReadBack(output).CopyrightMarked, 0);
    EXPECT_FALSE(XmpSegmentOf(output).contains("Marked"));
}

// A template custom value needs the form number/text. Numbers 300 and 25 are refused and reported
// in skippedCustomValues, while "nohash" is neither written nor reported.
TEST_F(TemplateApply, customDatasetsComeFromTheTemplateWhenTheImageHasNone)
{
    const Row row{{"Customized1", "200/hello"}, {"Customized2", "nohash"}, {"Customized3", "300/x"}, {"Customized4", "25/y"}};
    const QByteArray output = apply(JpegBuilder().build(), row);
    ASSERT_TRUE(result.written);
    QList<Dataset> custom;
    // Every dataset of the output is collected here, so a size of 1 also proves that nothing else
    // was written to IIM.
    for (const Dataset& d : IimDatasets(output))
        custom << d;
    ASSERT_EQ(custom.size(), 1);
    EXPECT_EQ(custom[0].number, 200);
    EXPECT_EQ(custom[0].value, "hello");
    EXPECT_EQ(md.Customized, "Field 200: hello");
    EXPECT_EQ(result.skippedCustomValues, (QStringList{"300/x", "25/y"}));
}

// Twenty custom datasets, 2:200 to 2:219, follow a title in 2:5. The last one holds a line break
// and spaces, to check that values come back byte for byte.
TEST_F(TemplateApply, customDatasetsOfTheImageSurviveUnlessReplaced)
{
    QList<IimDataset> datasets{{5, "t"}};
    for (int i = 0; i < 20; ++i)
        datasets.append({200 + i, QByteArray("v") + QByteArray::number(i) + (i == 19 ? QByteArray("\r\n tail ") : QByteArray())});
    const QByteArray input = JpegBuilder().addIim(datasets).build();
    // Neither FillEmpty nor OverwriteNonEmpty lets the template's 201/new replace an image that
    // already has custom datasets; all twenty stay with their numbers and bytes.
    for (const TemplateApplyMode mode : {TemplateApplyMode::FillEmpty, TemplateApplyMode::OverwriteNonEmpty}) {
        const QByteArray output = apply(input, {{"Customized1", "201/new"}}, mode);
        QList<Dataset> custom = IimDatasets(output);
        custom.removeFirst(); // 2:5
        ASSERT_EQ(custom.size(), 20);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(custom[i].number, 200 + i);
            // The offset of one skips the 2:5 title that sits at the front of datasets.
            EXPECT_EQ(custom[i].value, datasets[i + 1].value) << i;
        }
        EXPECT_EQ(md.Customized.count("\r\n"), 21); // 20 lines, and the line break inside the last value
    }
    // OverwriteAll drops all of the image's custom datasets and writes only the template's.
    const QByteArray replaced = apply(input, {{"Customized1", "201/new"}}, TemplateApplyMode::OverwriteAll);
    EXPECT_EQ(DatasetValues(replaced, 201), QList<QByteArray>{"new"});
    EXPECT_EQ(IimDatasets(replaced).size(), 1); // mode 2 clears the title too
    EXPECT_EQ(md.Customized, "Field 201: new");
}

// A file with only its start marker and APP0 gets the new APP13 and then the APP1 straight after
// the start marker, and every byte after the start marker follows unchanged.
TEST_F(TemplateApply, aFileWithAnApp0OnlyGetsTheTwoSegmentsRightAfterItsStart)
{
    const QByteArray input = JpegBuilder().build();
    const QByteArray output = apply(input, {{"ObjectName", "Ab"}});
    ASSERT_TRUE(result.written);
    // These are the exact bytes expected for an APP13 that holds only the ObjectName value "Ab".
    const QByteArray app13 = Hex("FFED0024") + QByteArray("Photoshop 3.0\0", 14) + "8BIM"
        + Hex("0404000000000008") + Hex("1C0205000241620" "0");
    ASSERT_EQ(output.left(2), Hex("FFD8"));
    EXPECT_EQ(output.mid(2, app13.size()), app13);
    // 4129 bytes is the size of a freshly written XMP segment, the same figure that the resource
    // test checks.
    const QByteArray app1 = output.mid(2 + app13.size(), 4129);
    EXPECT_EQ(app1.left(4), Hex("FFE1101F"));
    EXPECT_EQ(app1.mid(4, 29), QByteArray("http://ns.adobe.com/xap/1.0/\0", 29));
    EXPECT_TRUE(app1.mid(33).startsWith("<?xpacket begin="));
    EXPECT_TRUE(app1.endsWith("   <?xpacket end='w'?>\n"));
    EXPECT_EQ(output.mid(2 + app13.size() + 4129), input.mid(2));
}

// A packet that fits keeps the segment length, read-only packets stay read-only, and a packet that
// no longer fits gets a larger segment in the same place. When even the largest segment is too
// small, the biggest value is moved to extension segments.
TEST_F(TemplateApply, theXmpSegmentKeepsItsLengthOrGrowsToHoldThePacket)
{
    QByteArray packet = JpegBuilder::xmpPacket(Description("<photoshop:City>Lyon</photoshop:City>"));
    const qsizetype trailer = packet.lastIndexOf("<?xpacket end=");
    // The padding sizes the packet so that the segment comes to exactly 3000 + 2 bytes: 2 marker
    // bytes, a 2-byte length, the 29-byte namespace and the packet. The rewritten segment has to
    // stay at 3002.
    packet.insert(trailer, QByteArray(3000 - 2 - 29 - packet.size(), ' '));
    const QByteArray input = JpegBuilder().addSegment(JpegApp1, JpegBuilder::xmpPayload(packet)).build();
    QByteArray output = apply(input, {{"Headline", "H"}});
    QByteArray segment = XmpSegmentOf(output);
    EXPECT_EQ(segment.size(), 3002);
    EXPECT_TRUE(segment.endsWith(" <?xpacket end='w'?>\n"));
    EXPECT_EQ(ReadBack(output).XmpHeadline, "H");

    // A packet marked read-only stays so.
    const QByteArray readOnly
        = JpegBuilder().addXmp(JpegBuilder::xmpPacket(Description(""), "<?xpacket end='r'?>")).build();
    output = apply(readOnly, {{"Headline", "H"}});
    EXPECT_TRUE(XmpSegmentOf(output).endsWith(" <?xpacket end='r'?>\n"));

    // A packet too large for its segment gets a larger one in the same place.
    const QByteArray small = JpegBuilder().addXmp(JpegBuilder::xmpPacket(Description(""))).build();
    const QString caption(6000, u'c');
    output = apply(small, {{"Caption", caption}});
    segment = XmpSegmentOf(output);
    EXPECT_GT(segment.size(), 6000);
    EXPECT_TRUE(segment.endsWith(" <?xpacket end='w'?>\n"));
    EXPECT_EQ(ReadBack(output).XmpCaption, caption);

    // No room in one segment for the whole: the larger value goes to the extension segments.
    output = apply(JpegBuilder().build(), {{"Caption", QString(40000, u'c')}, {"Headline", QString(30000, u'h')}});
    EXPECT_TRUE(result.written);
    segment = XmpSegmentOf(output);
    EXPECT_TRUE(segment.contains(QByteArray(30000, 'h')));
    EXPECT_FALSE(segment.contains(QByteArray(1000, 'c')));
    // Exactly one extension namespace occurrence means the 40000-byte caption fits in a single
    // extension segment.
    EXPECT_EQ(output.count(QByteArray("http://ns.adobe.com/xmp/extension/\0", 35)), 1);
    EXPECT_EQ(ReadBack(output).XmpCaption, QString(40000, u'c'));
    EXPECT_EQ(ReadBack(output).XmpHeadline, QString(30000, u'h'));
}

// Other resources of the APP13 block, here the one with ID 0x03ED, are kept byte for byte when the
// IIM resource is rewritten.
TEST_F(TemplateApply, otherPhotoshopResourcesAreKeptAndNoEmptyBlockIsWritten)
{
    const QByteArray resolution = JpegBuilder::imageResource(0x03ED, Hex("0048000000010001004800000001000100"));
    const QByteArray payload = JpegBuilder::photoshopPayload(
        resolution + JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{5, "old"}})));
    const QByteArray input = JpegBuilder().addSegment(JpegApp13, payload).build();
    QByteArray output = apply(input, {{"ObjectName", "new"}}, TemplateApplyMode::OverwriteAll);
    EXPECT_TRUE(output.contains(resolution));
    EXPECT_EQ(DatasetValues(output, 5), QList<QByteArray>{"new"});

    // Nothing to write as IIM: no APP13 at all, every other byte as it was.
    const QByteArray plain = JpegBuilder().build();
    // An empty row writes no IIM. Only the fresh 4129-byte XMP segment is inserted after the start
    // marker, and the rest of the file stays as it was.
    output = apply(plain, {});
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(output.contains(Hex("FFED")));
    const QByteArray xmp = XmpSegmentOf(output);
    EXPECT_EQ(xmp.size(), 4129);
    EXPECT_EQ(output, plain.left(2) + xmp + plain.mid(2));
}

// The IIM datasets are cut to their own limits, 5000 bytes for the caption in 2:120 and 512 for
// 2:121. The merged metadata and the XMP keep the whole 6000-character text.
TEST_F(TemplateApply, onlyTheDatasetsAreCut)
{
    const QString caption(6000, u'c');
    const QByteArray output = apply(JpegBuilder().build(), {{"Caption", caption}, {"LocalCaption", QString(600, u'l')}});
    EXPECT_EQ(DatasetValues(output, 120).value(0).size(), 5000);
    EXPECT_EQ(DatasetValues(output, 121).value(0).size(), 512);
    EXPECT_EQ(md.Caption, caption);
    EXPECT_EQ(ReadBack(output).XmpCaption, caption);
}

// When the file has a packet, the values present there win over IIM: the headline and the subject
// bag replace 2:105 and 2:25. A property the packet lacks, here the city, keeps its IIM value and
// is added to XMP.
TEST_F(TemplateApply, xmpValuesReplaceIimValuesOnlyWhenPresent)
{
    // The packet has no city: the IIM one stays, in IIM and in XMP.
    const QByteArray input = JpegBuilder()
                                 .addIim({{90, "Lyon"}, {105, "iim headline"}})
                                 .addXmp(JpegBuilder::xmpPacket(Description("<photoshop:Headline>xmp headline</photoshop:Headline>"
                                                                            + Bag("dc:subject", {"x1", "x2"}))))
                                 .build();
    const QByteArray output = apply(input, {{"City", ""}}, TemplateApplyMode::OverwriteNonEmpty);
    const ImageMetadata back = ReadBack(output);
    EXPECT_EQ(back.City, "Lyon");
    EXPECT_EQ(back.XmpCity, "Lyon");
    EXPECT_EQ(back.Headline, "xmp headline");
    EXPECT_EQ(DatasetValues(output, 25), (QList<QByteArray>{"x1", "x2"}));
}

TEST_F(TemplateApply, theTimeCreatedIsWrittenInTheFormOfEachSide)
{
    // Without a packet the IIM form is written back unchanged.
    QByteArray output = apply(JpegBuilder().addIim({{55, "20111224"}, {60, "143000+0100"}}).build(), {});
    // The combined XMP value joins 2:55 and 2:60 into a single timestamp, while md.CreatedTime
    // uses the colon form with the zone.
    EXPECT_EQ(DatasetValues(output, 60), QList<QByteArray>{"143000+0100"});
    EXPECT_TRUE(XmpSegmentOf(output).contains("2011-12-24T14:30:00+01:00"));
    EXPECT_EQ(md.CreatedTime, "14:30:00+01:00");

    // From the packet.
    const QByteArray withPacket = JpegBuilder()
                                      .addXmp(JpegBuilder::xmpPacket(Description(
                                          "<photoshop:DateCreated>2011-12-24T14:30:00+01:00</photoshop:DateCreated>")))
                                      .build();
    // Going the other way, the packet's timestamp is split into 2:55 and the compact 2:60 form.
    output = apply(withPacket, {});
    EXPECT_EQ(DatasetValues(output, 60), QList<QByteArray>{"143000+0100"});
    EXPECT_EQ(DatasetValues(output, 55), QList<QByteArray>{"20111224"});

    // From the template: a time without zone is local time, written with the offset then in
    // force on both sides, as the editor writes it; the image's own time keeps its form.
    PinnedClock paris(QTimeZone("Europe/Paris"));
    Clock::install(&paris);
    // Europe/Paris gives +0200 on the June date and +0100 on the December one, so each template
    // time gets the offset of its own date.
    output = apply(JpegBuilder().addIim({{35, "101500"}}).build(),
                   {{"CreatedDate", "20110624"}, {"CreatedTime", "140500"}, {"ReleaseDate", "20111224"},
                    {"ReleaseTime", "093000"}},
                   TemplateApplyMode::OverwriteNonEmpty);
    EXPECT_EQ(DatasetValues(output, 60), QList<QByteArray>{"140500+0200"});
    EXPECT_EQ(DatasetValues(output, 35), QList<QByteArray>{"093000+0100"});
    EXPECT_EQ(md.ReleaseTime, "093000+0100");
    // The packet names the same instant, zone included.
    EXPECT_TRUE(XmpSegmentOf(output).contains("<photoshop:DateCreated>2011-06-24T14:05:00+02:00<"));
    EXPECT_EQ(md.CreatedTime, "14:05:00+02:00");
    // A template without ReleaseTime leaves the image's 2:35 as it was, even without a zone.
    output = apply(JpegBuilder().addIim({{35, "101500"}}).build(), {{"ObjectName", "t"}});
    EXPECT_EQ(DatasetValues(output, 35), QList<QByteArray>{"101500"});
    // The clock is uninstalled so that later tests use the real one.
    Clock::install(nullptr);
}

// XMP times often come without a zone. Beside a 2:60 of the same clock time, such a time keeps
// the zone of 2:60; a time without a zone anywhere gets the local offset then in force, as the
// editor writes it. No batch writes a 2:60 shorter than its eleven characters.
TEST_F(TemplateApply, theTimeCreatedKeepsItsZoneAndIsNeverWrittenWithoutOne)
{
    PinnedClock paris(QTimeZone("Europe/Paris"));
    Clock::install(&paris);
    const struct {
        const char* name;
        QByteArray iim;
        QByteArray xmp;
        QByteArray expectedIim;
        QByteArray expectedXmp;
    } cases[] = {
        {"the zone in 2:60 only", "143000+0530", "2024-07-14T14:30:00", "143000+0530", "2024-07-14T14:30:00+05:30"},
        {"the XMP time in minutes", "143000+0530", "2024-07-14T14:30", "143000+0530", "2024-07-14T14:30:00+05:30"},
        {"another clock time in XMP", "143000+0530", "2024-07-14T15:00:00", "150000+0200", "2024-07-14T15:00:00+02:00"},
        {"a zone in XMP", "143000+0530", "2024-07-14T14:30:00-04:00", "143000-0400", "2024-07-14T14:30:00-04:00"},
        {"no zone anywhere", "143000", "2024-07-14T14:30:00", "143000+0200", "2024-07-14T14:30:00+02:00"},
        {"2:60 alone without a zone", "143000", "", "143000+0200", "2024-07-14T14:30:00+02:00"},
        {"XMP alone without a zone", "", "2024-07-14T14:30:00", "143000+0200", "2024-07-14T14:30:00+02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case carries the date in 2:55, so the time is always joined to 2024-07-14 and the
        // local offset used is the summer one.
        QList<IimDataset> datasets{{55, "20240714"}};
        if (!c.iim.isEmpty())
            datasets.append({60, c.iim});
        JpegBuilder input;
        input.addIim(datasets);
        if (!c.xmp.isEmpty())
            input.addXmp(JpegBuilder::xmpPacket(Description("<photoshop:DateCreated>" + c.xmp + "</photoshop:DateCreated>")));
        // The city is only there to make the apply write something; its check below shows that the
        // other IIM data survives the time rewrite.
        const QByteArray output = apply(input.build(), {{"City", "Lyon"}});
        EXPECT_EQ(DatasetValues(output, 60), QList<QByteArray>{c.expectedIim});
        EXPECT_TRUE(XmpSegmentOf(output).contains("<photoshop:DateCreated>" + c.expectedXmp + "<")) << XmpSegmentOf(output).constData();
        EXPECT_EQ(DatasetValues(output, 90), QList<QByteArray>{"Lyon"});
    }
    Clock::install(nullptr);
}

// A file that is refused keeps every byte, and the refusal always carries a reason. Only the three
// broken-extension cases give the extension message, which the equality check confirms in both
// directions.
TEST_F(TemplateApply, filesThatCannotBeProcessedStayByteForByte)
{
    const QByteArray jpeg = JpegBuilder().build();
    // The XML in this packet is left unclosed, so reading it fails.
    const QByteArray badPacket = JpegBuilder().addXmp("<?xpacket begin='' id=''?><x:xmpmeta><unclosed><?xpacket end='w'?>").build();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"text", QByteArray("\xFF\xFEthis is text", 14)},
        {"tiff", QByteArray("II*\0\x08\0\0\0", 8) + QByteArray(64, '\0')},
        {"empty", QByteArray()},
        {"bad packet", badPacket},
        {"cut marker", jpeg.left(5)},
        // The packet points to an extension that the file holds but that cannot be read.
        {"a chunk missing", WithExtension("a chunk missing").build()},
        {"a chunk that is not XML", WithExtension("a chunk that is not XML").build()},
        {"a chunk repeated with other bytes", WithExtension("a chunk repeated with other bytes").build()},
    };
    LanguageTexts::setText("Messages/UnreadableXmpExtension", "The extended XMP cannot be read.");
    for (const Case& c : cases) {
        const QByteArray output = apply(c.bytes, {{"ObjectName", "x"}});
        EXPECT_FALSE(result.written) << c.name;
        EXPECT_FALSE(result.reason.isEmpty()) << c.name;
        EXPECT_EQ(result.reason == "The extended XMP cannot be read.", QByteArray(c.name).startsWith("a chunk")) << c.name;
        EXPECT_EQ(output, c.bytes) << c.name;
    }
    LanguageTexts::clear();

    // A folder that cannot be written to.
    const QString path = folder.write("locked/x.jpg", jpeg);
    QFile::setPermissions(folder.file("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The block runs only when the permissions really deny writing, which is not so for a
    // privileged user who ignores them.
    if (!QFileInfo(folder.file("locked")).isWritable()) {
        result = ApplyTemplateToFile(path, TemplateRowOf({{"ObjectName", "x"}}), TemplateApplyMode::FillEmpty, {}, {},
                                     options, md);
        EXPECT_FALSE(result.written);
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_EQ(folder.read("locked/x.jpg"), jpeg);
    }
    // Write permission is given back so that the folder can be used and removed afterwards.
    QFile::setPermissions(folder.file("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A backup is asked for and its folder is missing.
    options.saveOriginalFile = true;
    // The folder "gone" is never created, so the backup cannot be written and the whole apply is
    // refused without touching the image.
    options.saveFolder = folder.file("gone/");
    const QByteArray output = apply(jpeg, {{"ObjectName", "x"}});
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(output, jpeg);
}

// Two images with the same name in different folders must get separate backups. With
// saveFirstVersion set, a later apply must not replace the backup that already exists.
TEST_F(TemplateApply, backupsKeepTheFolderOfEachImageAndTheFirstVersion)
{
    options.saveOriginalFile = true;
    options.saveFirstVersion = true;
    // The backup folder is created first, since a missing one makes the apply fail, as the
    // previous test shows.
    QDir().mkpath(folder.file("backups"));
    options.saveFolder = folder.file("backups/");
    const QByteArray a = JpegBuilder(8, 8).build();
    const QByteArray b = JpegBuilder(16, 8).build();
    apply(a, {{"ObjectName", "1"}}, TemplateApplyMode::OverwriteAll, {}, "a/x.jpg");
    apply(b, {{"ObjectName", "1"}}, TemplateApplyMode::OverwriteAll, {}, "b/x.jpg");
    ASSERT_TRUE(result.written);
    const QString backupA = BackupPathFor(options.saveFolder, folder.file("a/x.jpg"));
    const QString backupB = BackupPathFor(options.saveFolder, folder.file("b/x.jpg"));
    ASSERT_NE(backupA, backupB);
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read(backupA), a);
    EXPECT_EQ(read(backupB), b);
    // A second batch leaves the first copy.
    const QString path = folder.file("a/x.jpg");
    // The second apply writes "2" over a file that already has a backup; the backup has to stay
    // the original bytes a.
    ApplyTemplateToFile(path, TemplateRowOf({{"ObjectName", "2"}}), TemplateApplyMode::OverwriteAll, {}, {}, options, md);
    EXPECT_EQ(read(backupA), a);
}

TEST_F(TemplateApply, keepsFileTimesAndMakesThumbnails)
{
    options.keepCreationDate = true;
    options.createThumbnails = true;
    const QString path = folder.write("t.jpg", JpegBuilder(840, 600).build());
    // The times are 400 days in the past, with access 60 seconds after modification, so a run that
    // kept neither time, or swapped them, would fail the checks below.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-400);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(past.addSecs(60), QFileDevice::FileAccessTime);
        f.setFileTime(past, QFileDevice::FileModificationTime);
    }
    result = ApplyTemplateToFile(path, TemplateRowOf({{"ObjectName", "x"}}), TemplateApplyMode::FillEmpty, {}, {}, options, md);
    ASSERT_TRUE(result.written) << result.reason.toStdString();
    const QFileInfo info(path);
    EXPECT_EQ(info.lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    EXPECT_EQ(info.lastRead().toSecsSinceEpoch(), past.addSecs(60).toSecsSinceEpoch());
    // The stored thumbnail starts with the BMP signature. The 840 by 600 image gives a 420 by 300
    // thumbnail, half of each side.
    EXPECT_TRUE(ThumbStore::read(path).startsWith("BM"));
    const QImage thumb = ThumbStore::readImage(path);
    EXPECT_EQ(thumb.width(), 420);
    EXPECT_EQ(thumb.height(), 300);
}

// A power cut after a batch item must not bring the old file back: the folder is flushed once
// the new file stands under its name.
TEST_F(TemplateApply, eachFileFlushesItsFolderAfterTheRename)
{
    const QByteArray before = JpegBuilder().build();
    const QString path = folder.write("batch/t.jpg", before);
    QStringList synced;
    QList<QByteArray> contents;
    // The hook records the folder and reads the file at the moment of the flush, so the file
    // contents show whether the rename had already happened.
    WriteHooks().folderSynced = [&](const QString& folderSynced) {
        synced << folderSynced;
        contents << folder.read("batch/t.jpg");
    };
    result = ApplyTemplateToFile(path, TemplateRowOf({{"ObjectName", "x"}}), TemplateApplyMode::FillEmpty, {}, {}, options, md);
    // The hook is cleared before any assertion can leave the test, so later tests run without it.
    WriteHooks().folderSynced = nullptr;
    ASSERT_TRUE(result.written) << result.reason.toStdString();
    EXPECT_EQ(synced, QStringList{folder.file("batch")});
    ASSERT_EQ(contents.size(), 1);
    EXPECT_NE(contents[0], before);
    EXPECT_EQ(contents[0], folder.read("batch/t.jpg"));
}

// A batch reads every file into the same buffer: a file after a larger one, or after one that was
// refused, is written as it would be alone, with none of the bytes of the file before it.
TEST_F(TemplateApply, eachFileOfABatchIsWrittenAsItWouldBeAlone)
{
    // Each picture has an extra segment filled with filler bytes, so files of very different sizes
    // pass through the shared buffer.
    auto picture = [](int width, int height, const QByteArray& city, qsizetype filler) {
        return JpegBuilder(width, height)
            .addSegment(0xEA, QByteArray(filler, city.at(0)))
            .addIim({{90, city}})
            .addXmp(JpegBuilder::xmpPacket(Description("<photoshop:City>" + city + "</photoshop:City>")))
            .build();
    };
    const QByteArray notJpeg("not a picture at all");
    // A large file is followed by a small one, and a refused file sits between pictures, so any
    // bytes left in the buffer by an earlier file would show in the next one.
    const QList<QByteArray> files{picture(640, 480, "Lyon", 60000), picture(8, 8, "Nice", 10), notJpeg,
                                  picture(64, 48, "Metz", 3000),    picture(320, 200, "Pau", 30000), picture(8, 8, "Caen", 0)};
    const QStringList row = TemplateRowOf({{"ObjectName", "Match report"}, {"Credit", "Agency"}});
    QByteArray batchBuffer;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = QString::number(i) + ".jpg";
        const QString alone = folder.write("alone/" + name, files[i]);
        const QString inBatch = folder.write("batch/" + name, files[i]);
        // The same file is applied alone, without a buffer, to give the expected result for the
        // batch run.
        const bool writtenAlone =
            ApplyTemplateToFile(alone, row, TemplateApplyMode::FillEmpty, {}, {}, options, md).written;
        result = ApplyTemplateToFile(inBatch, row, TemplateApplyMode::FillEmpty, {}, {}, options, md, &batchBuffer);
        EXPECT_EQ(writtenAlone, files[i] != notJpeg) << i;
        EXPECT_EQ(result.written, writtenAlone) << i;
        EXPECT_EQ(folder.read("batch/" + name), folder.read("alone/" + name)) << i;
    }
}

// Codes map to the names of their topics, sorted by the order of the topic list, not the order of
// the input. Unknown codes and empty items are dropped, while a repeated code gives its name
// twice.
TEST(TemplateLists, subjectTermsFollowTheVocabularyOrder)
{
    const QList<SubjectTopic> topics{{"01000000", "arts"}, {"02000000", "crime"}, {"03000000", "disaster"}};
    EXPECT_EQ(SubjectTermsForCodes("03000000; 01000000;;09999999; 03000000", topics),
              (QStringList{"arts", "disaster", "disaster"}));
    EXPECT_TRUE(SubjectTermsForCodes("", topics).isEmpty());
}

} // namespace

// The IIM record keeps the character set it already has when the new text fits in it. When the
// text does not fit, it switches to UTF-8, adds the 1:90 envelope dataset and re-encodes the
// existing text, including custom datasets past the sixteen slots.
TEST_F(TemplateApply, iimStaysInTheScriptsItHoldsAndTurnsToUtf8OnlyWhenNeeded)
{
    const QByteArray greek = QString::fromUtf8("Ελλάδα").toUtf8(), japan = QString::fromUtf8("日本").toUtf8();
    // Custom datasets beyond the sixteen slots go back as bytes: in the old charset, or in UTF-8
    // when the record changes to it.
    QList<IimDataset> many;
    // Seventeen custom datasets, 2:200 to 2:216, hold bytes in the record's single-byte charset,
    // one more than the sixteen slots.
    for (int i = 0; i < 17; ++i)
        many << IimDataset{200 + i, "caf\xE9"};
    const struct {
        const char* name;
        QList<IimDataset> iim;
        const char* headline;
        bool utf8;
        QList<QByteArray> keywords;
        QByteArray caption;
        QByteArray lastCustom; // 2:216, the seventeenth
    } cases[] = {
        {"UTF-8 block, ASCII headline", {{90, "\x1B%G", 1}, {25, greek}, {25, japan}, {120, "Caf\xC3\xA9"}}, "Flood",
         true, {greek, japan}, "Caf\xC3\xA9", {}},
        {"Windows-1252 block, Windows-1252 headline", many + QList<IimDataset>{{120, "Caf\xE9"}}, "Cr\xC3\xA8me", false,
         {}, "Caf\xE9", "caf\xE9"},
        {"Windows-1252 block, Polish headline", many + QList<IimDataset>{{120, "Caf\xE9"}}, "\xC5\x81\xC3\xB3\x64\xC5\xBA", true,
         {}, "Caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const QByteArray output = apply(JpegBuilder().addIim(c.iim).build(), {{"Headline", QString::fromUtf8(c.headline)}},
                                        TemplateApplyMode::OverwriteNonEmpty);
        ASSERT_TRUE(result.written) << c.name;
        const QList<Dataset> envelope = IimRecord(output, 1);
        // The envelope dataset appears only when the output record is UTF-8. A record that keeps
        // its single-byte charset gets none.
        EXPECT_EQ(envelope.size(), c.utf8 ? 1 : 0) << c.name;
        if (c.utf8) {
            EXPECT_EQ(envelope.value(0).number, 90);
            EXPECT_EQ(envelope.value(0).value, "\x1B%G");
        }
        EXPECT_EQ(DatasetValues(output, 25), c.keywords) << c.name;
        EXPECT_EQ(DatasetValues(output, 120), QList<QByteArray>{c.caption}) << c.name;
        EXPECT_EQ(DatasetValues(output, 216), c.lastCustom.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{c.lastCustom})
            << c.name;
        const ImageMetadata read = ReadBack(output);
        EXPECT_EQ(read.Headline, QString::fromUtf8(c.headline)) << c.name;
        EXPECT_EQ(read.XmpHeadline, QString::fromUtf8(c.headline)) << c.name;
    }
}

// A date given without a time is written as 2:55 alone and as a date-only XMP value. Midnight is
// not invented, and an existing midnight timestamp is cut back to the date.
TEST_F(TemplateApply, aDateWithoutTimeStaysWithoutOne)
{
    // What earlier versions wrote: 2:55 alone and midnight in the packet.
    const QByteArray legacy = JpegBuilder()
                                  .addIim({{55, "20110305"}})
                                  .addXmp(JpegBuilder::xmpPacket(Description(
                                      "<photoshop:DateCreated>2011-03-05T00:00:00+01:00</photoshop:DateCreated>")))
                                  .build();
    // The legacy file and a plain one have to give the same date-only output.
    for (const QByteArray& input : {legacy, JpegBuilder().build()}) {
        const QByteArray output = apply(input, {{"CreatedDate", "20110305"}, {"ObjectName", "t"}});
        EXPECT_EQ(DatasetValues(output, 55), QList<QByteArray>{"20110305"});
        EXPECT_TRUE(DatasetValues(output, 60).isEmpty());
        EXPECT_TRUE(XmpSegmentOf(output).contains("<photoshop:DateCreated>2011-03-05</photoshop:DateCreated>"));
        EXPECT_TRUE(md.CreatedTime.isEmpty());
    }
}

// The owner, group and mode of the file have to be the same after the rewrite. Only root can give
// the file the owner 1234 and group 4321, so other users skip the test.
TEST_F(TemplateApply, theBatchKeepsTheOwnerAndGroupOfTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner";
    const QString path = folder.write("x.jpg", JpegBuilder().build());
    const Owner owner{1234, 4321, 0640};
    GiveTo(path, owner);
    result = ApplyTemplateToFile(path, TemplateRowOf({{"ObjectName", "x"}}), TemplateApplyMode::OverwriteAll, {}, {},
                                 options, md);
    EXPECT_TRUE(result.written) << result.reason.toStdString();
    EXPECT_EQ(OwnerOf(path), owner);
}

TEST_F(TemplateApply, theBatchKeepsTheFileModeBitsExactly)
{
    const QString path = folder.write("x.jpg", JpegBuilder().build());
    const QByteArray name = QFile::encodeName(path);
    // The modes include a read-only one and one with the setgid bit. The mask 07777 keeps the
    // special bits, so the check fails if the setgid bit is lost.
    for (const mode_t mode : {0444, 0600, 0640, 02644}) {
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        // Writability is checked rather than assumed, because for root even a 0444 file is
        // writable, and the apply has to succeed exactly when the file may be written.
        const bool mayWrite = QFileInfo(path).isWritable();
        result = ApplyTemplateToFile(path, TemplateRowOf({{"ObjectName", "x"}}), TemplateApplyMode::OverwriteAll, {}, {},
                                     options, md);
        EXPECT_EQ(result.written, mayWrite) << std::oct << mode;
        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
    }
}
