// The editor's spelling checks on a tiny dictionary: which texts a click checks and in which
// order, what goes back into fields and lists, the highlight, and the failures.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "common/SpellChecking.h"
#include "editor/frmSpellCheck.h"
#include "mainwindow/MainWindowState.h"
#include "support/JpegBuilder.h"
#include "support/QtPrinters.h"
#include "support/TinyDictionary.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// A word the tiny dictionary does not know, one per field.
QString WordOf(int field)
{
    // Two letters in base 26 give each field its own word below field 676: field 0 gives zqaa, and
    // field 30 gives zq + 'b' (30/26 = 1) + 'e' (30%26 = 4), so zqbe.
    return QStringLiteral("zq") + QChar(u'a' + field / 26) + QChar(u'a' + field % 26);
}

class EditorSpellingTest : public EditorFixture {
protected:
    EditorSpellingTest()
    {
        // Every test checks against this tiny dictionary in the fixture's folder, so which words
        // are known depends only on what it writes.
        WriteTinyDictionary(folder);
        // One test leaves the global flag false after a failed load, so each test starts with it
        // true and the destructor sets it back.
        SpellCheckerAvailable = true;
        // a.jpg is a plain JPEG from the builder, so the opened image brings no metadata into the
        // fields.
        folder.write("a.jpg", JpegBuilder().build());
    }
    ~EditorSpellingTest() override { SpellCheckerAvailable = true; }

    // The next dialogs: each notes its word (and what the editor shows meanwhile) and answers.
    void answer(QList<SpellAnswer> answers)
    {
        // Answers are used in the given order, one per dialog that opens, so a test lists them in
        // the order the words are asked.
        for (const SpellAnswer& a : answers)
            ui.driveModal([this, a](QDialog& d) {
                // A reference dynamic_cast throws if any other dialog opens, so an unexpected
                // dialog fails the test instead of being answered as a spelling question.
                auto& dialog = dynamic_cast<frmSpellCheck&>(d);
                asked << dialog.word();
                // The hook runs before the answer, while the dialog is still open, so it sees the
                // editor as it is during the check.
                if (onDialog)
                    onDialog();
                // Give closes the dialog, as the dialog test below shows, which returns control to
                // the editor's check loop.
                dialog.Give(a);
            });
    }
    // These are default answers; the check-all test relies on each one moving the check on to the
    // next unknown word.
    void ignore(int times) { answer(QList<SpellAnswer>(times, SpellAnswer{})); }
    QString status() const { return editor->lblStatus->text(); }
    // The status counts as red only when its text colour is exactly pure red.
    bool statusIsRed() const { return editor->lblStatus->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

    HiddenSystemDictionaries hidden;
    // Every dialog's word, in order, across all clicks until a test clears it.
    QStringList asked;
    // It is empty unless a test sets it; answer() then calls it in every dialog it drives.
    std::function<void()> onDialog;
};

SpellAnswer Change(const QString& to) { return {SpellAnswer::Kind::Change, to}; }

// The pieces of the dialog's text drawn red or bold, joined by "|".
QString MarkedText(const QTextEdit* text)
{
    QStringList marked;
    // Every block and every fragment is visited, so a word whose mark spans several fragments
    // comes back as several pieces.
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A fragment counts if it is exactly pure red or heavier than normal weight, so either
            // way of marking the word is caught.
            if (format.foreground().color() == QColor(255, 0, 0) || format.fontWeight() > QFont::Normal)
                marked << it.fragment().text();
        }
    return marked.join(u'|');
}

TEST_F(EditorSpellingTest, aFieldTakesTheCorrectionExactlyAndItsTwinsFollow)
{
    frmEditIPTC& w = open();
    // A known clipboard text shows whether the correction went through the clipboard; the check at
    // the end expects it untouched.
    QApplication::clipboard()->setText(QStringLiteral("the user's own"));
    w.txtIPTC[30]->setText(QStringLiteral("teh cat"));
    answer({Change(QStringLiteral("the"))});
    // Only "teh" is unknown, so one dialog is expected, and the change made in field 30 must also
    // reach its twins 46 and 74.
    w.cmdSpellChecker_Click(30);
    EXPECT_EQ(asked, QStringList{"teh"});
    for (int i : {30, 46, 74})
        EXPECT_EQ(w.txtIPTC[i]->text(), QStringLiteral("the cat")) << i;
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's own"));

    // An empty field starts nothing; a known text raises no dialog.
    w.cmdSpellChecker_Click(0);
    // Every word here is known, and the CRLF line breaks must come back unchanged after the check.
    w.txtIPTC[30]->setText(QStringLiteral("the cat\r\non a mat\r\n"));
    w.cmdSpellChecker_Click(30);
    EXPECT_EQ(w.txtIPTC[30]->text(), QStringLiteral("the cat\r\non a mat\r\n"));
    // Of all three clicks, only the first opened a dialog: the empty field and the known text
    // opened none.
    EXPECT_EQ(ui.dialogs().size(), 1);
}

