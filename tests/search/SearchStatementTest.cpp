// The text of the search statement for each kind of search.
#include "formats/MetadataField.h"
#include "search/SearchStatement.h"

#include <gtest/gtest.h>

namespace {

// Every statement in this file starts with this head: the six columns the search reads, taken from
// Images.
const QString H = QStringLiteral("select Folder,File,CheckMark,Headline,Caption,Keywords from Images");

SearchOptions NoColumns()
{
    SearchOptions o;
    // With the three broad switches off, only the per-field flags that a test sets choose the
    // columns to search.
    o.searchAllIPTC = o.searchFolderNames = o.searchFileNames = false;
    return o;
}

QString Build(const QString& text, const SearchOptions& o, SearchRequest r = {})
{
    r.text = text;
    // This follows how the search prepares its terms. With accents ignored, the alternative term
    // is the search term with é replaced by e, then trimmed. It is cleared when nothing changed,
    // so "paris" gets none and "église" gets "eglise".
    SearchTerms t = PrepareSearchTerms(text);
    if (o.searchWithoutAccents) {
        t.altTerm = QString(t.searchTerm).replace(QStringLiteral("é"), QStringLiteral("e")).trimmed();
        if (t.altTerm == t.searchTerm)
            t.altTerm.clear();
    }
    return BuildSearchStatement(r, o, t, FieldNames()).value_or(QStringLiteral("<none>"));
}

struct StatementCase {
    QString text;
    SearchOptions options;
    SearchRequest request;
    QString expected;
};

void ExpectStatements(std::initializer_list<StatementCase> cases)
{
    for (const StatementCase& c : cases)
        EXPECT_EQ(Build(c.text, c.options, c.request), c.expected) << c.expected.toStdString();
}

QString Join(const QStringList& fields, const QString& test, const QString& joint)
{
    QStringList parts;
    for (const QString& f : fields)
        parts << u'(' + f + test + u')';
    return parts.join(joint);
}

} // namespace

TEST(SearchStatement, filtersAndOrdersWithoutSearchText)
{
    SearchOptions none;
    SearchOptions neverRevised;
    neverRevised.modifiedFilter = 1;
    SearchOptions revisedOldestFirst;
    revisedOldestFirst.modifiedFilter = 2;
    revisedOldestFirst.chronologicalOrder = 1;
    // The revision order takes the place of any sort index, so index 30 never shows up in the
    // order by of these statements.
    revisedOldestFirst.indexSortedBy = 30; // replaced by the revision order
    SearchOptions revisedNewestFirst = revisedOldestFirst;
    revisedNewestFirst.chronologicalOrder = 2;
    SearchOptions both;
    both.withMetadata = both.withoutMetadata = true;
    SearchRequest marked;
    marked.showCheckedOnly = true;

    ExpectStatements({
        {QString(), none, marked, H + " where (CheckMark != '');"},
        {QStringLiteral("paris"), neverRevised, marked, H + " where (CheckMark != '') and (LastRevisionDate = '');"},
        {QString(), none, {}, H + ";"},
        {QString(), neverRevised, {}, H + " where (LastRevisionDate = '');"},
        {QString(), revisedOldestFirst, {},
         H + " where (LastRevisionDate != '') order by LastRevisionDate asc,LastRevisionTime asc;"},
        {QString(), revisedNewestFirst, {},
         H + " where (LastRevisionDate != '') order by LastRevisionDate desc,LastRevisionTime desc;"},
        {QStringLiteral("paris"), both, {}, H + ";"},
    });
}

TEST(SearchStatement, metadataPresenceTestsAllFieldsAndIgnoresTheText)
{
    SearchOptions with;
    with.withMetadata = true;
    SearchOptions without;
    without.withoutMetadata = true;
    without.modifiedFilter = 1;
    // The text is ignored. With metadata, any field being non-empty is joined by "or"; without
    // metadata, every field must be empty, joined by "and", and the revision filter follows in its
    // own brackets.
    EXPECT_EQ(Build(QStringLiteral("paris"), with),
              H + " where (" + Join(FieldNames(), QStringLiteral(" != ''"), QStringLiteral(" or ")) + ");");
    EXPECT_EQ(Build(QString(), without),
              H + " where (" + Join(FieldNames(), QStringLiteral(" = ''"), QStringLiteral(" and ")) + ")"
                  + " and (LastRevisionDate = '');");
}

