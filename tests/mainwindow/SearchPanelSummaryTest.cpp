// The summary of the search options: where the search looks, then the filter or the order.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "common/LanguageTexts.h"
#include "search/SearchOptionsSummary.h"

namespace {

// Every text is its own key in angle brackets, so the lines show which texts they use.
void UseKeyTexts()
{
    // The loop covers every key either test reads. LanguageTexts::clear at the end of the second
    // test removes them again.
    for (const char* key : {"WithOrWithoutMetadata", "WithMetadata", "WithoutMetadata", "MetadataField",
                            "SearchAllFields", "SearchFolderNames", "SearchFileNames", "SearchFor", "IPTCKeywords",
                            "IPTCHeadline", "IPTCCredit", "IPTCCaption", "IPTCByline", "IPTCCity", "IPTCCountryName",
                            "FolderName", "FileName", "NeverModified", "AlreadyModified", "ChronologicalOrder",
                            "InverseChronologicalOrder", "SortedBy", "Ascending", "Descending", "NotSorted"})
        LanguageTexts::setText(QStringLiteral("Interface/") + QLatin1String(key),
                               QLatin1Char('<') + QLatin1String(key) + QLatin1Char('>'));
}

// 52 field labels, F0 to F51, so an IPTC field index names the label with the same number.
QStringList Fields()
{
    QStringList labels;
    for (int i = 0; i < 52; ++i)
        labels << QStringLiteral("F%1").arg(i);
    return labels;
}

// Six fixed sort entries come before the fields, so sort index 6 is F0 and index 7 is F1.
QStringList Sorts()
{
    QStringList labels{QStringLiteral("<NotSorted>"), QStringLiteral("Size"), QStringLiteral("Width"),
                       QStringLiteral("Height"), QStringLiteral("File"), QStringLiteral("Folder")};
    return labels + Fields();
}

// The baseline turns off searching all fields, folder names and file names, and chooses no sort.
// Each case turns on only what it tests.
SearchOptions Options()
{
    SearchOptions o;
    o.searchAllIPTC = false;
    o.searchFolderNames = false;
    o.searchFileNames = false;
    o.indexSortedBy = 0;
    return o;
}

} // namespace

TEST(SearchPanelSummary, firstLineSaysWhereTheSearchLooks)
{
    UseKeyTexts();
    struct Case {
        const char* what;
        std::function<void(SearchOptions&)> set;
        QString line;
    };
    // The cases show the precedence. Both presence filters beat a chosen field, and one presence
    // filter gives its own text. A field with a valid index beats searching all fields, and index
    // -1 falls back to it. Chosen fields are joined by commas with no space, and with none chosen
    // the line keeps its trailing space.
    const Case cases[] = {
        {"all fields, folders and files",
         [](SearchOptions& o) { o.searchAllIPTC = o.searchFolderNames = o.searchFileNames = true; },
         QStringLiteral("<SearchAllFields> + <SearchFolderNames> + <SearchFileNames>")},
        {"three fields",
         [](SearchOptions& o) { o.searchKeywords = o.searchCaption = o.searchCity = true; },
         QStringLiteral("<SearchFor>: <IPTCKeywords>,<IPTCCaption>,<IPTCCity>")},
        {"nothing chosen", [](SearchOptions&) {}, QStringLiteral("<SearchFor>: ")},
        {"both presence filters",
         [](SearchOptions& o) { o.withMetadata = o.withoutMetadata = true; o.searchField = true; o.indexIPTCField = 3; },
         QStringLiteral("<WithOrWithoutMetadata>")},
        {"with metadata", [](SearchOptions& o) { o.withMetadata = true; }, QStringLiteral("<WithMetadata>")},
        {"one field", [](SearchOptions& o) { o.searchField = true; o.indexIPTCField = 30; o.searchAllIPTC = true; },
         QStringLiteral("<MetadataField> F30")},
        {"one field without a field", [](SearchOptions& o) { o.searchField = true; o.indexIPTCField = -1; o.searchAllIPTC = true; },
         QStringLiteral("<SearchAllFields>")},
    };
    for (const Case& c : cases) {
        SearchOptions o = Options();
        c.set(o);
        // value(0) gives an empty string when the summary has no lines, so such a result fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(SearchOptionsSummary(o, Fields(), Sorts()).value(0), c.line) << c.what;
    }
}

TEST(SearchPanelSummary, secondLineShowsTheFilterOrTheOrder)
{
    UseKeyTexts();
    struct Case {
        int modified;
        int chronological;
        int sortedBy;
        bool descending;
        std::optional<QString> line;
    };
    // With modified 0 the line shows the sort: index 7 names F1 with its direction, while 0, -1
    // and 99 (past the 58 sort labels) all read as not sorted. Modified 1 shows never modified
    // whatever the sort. Modified 2 shows already modified with the chronological order in
    // brackets. Modified 2 with no chronological order gives no second line at all.
    const Case cases[] = {
        {0, 0, 7, false, QStringLiteral("<SortedBy>:F1 (<Ascending>)")},
        {0, 0, 7, true, QStringLiteral("<SortedBy>:F1 (<Descending>)")},
        {0, 0, 0, false, QStringLiteral("<NotSorted>")},
        {0, 0, -1, false, QStringLiteral("<NotSorted>")}, // never chosen: no sort, as the search does
        {0, 0, 99, false, QStringLiteral("<NotSorted>")},
        {1, 0, 7, false, QStringLiteral("<NeverModified>")},
        {2, 1, 0, false, QStringLiteral("<AlreadyModified> [<ChronologicalOrder>]")},
        {2, 2, 0, false, QStringLiteral("<AlreadyModified> [<InverseChronologicalOrder>]")},
        {2, 0, 7, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SearchOptions o = Options();
        o.modifiedFilter = c.modified;
        o.chronologicalOrder = c.chronological;
        o.indexSortedBy = c.sortedBy;
        o.sortedByOrder = c.descending;
        const QStringList lines = SearchOptionsSummary(o, Fields(), Sorts());
        if (c.line) {
            // ASSERT ends this case before lines[1] could be read from a shorter list.
            ASSERT_EQ(lines.size(), 2) << c.modified << "/" << c.sortedBy;
            EXPECT_EQ(lines[1], *c.line);
        } else {
            EXPECT_EQ(lines.size(), 1) << "no second line";
        }
    }
    // Clears the bracketed texts so later tests do not see them.
    LanguageTexts::clear();
}
