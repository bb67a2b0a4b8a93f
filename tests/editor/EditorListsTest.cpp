// The keyword and category lists of the editor: adding, replacing, removing, sorting, the keys,
// and the values they remember in PopupLists.ini.
#include <QGroupBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "EditorFixture.h"
#include "platform/ProfileFile.h"
#include "vocabularies/PopupLists.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// Helpers shared by the list tests: each test opens the editor on a one-row template, then reads
// the list widgets, the remembered value lists and the refusal shown in the status label.
class EditorListsTest : public EditorFixture {
protected:
    // Stores a template named "t" whose Keywords and SupplementalCategory columns hold the given
    // strings, then opens the editor on it. A second call in the same test adds another row of the
    // same name, so the subject-term loop deletes the Templates rows between its rounds.
    frmEditIPTC& openWith(const QString& keywords, const QString& categories = QString())
    {
        addTemplate("t", {{"Keywords", keywords}, {"SupplementalCategory", categories}});
        return openTemplate("t");
    }
    static QString selected(const QListWidget* list)
    {
        const auto s = list->selectedItems();
        return s.isEmpty() ? QStringLiteral("<none>") : s.first()->text();
    }
    // The tests read list 6 for keywords and list 4 for supplemental categories, the same numbers
    // as the txtIPTC fields they edit.
    QStringList remembered(int list) { return ReadPopupList(list).texts; }
    // Comparing two reads of these bytes shows whether a step wrote anything. After removals
    // alone, with nothing ever added, the tests expect it to be empty.
    QByteArray listsFile() { return folder.read(QStringLiteral("PopupLists.ini")); }
    // Counts only when the status label shows the Messages/<key> text and is drawn in pure red
    // (255, 0, 0). The same text in another colour is not a refusal.
    bool refusedWith(const frmEditIPTC& w, const char* key)
    {
        return w.lblStatus->text() == Txt(QStringLiteral("Messages/") + QLatin1String(key)) &&
               w.lblStatus->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
    }
    // The editor reacts to the current row: selecting row 1 of a, b, c copies b into the entry and
    // enables Replace and Remove.
    void select(QListWidget* list, int row) { list->setCurrentRow(row); }
};

// "sport, Paris;; night " is split on commas and semicolons, trimmed, and its empty part dropped.
// The field is rejoined with "; ", the entry is emptied and the keyword spell checker is enabled.
TEST_F(EditorListsTest, addingKeywordsSplitsRemembersAndStopsAtTheFirstRepeat)
{
    frmEditIPTC& w = openWith(QString());
    w.rtfKeyword->setPlainText("sport, Paris;; night ");
    w.cmdAddKeyword_Click();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"sport", "Paris", "night"}));
    EXPECT_EQ(w.txtIPTC[6]->text(), "sport; Paris; night");
    // The remembered list puts the newest value first, so sport, Paris, night added in that order
    // read back reversed.
    EXPECT_EQ(remembered(6), (QStringList{"night", "Paris", "sport"}));
    EXPECT_EQ(w.rtfKeyword->toPlainText(), "");
    EXPECT_TRUE(w.cmdSpellCheckerKeywordsList->isEnabled());
    EXPECT_EQ(ui.beeps(), 0);

    // A repeat within the entry: the first is added, the entry keeps the whole text.
    w.rtfKeyword->setPlainText("a; a");
    // The first "a" is added and the second is a repeat. That gives AlreadyInList, one beep, and
    // the entry keeps the whole text so the user can correct it.
    w.cmdAddKeyword_Click();
    EXPECT_EQ(items(w.lstKeywords).count("a"), 1);
    EXPECT_TRUE(refusedWith(w, "AlreadyInList"));
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(w.rtfKeyword->toPlainText(), "a; a");

    // Parts before a listed one stay added and remembered; case counts for keywords.
    w.rtfKeyword->setPlainText("x; Sport; sport");
    // x is new. Sport differs from sport only by case, which counts as new for keywords. The last
    // sport repeats: x and Sport stay added and are remembered newest first (Sport, x), and the
    // beeps reach 2.
    w.cmdAddKeyword_Click();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"sport", "Paris", "night", "a", "x", "Sport"}));
    EXPECT_EQ(w.txtIPTC[6]->text(), "sport; Paris; night; a; x; Sport");
    EXPECT_EQ(remembered(6).mid(0, 2), (QStringList{"Sport", "x"}));
    EXPECT_EQ(ui.beeps(), 2);

    // Enter in the entry adds, and breaks no line; a blank entry is emptied and adds nothing.
    const QByteArray before = listsFile();
    // A blank entry sent with Return: the entry ends empty rather than holding a line break, the
    // list stays at 6, the status clears, and the file matches the snapshot.
    w.rtfKeyword->setPlainText("   ");
    QTest::keyClick(w.rtfKeyword, Qt::Key_Return);
    EXPECT_EQ(w.rtfKeyword->toPlainText(), "");
    EXPECT_EQ(w.lstKeywords->count(), 6);
    EXPECT_EQ(w.lblStatus->text(), "");
    EXPECT_EQ(listsFile(), before);
}

