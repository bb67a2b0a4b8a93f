// The two summary lines, case by case.
#include "search/SearchOptionsSummary.h"

#include "common/LanguageTexts.h"

#include <optional>

namespace {

// Every key is looked up under the "Interface/" section of the text table, so "WithMetadata" reads
// the entry "Interface/WithMetadata".
QString T(const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); }

// The first case that holds gives the line: both presence filters, then each one alone, then the
// one-field search, then all fields, and last the list of single columns.
QString WhereLine(const SearchOptions& o, const QStringList& fieldLabels)
{
    if (o.withoutMetadata && o.withMetadata)
        return T("WithOrWithoutMetadata");
    if (o.withMetadata)
        return T("WithMetadata");
    if (o.withoutMetadata)
        return T("WithoutMetadata");
    // A field index outside the list falls through to the next cases.
    if (o.searchField && o.indexIPTCField >= 0 && o.indexIPTCField < fieldLabels.size())
        return T("MetadataField") + QLatin1Char(' ') + fieldLabels.at(o.indexIPTCField);
    if (o.searchAllIPTC) {
        QString line = T("SearchAllFields");
        if (o.searchFolderNames)
            line += QStringLiteral(" + ") + T("SearchFolderNames");
        if (o.searchFileNames)
            line += QStringLiteral(" + ") + T("SearchFileNames");
        return line;
    }
    // Reached only when neither one field nor all fields apply, so folder and file names are
    // listed here as plain entries after the seven columns, in this fixed order.
    const std::pair<bool, const char*> chosen[] = {
        {o.searchKeywords, "IPTCKeywords"}, {o.searchHeadline, "IPTCHeadline"}, {o.searchCredit, "IPTCCredit"},
        {o.searchCaption, "IPTCCaption"},   {o.searchByline, "IPTCByline"},     {o.searchCity, "IPTCCity"},
        {o.searchCountry, "IPTCCountryName"}, {o.searchFolderNames, "FolderName"}, {o.searchFileNames, "FileName"},
    };
    QStringList labels;
    for (const auto& [on, key] : chosen)
        if (on)
            labels << T(key);
    // With keywords and city on, the line is the "SearchFor" text, ": ", then the two labels
    // joined by a comma with no blank; with no flag on it ends right after ": ".
    return T("SearchFor") + QStringLiteral(": ") + labels.join(QLatin1Char(','));
}

// The second line, or nothing.
std::optional<QString> OrderLine(const SearchOptions& o, const QStringList& sortLabels)
{
    // The revision filter replaces the sort order in the summary, just as a revised-only search
    // returns its own order before any chosen sort is added.
    if (o.modifiedFilter == 1)
        return T("NeverModified");
    if (o.modifiedFilter == 2) {
        if (o.chronologicalOrder == 1)
            return T("AlreadyModified") + QStringLiteral(" [") + T("ChronologicalOrder") + QLatin1Char(']');
        if (o.chronologicalOrder == 2)
            return T("AlreadyModified") + QStringLiteral(" [") + T("InverseChronologicalOrder") + QLatin1Char(']');
        return std::nullopt;
    }
    // The first sort label stands for "not sorted"; the text table entry is used only when no sort
    // labels are passed.
    const QString notSorted = sortLabels.isEmpty() ? T("NotSorted") : sortLabels.first();
    // No sort chosen (-1), or an index that no list holds: the search sorts nothing, and so
    // says the summary.
    if (o.indexSortedBy <= 0 || o.indexSortedBy >= sortLabels.size())
        return notSorted;
    // Index 4 with sortedByOrder set gives "SortedBy:" plus the fifth label plus the translated
    // word for descending in parentheses.
    return T("SortedBy") + QLatin1Char(':') + sortLabels.at(o.indexSortedBy) + QStringLiteral(" (")
           + (o.sortedByOrder ? T("Descending") : T("Ascending")) + QLatin1Char(')');
}

} // namespace

QStringList SearchOptionsSummary(const SearchOptions& options, const QStringList& fieldLabels,
                                 const QStringList& sortLabels)
{
    // The where line always comes first; the order line follows only when OrderLine returns a
    // value.
    QStringList lines{WhereLine(options, fieldLabels)};
    if (const std::optional<QString> order = OrderLine(options, sortLabels))
        lines << *order;
    return lines;
}
