// The whole-word function against the GLOB tests it replaces: the same statement written both
// ways must return the same rows in the same order, on a table of chosen cases and on a
// catalogue of random captions made of letters of both cases, accents, separators, line breaks,
// malformed UTF-8 and NUL bytes.
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "formats/MetadataField.h"
#include "search/SearchStatement.h"
#include "search/UnicodeSqlFunctions.h"
#include "search/WholeWordFunction.h"

#include <QMap>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

namespace {

// Fixture: an in-memory database with the Unicode functions and whole_word registered, an Images
// table with the catalogue's columns, and one prepared insert reused for every row. expectSameRows
// adds the GLOB statement's row count to matchedRows, so a test can check that rows were really
// compared and did not pass on two empty results.
class WholeWordDifferential : public ::testing::Test {
protected:
    void SetUp() override
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        db.reset(raw);
        // Both registrations come before any statement, so the GLOB statement and the function
        // statement run against the same lower, LIKE and whole_word.
        ASSERT_EQ(RegisterUnicodeSqlFunctions(raw), SQLITE_OK);
        ASSERT_EQ(RegisterWholeWordFunction(raw), SQLITE_OK);
        exec("create table Images (" + ImagesColumnNames().join(',') + ");");
        // One "?" per column, so bind position n is the nth entry of ImagesColumnNames, the same
        // list addRow looks names up in.
        const QStringList marks(ImagesColumnNames().size(), QStringLiteral("?"));
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = ("insert into Images values (" + marks.join(',') + ");").toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        insert.reset(st);
    }

    void exec(const QString& sql)
    {
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString();
    }

    // One row; columns not named stay NULL. Values are raw bytes, so that malformed UTF-8 and
    // NUL bytes reach the table as they are.
    void addRow(const QMap<QString, QByteArray>& values)
    {
        const QStringList columns = ImagesColumnNames();
        // Clearing the bindings matters: without it, a column named for an earlier row and not for
        // this one would keep that row's value instead of becoming NULL.
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // indexOf gives -1 for an unknown name, so index becomes 0 and the assertion fails;
            // bind positions start at 1, e.g. the first column gets 1.
            const int index = int(columns.indexOf(it.key())) + 1;
            ASSERT_GT(index, 0) << it.key().toStdString();
            // The byte count is passed, so "nul\0paris" is stored as all 9 bytes rather than cut
            // at the NUL; SQLITE_TRANSIENT makes SQLite copy the bytes before the QByteArray goes
            // away.
            sqlite3_bind_text(insert.get(), index, it.value().constData(), int(it.value().size()), SQLITE_TRANSIENT);
        }
        ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
    }

    // Runs the statement both ways; reports the two texts when they differ.
    void expectSameRows(const QString& text, const SearchOptions& options, const QString& altTerm = QString(),
                        bool oneField = false)
    {
        SearchTerms terms = PrepareSearchTerms(text);
        terms.altTerm = altTerm;
        SearchOptions o = options;
        o.searchField = oneField;
        const SearchRequest request{text, true, SearchOperator::ExactExpression, false};
        // Both statements come from the same request, options and terms; only the WholeWordTest
        // argument differs, so any difference in results comes from the word test alone.
        const QString glob = *BuildSearchStatement(request, o, terms, FieldNames(), WholeWordTest::Glob);
        const QString function = *BuildSearchStatement(request, o, terms, FieldNames(), WholeWordTest::Function);
        SqlResult expected, actual;
        const int expectedCode = SQLITE_ExecuteDB(db.get(), glob, expected);
        const int actualCode = SQLITE_ExecuteDB(db.get(), function, actual);
        // Return codes, row counts and whole result tables must all match, which also checks row
        // order; on a mismatch the GLOB statement is printed to show what was expected.
        EXPECT_EQ(actualCode, expectedCode) << text.toStdString() << "\n" << actual.DbErrorText.toStdString();
        EXPECT_EQ(actual.ResultRowCount, expected.ResultRowCount) << text.toStdString();
        EXPECT_TRUE(actual.ResultTable == expected.ResultTable)
            << "term '" << text.toStdString() << "' alt '" << altTerm.toStdString() << "'\n" << glob.toStdString();
        matchedRows += expected.ResultRowCount;
    }

    struct Closer {
        void operator()(sqlite3* d) const { sqlite3_close_v2(d); }
    };
    std::unique_ptr<sqlite3, Closer> db;
    StatementHandle insert;
    qint64 matchedRows = 0;
};

// Every IPTC field plus folder and file names.
SearchOptions AllFields()
{
    SearchOptions o;
    o.searchAllIPTC = o.searchFolderNames = o.searchFileNames = true;
    return o;
}

