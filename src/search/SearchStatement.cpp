// Builds the SELECT statement of a catalogue search (see SearchStatement.h).
#include "search/SearchStatement.h"

#include "search/UnicodeSqlFunctions.h"
#include "search/WholeWordFunction.h"

namespace {

// The seven fields that can be chosen one by one, in the order the conditions list them.
struct ChosenField {
    // The column name exactly as it is written into the statement.
    const char* column;
    // The option flag that turns this column on, read through a member pointer as o.*flag.
    bool SearchOptions::*flag;
};
constexpr ChosenField ChosenFields[] = {
    {"Keywords", &SearchOptions::searchKeywords}, {"Headline", &SearchOptions::searchHeadline},
    {"Credit", &SearchOptions::searchCredit},     {"Caption", &SearchOptions::searchCaption},
    {"Byline", &SearchOptions::searchByline},     {"City", &SearchOptions::searchCity},
    {"Country", &SearchOptions::searchCountry},
};

// True when any field at position first or later is chosen; the builders call it after each field
// to decide whether an " or " must follow, so no joint is left dangling. With only Keywords and
// City on, from 1 it is true and from 6 false.
bool AnyChosenFieldFrom(const SearchOptions& o, size_t first)
{
    for (size_t i = first; i < std::size(ChosenFields); ++i)
        if (o.*ChosenFields[i].flag)
            return true;
    return false;
}

// The alternative term is added only when it was filled and one of the two options that produce it
// is on.
bool AltTermApplies(const SearchOptions& o, const SearchTerms& t)
{
    return !t.altTerm.isEmpty() && (o.useTranslation || o.searchWithoutAccents);
}

// The pattern goes between quotes unchanged, so it must already be lower-cased and have its
// apostrophes doubled, as searchTerm and altTerm are.
QString GlobTest(const QString& column, const QString& pattern)
{
    return QStringLiteral("lower(") + column + QStringLiteral(") glob('") + pattern + QStringLiteral("')");
}

// The whole-word group of one column: forms 1 to 4, or 1 to 3 for paths; with the evaluator,
// one call of the whole-word function that is true exactly where the group is.
QString WholeWordGroup(const QString& column, const QString& term, bool isPath, WholeWordTest test)
{
    const WholeWordKind kind = isPath ? WholeWordKind::Path : WholeWordKind::Metadata;
    // The function form is written only when the term fits WholeWordTermMaxBytes in UTF-8 and
    // holds no NUL character; otherwise the GLOB form is used even when Function was asked for.
    if (test == WholeWordTest::Function && term.toUtf8().size() <= WholeWordTermMaxBytes && !term.contains(QChar(0)))
        return WholeWordCall(column, term, kind);
    // The GLOB class of the characters that bound a whole word, inside a quoted SQL string.
    const QString s = u'[' + DoubleApostrophes(QString::fromLatin1(WholeWordSeparators(kind))) + u']';
    // With S the separator class and term "cat", the patterns are "*Scat S*" with no blank
    // (inside), "catS*" (at the start), "*Scat" (at the end) and "cat" (the whole value); path
    // columns leave out the last.
    QString group = GlobTest(column, u'*' + s + term + s + u'*');
    group += QStringLiteral(" or ") + GlobTest(column, term + s + u'*');
    group += QStringLiteral(" or ") + GlobTest(column, u'*' + s + term);
    if (!isPath)
        group += QStringLiteral(" or ") + GlobTest(column, term);
    return group;
}

// One bracketed test such as "(Caption like '%v%')"; the value is not anchored, so it matches
// anywhere in the column.
QString LikeTerm(const QString& column, const QString& value)
{
    return u'(' + column + QStringLiteral(" like '%") + value + QStringLiteral("%')");
}

// The 52 column terms for one value, written as "C1 like '%v" ... "%') or (C52 like '%v"
// without the opening parenthesis of the first and the closing "%')" of the last, since the
// callers frame them differently.
QString AllColumnsOpen(const QStringList& fieldNames, const QString& value)
{
    // For names A, B and value v the text is "A like '%v%') or (B like '%v"; an empty list gives
    // an empty string.
    QString text;
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("%') or (");
        text += fieldNames.at(i) + QStringLiteral(" like '%") + value;
    }
    return text;
}

