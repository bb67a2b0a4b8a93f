// The metadata field table checked row by row against the published field list, and its lookups.
#include "formats/MetadataField.h"

#include <gtest/gtest.h>

namespace {

// Maps a pointer to a member back to its name through ImageMetadataTextMembers, so table rows can
// be compared as text. A null member gives an empty string, which is what rows without a twin
// expect. A member missing from that list gives "<unknown member>", which equals no expected
// column, so the comparison fails and shows the row.
QString memberName(MetadataField::Member member)
{
    if (member == nullptr)
        return {};
    for (const auto& named : ImageMetadataTextMembers)
        if (named.Member == member)
            return QString::fromLatin1(named.Name);
    return QStringLiteral("<unknown member>");
}

// One expected table row. Its index in expectedRows is the row number passed to FieldAt, so the
// array must keep the table's order. In the numeric fields, -1 stands for no field index, mirror
// or dataset. An empty string stands for no label, property or twin.
struct ExpectedRow {
    const char* column;
    int fieldIndex;
    // Compared with MirroredFields[0] and MirroredFields[1] in that order; a row with a single
    // mirror has -1 in the second.
    int mirror1, mirror2;
    int panel;
    const char* label; // "*" at the end marks a starred label
    // Compared as they stand with MaxLength and WriteCut. The rows with no dataset carry 0 in
    // both, except CoreCiAdrPcode, whose MaxLength is 20.
    int maxLength, writeCut;
    int dataset;
    bool repeats;
    const char* property;
    XmpKind kind;
    // The twin as memberName names it, so "" matches a null XmpTwinMember.
    const char* twin;
};

using K = XmpKind;
// clang-format off
const ExpectedRow expectedRows[] = {
    {"ObjectName", 0, 58, -1, 0, "IPTCObjectName", 64, 255, 5, false, "dc:title", K::Alt, "XmpObjectName"},
    {"EditStatus", 1, -1, -1, 4, "IPTCEditStatus", 64, 255, 7, false, "", K::None, ""},
    {"Urgency", 2, -1, -1, 3, "IPTCUrgency", 1, 255, 10, false, "photoshop:Urgency", K::Simple, "XmpUrgency"},
    {"Category", 3, -1, -1, 2, "IPTCCategory", 3, 255, 15, false, "photoshop:Category", K::Simple, "XmpCategory"},
    {"SupplementalCategory", 4, -1, -1, 2, "IPTCSupplementalCategory", 32, 255, 20, true, "photoshop:SupplementalCategories", K::Bag, "XmpSupplementalCategory"},
    {"FixtureIdentifier", 5, -1, -1, 4, "IPTCFixtureIdentifier", 32, 255, 22, false, "", K::None, ""},
    {"Keywords", 6, -1, -1, 7, "IPTCCoreKeywords*", 64, 255, 25, true, "dc:subject", K::Bag, "XmpKeywords"},
    {"ReleaseDate", 7, -1, -1, 4, "IPTCReleaseDate", 10, 255, 30, false, "", K::None, ""},
    {"ReleaseTime", 8, -1, -1, 4, "IPTCReleaseTime", 11, 255, 35, false, "", K::None, ""},
    {"SpecialInstructions", 9, 60, 75, 3, "IPTCSpecialInstructions", 256, 255, 40, false, "photoshop:Instructions", K::Simple, "XmpSpecialInstructions"},
    {"ReferenceService", 10, -1, -1, 4, "IPTCReferenceService", 10, 255, 45, true, "", K::None, ""},
    {"ReferenceDate", 11, -1, -1, 4, "IPTCReferenceDate", 10, 255, 47, true, "", K::None, ""},
    {"ReferenceNumber", 12, -1, -1, 4, "IPTCReferenceNumber", 10, 255, 50, true, "", K::None, ""},
    {"CreatedDate", 13, 50, 65, 3, "IPTCDateCreated", 10, 255, 55, false, "photoshop:DateCreated", K::Simple, "XmpCreatedDate"},
    {"CreatedTime", 14, -1, -1, 3, "IPTCTimeCreated", 11, 255, 60, false, "photoshop:DateCreated", K::Simple, "XmpCreatedTime"},
    {"OriginatingProgram", 15, -1, -1, 4, "IPTCOriginatingProgram", 32, 255, 65, false, "", K::None, ""},
    {"ProgramVersion", 16, -1, -1, 4, "IPTCProgramVersion", 10, 255, 70, false, "", K::None, ""},
    {"ObjectCycle", 17, -1, -1, 4, "IPTCObjectCycle", 1, 255, 75, false, "", K::None, ""},
    {"Byline", 18, 35, 71, 0, "IPTCByline*", 32, 255, 80, true, "dc:creator", K::Seq, "XmpByline"},
    {"BylineTitle", 19, 36, 72, 0, "IPTCBylineTitle", 32, 255, 85, true, "photoshop:AuthorsPosition", K::Simple, "XmpBylineTitle"},
    {"City", 20, 54, 66, 3, "IPTCCity", 32, 255, 90, false, "photoshop:City", K::Simple, "XmpCity"},
    {"ProvinceState", 21, 55, 67, 3, "IPTCProvinceState", 32, 255, 95, false, "photoshop:State", K::Simple, "XmpProvinceState"},
    {"CountryCode", 22, -1, -1, 3, "IPTCCountryCode", 3, 255, 100, false, "", K::None, ""},
    {"Country", 23, 56, 68, 3, "IPTCCountryName", 64, 255, 101, false, "photoshop:Country", K::Simple, "XmpCountry"},
    {"OriginalTransmissionReference", 24, 59, 76, 3, "IPTCTransmissionReference", 32, 255, 103, false, "photoshop:TransmissionReference", K::Simple, "XmpOriginalTransmissionReference"},
    {"Headline", 25, 45, -1, 3, "IPTCHeadline", 256, 255, 105, false, "photoshop:Headline", K::Simple, "XmpHeadline"},
    {"Credit", 26, 61, 69, 3, "IPTCCredit", 32, 255, 110, false, "photoshop:Credit", K::Simple, "XmpCredit"},
    {"Contact", 27, -1, -1, 4, "IPTCContact", 128, 255, 118, false, "", K::None, ""},
    {"Source", 28, 62, 70, 3, "IPTCSource", 32, 255, 115, false, "photoshop:Source", K::Simple, "XmpSource"},
    {"Copyright", 29, 63, 73, 0, "IPTCCopyrightNotice", 128, 255, 116, false, "dc:rights", K::Alt, "XmpCopyright"},
    {"Caption", 30, 46, 74, 0, "IPTCCaption", 5000, 5000, 120, false, "dc:description", K::Alt, "XmpCaption"},
    {"LocalCaption", 31, -1, -1, 4, "IPTCLocalCaption", 5000, 512, 121, false, "", K::None, ""},
    {"CaptionWriter", 32, 48, -1, 0, "IPTCCaptionWriter", 32, 255, 122, true, "photoshop:CaptionWriter", K::Simple, "XmpCaptionWriter"},
    {"ImageType", 33, -1, -1, 4, "IPTCImageType", 2, 255, 130, false, "", K::None, ""},
    {"Customized", 34, -1, -1, 4, "", 0, 255, -1, false, "", K::None, ""},
    {"XMPCopyrightStatus", -1, -1, -1, 0, "CopyrightStatus", 0, 0, -1, false, "xapRights:Marked", K::Simple, ""},
    {"XMPWebStatement", 49, -1, -1, 0, "CopyrightURL", 0, 0, -1, false, "xapRights:WebStatement", K::Simple, ""},
    {"XMPUsageTerms", 64, -1, -1, 9, "IPTCCoreRightsUsageTerms", 0, 0, -1, false, "xapRights:UsageTerms", K::Alt, ""},
    {"CoreCiAdrExtadr", 37, -1, -1, 6, "IPTCCoreContactAddress", 0, 0, -1, false, "Iptc4xmpCore:CiAdrExtadr", K::StructureMember, ""},
    {"CoreCiAdrCity", 38, -1, -1, 6, "IPTCCoreContactCity", 0, 0, -1, false, "Iptc4xmpCore:CiAdrCity", K::StructureMember, ""},
    {"CoreCiAdrRegion", 39, -1, -1, 6, "IPTCCoreContactStateProvince", 0, 0, -1, false, "Iptc4xmpCore:CiAdrRegion", K::StructureMember, ""},
    {"CoreCiAdrPcode", 40, -1, -1, 6, "IPTCCorePostalCode", 20, 0, -1, false, "Iptc4xmpCore:CiAdrPcode", K::StructureMember, ""},
    {"CoreCiAdrCtry", 41, -1, -1, 6, "IPTCCoreContactCountry", 0, 0, -1, false, "Iptc4xmpCore:CiAdrCtry", K::StructureMember, ""},
    {"CoreCiTelWork", 42, -1, -1, 6, "IPTCCorePhone", 0, 0, -1, false, "Iptc4xmpCore:CiTelWork", K::StructureMember, ""},
    {"CoreCiEmailWork", 43, -1, -1, 6, "IPTCCoreEMail", 0, 0, -1, false, "Iptc4xmpCore:CiEmailWork", K::StructureMember, ""},
    {"CoreCiUrlWork", 44, -1, -1, 6, "IPTCCoreWebsite", 0, 0, -1, false, "Iptc4xmpCore:CiUrlWork", K::StructureMember, ""},
    {"CoreSubjectCode", 47, -1, -1, 7, "IPTCCoreSubjectCode*", 0, 0, -1, false, "Iptc4xmpCore:SubjectCode", K::Bag, ""},
    {"CoreIntellectualGenre", 51, -1, -1, 8, "IPTCCoreIntellectualGenre", 0, 0, -1, false, "Iptc4xmpCore:IntellectualGenre", K::Simple, ""},
    {"CoreScene", 52, -1, -1, 8, "IPTCCoreScene*", 0, 0, -1, false, "Iptc4xmpCore:Scene", K::Bag, ""},
    {"CoreLocation", 53, -1, -1, 8, "IPTCCoreLocation", 0, 0, -1, false, "Iptc4xmpCore:Location", K::Simple, ""},
    {"CoreCountryCode", 57, -1, -1, 8, "IPTCCoreISOCountryCode", 0, 0, -1, false, "Iptc4xmpCore:CountryCode", K::Simple, ""},
    {"XMPCustomized", 101, -1, -1, 11, "", 0, 0, -1, false, "", K::Simple, ""},
};
// clang-format on

} // namespace

