// The editor's field table (see EditorFields.h). Tooltips name the IPTC-IIM dataset of record 2
// and the XMP properties that the field reads and writes.
#include "editor/EditorFields.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

// Short names for the default row height and box width, used as the defaults of Place.
constexpr short H = FieldRowHeight;
constexpr short W = FieldBoxWidth;
// Boxes that leave room for a link or button at their right.
constexpr short WithLink = 3960;
constexpr short WithSign = 4320;
// Narrower box widths in twips: Short for the date, time and version fields, Code for the
// category, country code and image type fields.
constexpr short Short = 1500;
constexpr short Code = 900;

// Filled by brace lists that give only the leading members, e.g. {360} is a single-line shown box
// at top 360 of height H and width W; {360, H, 1800, false, true} is a hidden box 1800 twips wide.
struct Place {
    short top;
    short height = H;
    short width = W;
    bool multi = false;
    bool hidden = false;
};

// Builds a row whose tooltip is composed from its own IIM and XMP lines; TooltipFrom -1 and
// NoTooltip false.
constexpr EditorField Iim(short i, short frame, const char* key, bool star, const char* iim, const char* xmp, bool popup, Place p)
{
    return {i, frame, key, star, iim, xmp, -1, false, popup, p.top, p.height, p.width, p.multi, p.hidden};
}
// Like Iim but with an empty IIM line, so its tooltip has only the "XMP:" part.
constexpr EditorField Xmp(short i, short frame, const char* key, bool star, const char* xmp, bool popup, Place p)
{
    return {i, frame, key, star, "", xmp, -1, false, popup, p.top, p.height, p.width, p.multi, p.hidden};
}
// A field that shows again the value of an IIM field and carries its tooltip.
constexpr EditorField Twin(short i, short frame, const char* key, bool star, short from, bool popup, Place p)
{
    // Both tooltip lines are empty; EditorFieldTooltip follows `from` instead, e.g. row 35 shows
    // the tooltip of row 18.
    return {i, frame, key, star, "", "", from, false, popup, p.top, p.height, p.width, p.multi, p.hidden};
}

// Read as the PopupList flag of each row.
constexpr bool P = true;  // with a value-list button
constexpr bool N = false;