// One dialog asks about every word of a text: each question marks its own word alone, also
// after the previous word was changed.
TEST_F(EditorSpellingTest, onlyTheWordInQuestionIsHighlighted)
{
    frmEditIPTC& w = open();
    w.txtIPTC[30]->setText(QStringLiteral("zqaa cat zqab dog zqac"));
    QStringList marked;
    for (const char* typed : {"the", "a", "mat"})
        ui.driveModal([&marked, typed](QDialog& d) {
            auto& dialog = dynamic_cast<frmSpellCheck&>(d);
            // The dialog is shown before its text is read, so the marks are the ones drawn for
            // this question.
            dialog.show();
            marked << MarkedText(dialog.txtText);
            // The change-to box starts with the word in question, so it is selected first and the
            // typing replaces it.
            dialog.txtChangeTo->selectAll();
            QTest::keyClicks(dialog.txtChangeTo, QLatin1String(typed));
            QTest::mouseClick(dialog.cmdChange, Qt::LeftButton);
        });
    QTest::mouseClick(w.cmdSpellChecker[30], Qt::LeftButton);
    // Each question marks only its own word, including after earlier words were replaced by
    // shorter ones and the later words moved.
    EXPECT_EQ(marked, QStringList({"zqaa", "zqab", "zqac"}));
    // zqaa becomes "the", zqab becomes "a" and zqac becomes "mat", so "zqaa cat zqab dog zqac"
    // becomes "the cat a dog mat".
    EXPECT_EQ(w.txtIPTC[30]->text(), QStringLiteral("the cat a dog mat"));
}

TEST_F(EditorSpellingTest, aWordThatCannotBeKeptInThePersonalListIsReported)
{
    // A folder where the list should be: no file can be written there.
    const QString list = folder.file(QStringLiteral("Dictionaries/personal_en.txt"));
    // mkpath makes a directory at the list's file path, so writing the list there can only fail.
    ASSERT_TRUE(QDir().mkpath(list));
    frmEditIPTC& w = open();
    w.txtIPTC[30]->setText(QStringLiteral("zqaa teh zqaa"));
    // Records from opening the editor are cleared, so only boxes raised by the check are counted.
    ui.clearRecords();
    // The first answer adds zqaa to the personal list, which fails to save; the second changes
    // "teh".
    answer({{SpellAnswer::Kind::Add, {}}, Change(QStringLiteral("the"))});
    // This answer is for the error box that reports the failed write.
    ui.answerBox(MsgResult::Ok);
    w.cmdSpellChecker_Click(30);
    // zqaa appears twice but is asked only once: the added word counts as known even though the
    // list could not be saved.
    EXPECT_EQ(asked, (QStringList{"zqaa", "teh"})) << "the added word is known for the rest of the run";
    EXPECT_EQ(w.txtIPTC[30]->text(), QStringLiteral("zqaa the zqaa"));
    ASSERT_EQ(ui.boxes().size(), 1);
    // The message starts with the list's path in quotes and a CRLF; any further lines are not
    // checked.
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot write file '") + list + QStringLiteral("'\r\n")))
        << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
}