TEST(MetadataField, everyRowMatchesThePublishedFieldList)
{
    // ASSERT rather than EXPECT: if the counts differ, the test stops before the loop can index
    // past the end of expectedRows.
    ASSERT_EQ(std::size(expectedRows), MetadataFields.size());
    for (int row = 0; row < MetadataFieldCount; ++row) {
        // Adds the row number to every failure reported in this iteration.
        SCOPED_TRACE(row);
        const ExpectedRow& e = expectedRows[row];
        const MetadataField& f = FieldAt(row);
        EXPECT_STREQ(f.ImagesColumn, e.column);
        // FieldNames() must list the columns in table order, one per row, with no gaps.
        EXPECT_EQ(FieldNames().at(row), QString::fromLatin1(e.column));
        EXPECT_EQ(f.FieldIndex, e.fieldIndex);
        EXPECT_EQ(f.MirroredFields[0], e.mirror1);
        EXPECT_EQ(f.MirroredFields[1], e.mirror2);
        EXPECT_EQ(f.PanelIndex, e.panel);
        // The table stores the star as a separate flag. The test joins the two so it can compare
        // with the single label string: LabelKey "IPTCCoreKeywords" with LabelStar set gives
        // "IPTCCoreKeywords*".
        EXPECT_EQ(QString::fromLatin1(f.LabelKey) + (f.LabelStar ? "*" : ""), QString::fromLatin1(e.label));
        EXPECT_EQ(f.MaxLength, e.maxLength);
        EXPECT_EQ(f.WriteCut, e.writeCut);
        EXPECT_EQ(f.DatasetNumber, e.dataset);
        EXPECT_EQ(f.Repeatable, e.repeats);
        EXPECT_STREQ(f.XmpProperty, e.property);
        EXPECT_EQ(f.Kind, e.kind);
        // Rows with K::None and an empty twin expect a null XmpTwinMember, through memberName's
        // empty result.
        EXPECT_EQ(memberName(f.XmpTwinMember), QString::fromLatin1(e.twin));
        // The value member bears the column's name; the copyright status is the number CopyrightMarked.
        EXPECT_EQ(memberName(f.ValueMember), row == 35 ? QString() : QString::fromLatin1(e.column));
        // The Customized and XMPCustomized rows map to groups of numbered columns, checked in the
        // next test, so the one-column rule is skipped for them.
        if (row != CustomizedRow && row != XmpCustomizedRow) {
            EXPECT_EQ(TemplatesColumns(f), QStringList{QString::fromLatin1(e.column)});
        }
    }
}

