// The free query window: the Run button's test against Enter, and the saved queries kept in
// SQLQueries.ini across openings.
#include "RecordingSearchView.h"
#include "catalogue/Schemas.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "platform/ProfileFile.h"
#include "search/SearchCatalogue.h"
#include "search/frmSQLQuery.h"
#include "support/HeldLock.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets a program folder with a new empty catalogue, message boxes and menus answered
// from ui's script, and fixed interface texts. open() builds the window around a
// RecordingSearchView that main points into; close() cancels and destroys the window, after which
// saved() shows what it wrote to SQLQueries.ini.
class QueryWindow : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Installed before any window exists, so every box and popup the window raises is answered
        // from the script and recorded.
        UiServices::install(&ui);
        LanguageTexts::setText("Interface/QueriesLabel", "Saved queries");
        LanguageTexts::setText("Interface/NewQuery", "New query");
        LanguageTexts::setText("Interface/RemoveQuery", "Remove this query?");
        // Tests compare against these exact texts; "#" is replaced by the count, giving "0 images
        // displayed" on the empty catalogue.
        LanguageTexts::setText("Interface/DisplayedImages", "# images displayed");
        LanguageTexts::setText("Interface/Add", "Add");
        CatalogueDbPath = folder.file("Images.db");
        CreateCatalogueDatabase(CatalogueDbPath);
        // Reset before and after each test so no search state carries from one test to the next.
        CurrentSearch() = SearchSession();
    }
    void TearDown() override
    {
        w.reset();
        CurrentSearch() = SearchSession();
        UiServices::install(nullptr);
    }

    frmSQLQuery& open()
    {
        // The window takes ownership of the view; main is a raw pointer valid only while w lives.
        auto view = std::make_unique<RecordingSearchView>();
        main = view.get();
        w = std::make_unique<frmSQLQuery>(nullptr, std::move(view));
        return *w;
    }
    void close()
    {
        w->cmdCancel_Click();
        w.reset();
    }
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < w->rootNode()->childCount(); ++i)
            result << w->rootNode()->child(i)->text(0);
        return result;
    }
    QTreeWidgetItem* query(int i) const { return w->rootNode()->child(i); }
    void select(QTreeWidgetItem* node)
    {
        // Makes the node current and also calls the click handler directly, as a user's click
        // would do both.
        w->treeQueries->setCurrentItem(node);
        w->treeQueries_NodeClick(node);
    }
    // Types a name into the open label editor and ends the edit with Enter.
    void typeName(const QString& name)
    {
        // A label edit must already be open, after AddQuery, Rename or Enter on the root.
        auto* editor = w->treeQueries->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the edit after the key, and drops the editor later still.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ProfileEntries saved() const
    {
        return ProfileFile(folder.file("SQLQueries.ini")).readSection("SQLQueries");
    }

    ScriptedUi ui;
    std::unique_ptr<frmSQLQuery> w;
    RecordingSearchView* main = nullptr;
};

TEST_F(QueryWindow, aStatementAfterBlanksLeavesRunDisabledYetEnterRunsIt)
{
    open().show();
    // Leading blanks leave Run disabled, yet Enter at the end of the text still runs the
    // statement.
    w->txtSQL->setPlainText("  SELECT Folder, File FROM Images");
    EXPECT_FALSE(w->cmdExecute->isEnabled());
    w->txtSQL->moveCursor(QTextCursor::End);
    QTest::keyClick(w->txtSQL, Qt::Key_Return);
    EXPECT_EQ(w->lblStatus->text(), "0 images displayed");
    // The key still gives its line break.
    EXPECT_TRUE(w->txtSQL->toPlainText().endsWith('\n'));

    w->txtSQL->setPlainText("select Folder, File, Caption from Images");
    EXPECT_TRUE(w->cmdExecute->isEnabled());
    EXPECT_TRUE(w->mnuPopupQueryExecute->isEnabled());
    w->cmdExecute->click();
    // The result view shows exactly the three selected columns, headed by their names.
    EXPECT_EQ(w->lvSQLOutput->model()->columnCount(), 3);
    EXPECT_EQ(w->lvSQLOutput->model()->headerData(2, Qt::Horizontal).toString(), "Caption");
    EXPECT_TRUE(w->lvSQLOutput->isVisible());
}