TEST_F(EditorSpellingTest, theKeywordListIsCheckedItemByItemAndTheKeywordsFieldFollows)
{
    frmEditIPTC& w = open();
    w.txtIPTC[6]->setText(QStringLiteral("teh, dgo, cat"));
    // PutKeywordsInList splits the field into list items; the check then runs on those items, not
    // on the field.
    w.PutKeywordsInList();
    answer({Change(QStringLiteral("the")), Change(QStringLiteral("dog"))});
    w.cmdSpellCheckerKeywordsList_Click();
    // "cat" is known, so only the first two items raise a dialog.
    EXPECT_EQ(asked, (QStringList{"teh", "dgo"}));
    QStringList items;
    for (int i = 0; i < w.lstKeywords->count(); ++i)
        items << w.lstKeywords->item(i)->text();
    EXPECT_EQ(items, (QStringList{"the", "dog", "cat"}));
    // After the check, the keywords field is rebuilt from the list, so "dgo" is gone and "dog" is
    // there.
    EXPECT_TRUE(w.txtIPTC[6]->text().contains(QStringLiteral("dog"))) << w.txtIPTC[6]->text().toStdString();
    EXPECT_FALSE(w.txtIPTC[6]->text().contains(QStringLiteral("dgo")));

    // Categories: the button of field 4 checks the list, not the field.
    w.txtIPTC[4]->setText(QStringLiteral("dgo"));
    // Categories go through the same list step as the keywords before they are checked.
    w.PutSupplementalCategoriesInList();
    answer({Change(QStringLiteral("dog"))});
    w.cmdSpellChecker_Click(4);
    EXPECT_EQ(w.lstSupplementalCategories->item(0)->text(), QStringLiteral("dog"));
    // Field 4's own text is not checked and is left as it was.
    EXPECT_EQ(w.txtIPTC[4]->text(), QStringLiteral("dgo"));
    // With text in field 4 and no category, a session starts and ends with nothing checked.
    w.lstSupplementalCategories->clear();
    // With the list cleared, this click raises no dialog; the word count stays at the three asked
    // before.
    w.cmdSpellChecker_Click(4);
    EXPECT_EQ(asked.size(), 3);
    // The session must still turn OK back on, as it does after a session with dialogs.
    EXPECT_TRUE(w.cmdOK->isEnabled());
}

TEST_F(EditorSpellingTest, checkingAllWalksThePanelsInOrderAndEndsOnDescription)
{
    // The fields in the order Check All visits them; keywords and categories come right after the
    // sixth field, 29.
    const QList<int> fields{0, 18, 19, 30, 32, 29, 13, 14, 20, 21, 23, 22, 26, 28, 25, 9, 24,
                            5, 10, 11, 12, 1, 27, 7, 8, 31};
    for (bool customised : {true, false}) {
        // The option is set before open(), since whether custom field 3 is checked depends on it.
        ShowIPTCCustomizedPanel = customised;
        frmEditIPTC& w = open();
        for (int i : fields)
            w.txtIPTC[i]->setText(WordOf(i));
        w.txtIPTC[6]->setText(QStringLiteral("zqkw"));
        w.PutKeywordsInList();
        w.txtIPTC[4]->setText(QStringLiteral("zqcat"));
        w.PutSupplementalCategoriesInList();
        w.txtCustomized[3]->setText(QStringLiteral("zqcustom"));
        // The check starts from another panel to show that it always ends on the Description
        // panel.
        w.treePanels_NodeClick(w.NodeByKey(QStringLiteral("Origin")));

        QStringList expected;
        // fields.mid(0, 6) is 0, 18, 19, 30, 32 and 29; the keyword and category words follow, and
        // then the rest of the fields.
        for (int i : fields.mid(0, 6))
            expected << WordOf(i);
        expected << "zqkw" << "zqcat";
        for (int i : fields.mid(6))
            expected << WordOf(i);
        if (customised)
            expected << "zqcustom";
        asked.clear();
        // One default answer is given for each expected word, so every dialog moves the check on
        // and the full order is recorded.
        ignore(int(expected.size()));
        w.lblSpellCheckerAll_Click();
        EXPECT_EQ(asked, expected) << customised;
        EXPECT_EQ(frmEditIPTC::NodeKey(w.treePanels->currentItem()), QStringLiteral("Description"));
        // Each pass reopens the editor, so the option set for the next pass applies.
        close();
    }
}

