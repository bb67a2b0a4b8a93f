/*
 * Drives the selections window through its click handlers and checks what it shows and what lands
 * in the catalogue's Selections and Images tables. The fixture fills the catalogue with four
 * images: three carry a mark text and d.jpg carries none. Apostrophes in the folder and in b's.jpg
 * put quotes into every stored path. Small helpers type a name and press Save, read the list as
 * name|count pairs, and choose a row. Each test then compares table contents, the window's labels,
 * and the boxes, beeps, reported counts and listings that the fixture records.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <chrono>

#include "ResultToolsFixture.h"
#include "support/HeldLock.h"
#include "tools/frmSelections.h"
#include "tools/frmSlideshow.h"

namespace {

class SelectionsTest : public ResultToolsTest {
protected:
    SelectionsTest()
    {
        // The expectations below compare the window's texts with these bare key names, as in
        // "NameSelection" and "DuplicateSelectionName".
        keyTexts({"Interface/CountImages", "Messages/NameSelection", "Messages/DuplicateSelectionName",
                  "Messages/ChooseSelectionName", "Messages/NewSelectionName", "Messages/RemoveSelection"});
        dir = folder.path() + "O'Brien/";
        addImage(dir, "a.jpg", "12/1/2011 9:00:00 AM");
        addImage(dir, "b's.jpg", "12/2/2011 9:00:00 AM");
        addImage(dir, "c.jpg", "12/3/2011 9:00:00 AM");
        // No mark text here, so a save stores only the other three images.
        addImage(dir, "d.jpg");
    }

    // Name|count of every entry of the list.
    static QStringList entries(const frmSelections& w)
    {
        QStringList out;
        // Walks the top-level items in their shown order; column 0 holds the name and column 1 the
        // image count.
        for (int i = 0; i < w.lvSelections->topLevelItemCount(); ++i)
            out << w.lvSelections->topLevelItem(i)->text(0) + "|" + w.lvSelections->topLevelItem(i)->text(1);
        return out;
    }
    static void save(frmSelections& w, const QString& name)
    {
        // The handler reads the name from this box, and calling it directly means the window need
        // not be shown.
        w.txtSaveSelection->setText(name);
        w.cmdSaveSelection_Click();
    }
    static void choose(frmSelections& w, int row)
    {
        // Clearing first leaves at most one row chosen; a negative row leaves none, which is how
        // the rename and slideshow tests reach the nothing-chosen path.
        w.lvSelections->clearSelection();
        if (row >= 0)
            w.lvSelections->topLevelItem(row)->setSelected(true);
    }

    QString dir;
};

} // namespace

TEST_F(SelectionsTest, saveStoresTheMarkedImagesUnderTheTrimmedName)
{
    frmSelections w;
    // The name is trimmed and written back into the box, and one row is stored per marked image
    // with its folder, file and own mark text: three rows, since d.jpg has none.
    save(w, "  Trip's ");
    EXPECT_EQ(w.txtSaveSelection->text(), "Trip's");
    EXPECT_EQ(column("select Name,Folder,File,CheckMark from Selections order by File;"),
              QStringList({"Trip's|" + dir + "|a.jpg|12/1/2011 9:00:00 AM", "Trip's|" + dir + "|b's.jpg|12/2/2011 9:00:00 AM",
                           "Trip's|" + dir + "|c.jpg|12/3/2011 9:00:00 AM"}));
    EXPECT_EQ(entries(w), QStringList({"Trip's|3"}));
    EXPECT_EQ(w.lblNbCurrentSelection->text(), "CountImages=3");
    EXPECT_TRUE(w.lblNbCurrentSelection->isVisibleTo(&w));

    // Refusals beep, show their text and store nothing; letter case makes another name.
    for (const auto& [name, refusal] : {std::pair{"   ", "NameSelection"}, std::pair{"Trip's", "DuplicateSelectionName"}}) {
        save(w, name);
        EXPECT_EQ(w.lblError->text(), refusal);
    }
    EXPECT_EQ(ui.beeps(), 2);
    // An accepted save clears the error label left by the duplicate refusal.
    save(w, "trip's");
    EXPECT_EQ(w.lblError->text(), "");
    EXPECT_EQ(entries(w), QStringList({"Trip's|3", "trip's|3"}));

    // A new window lists the stored names with their counts, the first one chosen.
    frmSelections again;
    EXPECT_EQ(entries(again), QStringList({"Trip's|3", "trip's|3"}));
    // value(0) is null when nothing is selected, so this also fails if the new window chose no
    // row.
    EXPECT_EQ(again.lvSelections->selectedItems().value(0), again.lvSelections->topLevelItem(0));
}

TEST_F(SelectionsTest, saveWithNothingMarkedStoresNothing)
{
    // Empties every mark, so no image qualifies for a save.
    exec("update Images set CheckMark='';");
    frmSelections w;
    save(w, "Empty");
    EXPECT_TRUE(column("select * from Selections;").isEmpty());
    EXPECT_TRUE(entries(w).isEmpty());
    EXPECT_EQ(w.lblNbCurrentSelection->text(), "CountImages=0");
}

TEST_F(SelectionsTest, displayMarksExactlyTheSavedImagesWithTheirSavedTexts)
{
    frmSelections w;
    save(w, "Trip's");
    // After the save, a.jpg and d.jpg get another mark, c.jpg loses its mark, and a row for a file
    // absent from Images joins the selection; Display must undo all of it.
    exec("update Images set CheckMark='later' where File in ('a.jpg','d.jpg');");
    exec("update Images set CheckMark='' where File='c.jpg';");
    exec("insert into Selections values('Trip''s','/gone/','x.jpg','1/1/2000');");
    choose(w, 0);
    w.cmdDisplaySelection_Click();
    // a, b and c get their saved texts back, d.jpg is unmarked, and the /gone/ row is skipped
    // without a box.
    EXPECT_EQ(imageMarks(), QStringList({dir + "|a.jpg|12/1/2011 9:00:00 AM", dir + "|b's.jpg|12/2/2011 9:00:00 AM",
                                         dir + "|c.jpg|12/3/2011 9:00:00 AM", dir + "|d.jpg|"}));
    EXPECT_TRUE(ui.boxes().isEmpty());
    // The single count is 3: the row with no image behind it adds nothing.
    EXPECT_EQ(counts, QList<qint32>({3}));
    EXPECT_EQ(listings, 1);
    EXPECT_FALSE(w.lblNbCurrentSelection->isVisibleTo(&w));
}

TEST_F(SelectionsTest, aRestoreThatFailsPartWayLeavesEveryMarkAsItWas)
{
    frmSelections w;
    save(w, "Trip");
    exec("update Images set CheckMark='later' where File='d.jpg';");
    const QStringList before = imageMarks();
    // The trigger aborts any update that gives c.jpg a mark, so the restore fails part-way and
    // whatever it changed before must be rolled back.
    exec("create trigger refuse before update on Images when new.File='c.jpg' and new.CheckMark != '' "
         "begin select raise(abort, 'refused'); end;");
    ui.answerBox(MsgResult::Ok);
    choose(w, 0);
    w.cmdDisplaySelection_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot update data to Selections\r\nrefused");
    EXPECT_EQ(imageMarks(), before);
    // The count reported is that of the marks as they stood: a, b and c from the save plus d.jpg's
    // 'later', 4.
    EXPECT_EQ(counts, QList<qint32>({4}));
    EXPECT_EQ(listings, 1);
}

// Another workstation reads the catalogue past the wait while Display restores a selection:
// the restore is undone before its one box, so others read and write the catalogue while the
// box waits, and every mark stays as it was.
TEST_F(SelectionsTest, aDisplayRefusedForALockLetsTheCatalogueGoBeforeItsBox)
{
    frmSelections w;
    w.show();
    save(w, "Trip");
    exec("update Images set CheckMark='later' where File='d.jpg';");
    const QStringList before = imageMarks();
    // With the shortened wait, the read lock held for 18 seconds by another connection keeps the
    // restore from ending its transaction.
    ShortBusyTimeout shortWait;
    auto reader = std::make_unique<HeldLock>(CatalogueDbPath, HeldLock::Read, std::chrono::seconds(18));
    ASSERT_TRUE(reader->taken());
    QString whileShown = "no box";
    // Runs just before the box appears: ending the read lock there and then reading and writing
    // from fresh connections shows the restore had already released the catalogue.
    const BeforeMessageBox probe([&] {
        reader.reset(); // the long reading ends while the box waits
        whileShown = ReadFromAnotherConnection(CatalogueDbPath) + " | " + WriteFromAnotherConnection(CatalogueDbPath);
    });
    ui.answerBox(MsgResult::Ok);
    choose(w, 0);
    QTest::mouseClick(w.cmdDisplaySelection, Qt::LeftButton);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot end transaction ADDSELECTION in '" + CatalogueDbPath +
                                      "'\r\ndatabase is locked (" + CatalogueDbPath + ")");
    // Each call gives empty text, so neither the read nor the write was refused while the box
    // waited.
    EXPECT_EQ(whileShown, " | ");
    EXPECT_EQ(imageMarks(), before);
}

// A selection of the name that another workstation stored since the window listed its names is
// replaced in the same transaction as the new rows: a save refused for a lock or by the
// catalogue keeps the old selection whole, lists nothing new, and lets the catalogue go before
// its one box.
TEST_F(SelectionsTest, aRefusedSaveKeepsTheOldSelectionOfTheName)
{
    frmSelections w;
    w.show();
    // Inserted after the window listed its names, so its list stays empty until a save succeeds.
    exec("insert into Selections values('Trip','/old/','old.jpg','1/1/2000');");
    // The lock case runs no SQL; the other case adds a trigger that aborts inserting c.jpg into
    // Selections and drops it afterwards.
    const struct {
        const char* name;
        const char* setup;
        const char* teardown;
        QString box;
    } cases[] = {
        {"lock", "", "",
         "Cannot end transaction ADDSELECTION in '" + CatalogueDbPath + "'\r\ndatabase is locked (" + CatalogueDbPath + ")"},
        {"refused row",
         "create trigger refuse before insert on Selections when new.File='c.jpg' begin select raise(abort,'refused'); end;",
         "drop trigger refuse;", "Cannot add data to Selections\r\nrefused"},
    };
    ShortBusyTimeout shortWait;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case then counts exactly its own box.
        ui.clearRecords();
        if (*c.setup)
            exec(c.setup);
        std::unique_ptr<HeldLock> reader;
        // The reader is taken only in the case without a trigger; elsewhere it stays null and the
        // probe's reset does nothing.
        if (!*c.setup)
            reader = std::make_unique<HeldLock>(CatalogueDbPath, HeldLock::Read, std::chrono::seconds(18));
        QString whileShown = "no box";
        const BeforeMessageBox probe([&] {
            reader.reset();
            whileShown = WriteFromAnotherConnection(CatalogueDbPath);
        });
        ui.answerBox(MsgResult::Ok);
        w.txtSaveSelection->setText("Trip");
        QTest::mouseClick(w.cmdSaveSelection, Qt::LeftButton);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, c.box);
        EXPECT_EQ(whileShown, "");
        // The old row survives whole, so deleting it and inserting the new rows were undone
        // together.
        EXPECT_EQ(column("select Name,Folder,File,CheckMark from Selections;"),
                  QStringList{"Trip|/old/|old.jpg|1/1/2000"});
        EXPECT_TRUE(entries(w).isEmpty());
        if (*c.teardown)
            exec(c.teardown);
    }
    // Once nothing refuses, the new rows take the old one's place.
    QTest::mouseClick(w.cmdSaveSelection, Qt::LeftButton);
    // "Trip" is still in the box from the loop, so the click above replaced the old row with the
    // three marked images.
    EXPECT_EQ(column("select File from Selections where Name='Trip' order by File;"),
              QStringList({"a.jpg", "b's.jpg", "c.jpg"}));
    EXPECT_EQ(entries(w), QStringList{"Trip|3"});
}

TEST_F(SelectionsTest, renameAndRemoveActOnTheChosenEntry)
{
    frmSelections w;
    save(w, "Trip");
    save(w, "Port's");
    // With nothing chosen, rename refuses before asking for a name.
    choose(w, -1);
    w.cmdRenameSelection_Click();
    EXPECT_EQ(w.lblError->text(), "ChooseSelectionName");

    choose(w, 0);
    ui.answerInput("Trip");
    // Renaming the chosen Trip to its own name counts as a duplicate.
    w.cmdRenameSelection_Click();
    EXPECT_EQ(w.lblError->text(), "DuplicateSelectionName");
    // A blank answer and a cancelled prompt both leave the names as they were.
    ui.answerInput("  ");
    w.cmdRenameSelection_Click();
    ui.cancelInput();
    w.cmdRenameSelection_Click();
    EXPECT_EQ(entries(w), QStringList({"Trip|3", "Port's|3"}));
    // The answer is trimmed, the prompt got the old name as its extra text, and the renamed entry
    // keeps its row.
    ui.answerInput(" Harbour's ");
    w.cmdRenameSelection_Click();
    EXPECT_EQ(ui.dialogs().last().title, "NewSelectionName");
    EXPECT_EQ(ui.dialogs().last().extra, "Trip");
    EXPECT_EQ(entries(w), QStringList({"Harbour's|3", "Port's|3"}));
    EXPECT_EQ(column("select distinct Name from Selections order by Name;"), QStringList({"Harbour's", "Port's"}));

    choose(w, 1);
    // No keeps all three rows; the question quotes the chosen name.
    ui.answerBox(MsgResult::No);
    w.cmdRemoveSelection_Click();
    EXPECT_EQ(ui.boxes().last().text, "RemoveSelection 'Port's'");
    EXPECT_EQ(column("select count(*) from Selections where Name='Port''s';"), QStringList({"3"}));
    ui.answerBox(MsgResult::Yes);
    w.cmdRemoveSelection_Click();
    EXPECT_EQ(column("select count(*) from Selections where Name='Port''s';"), QStringList({"0"}));
    EXPECT_EQ(entries(w), QStringList({"Harbour's|3"}));
}

TEST_F(SelectionsTest, slideshowWithNothingChosenClosesTheWindowAndStartsTheShow)
{
    // Manual ticks stop the show from advancing by timer while it runs modally; they are switched
    // back as soon as it returns.
    frmSlideshow::SetManualTicks(true);
    frmSelections* w = frmSelections::Open(nullptr);
    save(*w, "Trip");
    choose(*w, -1);
    bool shown = false;
    // The show runs as a modal dialog; the callback records whether it is the slideshow and closes
    // it so the click returns.
    ui.driveModal([&shown](QDialog& d) {
        shown = d.objectName() == "frmSlideshow";
        d.close();
    });
    w->cmdSlideshow_Click();
    frmSlideshow::SetManualTicks(false);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui.beeps(), 1); // the refusal of Display
    // The closed window deleted itself later; delivering the deferred deletion leaves no instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmSelections::instance(), nullptr);
}

TEST_F(SelectionsTest, anUnopenableCatalogueGivesOneBoxAndAnEmptyList)
{
    // A file that does not exist makes opening fail while the window loads its list.
    CatalogueDbPath = folder.file("missing.db");
    ui.answerBox(MsgResult::Ok);
    frmSelections w;
    ASSERT_EQ(ui.boxes().size(), 1);
    // Only the text up to the line break is compared.
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + CatalogueDbPath + "'\r\n"));
    EXPECT_TRUE(entries(w).isEmpty());
}

TEST_F(SelectionsTest, theButtonsOnlyBeepWhileALongOperationRuns)
{
    frmSelections w;
    // While the guard lives a long operation counts as running, so Save and Current Selection each
    // only beep.
    BusyGuard busy;
    save(w, "Trip");
    w.cmdCurrentSelection_Click();
    EXPECT_EQ(ui.beeps(), 2);
    EXPECT_TRUE(column("select * from Selections;").isEmpty());
    EXPECT_EQ(listings, 0);
}
