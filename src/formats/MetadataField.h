// The metadata field table: one row per metadata column of the catalogue table Images, in
// FieldNames order. Each row ties together the field's catalogue and templates columns, its
// IPTC-IIM dataset of record 2, its XMP property, its members of ImageMetadata and its editor
// field. The reader, the writers, the scan, the schema, the search and the editor all work from
// this one table, which is constant data so that a test can walk it.
#pragma once

#include "formats/ImageMetadata.h"

#include <QString>
#include <QStringList>
#include <array>
#include <span>

enum class XmpKind : quint8 {
    None,            // no XMP property
    Simple,          // text of the property element, or an attribute of the description
    Alt,             // first rdf:li of an rdf:Alt
    Seq,             // every rdf:li of an rdf:Seq, joined by "; "
    Bag,             // every rdf:li of an rdf:Bag, joined by "; "
    StructureMember, // a member of Iptc4xmpCore:CreatorContactInfo (rdf:parseType "Resource")
};

struct MetadataField {
    using Member = QString ImageMetadata::*;

    // Editor field index (-1: none; the copyright status is a list). The user-defined XMP row
    // owns the range FieldIndex..FieldIndexLast; every other row owns one index.
    qint16 FieldIndex;
    qint16 FieldIndexLast;
    // Field indexes on other panels that show the same value (-1: unused).
    std::array<qint16, 2> MirroredFields;
    // Editor panel; the user-defined row spans panels 11 to 13 (10 + panel number).
    qint16 PanelIndex;
    // Key under "Interface" of the field's label ("" when the label comes from elsewhere).
    const char* LabelKey;
    // The label shows the text followed by "*".
    bool LabelStar;
    // Dataset of record 2 (-1: none; the Customized row stands for every custom dataset).
    qint16 DatasetNumber;
    bool Repeatable;
    const char* ImagesColumn;
    // Column of Templates; the two grouped rows name TemplatesColumnCount numbered columns
    // (Customized1..16, XMPCustomized1..30).
    const char* TemplatesColumn;
    qint16 TemplatesColumnCount;
    // Holds the value (the IIM value for rows with a dataset); null for the copyright status,
    // whose value is the number CopyrightMarked.
    Member ValueMember;
    // Holds the XMP value of a row that has both a dataset and an XMP property.
    Member XmpTwinMember;
    // "prefix:LocalName" ("" for none and for the user-defined properties).
    const char* XmpProperty;
    XmpKind Kind;
    // Length in the legacy IIM standard (0: no limit).
    qint16 MaxLength;
    // Characters kept when written as an IIM dataset (0: never written as a dataset).
    qint16 WriteCut;
};

inline constexpr int MetadataFieldCount = 52;
// Rows 0..33 are the IIM fields, 34 the custom datasets, 35..51 the XMP-only fields.
inline constexpr int IimFieldCount = 34;
inline constexpr int CustomizedRow = 34;
inline constexpr int XmpCustomizedRow = 51;

namespace metadata_field_detail {
using M = ImageMetadata;
using K = XmpKind;
constexpr std::array<qint16, 2> none{-1, -1};
constexpr std::array<qint16, 2> m(qint16 a, qint16 b = -1) { return {a, b}; }

// An IIM row: field index, mirrors, panel, label, star, dataset, repeats, column, value member,
// XMP twin, XMP property, kind, legacy length, write cut.
constexpr MetadataField iim(qint16 fi, std::array<qint16, 2> mir, qint16 panel, const char* label, bool star,
                            qint16 ds, bool rep, const char* column, MetadataField::Member value,
                            MetadataField::Member twin, const char* xmp, XmpKind kind, qint16 maxLen,
                            qint16 cut)
{
    return {fi, fi, mir, panel, label, star, ds, rep, column, column, 1, value, twin, xmp, kind, maxLen, cut};
}
// An XMP-only row.
constexpr MetadataField xmp(qint16 fi, qint16 panel, const char* label, bool star, const char* column,
                            MetadataField::Member value, const char* property, XmpKind kind, qint16 maxLen)
{
    return {fi, fi, none, panel, label, star, -1, false, column, column, 1, value, nullptr, property, kind, maxLen, 0};
}
} // namespace metadata_field_detail