TEST(SearchStatement, oneFieldConditionIsEnclosedBeforeTheFilter)
{
    SearchOptions keywords = NoColumns();
    keywords.searchField = true;
    keywords.indexIPTCField = 6;
    SearchOptions anyWordNeverRevised = keywords;
    anyWordNeverRevised.modifiedFilter = 1;
    SearchOptions accents = keywords;
    accents.searchWithoutAccents = true;
    SearchRequest allWords;
    allWords.op = SearchOperator::AllWords;
    SearchRequest anyWord;
    anyWord.op = SearchOperator::AnyWord;
    SearchRequest whole;
    whole.wholeWord = true;
    whole.op = SearchOperator::AnyWord; // ignored by whole words
    // These are the word separators inside a glob bracket. The '' is a single quote doubled for
    // the SQL string, so an apostrophe also counts as a separator.
    const QString m = QStringLiteral("[ .:;,''!?\"]");

    ExpectStatements({
        {QString(), keywords, {}, H + " where ((Keywords != ''));"},
        {QStringLiteral("Paris"), keywords, {}, H + " where ((Keywords like '%paris%'));"},
        {QStringLiteral("église"), accents, {},
         H + " where ((Keywords like '%église%') or (Keywords like '%eglise%'));"},
        {QStringLiteral("Old  Harbour"), keywords, allWords,
         H + " where ((Keywords like '%Old%') and (Keywords like '%%') and (Keywords like '%Harbour%'));"},
        {QStringLiteral("old harbour"), anyWordNeverRevised, anyWord,
         H + " where ((Keywords like '%old%') or (Keywords like '%harbour%')) and (LastRevisionDate = '');"},
        {QStringLiteral("Paris"), keywords, whole,
         H + " where (lower(Keywords) glob('*" + m + "paris" + m + "*') or lower(Keywords) glob('paris" + m
             + "*') or lower(Keywords) glob('*" + m + "paris') or lower(Keywords) glob('paris'));"},
    });
}

TEST(SearchStatement, oneFieldWithoutAValidFieldBuildsNothing)
{
    // Field indexes run from 0 to 51 over the 52 names. Anything outside that range, such as -1 or
    // 52, builds no statement at all.
    for (int index : {-1, -2, 52, 1000}) {
        SearchOptions o;
        o.searchField = true;
        o.indexIPTCField = index;
        EXPECT_EQ(Build(QStringLiteral("paris"), o), QStringLiteral("<none>")) << index;
    }
}

TEST(SearchStatement, sortOrderFollowsTheSortIndex)
{
    const struct {
        int index;
        bool descending;
        int modifiedFilter;
        QString suffix;
    } cases[] = {
        {1, false, 0, " order by cast(FileSize as integer) asc;"},
        {2, true, 0, " order by cast(Width as integer) desc;"},
        {3, false, 0, " order by cast(Height as integer) asc;"},
        {4, false, 0, " order by File asc;"},
        {5, true, 0, " order by Folder desc;"},
        {6, false, 0, " order by ObjectName asc;"},
        {36, false, 0, " order by Caption asc;"},
        {57, false, 0, " order by XMPCustomized asc;"},
        {57, false, 1, " where (LastRevisionDate = '') order by XMPCustomized asc;"},
        {0, false, 0, ";"},
        {-1, false, 0, ";"},
        {58, false, 0, ";"},
        {99, true, 0, ";"},
        {-7, true, 0, ";"},
    };
    for (const auto& c : cases) {
        SearchOptions o;
        o.indexSortedBy = c.index;
        o.sortedByOrder = c.descending;
        o.modifiedFilter = c.modifiedFilter;
        EXPECT_EQ(Build(QString(), o), H + c.suffix) << c.index;
    }
}