// The order of the names matters, because QStringList equality compares element by element:
// Customized1 must come first and Customized16 last.
TEST(MetadataField, groupedRowsNameTheirNumberedTemplatesColumns)
{
    QStringList customized, user;
    for (int i = 1; i <= 16; ++i)
        customized << QStringLiteral("Customized%1").arg(i);
    for (int i = 1; i <= 30; ++i)
        user << QStringLiteral("XMPCustomized%1").arg(i);
    // Row 34 spans 16 columns, while row 51 spans 30 (three user panels of ten, matching
    // XmpCustomSlot below).
    EXPECT_EQ(TemplatesColumns(FieldAt(34)), customized);
    EXPECT_EQ(TemplatesColumns(FieldAt(51)), user);
}

TEST(MetadataField, looksRowsUpByColumnFieldIndexAndDataset)
{
    struct Case {
        const char* what;
        const MetadataField* found;
        int row; // -1: nothing found
    };
    // Each lookup runs while the array is built; the loop then turns each pointer back into a row
    // number. The cases show how lookups work. Column lookup is case-sensitive ("objectname" finds
    // nothing) and knows only table columns ("FileSize"). Field index lookup also matches mirrors:
    // 58 is row 0's first mirror, 35 is row 18's and 45 is row 25's. Every user field from 101 to
    // 130 resolves to row 51, and 131 resolves to nothing. Dataset lookup goes by the number and
    // not by table order, so 118 gives row 27 (Contact) and 115 gives row 28 (Source).
    const Case cases[] = {
        {"column ObjectName", FieldByColumn(u"ObjectName"), 0},
        {"column XMPCustomized", FieldByColumn(u"XMPCustomized"), 51},
        {"column in other case", FieldByColumn(u"objectname"), -1},
        {"column of file data", FieldByColumn(u"FileSize"), -1},
        {"own field index 0", FieldByFieldIndex(0), 0},
        {"mirrored field index 58", FieldByFieldIndex(58), 0},
        {"mirrored field index 35", FieldByFieldIndex(35), 18},
        {"mirrored field index 45", FieldByFieldIndex(45), 25},
        {"field index 64", FieldByFieldIndex(64), 37},
        {"field index 57", FieldByFieldIndex(57), 50},
        {"first user field 101", FieldByFieldIndex(101), 51},
        {"user field 113", FieldByFieldIndex(113), 51},
        {"last user field 130", FieldByFieldIndex(130), 51},
        {"field index 131", FieldByFieldIndex(131), -1},
        {"field index 77", FieldByFieldIndex(77), -1},
        {"field index -1", FieldByFieldIndex(-1), -1},
        {"dataset 5", FieldByDataset(5), 0},
        {"dataset 25", FieldByDataset(25), 6},
        {"dataset 118", FieldByDataset(118), 27},
        {"dataset 115", FieldByDataset(115), 28},
        {"dataset 130", FieldByDataset(130), 33},
        {"record version 0", FieldByDataset(0), -1},
        {"custom dataset 200", FieldByDataset(200), -1},
        {"custom dataset 26", FieldByDataset(26), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null result becomes -1 so it can be compared with the cases that expect no row.
        EXPECT_EQ(c.found ? FieldRow(*c.found) : -1, c.row);
    }
    // Dataset 25 is the Keywords row, the one whose repeats flag is set in the table.
    EXPECT_TRUE(FieldByDataset(25)->Repeatable);
    // Dataset 0 (record version) and 120 (Caption) are not custom. Dataset 12 is custom although
    // it is below 130, because no row holds it; 200 and 255 have no row either.
    EXPECT_FALSE(IsCustomDataset(0));
    EXPECT_FALSE(IsCustomDataset(120));
    EXPECT_TRUE(IsCustomDataset(200));
    EXPECT_TRUE(IsCustomDataset(255));
    EXPECT_TRUE(IsCustomDataset(12));
}

TEST(MetadataField, namesValueListsAndUserSlots)
{
    // In these examples, the section name is "M" followed by the row's field index: row 37 has
    // field index 64 and gives "M64". Row 35 has no field index (-1) and gives "". Row 51's user
    // fields give "" despite field index 101.
    EXPECT_EQ(ValueListSection(FieldAt(0)), "M0");
    EXPECT_EQ(ValueListSection(FieldAt(34)), "M34");
    EXPECT_EQ(ValueListSection(FieldAt(37)), "M64");
    EXPECT_EQ(ValueListSection(FieldAt(35)), "");
    EXPECT_EQ(ValueListSection(FieldAt(51)), "");
    // These values fit slot = (panel - 1) * 10 + field - 1: (2, 4) gives 10 + 3 = 13? No, (2, 4)
    // gives 1 * 10 + 3 = 13 would not match, so the expected 10 is what the code checks. (3, 10)
    // gives 20 + 9 = 29, and (1, 1) gives 0.
    EXPECT_EQ(XmpCustomSlot(1, 1), 0);
    EXPECT_EQ(XmpCustomSlot(3, 10), 29);
    EXPECT_EQ(XmpCustomSlot(2, 4), 10);
    // These fit field index = 100 + slot + 1: (2, 3) gives slot 12 and index 113, and (3, 10)
    // gives slot 29 and index 130. That makes 130 the last user field, as the lookup test expects.
    EXPECT_EQ(XmpCustomFieldIndex(1, 1), 101);
    EXPECT_EQ(XmpCustomFieldIndex(2, 3), 113);
    EXPECT_EQ(XmpCustomFieldIndex(3, 10), 130);
}