// Another workstation holding the catalogue past the wait: the box names the catalogue, as the
// search's does.
TEST_F(QueryWindow, aCatalogueLockedByAnotherWorkstationIsNamedInTheBox)
{
    open().show();
    ShortBusyTimeout shortWait;
    // Holds a write lock on the catalogue for longer than the test lasts, standing in for the
    // other workstation.
    HeldLock writer(CatalogueDbPath, HeldLock::Write, std::chrono::seconds(60));
    ASSERT_TRUE(writer.taken());
    w->txtSQL->setPlainText("select Folder, File from Images");
    // Queues Ok as the answer to the error box the run is expected to raise.
    ui.answerBox(MsgResult::Ok);
    QTest::mouseClick(w->cmdExecute, Qt::LeftButton);
    ASSERT_EQ(ui.boxes().size(), 1);
    // The box text is "Cannot get data", a CRLF, SQLite's message and the catalogue path in
    // parentheses.
    EXPECT_EQ(ui.boxes()[0].text, "Cannot get data\r\ndatabase is locked (" + CatalogueDbPath + ")");
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(w->lblStatus->text(), "0 images displayed");
}

TEST_F(QueryWindow, savedQueriesComeBackExactlyOnTheNextOpening)
{
    open();
    ASSERT_EQ(w->rootNode()->text(0), "Saved queries");
    EXPECT_EQ(w->treeQueries->topLevelItemCount(), 1);
    EXPECT_EQ(w->rootNode()->childCount(), 0);
    EXPECT_TRUE(w->rootNode()->isExpanded());

    // A 400-character name and a statement of over 5000 characters show nothing is cut; twoLines
    // shows a line break and a backslash survive the file.
    const QString longName(400, QChar('n'));
    const QString longStatement = "select Folder, File from Images where Caption = '" + QString(5000, QChar('x')) + "'";
    const QString twoLines = "select Folder, File\nfrom Images -- a \\ comment";
    const QList<QPair<QString, QString>> queries{{"Q1", twoLines}, {longName, longStatement}};
    w->show();
    for (const auto& [name, statement] : queries) {
        // AddQuery opens the new query's name for editing, typeName commits it, and the statement
        // is typed while that query is current, so it is stored with it.
        w->AddQuery();
        typeName(name);
        w->txtSQL->setPlainText(statement);
    }
    close();
    const ProfileEntries file = saved();
    // Two entries per query, QueryNameN then SQLQueryN, numbered from 1.
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[0], ProfileEntry("QueryName1", "Q1"));
    EXPECT_EQ(file[1], ProfileEntry("SQLQuery1", twoLines));
    EXPECT_EQ(file[3].second, longStatement);

    open();
    EXPECT_EQ(names(), QStringList({"Q1", longName}));
    select(query(0));
    EXPECT_EQ(w->txtSQL->toPlainText(), twoLines);
    EXPECT_TRUE(w->cmdExecute->isEnabled());
    select(query(1));
    EXPECT_EQ(w->txtSQL->toPlainText(), longStatement);
    // Selecting the root empties the text box and disables Run.
    select(w->rootNode());
    EXPECT_TRUE(w->txtSQL->toPlainText().isEmpty());
    EXPECT_FALSE(w->cmdExecute->isEnabled());
}

TEST_F(QueryWindow, aNameLeftEmptyOrBlankBecomesNewQuery)
{
    ProfileFile(folder.file("SQLQueries.ini")).writeSection("SQLQueries", {{"QueryName1", "A"}, {"SQLQuery1", "select 1"},
                                                                          {"QueryName2", "B"}, {"SQLQuery2", "select 2"}});
    open().show();
    // Both an empty and an all-blank name fall back to "New query".
    for (const QString& name : {QString(), QString("   ")}) {
        select(query(0));
        w->mnuPopupQueryRename_Click();
        typeName(name);
        EXPECT_EQ(query(0)->text(0), "New query");
    }
    // The root keeps its caption whatever an edit leaves in it.
    w->rootNode()->setText(0, "Renamed");
    EXPECT_EQ(w->rootNode()->text(0), "Saved queries");
    close();
    // Still four entries: renaming replaced a name and added none.
    EXPECT_EQ(saved().size(), 4);
    open();
    EXPECT_EQ(names(), QStringList({"New query", "B"}));
}

