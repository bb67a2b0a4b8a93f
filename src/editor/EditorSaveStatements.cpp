// The statements of the editor's save (see EditorSaveStatements.h).
#include "editor/EditorSaveStatements.h"

#include <QDate>
#include <QStringList>

#include "catalogue/FolderScan.h"
#include "catalogue/SqliteAccess.h"
#include "common/TextHelpers.h"
#include "formats/CustomDatasetNumber.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/MetadataField.h"
#include "platform/Clock.h"

namespace {

// The sixteen XMP-only columns after the custom datasets, with their fields; the copyright
// status, first, is a list position.
constexpr std::pair<const char*, int> XmpColumns[] = {
    {"XMPWebStatement", 49}, {"XMPUsageTerms", 64},     {"CoreCiAdrExtadr", 37},       {"CoreCiAdrCity", 38},
    {"CoreCiAdrRegion", 39}, {"CoreCiAdrPcode", 40},    {"CoreCiAdrCtry", 41},         {"CoreCiTelWork", 42},
    {"CoreCiEmailWork", 43}, {"CoreCiUrlWork", 44},     {"CoreSubjectCode", 47},       {"CoreIntellectualGenre", 51},
    {"CoreScene", 52},       {"CoreLocation", 53},      {"CoreCountryCode", 57},
};
// Column XMPCustomized n holds editor field 100 + n, so XMPCustomized1 takes field 101 and
// XMPCustomized30 takes field 130.
constexpr int UserDefinedFields = 30;

QString Clause(const QString& column, const QString& value) { return column + u'=' + SqlQuoted(value); }

QString Joined(const QStringList& items) { return items.join(QStringLiteral("; ")); }

// The copyright status and the fifteen XMP-only fields.
void AddXmpClauses(QStringList& clauses, const EditorFieldValues& v)
{
    // Only positions 1 and 2 are stored, as "1" or "2"; position 0, -1 or anything larger writes
    // an empty column.
    const int status = v.copyrightStatusPosition;
    clauses << Clause(QStringLiteral("XMPCopyrightStatus"), status >= 1 && status <= 2 ? QString::number(status) : QString());
    // Each pair's field number chooses the editor text for the column, so CoreCiAdrCity gets field
    // 38.
    for (const auto& [column, field] : XmpColumns)
        clauses << Clause(QLatin1String(column), v.text(field));
}

// A template stores what a save of an image would write for the field, but keeps texts whole
// and its times without a zone: the batch gives them the zone of the image they reach.
QString TemplateValue(int field, const EditorFieldValues& v)
{
    // Keywords (6) and supplemental categories (4) are stored as whole lists joined by "; ". Times
    // 8 and 14 keep the typed time with no zone. Every other field, including the dates, is
    // converted as an image save converts it.
    switch (field) {
    case 4: return Joined(v.supplementalCategories);
    case 6: return Joined(v.keywords);
    case 8:
    case 14: return IimTimeOfTyped(v.text(field));
    default: return SavedIimText(v, field);
    }
}

} // namespace

QString SavedIimText(const EditorFieldValues& v, int field)
{
    switch (field) {
    // Positions 0 to 8 become the codes "1" to "9", so position 4 writes "5"; no choice (-1)
    // writes an empty value.
    case 2: return v.urgencyPosition >= 0 && v.urgencyPosition <= 8 ? QString::number(v.urgencyPosition + 1) : QString();
    case 7:
    case 13: return IimDateOfTyped(v.text(field));
    case 8:
    case 14:
        // A time still shown as the load gave it keeps its stored text. A typed time gets the
        // local zone of the date in the field just before it: field 8 uses the date of field 7,
        // and field 14 uses that of field 13.
        if (v.storedTimes.contains(field))
            return v.storedTimes.value(field);
        return WithLocalZone(IimTimeOfTyped(v.text(field)), IimDateOfTyped(v.text(field - 1)));
    case 17: {
        static const char* const cycles[] = {"a", "p", "b"};
        // Positions 0, 1 and 2 map to "a", "p" and "b"; any other position writes nothing.
        return v.objectCyclePosition >= 0 && v.objectCyclePosition <= 2 ? QString::fromLatin1(cycles[v.objectCyclePosition]) : QString();
    }
    // An empty by-line stays empty; otherwise its pieces are joined by "; ".
    case 18: return v.text(18).isEmpty() ? QString() : Joined(SplitMultipleValues(v.text(18)));
    default: return v.text(field);
    }
}

