// The quick keyword commands: the input box with its remembered answer, and the one-field
// template written into the templates database as the template in use.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "mainwindow/QuickKeywords.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

namespace {

// A templates database in a temporary program folder, with settings reset, fixed prompt texts and
// a pinned clock, for the keyword input box and the keyword template writer.
class QuickKeywordsTest : public ProgramFolderTest {
protected:
    QuickKeywordsTest()
    {
        // Clears settings held in memory, so no earlier test's remembered answers leak into this
        // one.
        ResetSettingsVariables();
        // The box's title is the Select texts, and its detail is the action's prompt and the
        // separator hint joined by "\r\n".
        for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Interface/QuickAddKeywords", "Keywords to add:"},
                 {"Interface/QuickRemoveKeywords", "Keywords to remove:"},
                 {"Interface/KeywordSeparator", "Separate several keywords with commas or semicolons."},
                 {"Interface/SelectAndAddKeywords", "Add keywords to images in current selection"},
                 {"Interface/SelectAndRemoveKeywords", "Remove keywords from images in current selection"}})
            LanguageTexts::setText(QLatin1String(key), QLatin1String(text));
        // Pins the clock, so every LastRevisionDate written reads 12/24/2011.
        Clock::install(&clock);
        templates = folder.file(QStringLiteral("Templates.db"));
        CreateTemplatesDatabase(templates);
    }
    // Reads the Configuration section from the settings file on disk, so the checks see what was
    // actually saved and not a value held in memory.
    QString setting(const char* key) const
    {
        return ProfileFile(folder.file(QStringLiteral("Marbotane.ini")))
            .readString(QStringLiteral("Configuration"), QLatin1String(key));
    }
    // The ASSERT in this helper stops only the helper on failure, not the calling test.
    void run(const QString& sql)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(templates, error);
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString();
    }
    // Name, Status, Keywords and LastRevisionDate of every template, by name.
    QStringList rows()
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(templates, error);
        SqlResult r;
        SQLITE_ExecuteDB(db.get(),
                         QStringLiteral("select Name,Status,Keywords,LastRevisionDate from Templates order by Name;"), r);
        QStringList out;
        for (int row = 1; row <= r.ResultRowCount; ++row)
            out << QStringList{r.value(0, row), r.value(1, row), r.value(2, row), r.value(3, row)}.join(u'|');
        return out;
    }

    ScriptedUi ui;
    PinnedClock clock;
    QString templates;
};

} // namespace

// The remembered answer is offered in the box as its default text (extra), and the new answer
// replaces it in the settings file.
TEST_F(QuickKeywordsTest, inputBoxOffersTheLastAnswerAndRemembersTheNewOne)
{
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("QuickAddKeywords"), QStringLiteral("before"));
    ui.answerInput(QStringLiteral("Paris, l'Opéra"));
    EXPECT_EQ(AskQuickKeywords(QuickKeywordAction::Add), QStringLiteral("Paris, l'Opéra"));
    ASSERT_EQ(ui.dialogs().size(), 1);
    EXPECT_EQ(ui.dialogs()[0].title, QStringLiteral("Add keywords to images in current selection"));
    EXPECT_EQ(ui.dialogs()[0].detail,
              QStringLiteral("Keywords to add:\r\nSeparate several keywords with commas or semicolons."));
    EXPECT_EQ(ui.dialogs()[0].extra, QStringLiteral("before"));
    EXPECT_EQ(setting("QuickAddKeywords"), QStringLiteral("Paris, l'Opéra"));

    // Removing keeps its remembered answer under its own key, so the Add answer survives a
    // cancelled Remove box.
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("QuickRemoveKeywords"), QStringLiteral("old"));
    ui.cancelInput();
    EXPECT_EQ(AskQuickKeywords(QuickKeywordAction::Remove), std::nullopt);
    EXPECT_EQ(ui.dialogs()[1].detail.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("Keywords to remove:"));
    EXPECT_EQ(setting("QuickRemoveKeywords"), QString()) << "a cancelled box empties the remembered text";
    EXPECT_EQ(setting("QuickAddKeywords"), QStringLiteral("Paris, l'Opéra"));
}