// In the first round the option is on, so "politics", already a subject term, is refused with a
// beep and kept out of lstKeywords. In the second round it is added as a keyword. Either way the
// field reads "k; politics", because with the option on the subject terms are written after the
// keywords.
TEST_F(EditorListsTest, subjectTermsCountAsKeywordsOnlyWithTheOption)
{
    for (bool on : {true, false}) {
        AddSubjectTermsInKeywords = on;
        frmEditIPTC& w = openWith("k");
        w.lstAddSubjectTermsInKeywords->addItem("politics");
        w.rtfKeyword->setPlainText("politics");
        w.cmdAddKeyword_Click();
        EXPECT_EQ(items(w.lstKeywords).contains("politics"), !on) << on;
        EXPECT_EQ(w.txtIPTC[6]->text(), "k; politics") << on;
        EXPECT_EQ(ui.beeps(), on ? 1 : 0) << on;
        // Records, editor and template rows are cleared so that the second round opens a fresh
        // editor on a single "t" row.
        ui.clearRecords();
        close();
        exec(ProgramPaths::templatesDbPath(), "delete from Templates;");
    }
}

// The cases run in order against one editor and build on each other. "paris" matches Paris
// ignoring case. " News, Sport " is trimmed and kept whole, since commas do not split a category.
// Its upper-case form is refused, and a blank entry is emptied with no message.
TEST_F(EditorListsTest, categoriesCompareIgnoringCaseAndAreNeverSplit)
{
    frmEditIPTC& w = openWith(QString(), "Paris");
    const struct {
        QString entry;
        QStringList list;
        bool refused;
    } cases[] = {
        {"paris", {"Paris"}, true},
        {" News, Sport ", {"Paris", "News, Sport"}, false},
        {"NEWS, SPORT", {"Paris", "News, Sport"}, true},
        {"  ", {"Paris", "News, Sport"}, false},
    };
    for (const auto& c : cases) {
        w.rtfSupplementalCategory->setPlainText(c.entry);
        QTest::keyClick(w.rtfSupplementalCategory, Qt::Key_Return);
        EXPECT_EQ(items(w.lstSupplementalCategories), c.list) << c.entry.toStdString();
        EXPECT_EQ(refusedWith(w, "AlreadyInList"), c.refused) << c.entry.toStdString();
        // A refused entry stays in the box trimmed; an accepted or blank one is emptied.
        EXPECT_EQ(w.rtfSupplementalCategory->toPlainText(), c.refused ? c.entry.trimmed() : "") << c.entry.toStdString();
    }
    // Only the accepted category is remembered. The two refusals account for the two beeps; the
    // blank gives none.
    EXPECT_EQ(remembered(4), QStringList{"News, Sport"});
    EXPECT_EQ(ui.beeps(), 2);
}