QStringList SavedIimTexts(const EditorFieldValues& v, bool addSubjectTermsInKeywords)
{
    // The order is keywords, supplemental categories, the subject terms when asked for, then the
    // fields from 0 up to IimFieldCount except 4 and 6, then the custom values that are kept.
    QStringList texts = v.keywords + v.supplementalCategories;
    if (addSubjectTermsInKeywords)
        texts += v.subjectTerms;
    for (int i = 0; i < IimFieldCount; ++i)
        if (i != 4 && i != 6) // the lists are written item by item
            texts << SavedIimText(v, i);
    for (std::size_t r = 0; r < v.customNumbers.size(); ++r)
        if (!v.customValues[r].isEmpty() && AllowedTypedCustomDatasetNumber(v.customNumbers[r]))
            texts << v.customValues[r];
    return texts;
}

QString TemplateSaveStatement(const EditorFieldValues& v, const QString& templateName, const QString& revisionDate)
{
    QStringList clauses;
    // Clauses are appended in column order: the IIM fields under their Templates column, the
    // custom rows from Customized1 on, the XMP columns, XMPCustomized1 to 30, then
    // LastRevisionDate.
    for (int i = 0; i < IimFieldCount; ++i)
        clauses << Clause(QLatin1String(FieldAt(i).TemplatesColumn), TemplateValue(i, v));
    for (int r = 0; r < int(v.customNumbers.size()); ++r) {
        const QString& number = v.customNumbers[std::size_t(r)];
        const QString& text = v.customValues[std::size_t(r)];
        clauses << Clause(QStringLiteral("Customized%1").arg(r + 1),
                          number.isEmpty() || text.isEmpty() ? QString() : number + u'/' + text);
    }
    AddXmpClauses(clauses, v);
    for (int n = 1; n <= UserDefinedFields; ++n)
        clauses << Clause(QStringLiteral("XMPCustomized%1").arg(n), v.text(100 + n));
    clauses << Clause(QStringLiteral("LastRevisionDate"), revisionDate);
    return QStringLiteral("Update Templates set ") + clauses.join(u',') + QStringLiteral(" where(Name = ") +
           SqlQuoted(templateName) + QStringLiteral(");");
}

QString WrittenImageStatement(const QString& folder, const QString& file, const QString& revisionDate,
                              const QString& revisionTime)
{
    const std::optional<QStringList> row = RescannedJpegRow(folder, file);
    // When no row can be read from the file, the result is an empty text instead of a statement.
    return row ? ImagesRowUpdateStatement(*row, RowRevision{revisionDate, revisionTime}) : QString();
}

QString CatalogueRevisionDate(const QDate& date, const QString& separator)
{
    // Each part is formatted on its own, so the separator can be any text: 24 December 2011 with
    // "-" gives "2011-12-24".
    return date.toString(QStringLiteral("yyyy")) + separator + date.toString(QStringLiteral("MM")) + separator +
           date.toString(QStringLiteral("dd"));
}

RowRevision CatalogueRevisionNow()
{
    const Clock& clock = Clock::instance();
    // One reading of the clock: a row written at midnight takes the date of its own time.
    const QDateTime now = clock.now();
    return RowRevision{CatalogueRevisionDate(now.date(), clock.dateSeparator()), clock.timeText(now.time())};
}
