// The catalogue check and the loading of the translation word list into Translations.
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "catalogue/CatalogueCheck.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "support/HeldLock.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

namespace {
// Each test starts from an empty translation state, because TranslationList() is shared by the
// whole program, and from a new catalogue in a temporary program folder.
class CatalogueCheckTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        TranslationList() = TranslationListState();
        path = folder.file("Images.db");
        CreateCatalogueDatabase(path);
        QString error;
        db = SQLITE_OpenDB(path, error);
        ASSERT_TRUE(db);
    }
    void writeList(const QByteArray& bytes) { folder.write("Marbotane-Language/Translations.txt", bytes); }
    // Reads the table in insertion order; SqlResult numbers its rows from 1 and takes the column
    // first.
    QList<QStringList> pairs()
    {
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(db.get(), "select word1, word2 from Translations order by rowid;", r), 0);
        QList<QStringList> rows;
        for (int row = 1; row <= r.ResultRowCount; ++row)
            rows.append({r.value(0, row), r.value(1, row)});
        return rows;
    }

    // Records each message box the code shows and gives the answers queued with answerBox.
    ScriptedUi ui;
    QString path;
    DbHandle db;
};
} // namespace

// Traced line by line: lines starting with "*" and blank lines are skipped, and the first
// remaining line names the two languages. Spaces around the words are trimmed but tabs are kept.
// "no slash" is skipped, "/x" gives an empty first word, and "a/b/c" splits at the first slash.
// TranslationCount counts the language line along with the six pairs: 1 + 6 = 7.
TEST_F(CatalogueCheckTest, loadsPairsByTheLineRules)
{
    writeList("* c\r\n\r\nEnglish / French\r\ncat/chat\r\n dog / chien \nno slash\n/x\na/b/c\n*d/e\nl'eau/water\ntab\t/\tx\n");
    EXPECT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Show);
    EXPECT_EQ(pairs(), (QList<QStringList>{{"cat", "chat"}, {"dog", "chien"}, {"", "x"}, {"a", "b/c"},
                                           {"l'eau", "water"}, {"tab\t", "\tx"}}));
    const TranslationListState& state = TranslationList();
    EXPECT_TRUE(state.TranslationsLoaded);
    EXPECT_EQ(state.TranslationLanguages[0], "English");
    EXPECT_EQ(state.TranslationLanguages[1], "French");
    EXPECT_EQ(state.TranslationCount, 7);
}

// All three lists spell the same word, as the single expected pair shows: text that is valid UTF-8
// is read as UTF-8, with or without a byte-order mark, and anything else is read as Windows-1252.
TEST_F(CatalogueCheckTest, readsUtf8ElseWindows1252)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {"\xEF\xBB\xBFL1/L2\n\xC3\xA9t\xC3\xA9/summer\n", "UTF-8 with byte-order mark"},
        {"L1/L2\n\xC3\xA9t\xC3\xA9/summer\n", "UTF-8"},
        {"L1/L2\n\xE9t\xE9/summer\n", "Windows-1252"},
    };
    // All three cases use the same database, so each load replaces the rows of the one before;
    // otherwise pairs() would hold more than one row.
    for (const auto& [bytes, what] : cases) {
        writeList(bytes);
        CheckCatalogueAndLoadTranslations(db.get(), path);
        EXPECT_EQ(TranslationList().TranslationLanguages[0], "L1") << what;
        EXPECT_EQ(pairs(), (QList<QStringList>{{QStringLiteral("été"), "summer"}})) << what;
    }
}

// A list with no language line still counts as loaded and shows the check box, but it empties the
// table and leaves both language names empty.
TEST_F(CatalogueCheckTest, listOfCommentsOnlyLoadsNothingButCountsAsLoaded)
{
    writeList("a/b\nc/d\n");
    CheckCatalogueAndLoadTranslations(db.get(), path);
    writeList("* only/comments\n\n");
    EXPECT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Show);
    EXPECT_TRUE(pairs().isEmpty());
    EXPECT_TRUE(TranslationList().TranslationsLoaded);
    EXPECT_EQ(TranslationList().TranslationCount, 0);
    EXPECT_EQ(TranslationList().TranslationLanguages[0], "");
}

TEST_F(CatalogueCheckTest, missingListEmptiesTheTableAndHidesTheCheckBox)
{
    writeList("L1/L2\ncat/chat\n");
    CheckCatalogueAndLoadTranslations(db.get(), path);
    ASSERT_EQ(pairs().size(), 1);
    QFile::remove(folder.file("Marbotane-Language/Translations.txt"));
    EXPECT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Hide);
    EXPECT_TRUE(pairs().isEmpty());
    EXPECT_FALSE(TranslationList().TranslationsLoaded);
    EXPECT_EQ(TranslationList().TranslationCount, 0);
    EXPECT_EQ(TranslationList().TranslationLanguages[0], "L1") << "the names of the last load stay";
    EXPECT_TRUE(ui.boxes().isEmpty());
}