TEST_F(EditorListsTest, replaceSwapsWithTheEntryAndRefusesRepeatsBlanksAndNoSelection)
{
    frmEditIPTC& w = openWith("a; b; c", "Sport; News");
    // Nothing is selected yet, so Replace starts disabled. A direct click still runs, and it is
    // refused with SelectItem and a beep.
    EXPECT_FALSE(w.cmdReplaceKeyword->isEnabled());
    // Snapshot taken before any successful change, so that every refusal below can be shown to
    // leave the file as it was.
    const QByteArray empty = listsFile();

    w.rtfKeyword->setPlainText("z");
    w.cmdReplaceKeyword_Click();
    EXPECT_TRUE(refusedWith(w, "SelectItem"));
    EXPECT_EQ(ui.beeps(), 1);

    select(w.lstKeywords, 1);
    EXPECT_EQ(w.rtfKeyword->toPlainText(), "b");
    EXPECT_TRUE(w.cmdReplaceKeyword->isEnabled());
    EXPECT_TRUE(w.cmdRemoveKeyword->isEnabled());
    // Its own text, and a blank entry, change nothing.
    w.cmdReplaceKeyword_Click();
    // The entry holds b, the selected item's own text, so Replace refuses it as already listed.
    EXPECT_TRUE(refusedWith(w, "AlreadyInList"));
    // Both blanks leave the list and the entry untouched. With the two refusals above they bring
    // the beeps to 4.
    for (const char* blank : {"", "   "}) {
        w.rtfKeyword->setPlainText(blank);
        w.cmdReplaceKeyword_Click();
        EXPECT_EQ(items(w.lstKeywords), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(w.rtfKeyword->toPlainText(), blank);
    }
    EXPECT_EQ(ui.beeps(), 4);
    EXPECT_EQ(listsFile(), empty);

    // Replace, then Replace again restores.
    w.rtfKeyword->setPlainText("B");
    // Replace swaps: the selected b becomes B, B stays selected, and the old text b moves into the
    // entry, so a second click swaps back. Both values are remembered, newest first: b, then B.
    w.cmdReplaceKeyword_Click();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"a", "B", "c"}));
    EXPECT_EQ(selected(w.lstKeywords), "B");
    EXPECT_EQ(w.rtfKeyword->toPlainText(), "b");
    EXPECT_EQ(w.txtIPTC[6]->text(), "a; B; c");
    w.cmdReplaceKeyword_Click();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(remembered(6), (QStringList{"b", "B"}));

    // Categories: a change of case alone is refused; a blank entry beeps and writes nothing.
    select(w.lstSupplementalCategories, 0);
    // Categories compare without case, so SPORT over Sport is refused and a blank entry writes
    // nothing. Football then replaces Sport, the entry gets Sport back, and only Football is
    // remembered.
    w.rtfSupplementalCategory->setPlainText("SPORT");
    w.cmdReplaceSupplementalCategory_Click();
    EXPECT_TRUE(refusedWith(w, "AlreadyInList"));
    const QByteArray before = listsFile();
    w.rtfSupplementalCategory->setPlainText(" ");
    w.cmdReplaceSupplementalCategory_Click();
    EXPECT_EQ(listsFile(), before);
    w.rtfSupplementalCategory->setPlainText("Football");
    w.cmdReplaceSupplementalCategory_Click();
    EXPECT_EQ(items(w.lstSupplementalCategories), (QStringList{"Football", "News"}));
    EXPECT_EQ(w.rtfSupplementalCategory->toPlainText(), "Sport");
    EXPECT_EQ(remembered(4), QStringList{"Football"});
}