// A handful of named fields, with accents ignored so that the alternative term passed to
// expectSameRows is searched as well.
SearchOptions ChosenFields()
{
    SearchOptions o;
    o.searchAllIPTC = false;
    o.searchFolderNames = o.searchFileNames = true;
    o.searchKeywords = o.searchHeadline = o.searchCaption = o.searchCity = true;
    o.searchWithoutAccents = true; // lets an alternative term apply
    return o;
}

} // namespace

TEST_F(WholeWordDifferential, selectsTheRowsOfTheGlobTestsOnChosenCases)
{
    // Each pair becomes one row beside a fixed folder and file; a pair naming Folder or File
    // replaces that fixed value. The values put punctuation, line breaks and GLOB's own characters
    // around the word, and add letters whose case change alters byte length, malformed UTF-8 and
    // embedded NULs.
    const QList<QPair<QString, QByteArray>> values = {
        {"Caption", "Sunset over Paris"},  {"Headline", "Paris, France"},  {"Keywords", "paris; france"},
        {"Caption", "Parisian cafe"},      {"Byline", "Jean-Paris"},       {"City", "ÉGLISE SAINT-PIERRE"},
        {"Caption", "L'eau claire"},       {"Folder", "/news/Paris/"},     {"Caption", "Paris\r\nat night"},
        {"File", "paris.jpg"},             {"File", "paris"},              {"Folder", "paris"},
        {"Caption", "the red car."},       {"Caption", "red cars"},        {"Caption", "car red"},
        {"Caption", "a\\paris"},           {"Caption", "Église"},          {"Caption", "église"},
        {"Caption", "wow!paris!"},       {"Caption", "paris?paris"},     {"Caption", "pa?is"},
        {"Caption", "[paris]"},            {"Caption", "x*y"},             {"Caption", "\xE2\x84\xAA" "elvin"},
        {"Caption", "\xC4\xB0stanbul"},    {"Caption", "STRASSE straße"},  {"Caption", "bad \xC3 byte paris"},
        {"Caption", "over\xC0\xAF" "long"}, {"Caption", QByteArray("nul\0paris", 9)},
        {"Caption", QByteArray("paris\0nul", 9)}, {"Caption", "\xEF\xBF\xBD"}, {"Caption", "\xEF\xBF\xBE"},
        {"Caption", ""},                   {"Caption", " "},               {"Caption", "paris "},
        {"Caption", "l'eau, l'air"},       {"Caption", "québec"},          {"Caption", "QUÉBEC"},
    };
    for (const auto& [column, value] : values)
        addRow({{"Folder", "/photos/"}, {"File", "f.jpg"}, {column, value}});

    // Terms carry wildcards and brackets, leading and trailing blanks, quotes that must be doubled
    // in SQL, the Kelvin sign, a dotted i, ß against SS and the replacement and noncharacter code
    // points, so escaping and case folding of the term are compared too.
    const QStringList terms = {
        "paris", "PARIS", "france", "église", "ÉGLISE", "l'eau", "eau", "pari*", "pa?is", "[p]aris", "p[a-c]ris",
        "red car", "red cars", "paris ", " paris", "kelvin", "\u212Aelvin", "istanbul", "i̇stanbul", "straße",
        "strasse", "long", "byte", "nul", "québec", "quebec", "\uFFFD", "\uFFFE", "x*y", "]", "paris]", "a\\paris",
        ".", "'", "''", "paris.jpg", "jpg", "news", "photos", "Paris/", "*", "?", "[", "[]", "[^a]aris",
    };
    // Each term runs over all fields, over the chosen fields with "quebec" as alternative, and
    // over one field at a time for three indexIPTCField values with "paris" as alternative.
    for (const QString& term : terms) {
        expectSameRows(term, AllFields());
        expectSameRows(term, ChosenFields(), "quebec");
        for (int field : {6, 30, 20}) {
            SearchOptions o = ChosenFields();
            o.indexIPTCField = field;
            expectSameRows(term, o, "paris", true);
        }
    }
    EXPECT_GT(matchedRows, 0);
}