TEST_F(QueryWindow, theListEndsAtTheFirstMissingNameAndClosingRewritesTheSection)
{
    const QString path = folder.file("SQLQueries.ini");
    ProfileFile(path).writeString("Other", "Key", "kept");
    // Only number 2 exists, so reading stops at the missing QueryName1 and loads nothing; closing
    // rewrites the section empty but leaves the Other section alone.
    ProfileFile(path).writeString("SQLQueries", "QueryName2", "lonely");
    ProfileFile(path).writeString("SQLQueries", "SQLQuery2", "select 2");
    open();
    EXPECT_TRUE(names().isEmpty());
    close();
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_EQ(ProfileFile(path).readString("Other", "Key"), "kept");
}

TEST_F(QueryWindow, removingTheSecondOfThreeMovesTheThirdUp)
{
    ProfileFile(folder.file("SQLQueries.ini"))
        .writeSection("SQLQueries", {{"QueryName1", "A"}, {"SQLQuery1", "select 1"}, {"QueryName2", "B"},
                                     {"SQLQuery2", "select 2"}, {"QueryName3", "C"}, {"SQLQuery3", "select 3"}});
    open().show();
    select(query(1));
    // Answers are used in order: No for the first Delete, which keeps all three; Yes for the
    // second.
    ui.answerBox(MsgResult::No).answerBox(MsgResult::Yes);
    QTest::keyClick(w->treeQueries, Qt::Key_Delete);
    EXPECT_EQ(names(), QStringList({"A", "B", "C"}));
    QTest::keyClick(w->treeQueries, Qt::Key_Delete);
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[1].title, "Marbotane");
    EXPECT_EQ(ui.boxes()[1].text, "Remove this query?\r\nB");
    EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(names(), QStringList({"A", "C"}));
    // The box keeps its text, which no longer belongs to any query.
    EXPECT_EQ(w->txtSQL->toPlainText(), "select 2");
    w->txtSQL->setPlainText("select 22");
    // Escape hides the window; destroying it then writes the file, where C is renumbered 2 and
    // keeps "select 3" rather than the edited text.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    w.reset();
    const ProfileEntries file = saved();
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[2], ProfileEntry("QueryName2", "C"));
    EXPECT_EQ(file[3], ProfileEntry("SQLQuery2", "select 3"));
}

TEST_F(QueryWindow, theRootIsNeverRemovedAndEnterAddsAQuery)
{
    open().show();
    select(w->rootNode());
    QTest::keyClick(w->treeQueries, Qt::Key_Delete);
    EXPECT_TRUE(ui.boxes().isEmpty());
    // Enter on the root adds a query, makes it current and opens its name for editing.
    QTest::keyClick(w->treeQueries, Qt::Key_Return);
    EXPECT_EQ(names(), QStringList({"New query"}));
    EXPECT_EQ(w->currentNode(), query(0));
    EXPECT_TRUE(w->treeQueries->findChild<QLineEdit*>()); // its name is being edited

    // The root's popup offers only Add.
    select(w->rootNode());
    // The scripted choice is taken when the right-button handler shows the popup, so Add runs and
    // a second query appears.
    ui.chooseMenuItem("Add");
    w->treeQueries_MouseDown(Qt::RightButton, QPoint());
    EXPECT_FALSE(w->mnuPopupQueryRename->isEnabled());
    EXPECT_FALSE(w->mnuPopupQueryRemove->isEnabled());
    EXPECT_FALSE(w->mnuPopupQueryExecute->isEnabled());
    EXPECT_EQ(w->rootNode()->childCount(), 2);
}

} // namespace