TEST(SearchStatement, expressionAndWordConditionsOverChosenFields)
{
    SearchOptions keywordsCity = NoColumns();
    keywordsCity.searchFolderNames = true;
    keywordsCity.searchKeywords = keywordsCity.searchCity = true;
    SearchOptions caption = NoColumns();
    caption.searchCaption = true;
    SearchOptions captionAccents = caption;
    captionAccents.searchWithoutAccents = true;
    SearchOptions foldersAndFiles = NoColumns();
    foldersAndFiles.searchFolderNames = foldersAndFiles.searchFileNames = true;
    SearchRequest allWords;
    allWords.op = SearchOperator::AllWords;
    SearchRequest anyWord;
    anyWord.op = SearchOperator::AnyWord;

    ExpectStatements({
        {QStringLiteral("Old Harbour"), keywordsCity, allWords,
         H + " where ((Folder like '%old harbour%') or (Keywords like '%Old%') and (Keywords like '%Harbour%')"
             " or (City like '%Old%') and (City like '%Harbour%'));"},
        {QStringLiteral("église"), captionAccents, {},
         H + " where ((Caption like '%église%') or (Caption like '%eglise%'));"},
        {QStringLiteral("église"), captionAccents, anyWord, H + " where ((Caption like '%église%'));"},
        {QStringLiteral("l'eau"), caption, {}, H + " where ((Caption like '%l''eau%'));"},
        {QStringLiteral("50%_x"), caption, {}, H + " where ((Caption like '%50%_x%'));"},
        {QStringLiteral("a b"), foldersAndFiles, anyWord,
         H + " where ((Folder like '%a b%') or (File like '%a b%'));"},
        {QStringLiteral("paris"), NoColumns(), {}, H + " where (();"},
    });
}

TEST(SearchStatement, expressionAndWordConditionsOverAllFields)
{
    const QStringList f = FieldNames();
    auto group = [&](const QString& v) {
        QStringList parts;
        for (const QString& c : f)
            parts << u'(' + c + " like '%" + v + "%')";
        return parts.join(QStringLiteral(" or "));
    };
    // The defaults search all fields plus folder and file names, so setting searchKeywords adds
    // nothing.
    SearchOptions all; // all fields, folder and file names
    all.searchKeywords = true; // changes nothing while all fields are on
    SearchOptions allAccents = all;
    allAccents.searchWithoutAccents = true;
    SearchOptions onlyFields = all;
    onlyFields.searchFolderNames = onlyFields.searchFileNames = false;
    onlyFields.modifiedFilter = 1;
    SearchRequest allWords;
    allWords.op = SearchOperator::AllWords;
    SearchRequest anyWord;
    anyWord.op = SearchOperator::AnyWord;

    ExpectStatements({
        {QStringLiteral("Paris"), all, {},
         H + " where ((Folder like '%paris%') or (File like '%paris%') or " + group("paris") + ");"},
        {QStringLiteral("église"), allAccents, {},
         H + " where ((Folder like '%église%') or (File like '%église%') or " + group("église") + " or "
             + group("eglise") + ");"},
        {QStringLiteral("Old Harbour"), all, allWords,
         H + " where ((Folder like '%old harbour%') or (File like '%old harbour%') or " + group("Old")
             + ") and (" + group("Harbour") + ");"},
        {QStringLiteral("Old"), onlyFields, anyWord,
         H + " where (" + group("Old") + ") and (LastRevisionDate = '');"},
        {QStringLiteral("Old Harbour"), onlyFields, anyWord,
         H + " where ((" + group("Old") + ") or (" + group("Harbour") + ")) and (LastRevisionDate = '');"},
    });
}