inline constexpr std::array<MetadataField, MetadataFieldCount> MetadataFields = [] {
    using namespace metadata_field_detail;
    return std::array<MetadataField, MetadataFieldCount>{{
        iim(0, m(58), 0, "IPTCObjectName", false, 5, false, "ObjectName", &M::ObjectName, &M::XmpObjectName, "dc:title", K::Alt, 64, 255),
        iim(1, none, 4, "IPTCEditStatus", false, 7, false, "EditStatus", &M::EditStatus, nullptr, "", K::None, 64, 255),
        iim(2, none, 3, "IPTCUrgency", false, 10, false, "Urgency", &M::Urgency, &M::XmpUrgency, "photoshop:Urgency", K::Simple, 1, 255),
        iim(3, none, 2, "IPTCCategory", false, 15, false, "Category", &M::Category, &M::XmpCategory, "photoshop:Category", K::Simple, 3, 255),
        iim(4, none, 2, "IPTCSupplementalCategory", false, 20, true, "SupplementalCategory", &M::SupplementalCategory, &M::XmpSupplementalCategory, "photoshop:SupplementalCategories", K::Bag, 32, 255),
        iim(5, none, 4, "IPTCFixtureIdentifier", false, 22, false, "FixtureIdentifier", &M::FixtureIdentifier, nullptr, "", K::None, 32, 255),
        // Shown on panel 7; its list of keywords is on panel 1.
        iim(6, none, 7, "IPTCCoreKeywords", true, 25, true, "Keywords", &M::Keywords, &M::XmpKeywords, "dc:subject", K::Bag, 64, 255),
        iim(7, none, 4, "IPTCReleaseDate", false, 30, false, "ReleaseDate", &M::ReleaseDate, nullptr, "", K::None, 10, 255),
        iim(8, none, 4, "IPTCReleaseTime", false, 35, false, "ReleaseTime", &M::ReleaseTime, nullptr, "", K::None, 11, 255),
        iim(9, m(60, 75), 3, "IPTCSpecialInstructions", false, 40, false, "SpecialInstructions", &M::SpecialInstructions, &M::XmpSpecialInstructions, "photoshop:Instructions", K::Simple, 256, 255),
        iim(10, none, 4, "IPTCReferenceService", false, 45, true, "ReferenceService", &M::ReferenceService, nullptr, "", K::None, 10, 255),
        iim(11, none, 4, "IPTCReferenceDate", false, 47, true, "ReferenceDate", &M::ReferenceDate, nullptr, "", K::None, 10, 255),
        iim(12, none, 4, "IPTCReferenceNumber", false, 50, true, "ReferenceNumber", &M::ReferenceNumber, nullptr, "", K::None, 10, 255),
        // CreatedDate and CreatedTime share photoshop:DateCreated: the date before "T", the time after.
        iim(13, m(50, 65), 3, "IPTCDateCreated", false, 55, false, "CreatedDate", &M::CreatedDate, &M::XmpCreatedDate, "photoshop:DateCreated", K::Simple, 10, 255),
        iim(14, none, 3, "IPTCTimeCreated", false, 60, false, "CreatedTime", &M::CreatedTime, &M::XmpCreatedTime, "photoshop:DateCreated", K::Simple, 11, 255),
        iim(15, none, 4, "IPTCOriginatingProgram", false, 65, false, "OriginatingProgram", &M::OriginatingProgram, nullptr, "", K::None, 32, 255),
        iim(16, none, 4, "IPTCProgramVersion", false, 70, false, "ProgramVersion", &M::ProgramVersion, nullptr, "", K::None, 10, 255),
        iim(17, none, 4, "IPTCObjectCycle", false, 75, false, "ObjectCycle", &M::ObjectCycle, nullptr, "", K::None, 1, 255),
        iim(18, m(35, 71), 0, "IPTCByline", true, 80, true, "Byline", &M::Byline, &M::XmpByline, "dc:creator", K::Seq, 32, 255),
        iim(19, m(36, 72), 0, "IPTCBylineTitle", false, 85, true, "BylineTitle", &M::BylineTitle, &M::XmpBylineTitle, "photoshop:AuthorsPosition", K::Simple, 32, 255),
        iim(20, m(54, 66), 3, "IPTCCity", false, 90, false, "City", &M::City, &M::XmpCity, "photoshop:City", K::Simple, 32, 255),
        iim(21, m(55, 67), 3, "IPTCProvinceState", false, 95, false, "ProvinceState", &M::ProvinceState, &M::XmpProvinceState, "photoshop:State", K::Simple, 32, 255),
        // No XMP twin: Iptc4xmpCore:CountryCode is the separate row CoreCountryCode.
        iim(22, none, 3, "IPTCCountryCode", false, 100, false, "CountryCode", &M::CountryCode, nullptr, "", K::None, 3, 255),
        iim(23, m(56, 68), 3, "IPTCCountryName", false, 101, false, "Country", &M::Country, &M::XmpCountry, "photoshop:Country", K::Simple, 64, 255),
        iim(24, m(59, 76), 3, "IPTCTransmissionReference", false, 103, false, "OriginalTransmissionReference", &M::OriginalTransmissionReference, &M::XmpOriginalTransmissionReference, "photoshop:TransmissionReference", K::Simple, 32, 255),
        iim(25, m(45), 3, "IPTCHeadline", false, 105, false, "Headline", &M::Headline, &M::XmpHeadline, "photoshop:Headline", K::Simple, 256, 255),
        iim(26, m(61, 69), 3, "IPTCCredit", false, 110, false, "Credit", &M::Credit, &M::XmpCredit, "photoshop:Credit", K::Simple, 32, 255),
        iim(27, none, 4, "IPTCContact", false, 118, false, "Contact", &M::Contact, nullptr, "", K::None, 128, 255),
        iim(28, m(62, 70), 3, "IPTCSource", false, 115, false, "Source", &M::Source, &M::XmpSource, "photoshop:Source", K::Simple, 32, 255),
        iim(29, m(63, 73), 0, "IPTCCopyrightNotice", false, 116, false, "Copyright", &M::Copyright, &M::XmpCopyright, "dc:rights", K::Alt, 128, 255),
        iim(30, m(46, 74), 0, "IPTCCaption", false, 120, false, "Caption", &M::Caption, &M::XmpCaption, "dc:description", K::Alt, 5000, 5000),
        iim(31, none, 4, "IPTCLocalCaption", false, 121, false, "LocalCaption", &M::LocalCaption, nullptr, "", K::None, 5000, 512),
        iim(32, m(48), 0, "IPTCCaptionWriter", false, 122, true, "CaptionWriter", &M::CaptionWriter, &M::XmpCaptionWriter, "photoshop:CaptionWriter", K::Simple, 32, 255),
        iim(33, none, 4, "IPTCImageType", false, 130, false, "ImageType", &M::ImageType, nullptr, "", K::None, 2, 255),
        // Every other record-2 dataset; labelled with the fixed caption "Others", and edited in
        // the sixteen custom rows of panel 5, each dataset cut to 255 characters.
        MetadataField{34, 34, none, 4, "", false, -1, false, "Customized", "Customized", 16, &M::Customized, nullptr, "", K::None, 0, 255},
        // A list of three items, stored as "", "1" or "2"; its value is CopyrightMarked.
        MetadataField{-1, -1, none, 0, "CopyrightStatus", false, -1, false, "XMPCopyrightStatus", "XMPCopyrightStatus", 1, nullptr, nullptr, "xapRights:Marked", K::Simple, 0, 0},
        xmp(49, 0, "CopyrightURL", false, "XMPWebStatement", &M::XMPWebStatement, "xapRights:WebStatement", K::Simple, 0),
        xmp(64, 9, "IPTCCoreRightsUsageTerms", false, "XMPUsageTerms", &M::XMPUsageTerms, "xapRights:UsageTerms", K::Alt, 0),
        xmp(37, 6, "IPTCCoreContactAddress", false, "CoreCiAdrExtadr", &M::CoreCiAdrExtadr, "Iptc4xmpCore:CiAdrExtadr", K::StructureMember, 0),
        xmp(38, 6, "IPTCCoreContactCity", false, "CoreCiAdrCity", &M::CoreCiAdrCity, "Iptc4xmpCore:CiAdrCity", K::StructureMember, 0),
        xmp(39, 6, "IPTCCoreContactStateProvince", false, "CoreCiAdrRegion", &M::CoreCiAdrRegion, "Iptc4xmpCore:CiAdrRegion", K::StructureMember, 0),
        xmp(40, 6, "IPTCCorePostalCode", false, "CoreCiAdrPcode", &M::CoreCiAdrPcode, "Iptc4xmpCore:CiAdrPcode", K::StructureMember, 20),
        xmp(41, 6, "IPTCCoreContactCountry", false, "CoreCiAdrCtry", &M::CoreCiAdrCtry, "Iptc4xmpCore:CiAdrCtry", K::StructureMember, 0),
        xmp(42, 6, "IPTCCorePhone", false, "CoreCiTelWork", &M::CoreCiTelWork, "Iptc4xmpCore:CiTelWork", K::StructureMember, 0),
        xmp(43, 6, "IPTCCoreEMail", false, "CoreCiEmailWork", &M::CoreCiEmailWork, "Iptc4xmpCore:CiEmailWork", K::StructureMember, 0),
        xmp(44, 6, "IPTCCoreWebsite", false, "CoreCiUrlWork", &M::CoreCiUrlWork, "Iptc4xmpCore:CiUrlWork", K::StructureMember, 0),
        xmp(47, 7, "IPTCCoreSubjectCode", true, "CoreSubjectCode", &M::CoreSubjectCode, "Iptc4xmpCore:SubjectCode", K::Bag, 0),
        xmp(51, 8, "IPTCCoreIntellectualGenre", false, "CoreIntellectualGenre", &M::CoreIntellectualGenre, "Iptc4xmpCore:IntellectualGenre", K::Simple, 0),
        xmp(52, 8, "IPTCCoreScene", true, "CoreScene", &M::CoreScene, "Iptc4xmpCore:Scene", K::Bag, 0),
        xmp(53, 8, "IPTCCoreLocation", false, "CoreLocation", &M::CoreLocation, "Iptc4xmpCore:Location", K::Simple, 0),
        xmp(57, 8, "IPTCCoreISOCountryCode", false, "CoreCountryCode", &M::CoreCountryCode, "Iptc4xmpCore:CountryCode", K::Simple, 0),
        // The thirty user-defined properties (panel prefix ":" field name); labels come from
        // the settings.
        MetadataField{101, 130, none, 11, "", false, -1, false, "XMPCustomized", "XMPCustomized", 30, &M::XMPCustomized, nullptr, "", K::Simple, 0, 0},
    }};
}();