// Rows must stay in ascending Index with no duplicates, since EditorFieldAt binary-searches the
// table built from them. Each Twin's `from` must name a row with TooltipFrom -1 for the tooltip
// lookup to end after one step.
const EditorField FixedFields[] = {
    Iim(0, 0, "IPTCObjectName", false, "Object Name (#5)", "dc:title (alt container)\npdf:Title\nphotoshop:Title\nxmp:Title (alt container)", P, {360}),
    Iim(1, 4, "IPTCEditStatus", false, "Edit status (#7)", "", N, {360}),
    Iim(2, 3, "IPTCUrgency", false, "Urgency (#10)", "photoshop:Urgency", N, {360, H, 1800, false, true}),
    Iim(3, 2, "IPTCCategory", false, "Category (#15)", "photoshop:Category", P, {360, H, Code}),
    Iim(4, 2, "IPTCSupplementalCategory", false, "Supplemental Category (#20)", "photoshop:SupplementalCategories (bag container)", P, {750, H, 3300, false, true}),
    Iim(5, 4, "IPTCFixtureIdentifier", false, "Fixture identifier (#22)", "", N, {750}),
    Iim(6, 7, "IPTCCoreKeywords", true, "Keywords (#25)", "dc:subject (bag container)\nphotoshop:Keywords (bag container)\nxmp:Keywords (bag container)", P, {2220}),
    Iim(7, 4, "IPTCReleaseDate", false, "Release date (#30)", "", N, {1140, H, Short}),
    Iim(8, 4, "IPTCReleaseTime", false, "Release time (#35)", "", N, {1530, H, Short}),
    Iim(9, 3, "IPTCSpecialInstructions", false, "Special instructions (#40)", "photoshop:Instructions", P, {1440, 720, W, true}),
    Iim(10, 4, "IPTCReferenceService", false, "Reference service (#45)", "", N, {1920}),
    Iim(11, 4, "IPTCReferenceDate", false, "Reference date (#47)", "", N, {2310, H, Short}),
    Iim(12, 4, "IPTCReferenceNumber", false, "Reference number (#50)", "", N, {2700}),
    Iim(13, 3, "IPTCDateCreated", false, "Date created (#55)", "pdf:CreationDate\nphotoshop:DateCreated\nxmp:CreateDate", N, {2250, H, Short}),
    Iim(14, 3, "IPTCTimeCreated", false, "Time created (#60)", "pdf:CreationDate\nxmp:CreateDate", N, {2640, H, Short}),
    Iim(15, 4, "IPTCOriginatingProgram", false, "Originating Program (#65)", "", N, {3090}),
    Iim(16, 4, "IPTCProgramVersion", false, "Program version(#70)", "", N, {3480, H, Short}),
    Iim(17, 4, "IPTCObjectCycle", false, "Object cycle(#75)", "", N, {3870, H, 1800, false, true}),
    Iim(18, 0, "IPTCByline", true, "Byline (#80)", "dc:creator (seq container)\npdf:Author\nphotoshop:Author\nxmp:Author", P, {2220}),
    Iim(19, 0, "IPTCBylineTitle", false, "Byline title (#85)", "photoshop:AuthorsPosition", P, {2610}),
    Iim(20, 3, "IPTCCity", false, "City (#90)", "photoshop:City", P, {3030}),
    Iim(21, 3, "IPTCProvinceState", false, "Province/State (#95)", "photoshop:State", P, {3420}),
    Iim(22, 3, "IPTCCountryCode", false, "Country Code (#100)", "", N, {3810, H, Code}),
    Iim(23, 3, "IPTCCountryName", false, "Country Name (#101)", "photoshop:Country", P, {4200}),
    Iim(24, 3, "IPTCTransmissionReference", false, "Original Transmission Reference (#103)", "photoshop:TransmissionReference", P, {4590}),
    Iim(25, 3, "IPTCHeadline", false, "Headline (#105)", "photoshop:Headline", P, {750, 600, W, true}),
    Iim(26, 3, "IPTCCredit", false, "Credit (#110)", "photoshop:Credit", P, {4980}),
    Iim(27, 4, "IPTCContact", false, "Contact(#118)", "", N, {4260}),
    Iim(28, 3, "IPTCSource", false, "Source (#115)", "photoshop:Source", P, {5370}),
    Iim(29, 0, "IPTCCopyrightNotice", false, "Copyright Notice (#116)", "dc:rights (alt container)\nphotoshop:Copyright\nxmpRights:Copyright (alt container)", P, {3390, H, WithSign}),
    Iim(30, 0, "IPTCCaption", false, "Caption/Abstract (#120)", "dc:description (alt container)\npdf:Subject\nphotoshop:Caption\nxmp:Description (alt container)", P, {750, 1380, W, true}),
    Iim(31, 4, "IPTCLocalCaption", false, "Local Caption(#121) [Fotostation only]", "", N, {5040, 720, W, true}),
    Iim(32, 0, "IPTCCaptionWriter", false, "Caption Writer (#122)", "photoshop:CaptionWriter", P, {3000}),
    Iim(33, 4, "IPTCImageType", false, "Image type (#130)", "dc:format\nxmp:Format", N, {4650, H, Code}),
    // The non-standard datasets: labelled with the design text "Others", no tooltip.
    {34, 4, "", false, "", "", -1, true, N, 5850, 900, W, true, false},
    Twin(35, 6, "IPTCCoreCreator", true, 18, P, {360}),
    Twin(36, 6, "IPTCCoreCreatorsJobTitle", false, 19, P, {750}),
    Xmp(37, 6, "IPTCCoreContactAddress", false, "Iptc4xmpCore:CreatorContactInfo/CiAdrExtadr", P, {1140}),
    Xmp(38, 6, "IPTCCoreContactCity", false, "Iptc4xmpCore:CreatorContactInfo/CiAdrCity", P, {1530}),
    Xmp(39, 6, "IPTCCoreContactStateProvince", false, "Iptc4xmpCore:CreatorContactInfo/CiAdrRegion", P, {1920}),
    Xmp(40, 6, "IPTCCorePostalCode", false, "Iptc4xmpCore:CreatorContactInfo/CiAdrPcode", P, {2310, H, Short}),
    Xmp(41, 6, "IPTCCoreContactCountry", false, "Iptc4xmpCore:CreatorContactInfo/CiAdrCtry", P, {2700}),
    Xmp(42, 6, "IPTCCorePhone", false, "Iptc4xmpCore:CreatorContactInfo/CiTelWork", P, {3090}),
    Xmp(43, 6, "IPTCCoreEMail", false, "Iptc4xmpCore:CreatorContactInfo/CiEmailWork", P, {3480, H, WithLink}),
    Xmp(44, 6, "IPTCCoreWebsite", false, "Iptc4xmpCore:CreatorContactInfo/CiUrlWork", P, {3870, H, WithLink}),
    Twin(45, 7, "IPTCCoreHeadline", false, 25, P, {360}),
    Twin(46, 7, "IPTCCoreDescription", false, 30, P, {750, 1380, W, true}),
    // Shown as codes with their descriptions in a rich view over the hidden box.
    Xmp(47, 7, "IPTCCoreSubjectCode", true, "Iptc4xmpCore:SubjectCode (bag container)", P, {2940, 900, W, false, true}),
    Twin(48, 7, "IPTCCoreDescriptionWriter", false, 32, P, {4260}),
    Xmp(49, 0, "CopyrightURL", false, "xmpRights:WebStatement", P, {4170, H, WithLink}),
    Twin(50, 8, "IPTCCoreDateCreated", false, 13, N, {360, H, Short}),
    Xmp(51, 8, "IPTCCoreIntellectualGenre", false, "Iptc4xmpCore:IntellectualGenre", P, {750, 600, W, false, true}),
    Xmp(52, 8, "IPTCCoreScene", true, "Iptc4xmpCore:Scene (bag container)", P, {1770, 600, W, false, true}),
    Xmp(53, 8, "IPTCCoreLocation", false, "Iptc4xmpCore:Location", P, {2790}),
    Twin(54, 8, "IPTCCoreImageCity", false, 20, P, {3180}),
    Twin(55, 8, "IPTCCoreImageStateProvince", false, 21, P, {3570}),
    Twin(56, 8, "IPTCCoreImageCountry", false, 23, P, {3960}),
    Xmp(57, 8, "IPTCCoreISOCountryCode", false, "Iptc4xmpCore:CountryCode", P, {4350, H, Code}),
    Twin(58, 9, "IPTCCoreTitle", false, 0, P, {360}),
    Twin(59, 9, "IPTCCoreJobIdentifier", false, 24, P, {750}),
    Twin(60, 9, "IPTCCoreInstructions", false, 9, P, {1140, 720, W, true}),
    Twin(61, 9, "IPTCCoreProvider", false, 26, P, {1950}),
    Twin(62, 9, "IPTCCoreSource", false, 28, P, {2340}),
    Twin(63, 9, "IPTCCoreCopyrightNotice", false, 29, P, {2730, H, WithSign}),
    Xmp(64, 9, "IPTCCoreRightsUsageTerms", false, "xmpRights:UsageTerms", P, {3120, 720, W, true}),
    Twin(65, 10, "DISCDateOfShoot", false, 13, N, {360, H, Short}),
    Twin(66, 10, "DISCLocationCity", false, 20, P, {750}),
    Twin(67, 10, "DISCStateProvince", false, 21, P, {1140}),
    Twin(68, 10, "DISCCountry", false, 23, P, {1530}),
    Twin(69, 10, "DISCPhotoCredit", false, 26, P, {1920}),
    Twin(70, 10, "DISCSourceAndContact", false, 28, P, {2310}),
    Twin(71, 10, "DISCPhotographer", true, 18, P, {2700}),
    Twin(72, 10, "DISCPhotographerInfo", false, 19, P, {3090}),
    Twin(73, 10, "DISCCopyrightOwner", false, 29, P, {3480, H, WithSign}),
    Twin(74, 10, "DISCCaption", false, 30, P, {3870, 1140, W, true}),
    Twin(75, 10, "DISCSpecialInstructions", false, 9, P, {5100, 600, W, true}),
    Twin(76, 10, "DISCJobName", false, 24, P, {5790}),
    // The subject terms added to the keywords: its label is set with the captions and its
    // value shows in a rich view.
    {77, 1, "", false, "", "", -1, true, P, 4740, 1500, 3300, false, true},
};