// Both the label match and the status reset show in the result. 'KEY_WORDS' is replaced, so names
// match regardless of case. 'Key-words' survives, so the underscore is not read as a wildcard. The
// row with a NULL name is kept. Every other row loses its Status. Commas turn into "; ".
TEST_F(QuickKeywordsTest, templateReplacesOnlyTheLabelsOwnRowAndBecomesTheOneInUse)
{
    run(QStringLiteral("insert into Templates (Name,Status,Keywords) values ('KEY_WORDS','1','a'),"
                       "('Key-words','','b'),('Other','1','c'),(NULL,'1','d');"));
    ASSERT_TRUE(WriteQuickKeywordTemplate(templates, QStringLiteral("Key_words"), QStringLiteral("Paris, l'Opéra")));
    EXPECT_EQ(rows(), QStringList({"||d|", "Key-words||b|", "Key_words|1|Paris; l'Opéra|12/24/2011", "Other||c|"}));

    // The label's apostrophe must be quoted to reach the database. The earlier Key_words row keeps
    // its keywords and date and only loses its Status.
    ASSERT_TRUE(WriteQuickKeywordTemplate(templates, QStringLiteral("Mot's"), QStringLiteral("x")));
    EXPECT_TRUE(rows().contains(QStringLiteral("Mot's|1|x|12/24/2011")));
    EXPECT_TRUE(rows().contains(QStringLiteral("Key_words||Paris; l'Opéra|12/24/2011")));
    // A write that succeeds shows no message box.
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(QuickKeywordsTest, failuresShowTheirBoxAndChangeNothing)
{
    // Without a Keywords column the insert fails after the delete: the user's template survives.
    run(QStringLiteral("drop table Templates; create table Templates (Name, Status, LastRevisionDate);"
                       "insert into Templates values ('keywords','1','');"));
    // Scripts an OK reply for the error box the failing write is about to show.
    ui.answerBox(MsgResult::Ok);
    // The delete of the old row succeeds but the insert fails, and the old row is still there
    // afterwards, so both steps are undone together.
    EXPECT_FALSE(WriteQuickKeywordTemplate(templates, QStringLiteral("Keywords"), QStringLiteral("x")));
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot insert data\r\n")));
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    QString error;
    DbHandle db = SQLITE_OpenDB(templates, error);
    SqlResult r;
    SQLITE_ExecuteDB(db.get(), QStringLiteral("select Name, Status from Templates;"), r);
    ASSERT_EQ(r.ResultRowCount, 1);
    EXPECT_EQ(r.value(0, 1), QStringLiteral("keywords"));
    EXPECT_EQ(r.value(1, 1), QStringLiteral("1"));
    // Closes the handle before the next part of the test.
    db.reset();

    // A file of 4096 'x' bytes is not a SQLite database. The write fails with a box and leaves the
    // file's bytes unchanged.
    const QString notDatabase = folder.write(QStringLiteral("Broken.db"), QByteArray(4096, 'x'));
    ui.answerBox(MsgResult::Ok);
    EXPECT_FALSE(WriteQuickKeywordTemplate(notDatabase, QStringLiteral("Keywords"), QStringLiteral("x")));
    EXPECT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(folder.read(QStringLiteral("Broken.db")), QByteArray(4096, 'x'));

    ui.answerBox(MsgResult::Ok);
    // For a missing path, the write fails with a "Cannot open" box and does not create the file.
    EXPECT_FALSE(WriteQuickKeywordTemplate(folder.file(QStringLiteral("missing.db")), QStringLiteral("K"), "x"));
    EXPECT_TRUE(ui.boxes().last().text.startsWith(QStringLiteral("Cannot open '")));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("missing.db"))));
}
