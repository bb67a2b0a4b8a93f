/*
 * Tests the empty words dialog: how it reads and renumbers the EmptyWords section, keeps the list
 * in alphabetical order that ignores letter case, and guards add, replace and remove against
 * blanks and duplicates. Helpers type into the entry box and select list items, then call the
 * click handlers directly; messages appear in the status label as their key names. Nothing reaches
 * the settings file until OK.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ResultToolsFixture.h"
#include "tools/frmEmptyWordsList.h"

namespace {

class EmptyWordsListTest : public ResultToolsTest {
protected:
    // The two messages read as their key names, so the status text can be compared with
    // "AlreadyInList" and "SelectItem".
    EmptyWordsListTest() { keyTexts({"Messages/AlreadyInList", "Messages/SelectItem"}); }

    static void select(frmEmptyWordsList& w, const QString& word)
    {
        // Exactly one exact match is required; a failed ASSERT only returns from this helper, so
        // the caller's later checks still run.
        const QList<QListWidgetItem*> found = w.lstEmptyWords->findItems(word, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << word.toStdString();
        w.lstEmptyWords->setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
    }
    static void add(frmEmptyWordsList& w, const QString& word)
    {
        w.rtfEmptyWord->setText(word);
        w.cmdAddEmptyWord_Click();
    }
};

} // namespace

TEST_F(EmptyWordsListTest, readsTheListInAlphabeticalOrderAndRewritesItInThatOrder)
{
    WriteEmptyWords({"le", "la", "les"});
    frmEmptyWordsList w;
    // The list is sorted on reading, and OK rewrites it as Word0, Word1, Word2 in that order.
    EXPECT_EQ(w.Words(), QStringList({"la", "le", "les"}));
    EXPECT_EQ(w.lblNbEmptyWords->text(), "3");
    w.cmdOK_Click();
    EXPECT_EQ(ReadEmptyWords(), QStringList({"la", "le", "les"}));
    EXPECT_TRUE(settingsText().contains("Word0=la\nWord1=le\nWord2=les\n"));
}

TEST_F(EmptyWordsListTest, readingStopsAtTheFirstMissingKey)
{
    // Word1 is missing, so reading stops after Word0 and OK's rewrite drops the orphaned Word2.
    WriteTextSetting("EmptyWords", "Word0", "the");
    WriteTextSetting("EmptyWords", "Word2", "of");
    frmEmptyWordsList w;
    EXPECT_EQ(w.Words(), QStringList({"the"}));
    w.cmdOK_Click();
    EXPECT_FALSE(settingsText().contains("Word2"));
}

TEST_F(EmptyWordsListTest, addTrimsTheWordAndRefusesOneListedInAnyLetterCase)
{
    frmEmptyWordsList w;
    add(w, " the ");
    EXPECT_EQ(w.Words(), QStringList({"the"}));
    EXPECT_EQ(w.rtfEmptyWord->text(), "");
    // A duplicate in another letter case beeps, shows the status message and leaves the word in
    // the box for editing.
    add(w, "THE");
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(w.lblStatus->text(), "AlreadyInList");
    EXPECT_EQ(w.rtfEmptyWord->text(), "THE");
    // A blank entry adds nothing and clears the status.
    add(w, "  ");
    EXPECT_EQ(w.lblStatus->text(), "");
    add(w, "Als");
    add(w, "Zu");
    // Order ignores letter case, giving "Als", "the", "Zu" rather than the plain character order
    // that would put "the" last.
    EXPECT_EQ(w.Words(), QStringList({"Als", "the", "Zu"}));
    EXPECT_EQ(w.lblNbEmptyWords->text(), "3");
    w.cmdOK_Click();
    EXPECT_EQ(ReadEmptyWords(), QStringList({"Als", "the", "Zu"}));
}

TEST_F(EmptyWordsListTest, replaceKeepsThePlaceAndRefusesACaseChangeOrABlankWord)
{
    WriteEmptyWords({"a", "the", "to"});
    frmEmptyWordsList w;
    EXPECT_FALSE(w.cmdReplaceEmptyWord->isEnabled());
    select(w, "the");
    EXPECT_EQ(w.rtfEmptyWord->text(), "the");
    EXPECT_TRUE(w.cmdReplaceEmptyWord->isEnabled());

    // Even a case change of the selected word counts as already listed, and a blank word is
    // refused; each refusal beeps.
    w.rtfEmptyWord->setText("The");
    w.cmdReplaceEmptyWord_Click();
    EXPECT_EQ(w.lblStatus->text(), "AlreadyInList");
    w.rtfEmptyWord->setText("   ");
    w.cmdReplaceEmptyWord_Click();
    EXPECT_EQ(ui.beeps(), 2);
    EXPECT_EQ(w.Words(), QStringList({"a", "the", "to"}));

    w.rtfEmptyWord->setText("les");
    w.cmdReplaceEmptyWord_Click();
    EXPECT_EQ(w.Words(), QStringList({"a", "les", "to"}));
    // After the replacement the box shows "the" again.
    EXPECT_EQ(w.rtfEmptyWord->text(), "the");
    EXPECT_EQ(w.lblStatus->text(), "");
}

TEST_F(EmptyWordsListTest, removeSelectsTheNextWordAndAnEmptiedListLeavesNoSection)
{
    WriteEmptyWords({"a", "b", "c"});
    frmEmptyWordsList w;
    w.cmdRemoveEmptyWord_Click();
    EXPECT_EQ(w.lblStatus->text(), "SelectItem");
    select(w, "b");
    w.cmdRemoveEmptyWord_Click();
    // Removing "b" selects the next word "c"; removing the last word then selects "a"; removing
    // the only word leaves the list empty and the box unchanged.
    EXPECT_EQ(w.rtfEmptyWord->text(), "c");
    w.cmdRemoveEmptyWord_Click();
    EXPECT_EQ(w.rtfEmptyWord->text(), "a");
    w.cmdRemoveEmptyWord_Click();
    EXPECT_TRUE(w.Words().isEmpty());
    EXPECT_EQ(w.lblNbEmptyWords->text(), "0");
    EXPECT_EQ(w.rtfEmptyWord->text(), "a");
    w.cmdOK_Click();
    // An empty list leaves no EmptyWords section at all after OK.
    EXPECT_FALSE(settingsText().contains("EmptyWords"));
}

TEST_F(EmptyWordsListTest, enterAddsDeleteRemovesAndCancelWritesNothing)
{
    WriteEmptyWords({"of"});
    const QString before = settingsText();
    frmEmptyWordsList w;
    w.show();
    w.rtfEmptyWord->setFocus();
    QTest::keyClicks(w.rtfEmptyWord, "by");
    // Return in the entry box adds the word without closing the dialog.
    QTest::keyClick(w.rtfEmptyWord, Qt::Key_Return);
    EXPECT_EQ(w.Words(), QStringList({"by", "of"}));
    EXPECT_TRUE(w.isVisible());
    select(w, "of");
    QTest::keyClick(w.lstEmptyWords, Qt::Key_Delete);
    EXPECT_EQ(w.Words(), QStringList({"by"}));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(settingsText(), before);
}
