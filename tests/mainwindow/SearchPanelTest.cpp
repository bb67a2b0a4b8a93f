// The search panel on the main window: searching from the box, the history and its eraser, the
// focus rule, the cascades of the boxes and operators with their settings writes, the enabled
// states the options settle, and the options summary.
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"
#include "support/TypeText.h"
#include "tools/ResultToolsHost.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"

namespace {

// Collects the history entries in list order, which the tests expect newest first.
QStringList History(const frmMarbotane& w)
{
    QStringList entries;
    for (int i = 0; i < w.lstTxtSearch->count(); ++i)
        entries << w.lstTxtSearch->itemText(i);
    return entries;
}

} // namespace

TEST_F(ResultsFixture, enterInTheSearchBoxSearchesAndShowsTheFirstPage)
{
    // Two of the three rows contain harbour, one in a caption and one in keywords, so the search
    // finds entries 1 and 3.
    addImages({Row{{QStringLiteral("Caption"), QStringLiteral("Old harbour at dawn")}},
               Row{{QStringLiteral("Caption"), QStringLiteral("Mountains")}},
               Row{{QStringLiteral("Keywords"), QStringLiteral("harbour; boats")}}});
    w->show();
    QLineEdit* edit = w->lstTxtSearch->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("harbour"));
    // Return runs the search. The count, the first page, its caption, a single history entry and
    // the options summary all follow from it.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("2"));
    EXPECT_EQ(slotNames().mid(0, 3), (QStringList{QStringLiteral("image1.jpg"), QStringLiteral("image3.jpg"), QString()}));
    EXPECT_EQ(w->FrameImages->title(), QStringLiteral("1/1"));
    EXPECT_EQ(History(*w), QStringList{QStringLiteral("harbour")});
    EXPECT_TRUE(w->rtfOptions->toPlainText().size() > 0) << "the summary is written";

    // The analysis window disables the button: Enter then starts nothing.
    w->cmdSearch->setEnabled(false);
    edit->setText(QStringLiteral("mountains"));
    // With the button disabled, Return leaves the count at 2 from the previous search.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("2"));
    // A dropped text still searches.
    panel->lstTxtSearch_OLEDragDrop(QStringLiteral("mountains"), true);
    // The dropped text searches even with the button disabled, and Mountains matches the
    // lower-case text. An empty drop leaves the count at 1.
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("1"));
    panel->lstTxtSearch_OLEDragDrop(QString(), false);
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("1"));
}

TEST_F(ResultsFixture, theHistoryKeepsTenTextsAndTheEraserEmptiesIt)
{
    // Eleven searches in a row, each going on top of the history.
    for (int i = 1; i <= 11; ++i) {
        w->lstTxtSearch->setEditText(QStringLiteral("text %1").arg(i));
        panel->cmdSearch_Click();
    }
    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("text %1").arg(i);
    EXPECT_EQ(History(*w), expected) << "the eleventh text drops the oldest";

    LanguageTexts::setText(QStringLiteral("Interface/RemovePreviousSearches"), QStringLiteral("Remove previous searches?"));
    // The message box answers are queued. No answers the first erase, which keeps all ten texts,
    // and Yes answers the second, which empties the list.
    ui.answerBox(MsgResult::No).answerBox(MsgResult::Yes);
    panel->cmdErase_Click();
    EXPECT_EQ(History(*w).size(), 10);
    emit w->cmdErase->clicked();
    EXPECT_TRUE(History(*w).isEmpty());
    // Both erases asked. The second box shows the question text with a question icon, Yes and No
    // buttons and the window title.
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[1].text, QStringLiteral("Remove previous searches?"));
    EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes()[1].title, QStringLiteral("Marbotane - 2.1.8"));
}

TEST_F(ResultsFixture, theSearchBoxKeepsItsKeysWhileItHasTheFocus)
{
    fillResults(23);
    page->ShowResultsPage();
    w->show();
    QApplication::setActiveWindow(w.get());
    QLineEdit* edit = w->lstTxtSearch->lineEdit();
    edit->setFocus();
    QApplication::processEvents();
    // While the search box has the focus the form does not preview keys, so S, End and Delete go
    // to the line edit. S types s, End moves the cursor, and Delete at the end removes nothing.
    EXPECT_FALSE(panel->KeyPreview);
    for (Qt::Key key : {Qt::Key_S, Qt::Key_End, Qt::Key_Delete})
        QTest::keyClick(edit, key);
    EXPECT_EQ(edit->text(), QStringLiteral("s"));
    // The page index stays 1 even though End is also the key for the last page.
    EXPECT_EQ(CurrentSearch().results.PageFirstIndex, 1) << "End went to the box, not to the paging";
    w->ImageThumb[0]->setFocus();
    QApplication::processEvents();
    // With the focus on a thumbnail, the form previews keys again.
    EXPECT_TRUE(panel->KeyPreview);
}