// Rebuilding Images from only the first 64 column names gives the catalogue another layout. The
// check then shows the version box, with "\n" in the text turned into a line break, and returns
// Unchanged without reading the new list: the rows and state of the earlier load stay.
TEST_F(CatalogueCheckTest, otherLayoutGetsTheVersionBoxAndIsLeftAlone)
{
    writeList("L1/L2\ncat/chat\n");
    CheckCatalogueAndLoadTranslations(db.get(), path);
    SqlResult r;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), "drop table Images; create table Images(" +
                                             ImagesColumnNames().mid(0, 64).join(',') + ");", r),
              0);
    writeList("L1/L2\nnew/neu\n");
    LanguageTexts::setText("Messages/VersionError", "Wrong version\\nMake a new catalogue");
    ui.answerBox(MsgResult::Ok);
    EXPECT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Unchanged);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Wrong version\r\nMake a new catalogue");
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(pairs(), (QList<QStringList>{{"cat", "chat"}}));
    EXPECT_TRUE(TranslationList().TranslationsLoaded);
    EXPECT_EQ(TranslationList().TranslationCount, 2);
}

// The trigger aborts the insert of the "fail" row. The rows written before it stay, "dog" is never
// reached, and the count of 3 takes in the language line, "cat" and the failing line.
TEST_F(CatalogueCheckTest, failedInsertEndsTheTransactionAndKeepsEarlierRows)
{
    writeList("L1/L2\ncat/chat\nfail/here\ndog/chien\n");
    SqlResult r;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(),
                               "create trigger refuse before insert on Translations when new.word1='fail' "
                               "begin select raise(abort, 'refused'); end;",
                               r),
              0);
    // The box comes once the transaction has ended: another workstation writes meanwhile.
    QString whileShown = "no box";
    // The probe runs just before the box appears. The write from another connection succeeds,
    // leaving whileShown empty, only because this connection no longer holds an open write
    // transaction; the "no box" start value also shows that the probe ran.
    const BeforeMessageBox probe([&] { whileShown = WriteFromAnotherConnection(path); });
    ui.answerBox(MsgResult::Ok);
    EXPECT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Show);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot add data to Translations\r\nrefused");
    EXPECT_EQ(whileShown, "");
    EXPECT_EQ(pairs(), (QList<QStringList>{{"cat", "chat"}}));
    EXPECT_FALSE(TranslationList().TranslationsLoaded);
    EXPECT_EQ(TranslationList().TranslationCount, 3);
    EXPECT_TRUE(sqlite3_get_autocommit(db.get())) << "no transaction left open";
}

// After the state is reset, loading the same file again writes nothing, which
// sqlite3_total_changes confirms, yet it fills the state from the file as before.
TEST_F(CatalogueCheckTest, aTableThatAlreadyHoldsTheListIsLeftUnwrittenAndAChangedListReplacesIt)
{
    writeList("English/French\ncat/chat\ndog/chien\n");
    ASSERT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Show);
    const auto changes = [this] { return sqlite3_total_changes(db.get()); };
    const int before = changes();
    TranslationList() = TranslationListState();
    EXPECT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Show);
    EXPECT_EQ(changes(), before); // nothing written
    EXPECT_EQ(pairs(), (QList<QStringList>{{"cat", "chat"}, {"dog", "chien"}}));
    EXPECT_TRUE(TranslationList().TranslationsLoaded);
    EXPECT_EQ(TranslationList().TranslationLanguages[1], "French");
    EXPECT_EQ(TranslationList().TranslationCount, 3);

    // The same words in another order, or one more, are another list.
    for (const QByteArray& list : {QByteArray("English/French\ndog/chien\ncat/chat\n"),
                                   QByteArray("English/French\ndog/chien\ncat/chat\nsun/soleil\n")}) {
        writeList(list);
        EXPECT_EQ(CheckCatalogueAndLoadTranslations(db.get(), path), TranslationCheckBox::Show);
        EXPECT_EQ(pairs().value(0), (QStringList{"dog", "chien"}));
        // Every line but the language line is a pair: three lines give 2 rows, and four give 3.
        EXPECT_EQ(pairs().size(), list.count('\n') - 1);
    }
    EXPECT_TRUE(ui.boxes().isEmpty());
}
