// The catalogue window while it scans: the buttons and the bold row during the scan, closing
// refused and stopping it, the progress list, the preview, the totals and the status afterwards.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "catalogue/frmDatabaseTestSupport.h"
#include "support/HeldLock.h"

namespace {
// Writes a solid-colour JPEG of the given size; the ASSERT inside this void helper returns only
// from the helper.
void writeJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

// Writes a one-byte file, which the scan still counts as a file.
void writeText(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// What the window showed at the first yield of the scan.
struct DuringScan {
    bool seen = false;
    bool cancelVisible = false;
    bool scanVisible = true;
    QStringList enabledButtons;
    bool firstRowBold = false;
};
} // namespace

// Builds on CatalogueWindowTest, which provides the catalogue, the host callbacks, the scripted
// boxes and the folder helpers.
class CatalogueWindowScanTest : public CatalogueWindowTest {
protected:
    // Ticks the rows of the given indexes.
    static void tick(frmDatabase& w, std::initializer_list<int> rows)
    {
        // Sets the check state directly, without any mouse or key event.
        for (int row : rows)
            w.lvFolders->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    // Ticks a row as a user does: a click on its folder name, then the space bar.
    static void tickWithTheKeyboard(frmDatabase& w, int row)
    {
        // The click lands 10 pixels inside the right end of the name column, at the row's vertical
        // centre, which makes the row current before Space toggles its check.
        QTreeWidget* list = w.lvFolders;
        const QRect rowRect = list->visualItemRect(list->topLevelItem(row));
        const QPoint nameEnd(list->columnViewportPosition(0) + list->columnWidth(0) - 10, rowRect.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, nameEnd);
        QTest::keyClick(list, Qt::Key_Space);
        ASSERT_EQ(list->topLevelItem(row)->checkState(0), Qt::Checked);
    }
};

// The 102 files are named f000 to f101, zero-padded to three digits so that their names sort in
// number order.
TEST_F(CatalogueWindowScanTest, aScanLocksTheWindowShowsProgressAndEndsWithTheNewTotals)
{
    const QString photos = makeFolder("photos");
    for (int i = 0; i < 102; ++i)
        writeText(photos + QString("f%1.txt").arg(i, 3, 10, QChar('0')));
    listFolders({{photos, "", ""}});
    frmDatabase w(nullptr, host.callbacks());
    w.show();
    tick(w, {0});

    DuringScan during;
    // A zero-delay timer fires at the first point where the scan lets the event loop run, so the
    // callback sees the window in mid-scan.
    QTimer::singleShot(0, &w, [&] {
        during.seen = true;
        during.cancelVisible = ControlVisible(w.cmdCancel);
        during.scanVisible = ControlVisible(w.cmdScan);
        for (QPushButton* b : {w.cmdSelect, w.cmdCreate, w.cmdCompact, w.cmdAddFolder, w.cmdRemoveFolder, w.cmdOK})
            if (ControlEnabled(b))
                during.enabledButtons << b->objectName();
        during.firstRowBold = w.lvFolders->topLevelItem(0)->font(0).bold();
    });
    // The click returns only after the scan has finished.
    w.cmdScan->click();

    ASSERT_TRUE(during.seen);
    EXPECT_TRUE(during.cancelVisible);
    EXPECT_FALSE(during.scanVisible);
    EXPECT_TRUE(during.enabledButtons.isEmpty()) << during.enabledButtons.join(' ').toStdString();
    EXPECT_TRUE(during.firstRowBold);

    // The progress list keeps the 100 newest entries, newest first, each with the running file
    // count: f101 is entry 102 and the last one kept is f002 at 3, so f000 and f001 have been
    // dropped.
    ASSERT_EQ(w.sqlOutPut->count(), 100);
    EXPECT_EQ(w.sqlOutPut->item(0)->text(), photos + "f101.txt -> 102");
    EXPECT_EQ(w.sqlOutPut->item(1)->text(), photos + "f100.txt -> 101");
    EXPECT_EQ(w.sqlOutPut->item(99)->text(), photos + "f002.txt -> 3");
    EXPECT_TRUE(QRegularExpression("^ ElapsedTime 0 h 0 min \\d+ s$").match(w.lblStatus->text()).hasMatch())
        << w.lblStatus->text().toStdString();

    ASSERT_EQ(w.lvFolders->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = w.lvFolders->topLevelItem(0);
    // Afterwards the row is unticked and no longer bold, and with no row ticked Scan is visible
    // but disabled.
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(row->font(0).bold());
    EXPECT_EQ(row->text(frmDatabase::ColFiles), "102");
    EXPECT_FALSE(row->text(frmDatabase::ColLastScan).isEmpty());
    EXPECT_EQ(w.lblCount->text(), "102");
    // The new total of 102 is the last one the window passed to the host.
    EXPECT_EQ(host.totals.last(), 102);
    EXPECT_TRUE(ControlVisible(w.cmdScan));
    EXPECT_FALSE(ControlEnabled(w.cmdScan));
    EXPECT_FALSE(ControlVisible(w.cmdCancel));
    for (QPushButton* b : {w.cmdSelect, w.cmdCreate, w.cmdCompact, w.cmdAddFolder, w.cmdRemoveFolder, w.cmdOK})
        EXPECT_TRUE(ControlEnabled(b)) << b->objectName().toStdString();
    EXPECT_TRUE(ui.boxes().isEmpty());
}

// Closing in mid-scan returns false and keeps the window open, but it stops the scan after the
// file in hand, whose work is committed.
TEST_F(CatalogueWindowScanTest, closingDuringAScanIsRefusedAndStopsIt)
{
    const QString photos = makeFolder("photos");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeText(photos + name);
    listFolders({{photos, "", ""}});
    frmDatabase w(nullptr, host.callbacks());
    w.show();
    tick(w, {0});

    bool closed = true;
    QTimer::singleShot(0, &w, [&] { closed = w.close(); });
    w.cmdScan_Click();

    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(imageFolders(), QStringList{photos}); // only the file in hand when the request came
    // Each folder row reads Folder|Files|LastScan, and its LastScan matches what the window shows.
    EXPECT_EQ(folderRows(), QStringList{photos + "|1|" + w.lvFolders->topLevelItem(0)->text(frmDatabase::ColLastScan)});
    // Stopped means committed: no journal is left and another connection can write at once.
    EXPECT_FALSE(QFile::exists(catalogue + "-journal"));
    // BEGIN IMMEDIATE takes the write lock at once, so it succeeds only if no other connection
    // still holds the database.
    query(catalogue, "begin immediate; delete from Selections; commit;");

    // Once the scan is over the window closes, and the main window takes the focus.
    w.cmdOK_Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(host.focusTaken, 1);
}

// Another workstation reading the catalogue through the commit, past the wait: one box, the
// status says the scan failed, and the folder's row is as it was. The scan has let the
// catalogue go before the box shows: others read and write it while it waits.
TEST_F(CatalogueWindowScanTest, aScanWhoseCommitIsRefusedSaysItFailed)
{
    const QString photos = makeFolder("photos");
    for (const char* name : {"a.txt", "b.txt"})
        writeText(photos + name);
    listFolders({{photos, "", ""}});
    LanguageTexts::setText("Messages/ScanFailed", "ScanFailed");
    frmDatabase w(nullptr, host.callbacks());
    w.show();
    tickWithTheKeyboard(w, 0);

    // The short busy timeout makes the commit give up well before the reader's 1500 ms hold ends.
    ShortBusyTimeout shortWait;
    std::unique_ptr<HeldLock> reader;
    QTimer::singleShot(0, &w, [&] {
        // The read lock is taken from another connection at the scan's first yield, so it is still
        // held when the scan commits.
        reader = std::make_unique<HeldLock>(catalogue, HeldLock::Read, std::chrono::milliseconds(1500));
    });
    QString whileShown = "no box";
    // Just before the box shows, the reader is released and another connection reads and then
    // writes; the expected " | " means both calls returned empty text.
    const BeforeMessageBox probe([&] {
        reader.reset();
        whileShown = ReadFromAnotherConnection(catalogue) + " | " + WriteFromAnotherConnection(catalogue);
    });
    ui.answerBox(MsgResult::Ok);
    QTest::mouseClick(w.cmdScan, Qt::LeftButton);
    // Releases the reader as well when no box showed and the probe never ran.
    reader.reset();

    EXPECT_EQ(whileShown, " | ");
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot end transaction SCAN '" + catalogue + "'\r\n"));
    EXPECT_TRUE(w.lblStatus->text().startsWith(" ScanFailed ElapsedTime ")) << w.lblStatus->text().toStdString();
    // Nothing from the failed scan is kept: no images, and the folder row keeps its empty Files
    // and LastScan.
    EXPECT_TRUE(imageFolders().isEmpty());
    EXPECT_EQ(folderRows(), QStringList{photos + "||"});
    EXPECT_TRUE(ControlVisible(w.cmdScan));
    EXPECT_FALSE(ControlVisible(w.cmdCancel));
}

// A subfolder of a listed folder becomes a temporary row; its scan replaces only that subfolder's
// images, and the parent's file count covers both.
TEST_F(CatalogueWindowScanTest, aTemporarySubfolderRowRescansOnlyItsFolderAndCountsItsParent)
{
    const QString photos = makeFolder("photos");
    const QString sub = makeFolder("photos/sub");
    writeText(sub + "new.txt");
    listFolders({{photos, "2", "old"}});
    imagesRows({{photos, "kept.jpg"}, {sub, "gone.jpg"}});
    frmDatabase w(nullptr, host.callbacks());
    // The scripted folder dialog answers with the subfolder.
    ui.answerFolder(sub);
    w.cmdAddFolder_Click();

    w.cmdScan_Click();
    // gone.jpg under sub is removed, new.txt is added, and kept.jpg in the parent is left
    // untouched.
    EXPECT_EQ(query(catalogue, "select Folder || File from Images order by rowid;"),
              QStringList({photos + "kept.jpg", sub + "new.txt"}));
    const QStringList folders = folderRows();
    ASSERT_EQ(folders.size(), 1);
    // The parent's count is 2, for kept.jpg and new.txt, and its LastScan changes from "old".
    EXPECT_TRUE(folders[0].startsWith(photos + "|2|")) << folders[0].toStdString();
    EXPECT_NE(folders[0], photos + "|2|old");
    EXPECT_EQ(w.lvFolders->topLevelItemCount(), 1); // the temporary row is gone
    EXPECT_FALSE(ControlVisible(w.lblSubFolder));
}

TEST_F(CatalogueWindowScanTest, thePreviewShowsTheLastThumbnailFittedToItsBox)
{
    // A 600x200 image gives a 420x140 thumbnail and a box of 1800x600 twips, all at 3:1; a 60x40
    // image is not enlarged, and its box of 900x600 twips keeps the 3:2 shape.
    struct Case {
        QSize image;
        QSize thumbnail;
        QSize boxTwips;
    };
    const Case cases[] = {
        {{600, 200}, {420, 140}, {1800, 600}},
        {{60, 40}, {60, 40}, {900, 600}},
    };
    CreateThumbnails = true;
    for (const Case& c : cases) {
        // Each failure is labelled with the width of the case's image.
        SCOPED_TRACE(c.image.width());
        const QString photos = makeFolder(QString("photos%1").arg(c.image.width()));
        writeJpeg(photos + "p.jpg", c.image.width(), c.image.height());
        // Emptying Folders leaves only this round's folder in the list.
        query(catalogue, "delete from Folders;");
        listFolders({{photos, "", ""}});
        frmDatabase w(nullptr, host.callbacks());
        tick(w, {0});
        w.cmdScan_Click();
        EXPECT_EQ(w.imgDest->pixmap().size(), c.thumbnail);
        EXPECT_EQ(GeometryTwips(w.imgDest).size(), c.boxTwips);
        EXPECT_TRUE(ControlVisible(w.imgDest));
    }
}

// A catalogue deleted while the window is open gets one box, the catalogue path is cleared, and
// the window stays ready with Scan enabled and an empty status.
TEST_F(CatalogueWindowScanTest, aMissingCatalogueIsReportedAndNothingIsScanned)
{
    const QString photos = makeFolder("photos");
    listFolders({{photos, "", ""}});
    frmDatabase w(nullptr, host.callbacks());
    tick(w, {0});
    QFile::remove(catalogue);

    ui.answerBox(MsgResult::Ok);
    w.cmdScan_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "UnknownDatabase\r\n" + catalogue + "\r\n\r\nChangeDatabase");
    EXPECT_TRUE(CatalogueDbPath.isEmpty());
    EXPECT_TRUE(ControlVisible(w.cmdScan));
    EXPECT_TRUE(ControlEnabled(w.cmdScan));
    EXPECT_FALSE(ControlVisible(w.cmdCancel));
    EXPECT_TRUE(ControlEnabled(w.cmdOK));
    EXPECT_TRUE(w.lblStatus->text().isEmpty());
}