TEST_F(ResultsFixture, accentsAfterTranslationWritesTheClearedBoxFirst)
{
    QStringList writesSeen;
    // Watches the file when the translation box's own handler has run.
    QObject::connect(w->chkTranslation, &QCheckBox::toggled, [&](bool on) {
        if (!on)
            writesSeen << setting(QStringLiteral("SearchOptions"), QStringLiteral("UseTranslation"))
                       << setting(QStringLiteral("SearchOptions"), QStringLiteral("SearchWithoutAccents"));
    });
    w->chkTranslation->setChecked(true);
    // Checking translation writes UseTranslation=1 and disables operator 1.
    EXPECT_EQ(setting(QStringLiteral("SearchOptions"), QStringLiteral("UseTranslation")), QStringLiteral("1"));
    EXPECT_FALSE(w->optOperator[1]->isEnabled());
    panel->UpdateSearchControls(); // the options dialog confirmed: the boxes are enabled again
    ASSERT_TRUE(w->chkSearchWithoutAccents->isEnabled());

    w->chkSearchWithoutAccents->setChecked(true);
    // Checking the accents box unchecks translation first. That handler writes UseTranslation=0
    // while SearchWithoutAccents is still unwritten, seen here as an empty string.
    EXPECT_EQ(writesSeen, (QStringList{QStringLiteral("0"), QString()})) << "UseTranslation=0 before SearchWithoutAccents=1";
    EXPECT_EQ(setting(QStringLiteral("SearchOptions"), QStringLiteral("SearchWithoutAccents")), QStringLiteral("1"));
    EXPECT_FALSE(w->chkTranslation->isChecked());
    // Afterwards translation is unchecked and disabled, operators 1 and 2 are disabled, and both
    // globals follow the boxes.
    EXPECT_FALSE(w->chkTranslation->isEnabled());
    EXPECT_FALSE(w->optOperator[1]->isEnabled());
    EXPECT_FALSE(w->optOperator[2]->isEnabled());
    EXPECT_FALSE(UseTranslation);
    EXPECT_TRUE(SearchWithoutAccents);
}

TEST_F(ResultsFixture, wholeWordAndOperatorsExcludeEachOther)
{
    // Operator 2 disables the whole-word and accents boxes. UpdateSearchControls then enables
    // whole word again and keeps operator 2 checked.
    w->optOperator[2]->setChecked(true);
    EXPECT_FALSE(w->chkWholeWord->isEnabled());
    EXPECT_FALSE(w->chkSearchWithoutAccents->isEnabled());
    panel->UpdateSearchControls();
    ASSERT_TRUE(w->chkWholeWord->isEnabled());
    EXPECT_TRUE(w->optOperator[2]->isChecked());

    w->chkWholeWord->setChecked(true);
    // Whole word moves the choice to operator 0, disables the other two operators and writes
    // WholeWord=1.
    EXPECT_TRUE(w->optOperator[0]->isChecked());
    EXPECT_FALSE(w->optOperator[1]->isEnabled());
    EXPECT_FALSE(w->optOperator[2]->isEnabled());
    EXPECT_EQ(setting(QStringLiteral("SearchOptions"), QStringLiteral("WholeWord")), QStringLiteral("1"));

    // Accents on, whole word off, then operator 1: the accents box stays checked but disabled.
    w->chkSearchWithoutAccents->setChecked(true);
    w->chkWholeWord->setChecked(false);
    // Unchecking whole word enables operator 1 again.
    EXPECT_TRUE(w->optOperator[1]->isEnabled());
    w->optOperator[1]->setChecked(true);
    // Operator 1 disables whole word, translation and accents. The accents box and its global stay
    // on, and WholeWord is written as 0.
    EXPECT_FALSE(w->chkWholeWord->isEnabled());
    EXPECT_FALSE(w->chkTranslation->isEnabled());
    EXPECT_FALSE(w->chkSearchWithoutAccents->isEnabled());
    EXPECT_TRUE(w->chkSearchWithoutAccents->isChecked());
    EXPECT_TRUE(SearchWithoutAccents);
    EXPECT_EQ(setting(QStringLiteral("SearchOptions"), QStringLiteral("WholeWord")), QStringLiteral("0"));
}