TEST_F(EditorListsTest, removeSelectsTheNextSortOrdersAndRemoveAllEmpties)
{
    frmEditIPTC& w = openWith("b; A; c", "x; y");
    // With no row selected, Remove is refused with SelectItem.
    w.cmdRemoveKeyword_Click();
    EXPECT_TRUE(refusedWith(w, "SelectItem"));
    select(w.lstKeywords, 2);
    // Delete on the list removes the selected row. Removing c, the last row at index 2, selects
    // the new last row, A, and copies it into the entry.
    QTest::keyClick(w.lstKeywords, Qt::Key_Delete);
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"b", "A"}));
    EXPECT_EQ(selected(w.lstKeywords), "A");
    EXPECT_EQ(w.rtfKeyword->toPlainText(), "A");
    EXPECT_EQ(w.txtIPTC[6]->text(), "b; A");
    // Removing row 0 (b) selects what is now row 0, A. Removing that leaves nothing selected and
    // disables the keyword spell checker. Since nothing was ever added, PopupLists.ini stays
    // empty.
    select(w.lstKeywords, 0);
    w.cmdRemoveKeyword_Click();
    EXPECT_EQ(selected(w.lstKeywords), "A");
    w.cmdRemoveKeyword_Click();
    EXPECT_EQ(w.lstKeywords->count(), 0);
    EXPECT_EQ(selected(w.lstKeywords), "<none>");
    EXPECT_FALSE(w.cmdSpellCheckerKeywordsList->isEnabled());
    EXPECT_EQ(listsFile(), QByteArray());

    // Sort ignores case, keeps keywords differing only in case in their order, selects nothing
    // and leaves the subject terms after the keywords.
    w.txtIPTC[6]->setText("b; A; c; a; B");
    // PutKeywordsInList rebuilds the list from the field. The sort ignores case and is stable, so
    // A before a and b before B keep their field order. The subject term aa is written after c
    // rather than sorted in.
    w.PutKeywordsInList();
    w.lstAddSubjectTermsInKeywords->addItem("aa");
    select(w.lstKeywords, 1);
    w.cmdSortKeywords_Click();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"A", "a", "b", "B", "c"}));
    EXPECT_EQ(selected(w.lstKeywords), "<none>");
    EXPECT_EQ(w.txtIPTC[6]->text(), "A; a; b; B; c; aa");

    // Deleting category x selects y and copies it into the entry. Remove all then empties the list
    // and disables cmdSpellChecker[4].
    select(w.lstSupplementalCategories, 0);
    QTest::keyClick(w.lstSupplementalCategories, Qt::Key_Delete);
    EXPECT_EQ(items(w.lstSupplementalCategories), QStringList{"y"});
    EXPECT_EQ(w.rtfSupplementalCategory->toPlainText(), "y");
    w.cmdRemoveAllSupplementalCategory_Click();
    EXPECT_EQ(w.lstSupplementalCategories->count(), 0);
    EXPECT_FALSE(w.cmdSpellChecker[4]->isEnabled());
}

// List 6 is seeded with v1..v20. Adding "new" puts it first and drops v20 from the end, so the
// list stays at 20. Adding v7, already remembered, still puts it in the keyword list but leaves
// the file byte for byte unchanged.
TEST_F(EditorListsTest, aFullValueListDropsItsOldestAndAListedValueWritesNothing)
{
    QStringList old;
    for (int i = 1; i <= 20; ++i)
        old << QStringLiteral("v%1").arg(i);
    WritePopupList(6, {old, {}});
    frmEditIPTC& w = openWith(QString());
    w.rtfKeyword->setPlainText("new");
    w.cmdAddKeyword_Click();
    EXPECT_EQ(remembered(6), QStringList{"new"} + old.mid(0, 19));
    const QByteArray before = listsFile();
    w.rtfKeyword->setPlainText("v7");
    w.cmdAddKeyword_Click();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"new", "v7"}));
    EXPECT_EQ(listsFile(), before);
}

} // namespace