// The fixed rows are followed by thirty user-defined rows with index 90 + 10p + f: p 1, f 1 gives
// 101; p 3, f 10 gives 130. Frames run 11..13, and tops from 360 to 360 + 9 * 390 = 3870. Looping
// p outside f keeps the indexes ascending after the last fixed index 77.
std::vector<EditorField> BuildTable()
{
    std::vector<EditorField> rows(std::begin(FixedFields), std::end(FixedFields));
    // The user-defined XMP fields: field f of panel p on frame 10 + p; labels and tooltips
    // come from the settings.
    for (short p = 1; p <= 3; ++p)
        for (short f = 1; f <= 10; ++f)
            rows.push_back({short(90 + 10 * p + f), short(10 + p), "", false, "", "", -1, false, P,
                            short(360 + (f - 1) * 390), H, W, false, false});
    return rows;
}

const std::vector<EditorField>& Table()
{
    // Built once on first use as a function-local static and shared by every lookup, so spans and
    // pointers into it stay valid for the whole run.
    static const std::vector<EditorField> table = BuildTable();
    return table;
}

} // namespace

std::span<const EditorField> EditorFields() { return Table(); }

const EditorField* EditorFieldAt(int index)
{
    const auto& t = Table();
    // Finds the first row with Index not below index; the equality test rejects gaps such as
    // 78..100 and indexes above 130, which give nullptr.
    const auto it = std::lower_bound(t.begin(), t.end(), index, [](const EditorField& f, int i) { return f.Index < i; });
    return it != t.end() && it->Index == index ? &*it : nullptr;
}