TEST_F(ResultsFixture, metadataOptionsDisableThePanelAndClearItsBoxes)
{
    w->chkWholeWord->setChecked(true);
    w->lstTxtSearch->setEditText(QStringLiteral("harbour"));
    // With the metadata option on, the search box is emptied and disabled along with its eraser.
    // The three boxes are unchecked and disabled, every operator is disabled, and WholeWord is
    // written as 0.
    WithMetadata = true;
    panel->UpdateSearchControls();
    EXPECT_EQ(w->lstTxtSearch->currentText(), QString());
    EXPECT_FALSE(w->lstTxtSearch->isEnabled());
    EXPECT_FALSE(w->cmdErase->isEnabled());
    for (QCheckBox* box : {w->chkWholeWord, w->chkTranslation, w->chkSearchWithoutAccents}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    for (int i : w->optOperator.indexes())
        EXPECT_FALSE(w->optOperator[i]->isEnabled()) << i;
    EXPECT_EQ(setting(QStringLiteral("SearchOptions"), QStringLiteral("WholeWord")), QStringLiteral("0"));

    WithMetadata = false;
    UseTranslation = true;
    // With metadata off but translation on, the box and operator 0 are enabled again while
    // operator 1 stays disabled.
    panel->UpdateSearchControls();
    EXPECT_TRUE(w->lstTxtSearch->isEnabled());
    EXPECT_TRUE(w->optOperator[0]->isEnabled());
    EXPECT_FALSE(w->optOperator[1]->isEnabled()) << "translation on: exact expression only";
}

TEST_F(ResultsFixture, theSummaryShowsOneBulletPerLine)
{
    LanguageTexts::setText(QStringLiteral("Interface/SearchAllFields"), QStringLiteral("All fields"));
    LanguageTexts::setText(QStringLiteral("Interface/SearchFolderNames"), QStringLiteral("folders"));
    LanguageTexts::setText(QStringLiteral("Interface/SearchFileNames"), QStringLiteral("files"));
    // The summary takes its sort labels from the sort list, so the list's first item gives the
    // second line.
    w->lstSortedBy->clear();
    w->lstSortedBy->addItems({QStringLiteral("Not sorted"), QStringLiteral("Size")});
    w->UpdateSearchControls();
    // Two lines: where the search looks, then the sort.
    EXPECT_EQ(w->rtfOptions->toPlainText(), QStringLiteral("All fields + folders + files\nNot sorted"));
    // Every block of the document belongs to a text list, so each line carries a bullet.
    for (QTextBlock block = w->rtfOptions->document()->begin(); block.isValid(); block = block.next())
        EXPECT_NE(block.textList(), nullptr) << block.text().toStdString();
}

TEST_F(ResultsFixture, aSearchWhileALongOperationRunsBeepsAndDoesNothing)
{
    addImages({Row{{QStringLiteral("Caption"), QStringLiteral("harbour")}}});
    w->lstTxtSearch->setEditText(QStringLiteral("harbour"));
    {
        // The guard marks a long operation only within this block, so the search runs while it is
        // active and the checks run after it ends.
        BusyGuard busy;
        panel->cmdSearch_Click();
    }
    // The blocked search gives one beep, no result and no history entry.
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("0"));
    EXPECT_TRUE(History(*w).isEmpty());
}

// The box never completes a word from the history: a word that begins an earlier search is
// searched as typed, and goes on top of the history.
TEST_F(ResultsFixture, enterSearchesExactlyTheTypedTextNotAnEarlierSearchItBegins)
{
    addImages({Row{{QStringLiteral("Caption"), QStringLiteral("quayside market at noon")}},
               Row{{QStringLiteral("Caption"), QStringLiteral("the quay at dusk")}},
               Row{{QStringLiteral("Caption"), QStringLiteral("harbour")}}});
    // An earlier search that begins with the typed word is added. The edit text is then cleared so
    // typing starts from empty.
    w->lstTxtSearch->addItem(QStringLiteral("quayside market at noon"));
    w->lstTxtSearch->setEditText(QString());
    w->show();
    QLineEdit* edit = w->lstTxtSearch->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("quay"));
    // Typing leaves the text as typed, not completed to the history entry.
    EXPECT_EQ(edit->text(), QStringLiteral("quay"));
    QTest::keyClick(edit, Qt::Key_Return);
    // quay matches the caption with quayside as well as the one with quay, so two entries are
    // found. The typed word goes above the earlier search.
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("2"));
    EXPECT_EQ(History(*w), (QStringList{QStringLiteral("quay"), QStringLiteral("quayside market at noon")}));
    EXPECT_EQ(w->lstTxtSearch->currentText(), QStringLiteral("quay"));
}

