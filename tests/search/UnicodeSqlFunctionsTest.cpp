// Letter case in catalogue statements: lower() and LIKE fold every letter, GLOB does not.
#include "search/UnicodeSqlFunctions.h"

#include "catalogue/SqliteAccess.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

Db OpenMemory()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    return Db(db);
}

// The single value of a one-row query, as text ("NULL" for NULL, "ERROR: ..." on failure).
QString Scalar(sqlite3* db, const QString& expression)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ("select " + expression + ";").toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return "ERROR: " + QString::fromUtf8(sqlite3_errmsg(db));
    QString out;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        out = sqlite3_column_type(st, 0) == SQLITE_NULL
                  ? QStringLiteral("NULL")
                  : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else
        out = "ERROR: " + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return out;
}

} // namespace

TEST(UnicodeSqlFunctions, lowerAndLikeFoldEveryLetter)
{
    Db db = OpenMemory();
    ASSERT_EQ(RegisterUnicodeSqlFunctions(db.get()), SQLITE_OK);
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"lower('ÉGLISE Saint-Pierre')", "église saint-pierre"},
        {"lower('ÀÇÑÖÜ ΑΒΓ ДЖ')", "àçñöü αβγ дж"},
        {"lower('Ⱥ')", "ⱥ"}, // the lower-case form is one byte longer
        {"lower(NULL)", "NULL"},
        {"lower(42)", "42"},
        {"'ÉGLISE Saint-Pierre' like '%église%'", "1"},
        {"'Église' like 'ÉGLISE'", "1"},
        {"'eglise' like '%église%'", "0"},
        {"'Paris' like 'p_ris'", "1"},
        {"'Pâris' like 'p_ris'", "1"}, // one character, two bytes
        {"'Paris' like 'p_is'", "0"},
        {"'aXbXc' like '%x%x%'", "1"},
        {"'abcabd' like '%abd'", "1"},
        {"'abcabd' like '%abc'", "0"},
        {"'aaab' like '%aab'", "1"},
        {"'xyz' like '%y_'", "1"},
        {"'xyz' like '%y__'", "0"},
        {"'\u212A2' like '%k2%'", "1"}, // the Kelvin sign lower-cases to k
        {"'' like '%%'", "1"},
        {"'' like '_'", "0"},
        {"'a' like ''", "0"},
        {"NULL like '%'", "NULL"},
        {"'50% off' like '50!%%' escape '!'", "1"},
        {"'50 off' like '50!%%' escape '!'", "0"},
        {"'x' like 'x!' escape '!'", "0"},
        {"'x' like 'x' escape 'ab'", "ERROR: ESCAPE expression must be a single character"},
        {"lower('Église') glob 'église'", "1"},
        {"'Église' glob 'église'", "0"}, // GLOB stays case-sensitive
        // Malformed bytes and code points beyond Unicode come back as they were.
        {"hex(lower(x'41c3'))", "61C3"},
        {"hex(lower(x'c0ff80'))", "C0FF80"},
        {"hex(lower(x'f7bfbfbf'))", "F7BFBFBF"},
        {"x'c3' like x'c3'", "1"},
        // Letters found by either case; an empty value matched by stars alone.
        {"'' like '%'", "1"},
        {"'' like '%%%'", "1"},
        {"'' like ''", "1"},
        {"'' like '%a%'", "0"},
        {"'' like '_%'", "0"},
        {"'xxPARIS' like '%paris%'", "1"},
        {"'xxpArIs' like '%PARIS'", "1"},
        {"'a paris b PARIS' like '%paris_b%'", "1"},
        {"'Éa Ab' like '%ab'", "1"},
        {"'x\u212Aelvin' like '%kelvin'", "1"}, // the Kelvin sign lower-cases to k
        {"'a.b' like '%.B'", "1"},
        {"'abc' like '%d%'", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scalar(db.get(), QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
}

TEST(UnicodeSqlFunctions, likeCompilesEachRowsOwnPattern)
{
    // A pattern taken from a column changes from row to row and must be read anew each time.
    Db db = OpenMemory();
    ASSERT_EQ(RegisterUnicodeSqlFunctions(db.get()), SQLITE_OK);
    EXPECT_EQ(Scalar(db.get(),
                     "(select group_concat(v like p, '') from (select 'Été' v, 'été' p union all "
                     "select 'Été', 'hiver' union all select 'ÉTÉ', '%T%'))"),
              QStringLiteral("101"));
}

TEST(UnicodeSqlFunctions, installedFunctionsReachEveryCatalogueConnection)
{
    TempProgramFolder folder;
    QString error;
    InstallUnicodeSqlFunctions();
    DbHandle db = SQLITE_OpenDB(folder.file("x.db"), error, DbOpenMode::Create);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(Scalar(db.get(), "'ÉGLISE' like 'église'"), QStringLiteral("1"));
    EXPECT_EQ(Scalar(db.get(), "lower('ÉGLISE')"), QStringLiteral("église"));
}

TEST(UnicodeLower, agreesWithTheSqlLower)
{
    Db db = OpenMemory();
    ASSERT_EQ(RegisterUnicodeSqlFunctions(db.get()), SQLITE_OK);
    for (const QString& text : {QStringLiteral("ÉGLISE l'Été"), QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("𐐀 Ⱥ İ")}) {
        const QString quoted = QString(text).replace(u'\'', QStringLiteral("''"));
        EXPECT_EQ(UnicodeLower(text), Scalar(db.get(), "lower('" + quoted + "')")) << text.toStdString();
    }
}