TEST_F(EditorSpellingTest, ignoreAllAndChangeAllLastForOneClickAndCloseOnlyEndsTheText)
{
    frmEditIPTC& w = open();
    w.txtIPTC[0]->setText(QStringLiteral("Zorg"));
    w.txtIPTC[30]->setText(QStringLiteral("Zorg dgo zzx"));
    w.txtIPTC[25]->setText(QStringLiteral("dgo"));
    // Zorg ignored everywhere; in 30 "dgo" changed, then Close leaves "zzx"; 25 is still checked.
    answer({{SpellAnswer::Kind::IgnoreAll, {}}, Change(QStringLiteral("dog")), {SpellAnswer::Kind::Close, {}},
            Change(QStringLiteral("cat"))});
    w.cmdSpellCheckerAll_Click();
    // Zorg is asked once even though it is in two fields; "dgo" is asked twice, because a plain
    // Change applies only where the word was asked.
    EXPECT_EQ(asked, (QStringList{"Zorg", "dgo", "zzx", "dgo"}));
    // Close leaves the rest of field 30 as it is, so "zzx" stays.
    EXPECT_EQ(w.txtIPTC[30]->text(), QStringLiteral("Zorg dog zzx"));
    EXPECT_EQ(w.txtIPTC[25]->text(), QStringLiteral("cat"));

    // The next click forgets what was ignored.
    asked.clear();
    answer({{SpellAnswer::Kind::IgnoreOnce, {}}});
    // A new click starts with an empty ignore list, so the Zorg that was ignored before is asked
    // again.
    w.cmdSpellChecker_Click(0);
    EXPECT_EQ(asked, QStringList{"Zorg"});
}