TEST_F(ResultsFixture, aWordOfTheAnalysisIsSearchedOnTheMainWindowAsTheButtonWouldSearchIt)
{
    addImages({Row{{QStringLiteral("Caption"), QStringLiteral("Old harbour at dawn")}},
               Row{{QStringLiteral("Caption"), QStringLiteral("Mountains")}}});
    // A result shown as the user's query left it is searched anew.
    CurrentSearch().userSqlQueryMode = true;
    // The word goes into the search box and is searched as the button would, and the query mode is
    // switched off.
    ResultTools().searchText(QStringLiteral("harbour"));
    EXPECT_EQ(w->lstTxtSearch->currentText(), QStringLiteral("harbour"));
    EXPECT_EQ(w->lblFound->text(), QStringLiteral("1"));
    EXPECT_FALSE(CurrentSearch().userSqlQueryMode);
}

TEST_F(ResultsFixture, theTermWithoutAccentsStandsWhereTheWindowPutsItWhileTheLinkLeavesTheRoom)
{
    w->show();
    // The click lands 6 pixels from the box's left edge, halfway down, which toggles it on.
    QTest::mouseClick(w->chkSearchWithoutAccents, Qt::LeftButton, {}, QPoint(6, w->chkSearchWithoutAccents->height() / 2));
    QLineEdit* box = w->lstTxtSearch->lineEdit();
    TypeText(box, QStringLiteral("élysée"));
    QTest::keyClick(box, Qt::Key_Return);
    // Searching without accents shows the accent-free term beside its arrow. The arrow is 240
    // twips square at 2160, 1260, and the term starts 60 twips after it at the same top.
    ASSERT_EQ(w->lblTranslation->text(), QStringLiteral("elysee"));
    EXPECT_EQ(TwipsGeometry(w->picTranslation), QRect(2160, 1260, 240, 240));
    EXPECT_EQ(TwipsGeometry(w->lblTranslation).topLeft(), QPoint(2460, 1260));
    // A term that fits gets no tooltip.
    EXPECT_TRUE(w->lblTranslation->toolTip().isEmpty());

    // A term longer than the room is cut before the buttons and shown whole in its tooltip.
    box->clear();
    TypeText(box, QStringLiteral("événements à l'Élysée-Montmartre"));
    QTest::keyClick(box, Qt::Key_Return);
    // The long term ends before the statistics button. Its text and tooltip are the same, starting
    // with the accent-free first word.
    EXPECT_LT(w->lblTranslation->geometry().right(), w->cmdStatistics->geometry().left());
    EXPECT_EQ(w->lblTranslation->toolTip(), w->lblTranslation->text());
    EXPECT_TRUE(w->lblTranslation->text().startsWith(QStringLiteral("evenements")));

    // A longer caption of the link: the arrow and the term move to the accents box's line,
    // between the option button there and the box, clear of every other control.
    w->lblUseKeywordCatalog->setText(QStringLiteral("Search with the catalogue of keywords, at length"));
    // Resizes the link label to its longer caption, which takes the room the arrow and term used.
    FitLabelToCaption(w->lblUseKeywordCatalog);
    const QRect accents = w->chkSearchWithoutAccents->geometry();
    // Each moved control overlaps the accents box's line vertically and lies between operator 2
    // and the accents box.
    for (QWidget* moved : std::initializer_list<QWidget*>{w->picTranslation, w->lblTranslation}) {
        EXPECT_LT(moved->geometry().top(), accents.bottom());
        EXPECT_GT(moved->geometry().bottom(), accents.top());
        EXPECT_LE(moved->geometry().right(), accents.left());
        EXPECT_GT(moved->geometry().left(), w->optOperator[2]->geometry().right());
    }
    // The term still follows the arrow.
    EXPECT_GT(w->lblTranslation->geometry().left(), w->picTranslation->geometry().right());
}