// Guards every fieldNames.at() call whose index comes from the settings.
bool ValidFieldIndex(int index, const QStringList& fieldNames)
{
    return index >= 0 && index < fieldNames.size();
}

} // namespace

QString DoubleApostrophes(const QString& text)
{
    // QString::replace changes the string it is called on, so it works on a copy.
    QString quoted = text;
    return quoted.replace(u'\'', QStringLiteral("''"));
}

SearchTerms PrepareSearchTerms(const QString& text)
{
    SearchTerms t;
    t.searchText = text;
    const QString doubled = DoubleApostrophes(text);
    // Empty parts are kept, so "a  b" with two blanks gives "a", "", "b", and an empty text gives
    // one empty word; an empty word later becomes like '%%', which every non-null value matches.
    t.searchWords = doubled.split(u' ');
    // Lower-cased as the SQL lower() does, so that whole-word tests compare like with like.
    t.searchTerm = UnicodeLower(doubled);
    // altTerm stays empty here and is filled by the caller.
    return t;
}

QString BuildMetadataPresenceCondition(bool withMetadata, const QStringList& fieldNames)
{
    // With metadata, any filled column is enough (or); without, every column must be empty (and).
    // For columns A, B with metadata: " where ((A != '') or (B != ''))".
    const QString test = withMetadata ? QStringLiteral(" != '')") : QStringLiteral(" = '')");
    const QString joint = withMetadata ? QStringLiteral(" or ") : QStringLiteral(" and ");
    QString text = QStringLiteral(" where (");
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        if (i > 0)
            text += joint;
        text += u'(' + fieldNames.at(i) + test;
    }
    return text + u')';
}

std::optional<QString> BuildOneFieldCondition(const SearchRequest& request, const SearchOptions& options,
                                              const SearchTerms& terms, const QStringList& fieldNames,
                                              WholeWordTest test)
{
    // An index outside the list (a hand-edited settings file) counts as no field chosen.
    if (!ValidFieldIndex(options.indexIPTCField, fieldNames))
        return std::nullopt;
    const QString f = fieldNames.at(options.indexIPTCField);
    // An empty term selects the rows whose chosen field is filled.
    if (terms.searchTerm.isEmpty())
        return u'(' + f + QStringLiteral(" != '')");
    const bool alt = AltTermApplies(options, terms);
    // Whole word takes precedence, so the operator is read only for LIKE searches.
    if (request.wholeWord) {
        QString text = WholeWordGroup(f, terms.searchTerm, false, test);
        if (alt)
            text += QStringLiteral(" or ") + WholeWordGroup(f, terms.altTerm, false, test);
        return text;
    }
    if (request.op == SearchOperator::ExactExpression) {
        QString text = LikeTerm(f, terms.searchTerm);
        if (alt)
            text += QStringLiteral(" or ") + LikeTerm(f, terms.altTerm);
        return text;
    }
    const QString joint = request.op == SearchOperator::AllWords ? QStringLiteral(" and ") : QStringLiteral(" or ");
    // With AllWords every word must occur in the field (and), with AnyWord one is enough (or);
    // value(0) gives an empty word if the list is empty.
    QString text = LikeTerm(f, terms.searchWords.value(0));
    for (qsizetype k = 1; k < terms.searchWords.size(); ++k)
        text += joint + LikeTerm(f, terms.searchWords.at(k));
    return text;
}

QString BuildWholeWordStatement(const SearchOptions& o, const SearchTerms& t, const QStringList& fieldNames,
                                WholeWordTest test)
{
    QString sql = QString::fromLatin1(SearchSelectList) + QStringLiteral(" where (");
    // Decides whether an " or " must follow the folder and file groups.
    const bool anyField = o.searchAllIPTC || AnyChosenFieldFrom(o, 0);
    if (o.searchFolderNames) {
        // Folder and file groups test only searchTerm, never the alternative term.
        sql += WholeWordGroup(QStringLiteral("Folder"), t.searchTerm, true, test);
        if (o.searchFileNames || anyField)
            sql += QStringLiteral(" or ");
    }
    if (o.searchFileNames) {
        sql += WholeWordGroup(QStringLiteral("File"), t.searchTerm, true, test);
        if (anyField)
            sql += QStringLiteral(" or ");
    }
    const bool alt = AltTermApplies(o, t);
    // Every column gets a group for the term and, when it applies, every column again for the
    // alternative term: 104 groups for 52 columns.
    if (o.searchAllIPTC) {
        QStringList groups;
        for (const QString& column : fieldNames)
            groups << WholeWordGroup(column, t.searchTerm, false, test);
        if (alt)
            for (const QString& column : fieldNames)
                groups << WholeWordGroup(column, t.altTerm, false, test);
        sql += groups.join(QStringLiteral(" or "));
    } else {
        for (size_t i = 0; i < std::size(ChosenFields); ++i) {
            if (!(o.*ChosenFields[i].flag))
                continue;
            const QString column = QString::fromLatin1(ChosenFields[i].column);
            sql += WholeWordGroup(column, t.searchTerm, false, test);
            if (alt)
                sql += QStringLiteral(" or ") + WholeWordGroup(column, t.altTerm, false, test);
            if (AnyChosenFieldFrom(o, i + 1))
                sql += QStringLiteral(" or ");
        }
    }
    return sql + u')';
}