TEST_F(WholeWordDifferential, selectsTheRowsOfTheGlobTestsOnRandomCaptions)
{
    // A fixed seed gives the same rows and terms on every run, so a failure can be reproduced.
    std::mt19937 rng(4242);
    // Gives 0 to n-1 inclusive.
    const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // Pieces of text: words of both cases, accents, every separator and some that are not.
    const QStringList words = {"paris", "Paris", "PARIS", "port", "Port", "harbour", "église", "Église", "ÉGLISE",
                               "eglise", "québec", "Québec", "straße", "STRASSE", "İstanbul", "\u212Aelvin",
                               "l'eau", "L'Eau", "red", "car", "a", "ab", "abc", "x"};
    const QStringList glue = {" ", ".", ":", ";", ",", "'", "!", "?", "\"", "/", "-", "\r\n", "\t", "  ", ", ", "(",
                              ")", "*", "[", "]"};
    // Joins that many words with one random separator between each pair, e.g. two pieces may give
    // "Paris\r\nport"; then in 4 cases out of 40 it inserts a malformed byte or a NUL at a random
    // position, either end included.
    const auto text = [&](int pieces) {
        QByteArray bytes;
        for (int i = 0; i < pieces; ++i) {
            bytes += words.at(pick(int(words.size()))).toUtf8();
            if (i + 1 < pieces)
                bytes += glue.at(pick(int(glue.size()))).toUtf8();
        }
        switch (pick(40)) {
        case 0: bytes.insert(pick(int(bytes.size()) + 1), '\xC3'); break;          // a lead byte alone
        case 1: bytes.insert(pick(int(bytes.size()) + 1), "\xC0\xA0"); break;      // an overlong blank
        case 2: bytes.insert(pick(int(bytes.size()) + 1), QByteArray(1, '\0')); break;
        case 3: bytes.insert(pick(int(bytes.size()) + 1), '\x80'); break;          // a stray continuation
        default: break;
        }
        return bytes;
    };
    QList<QByteArray> captions;
    for (int i = 0; i < 10000; ++i) {
        QMap<QString, QByteArray> row;
        // Folder and File are always set; Keywords in about half the rows, City in a third,
        // XMPCustomized in a fifth; the other columns stay NULL.
        row["Folder"] = "/photos/" + text(1 + pick(2)) + "/";
        row["File"] = text(1 + pick(2)) + ".jpg";
        row["Caption"] = text(1 + pick(8));
        if (pick(2))
            row["Keywords"] = text(1 + pick(4));
        if (pick(3) == 0)
            row["City"] = text(1);
        if (pick(5) == 0)
            row["XMPCustomized"] = text(2);
        // Captions are kept so that terms can be cut from text that really occurs.
        captions << row["Caption"];
        addRow(row);
    }

    // Terms: slices of the captions (often whole words, sometimes not), as a user would type them.
    QStringList terms;
    for (int i = 0; i < 80; ++i) {
        // fromUtf8 turns malformed bytes into U+FFFD, so a term may hold a replacement character
        // where the stored caption holds the raw byte.
        const QString caption = QString::fromUtf8(captions.at(pick(int(captions.size()))));
        const int from = pick(int(caption.size()));
        const int length = 1 + pick(12);
        QString term = caption.mid(from, length);
        // A slice that held only a NUL is now empty and is dropped below.
        term.remove(QChar(0));
        if (!term.isEmpty())
            terms << term;
    }
    for (const QString& term : terms)
        expectSameRows(term, ChosenFields(), PrepareSearchTerms(term).searchTerm.remove(u'é'));
    // Over all 52 columns, as few as show that every column takes part: the GLOB tests are slow.
    for (int i = 0; i < 2; ++i)
        expectSameRows(terms.at(i), AllFields());
    EXPECT_GT(matchedRows, 1000);
}

TEST(WholeWordStatement, writesOneCallPerColumnAndTermAndLeavesLongTermsToGlob)
{
    SearchOptions o;
    o.searchAllIPTC = o.searchFileNames = false;
    o.searchFolderNames = o.searchCity = true;
    o.searchWithoutAccents = true;
    SearchTerms t = PrepareSearchTerms(QStringLiteral("L'Église"));
    t.altTerm = QStringLiteral("l''eglise");
    // One whole_word call per column and term: Folder with third argument 1, City with 0, and City
    // twice, once for the term and once for the alternative; the term is lower case with its quote
    // doubled.
    EXPECT_EQ(BuildWholeWordStatement(o, t, FieldNames(), WholeWordTest::Function),
              QStringLiteral("select Folder,File,CheckMark,Headline,Caption,Keywords from Images where ("
                             "whole_word(Folder,'l''église',1) or whole_word(City,'l''église',0) or "
                             "whole_word(City,'l''eglise',0))"));

    // The engine's limits on patterns and statements apply to a long term as they always did.
    const QString longTerm(WholeWordTermMaxBytes + 1, u'a');
    // 'a' is one byte in UTF-8, so this term is exactly one byte over WholeWordTermMaxBytes.
    t = PrepareSearchTerms(longTerm);
    o.searchFolderNames = false;
    // Past that limit, Function mode must write the same statement as Glob mode.
    EXPECT_EQ(BuildWholeWordStatement(o, t, FieldNames(), WholeWordTest::Function),
              BuildWholeWordStatement(o, t, FieldNames(), WholeWordTest::Glob));
}