TEST_F(EditorSpellingTest, theCheckedBoxIsHighlightedWhileTheDialogShows)
{
    frmEditIPTC& w = open();
    w.txtIPTC[30]->setText(QStringLiteral("dgo"));
    // The colour and weight from before the click are kept, to check that they come back
    // afterwards.
    const QColor base = w.txtIPTC[30]->palette().color(QPalette::Base);
    const bool bold = w.lblTxtIPTC[30]->font().bold();
    QColor during;
    bool boldDuring = false, okDuring = true;
    onDialog = [&] {
        during = w.txtIPTC[30]->palette().color(QPalette::Base);
        boldDuring = w.lblTxtIPTC[30]->font().bold();
        okDuring = w.cmdOK->isEnabled();
    };
    ignore(1);
    w.cmdSpellChecker_Click(30);
    // While the dialog is up, the checked box uses the application's tooltip base colour, its
    // label is bold and OK is disabled.
    EXPECT_EQ(during, QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_TRUE(boldDuring);
    EXPECT_FALSE(okDuring);
    // After the session, the box, the label and OK are all back to their state from before the
    // click.
    EXPECT_EQ(w.txtIPTC[30]->palette().color(QPalette::Base), base);
    EXPECT_EQ(w.lblTxtIPTC[30]->font().bold(), bold);
    EXPECT_TRUE(w.cmdOK->isEnabled());
}

TEST_F(EditorSpellingTest, nothingToCheckWhenOnlyACustomDatasetHoldsText)
{
    frmEditIPTC& w = open();
    w.txtCustomized[0]->setText(QStringLiteral("dgo"));
    // Only a custom dataset holds text here, and Check All treats this as nothing to check.
    w.cmdSpellCheckerAll_Click();
    EXPECT_EQ(status(), Txt(QStringLiteral("Messages/NothingToCheck")));
    EXPECT_TRUE(statusIsRed());
    // The failure gives one beep and a red status, and opens no dialog.
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

TEST_F(EditorSpellingTest, withoutAnyDictionaryOnlyTheKeywordButtonTriesAgain)
{
    // Without the .aff file the dictionary cannot load; ForgetLoaded drops any engine already
    // loaded, so the next check tries to load again.
    QFile::remove(folder.file(QStringLiteral("Dictionaries/en_US.aff")));
    SpellEngine::ForgetLoaded();
    frmEditIPTC& w = open();
    w.txtIPTC[30]->setText(QStringLiteral("dgo"));
    w.txtCustomized[0]->setText(QStringLiteral("dgo"));
    w.txtIPTC[6]->setText(QStringLiteral("dgo"));
    w.PutKeywordsInList();
    // The first failure reports in the status and clears the global flag.
    w.cmdSpellChecker_Click(30);
    EXPECT_EQ(status(), Txt(QStringLiteral("Messages/WordNotInstalled")));
    EXPECT_TRUE(statusIsRed());
    EXPECT_FALSE(SpellCheckerAvailable);

    // With the flag cleared, the field, custom and Check All buttons return at once and leave the
    // status empty.
    for (const auto& click : std::initializer_list<std::function<void()>>{
             [&] { w.cmdSpellChecker_Click(30); }, [&] { w.cmdSpellCheckerCustomized_Click(0); },
             [&] { w.cmdSpellCheckerAll_Click(); }}) {
        click();
        EXPECT_EQ(status(), QString());
    }
    // Only the keyword list button tries again, so its failure is reported once more.
    w.cmdSpellCheckerKeywordsList_Click();
    EXPECT_EQ(status(), Txt(QStringLiteral("Messages/WordNotInstalled")));
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

TEST_F(EditorSpellingTest, aLanguageWithoutItsDictionaryLeavesTheTextAndStopsTheGroup)
{
    // A whole dictionary is still there, but under another language name, so loading the language
    // the editor asks for fails.
    QFile::rename(folder.file(QStringLiteral("Dictionaries/en_US.aff")), folder.file(QStringLiteral("Dictionaries/de_DE.aff")));
    QFile::rename(folder.file(QStringLiteral("Dictionaries/en_US.dic")), folder.file(QStringLiteral("Dictionaries/de_DE.dic")));
    SpellEngine::ForgetLoaded();
    frmEditIPTC& w = open();
    w.txtIPTC[30]->setText(QStringLiteral("dgo"));
    const QColor base = w.txtIPTC[30]->palette().color(QPalette::Base);
    w.cmdSpellChecker_Click(30);
    // This failure uses its own message, and the global flag stays true.
    EXPECT_EQ(status(), Txt(QStringLiteral("Messages/SpellCheckerNotInstalled")));
    EXPECT_TRUE(statusIsRed());
    EXPECT_TRUE(SpellCheckerAvailable);
    EXPECT_EQ(w.txtIPTC[30]->text(), QStringLiteral("dgo"));
    // The failed check leaves both the text and the box's background as they were.
    EXPECT_EQ(w.txtIPTC[30]->palette().color(QPalette::Base), base);
    // Check All fails the same way, before any dialog opens.
    w.cmdSpellCheckerAll_Click();
    EXPECT_EQ(status(), Txt(QStringLiteral("Messages/SpellCheckerNotInstalled")));
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

} // namespace

// Suggestions cost hunspell a tenth of a second a word: the dialog makes them when it shows,
// once, and an answer given before that needs none. One dialog serves every word of a check.
TEST(SpellDialogTest, suggestionsAreMadeOnceWhenTheDialogShows)
{
    // One dialog is reused for both cases, as it is for every word of a check.
    frmSpellCheck dialog;
    struct Case {
        QStringList made;
        QString list;
        bool listEnabled;
        QString changeTo;
    };
    // With suggestions, the list shows them, is enabled and fills the change-to box with the first
    // one; with none, it shows "(no suggestions)", is disabled and leaves the word in the box.
    for (const Case& c : {Case{{"the", "ten"}, "the|ten", true, "the"},
                          Case{{}, "(no suggestions)", false, "teh"}}) {
        int calls = 0;
        const QString text = QStringLiteral("teh cat");
        // The question is the whole text, the word's range {0, 3}, the word itself and a function
        // that makes the suggestions; the function is called only when the dialog is shown.
        dialog.Put({text, {0, 3}, text.left(3), [&] { ++calls; return c.made; }});
        // Put alone makes no suggestions, yet the change-to box already holds the word.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(dialog.txtChangeTo->text(), "teh");
        dialog.show();
        dialog.hide();
        // Showing the dialog a second time does not make the suggestions again.
        dialog.show();
        EXPECT_EQ(calls, 1);
        QStringList shown;
        for (int row = 0; row < dialog.lstSuggestions->count(); ++row)
            shown << dialog.lstSuggestions->item(row)->text();
        EXPECT_EQ(shown.join(u'|'), c.list);
        EXPECT_EQ(dialog.lstSuggestions->isEnabled(), c.listEnabled);
        EXPECT_EQ(dialog.txtChangeTo->text(), c.changeTo);
        // A Change with empty text is enough to close the dialog for the next case.
        dialog.Give({SpellAnswer::Kind::Change, {}});
        EXPECT_FALSE(dialog.isVisible());
    }
    int calls = 0;
    const QString text = QStringLiteral("dgo");
    // This dialog is built with its question and answered without ever being shown.
    frmSpellCheck unseen({text, {0, 3}, text, [&] { ++calls; return QStringList{"dog"}; }});
    unseen.Give({SpellAnswer::Kind::IgnoreOnce, {}});
    // An answer given before the dialog shows never calls the suggestion function, and answer()
    // returns the kind that was given.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(unseen.answer().kind, SpellAnswer::Kind::IgnoreOnce);
}