namespace {
// Example for row 2: "IPTC:", "Urgency (#10)", "", "XMP:", "photoshop:Urgency" joined by CR LF.
// Row 1, with no XMP, gives only its two IIM lines; two empty inputs give an empty string.
QString ComposeTooltip(const char* iimLine, const char* xmpLines)
{
    QStringList lines;
    // Tests the first character, so both arguments must be non-null; every row uses "" rather than
    // nullptr.
    if (*iimLine)
        lines << QStringLiteral("IPTC:") << QString::fromUtf8(iimLine);
    if (*xmpLines) {
        if (!lines.isEmpty())
            lines << QString();
        // Each "\n"-separated XMP property becomes a line of its own.
        lines << QStringLiteral("XMP:") << QString::fromUtf8(xmpLines).split(u'\n');
    }
    return lines.join(QStringLiteral("\r\n"));
}
} // namespace

QString EditorFieldTooltip(int index)
{
    const EditorField* f = EditorFieldAt(index);
    // NoTooltip is set only on rows 34 and 77.
    if (!f || f->NoTooltip)
        return {};
    // One level of recursion: the referenced rows are built with Iim and have TooltipFrom -1.
    if (f->TooltipFrom >= 0)
        return EditorFieldTooltip(f->TooltipFrom);
    // The user-defined rows have both lines empty and so get an empty tooltip here.
    return ComposeTooltip(f->IimLine, f->XmpLines);
}

QString CopyrightStatusTooltip() { return ComposeTooltip("", "xmpRights:Marked"); }

QString CustomXmpFieldTooltip(const QString& prefix, const QString& name)
{
    // Example: prefix "ns" and name "Prop" give "XMP:" CR LF "ns:Prop".
    return QStringLiteral("XMP:\r\n") + prefix + u':' + name;
}