TEST(SearchStatement, wholeWordGroupsPerColumn)
{
    const QString m = QStringLiteral("[ .:;,''!?\"]");
    // Folder and file names also count '/' as a separator, so path parts are whole words. They get
    // only three globs and no test of the whole value.
    const QString p = QStringLiteral("[/ .:;,''!?\"]");
    auto test = [](const QString& col, const QString& pat) { return "lower(" + col + ") glob('" + pat + "')"; };
    auto pathGroup = [&](const QString& col, const QString& t) {
        return test(col, '*' + p + t + p + '*') + " or " + test(col, t + p + '*') + " or " + test(col, '*' + p + t);
    };
    auto group = [&](const QString& col, const QString& t) {
        return test(col, '*' + m + t + m + '*') + " or " + test(col, t + m + '*') + " or " + test(col, '*' + m + t)
               + " or " + test(col, t);
    };
    SearchRequest whole;
    whole.wholeWord = true;
    SearchOptions example = NoColumns();
    example.searchFolderNames = example.searchFileNames = example.searchKeywords = true;
    SearchOptions city = NoColumns();
    city.searchCity = city.searchWithoutAccents = true;
    SearchOptions keywordsCountry = NoColumns();
    keywordsCountry.searchKeywords = keywordsCountry.searchCountry = true;

    const struct {
        QString text;
        SearchOptions options;
        QString expected;
    } cases[] = {
        {QStringLiteral("Paris"), example,
         H + " where (" + pathGroup("Folder", "paris") + " or " + pathGroup("File", "paris") + " or "
             + group("Keywords", "paris") + ");"},
        {QStringLiteral("église"), city,
         H + " where (" + group("City", "église") + " or " + group("City", "eglise") + ");"},
        {QStringLiteral("l'eau"), keywordsCountry,
         H + " where (" + group("Keywords", "l''eau") + " or " + group("Country", "l''eau") + ");"},
        {QStringLiteral("paris"), NoColumns(), H + " where ();"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Build(c.text, c.options, whole), c.expected) << c.expected.toStdString();
}

TEST(SearchStatement, wholeWordInAllFieldsPutsTheSearchTermGroupsFirst)
{
    SearchOptions o = NoColumns();
    o.searchAllIPTC = true;
    o.searchCity = true; // changes nothing while all fields are on
    o.useTranslation = true;
    SearchTerms t = PrepareSearchTerms(QStringLiteral("Chat"));
    t.altTerm = QStringLiteral("cat");
    const SearchRequest whole{.text = t.searchText, .wholeWord = true};
    // With all fields on, the other field flags add nothing. The one-field path is not taken, so
    // the statement is built even though the term is not empty.
    const QString sql = *BuildSearchStatement(whole, o, t, FieldNames());

    const QString head = H + " where (";
    ASSERT_TRUE(sql.startsWith(head));
    ASSERT_TRUE(sql.endsWith(QStringLiteral(");")));
    const QStringList tests = sql.mid(head.size(), sql.size() - head.size() - 2).split(QStringLiteral(" or "));
    // 52 columns times 4 globs times 2 terms give 416 tests. The first 208 are for "chat", column
    // by column in field order, and the next 208 repeat the columns for "cat", so test i belongs
    // to column (i % 208) / 4.
    ASSERT_EQ(tests.size(), 416);
    for (int i = 0; i < 416; ++i) {
        const QString column = FieldNames().at((i % 208) / 4);
        const QString term = i < 208 ? QStringLiteral("chat") : QStringLiteral("cat");
        EXPECT_TRUE(tests.at(i).startsWith("lower(" + column + ") glob(")) << i;
        EXPECT_TRUE(tests.at(i).contains(term)) << i;
    }
    // Test 207 is the last glob for "chat", and it holds no pattern starting with cat. This
    // confirms the two terms' groups do not interleave.
    EXPECT_FALSE(tests.at(207).contains(QStringLiteral("'cat")));
}

TEST(SearchTerms, keepWordsAsTypedAndLowerTheTerm)
{
    // The text is kept exactly as typed. The term is lowered, with É becoming é, has its quote
    // doubled and keeps its spaces. Words are split on single spaces and keep their case and
    // doubled quote, so the double space gives an empty word and the trailing space a final empty
    // word. No alternative term is made here.
    const SearchTerms t = PrepareSearchTerms(QStringLiteral("L'Été  ÉGLISE "));
    EXPECT_EQ(t.searchText, QStringLiteral("L'Été  ÉGLISE "));
    EXPECT_EQ(t.searchTerm, QStringLiteral("l''été  église "));
    EXPECT_EQ(t.searchWords, QStringList({"L''Été", "", "ÉGLISE", ""}));
    EXPECT_TRUE(t.altTerm.isEmpty());
}