QString BuildExpressionStatement(const SearchOptions& o, SearchOperator op, const SearchTerms& t,
                                 const QStringList& fieldNames)
{
    const bool exact = op == SearchOperator::ExactExpression;
    // Only an any-word search with two words or more gets the extra parentheses.
    const bool anyWordGroups = !exact && op == SearchOperator::AnyWord && t.searchWords.size() >= 2;
    const bool allColumns = o.searchAllIPTC;
    const bool anyField = o.searchAllIPTC || AnyChosenFieldFrom(o, 0);

    // With several "any word" groups over all columns the whole condition gets one more pair of
    // parentheses, so that a revision filter appended later restricts every group.
    QString sql = QString::fromLatin1(SearchSelectList) + QStringLiteral(" where ((");
    // Inserting before the last two characters turns " where ((" into " where (((".
    if (allColumns && anyWordGroups)
        sql.insert(sql.size() - 2, u'(');

    if (o.searchFolderNames) {
        // Folder and file always test the whole term, even for all-words and any-word searches,
        // and never the alternative term. Each " or (" opens the parenthesis that the next field
        // closes with "%')".
        sql += QStringLiteral("Folder like '%") + t.searchTerm + QStringLiteral("%')");
        if (o.searchFileNames || anyField)
            sql += QStringLiteral(" or (");
    }
    if (o.searchFileNames) {
        sql += QStringLiteral("File like '%") + t.searchTerm + QStringLiteral("%')");
        if (anyField)
            sql += QStringLiteral(" or (");
    }

    if (allColumns) {
        if (exact) {
            // For columns A, B and no alternative term: " where ((A like '%v%') or (B like
            // '%v%'))".
            sql += AllColumnsOpen(fieldNames, t.searchTerm) + QStringLiteral("%')");
            if (AltTermApplies(o, t))
                sql += QStringLiteral(" or (") + AllColumnsOpen(fieldNames, t.altTerm) + QStringLiteral("%'))");
            else
                sql += u')';
            return sql;
        }
        // Each word gets its own group over all columns, "((A like '%w%') or (B like '%w%'))"; the
        // first group's opening comes from the head or from the last path joint.
        sql += AllColumnsOpen(fieldNames, t.searchWords.value(0)) + QStringLiteral("%'))");
        const QString joint = op == SearchOperator::AllWords ? QStringLiteral(" and ((") : QStringLiteral(" or ((");
        for (qsizetype i = 1; i < t.searchWords.size(); ++i)
            sql += joint + AllColumnsOpen(fieldNames, t.searchWords.at(i)) + QStringLiteral("%'))");
        // Closes the parenthesis inserted before the head's "((".
        if (anyWordGroups)
            sql += u')';
        return sql;
    }

    const bool alt = AltTermApplies(o, t);
    for (size_t i = 0; i < std::size(ChosenFields); ++i) {
        if (!(o.*ChosenFields[i].flag))
            continue;
        const QString f = QString::fromLatin1(ChosenFields[i].column);
        if (exact) {
            sql += f + QStringLiteral(" like '%") + t.searchTerm + QStringLiteral("%')");
            if (alt)
                sql += QStringLiteral(" or ") + LikeTerm(f, t.altTerm);
        } else {
            // Within one chosen field the words are joined by and or or; the fields themselves are
            // always joined by " or (".
            sql += f + QStringLiteral(" like '%") + t.searchWords.value(0) + QStringLiteral("%')");
            const QString joint = op == SearchOperator::AllWords ? QStringLiteral(" and ") : QStringLiteral(" or ");
            for (qsizetype k = 1; k < t.searchWords.size(); ++k)
                sql += joint + LikeTerm(f, t.searchWords.at(k));
        }
        if (AnyChosenFieldFrom(o, i + 1))
            sql += QStringLiteral(" or (");
    }
    return sql + u')';
}