// Row of the table by FieldNames index (0..51).
inline const MetadataField& FieldAt(int row) { return MetadataFields.at(static_cast<std::size_t>(row)); }
// FieldNames index of a row of the table.
int FieldRow(const MetadataField& field);
// The row whose Images column is `column` (exact spelling), or nullptr.
const MetadataField* FieldByColumn(QStringView column);
// The row that owns `fieldIndex` as its own or as a mirrored field index, or nullptr.
const MetadataField* FieldByFieldIndex(int fieldIndex);

// The row (0..33) of an IIM dataset of record 2, or nullptr for 0 and the custom datasets.
constexpr const MetadataField* FieldByDataset(int dataset)
{
    if (dataset <= 0)
        return nullptr;
    for (int row = 0; row < IimFieldCount; ++row)
        if (MetadataFields[static_cast<std::size_t>(row)].DatasetNumber == dataset)
            return &MetadataFields[static_cast<std::size_t>(row)];
    return nullptr;
}
// A record-2 dataset that is neither the record version (0) nor one of the 34 field datasets.
constexpr bool IsCustomDataset(int dataset) { return dataset != 0 && FieldByDataset(dataset) == nullptr; }

// The Templates columns of a row: its own name, or the numbered columns of the two grouped rows.
QStringList TemplatesColumns(const MetadataField& field);
// Section of "PopupLists.ini" with the row's remembered values ("M" + field index); empty for
// the copyright status and the user-defined fields, which have none.
QString ValueListSection(const MetadataField& field);

// User-defined XMP field n (1..10) of panel p (1..3): its slot in XmpCustomValues and the
// settings lists, and its editor field index.
constexpr int XmpCustomSlot(int panel, int field) { return (field - 1) * 3 + (panel - 1); }
constexpr int XmpCustomFieldIndex(int panel, int field) { return 90 + 10 * panel + field; }

// The 52 Images column names in row order, indexes 0..51: the index by which the search
// options, the sort order and the one-field search name a metadata column.
const QStringList& FieldNames();