QString BuildSearchSuffix(const SearchOptions& o, bool hasCondition, const QStringList& fieldNames)
{
    // The filter joins an existing condition with " and ", or starts the WHERE itself.
    const QString lead = hasCondition ? QStringLiteral(" and ") : QStringLiteral(" where ");
    QString text;
    // Never revised keeps the chosen sort order, which is added below.
    if (o.modifiedFilter == 1) {
        text += lead + QStringLiteral("(LastRevisionDate = '')");
    } else if (o.modifiedFilter == 2) {
        // Revised only returns at once: ordered by date, then time, both in one direction, and the
        // chosen sort is ignored. chronologicalOrder 1 gives ascending, any other value
        // descending.
        const QString dir = o.chronologicalOrder == 1 ? QStringLiteral(" asc") : QStringLiteral(" desc");
        return lead + QStringLiteral("(LastRevisionDate != '') order by LastRevisionDate") + dir
               + QStringLiteral(",LastRevisionTime") + dir;
    }
    const QString dir = o.sortedByOrder ? QStringLiteral(" desc") : QStringLiteral(" asc");
    // Indices from 6 map onto fieldNames from 0: 6 is the first metadata column and 57 the 52nd.
    const int s = o.indexSortedBy;
    // Sizes are stored as text; sort them as numbers ("-" and "" count as 0).
    if (s == 1)
        text += QStringLiteral(" order by cast(FileSize as integer)") + dir;
    else if (s == 2)
        text += QStringLiteral(" order by cast(Width as integer)") + dir;
    else if (s == 3)
        text += QStringLiteral(" order by cast(Height as integer)") + dir;
    else if (s == 4)
        text += QStringLiteral(" order by File") + dir;
    else if (s == 5)
        text += QStringLiteral(" order by Folder") + dir;
    else if (s >= 6 && ValidFieldIndex(s - 6, fieldNames))
        text += QStringLiteral(" order by ") + fieldNames.at(s - 6) + dir;
    // Anything else (0, -1, a hand-edited value out of range) leaves the rows unsorted.
    return text;
}

std::optional<QString> BuildSearchStatement(const SearchRequest& request, const SearchOptions& o,
                                            const SearchTerms& terms, const QStringList& fieldNames,
                                            WholeWordTest test)
{
    const QString head = QString::fromLatin1(SearchSelectList);
    QString sql;
    // Tells BuildSearchSuffix whether to open with " where " or " and ".
    bool hasCondition = true;
    // The first branch that holds wins: marked images only, then both presence filters or no
    // filter, field or text at all, then one presence filter, then one field, then whole word,
    // then the LIKE searches.
    if (request.showCheckedOnly) {
        sql = head + QStringLiteral(" where (CheckMark != '')");
    } else if ((o.withMetadata && o.withoutMetadata)
               || (!o.withMetadata && !o.withoutMetadata && !o.searchField && request.text.isEmpty())) {
        // All rows, with no WHERE, so any revision filter must open it.
        sql = head;
        hasCondition = false;
    } else if (o.withMetadata || o.withoutMetadata) {
        sql = head + BuildMetadataPresenceCondition(o.withMetadata, fieldNames);
    } else if (o.searchField) {
        const std::optional<QString> condition = BuildOneFieldCondition(request, o, terms, fieldNames, test);
        // No valid field chosen: the caller is told so and no statement is run.
        if (!condition)
            return std::nullopt;
        sql = head + QStringLiteral(" where (") + *condition + u')';
    } else if (request.wholeWord) {
        sql = BuildWholeWordStatement(o, terms, fieldNames, test);
    } else {
        sql = BuildExpressionStatement(o, request.op, terms, fieldNames);
    }
    // The revision filter, the sort and ";" end the statement in every branch.
    return sql + BuildSearchSuffix(o, hasCondition, fieldNames) + u';';
}
