// The catalogue window without a scan: the folder list and its rows, adding and removing folders,
// choosing, creating and compacting catalogues, the thumbnail settings, and the preview fitting.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "catalogue/FolderScan.h"

#include "catalogue/CatalogueCheck.h"
#include "catalogue/Schemas.h"
#include "catalogue/frmDatabaseTestSupport.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "support/HeldLock.h"

namespace {
// Reads one key of the Configuration section straight from the settings file on disk, so the tests
// check what the window actually stored and not only the in-memory variables; a key never written
// reads as an empty string, as the thumbnail test expects.
QString iniValue(const char* key)
{
    return ProfileFile(ProgramPaths::settingsIniPath()).readString("Configuration", key);
}
} // namespace

TEST_F(CatalogueWindowTest, emptyCatalogueShowsHelpInBothWindowsAndScanWaitsForATick)
{
    // The catalogue from SetUp has no Folders rows, so the window opens on an empty list.
    frmDatabase w(nullptr, host.callbacks());
    EXPECT_TRUE(ControlVisible(w.FrameHelp));
    EXPECT_EQ(w.lblCount->text(), "0");
    // Exactly one total is reported to the main window while the window is built, and it is zero.
    EXPECT_EQ(host.totals, QList<qint32>{0});
    EXPECT_FALSE(ControlEnabled(w.cmdScan));
    EXPECT_FALSE(ControlVisible(w.cmdCancel));

    // Captions come from the text table; "\n" of the thumbnail text becomes a line break.
    EXPECT_EQ(w.windowTitle(), "DefineDatabase");
    EXPECT_EQ(w.lbllblCount->text(), "Total:");
    EXPECT_EQ(w.cmdScan->text(), "AnalyseFolder");
    EXPECT_EQ(w.lvFolders->headerItem()->text(frmDatabase::ColLastScan), "LastAnalyse");
    EXPECT_EQ(w.lblHelp[2]->text(), "DBHelp3");
    // The text set in SetUp holds a literal backslash and n; the label shows a CR LF pair in its
    // place.
    EXPECT_EQ(w.lblThumbnails->text(), "Thumbnails beside images\r\nno image changed");
    // The label shows the full path of the catalogue in use, which SetUp put in CatalogueDbPath.
    EXPECT_EQ(w.lblDB->text(), catalogue);

    const QString photos = makeFolder("photos");
    // This Folders row is written after the window was built, so the list does not show it yet.
    listFolders({{photos, "", ""}});
    // An empty answer from the folder chooser stands for a cancelled dialog.
    ui.answerFolder("");
    w.cmdAddFolder_Click(); // cancelled: nothing changes
    EXPECT_EQ(w.lvFolders->topLevelItemCount(), 0);
    ui.answerFolder(makeFolder("other"));
    w.cmdAddFolder_Click();
    // Two rows, not one: adding a folder reloads the list from Folders, so the row written behind
    // the window's back appears beside the added folder.
    ASSERT_EQ(w.lvFolders->topLevelItemCount(), 2);
    EXPECT_FALSE(ControlVisible(w.FrameHelp));
    // New rows start unticked, so scanning stays disabled until a row is ticked.
    EXPECT_FALSE(ControlEnabled(w.cmdScan));
    // Ticking and unticking a row switches the scan button at once, through the list's item change
    // and without any other call.
    w.lvFolders->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(ControlEnabled(w.cmdScan));
    w.lvFolders->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(ControlEnabled(w.cmdScan));
}

TEST_F(CatalogueWindowTest, addingAFolderRefusesTheRootSystemFoldersAndOverlaps)
{
    const QString photos = makeFolder("data/Photos");
    makeFolder("data/Photos/2024");
    const QString photo = makeFolder("data/Photo");
    listFolders({{photos, "3", "2024/01/02 10:00:00"}});

    struct Case {
        QString chosen;
        QString box; // expected box text, empty when the folder is added to Folders
    };
    // Worked cases: "/" and the system folders are refused, with the trailing slash dropped from
    // the name ("/etc/" shows "/etc"). Choosing the listed folder itself, or its parent "data/",
    // is refused with a box naming the listed folder. "data/Photo" starts with the same letters as
    // "data/Photos" but is not its parent, so it is added.
    const Case cases[] = {
        {"/", "ForbiddenFolder\r\n/"},
        {"/etc/", "ForbiddenFolder\r\n/etc"},
        {"/usr/", "ForbiddenFolder\r\n/usr"},
        {photos, "SubfolderInList\r\n" + photos},
        {folder.file("data/"), "SubfolderInList\r\n" + photos},
        {photo, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // A new window and cleared records for each case, so the box count starts from zero every
        // time.
        frmDatabase w(nullptr, host.callbacks());
        ui.clearRecords();
        ui.answerFolder(c.chosen);
        // A box answer is queued only for the cases where a box is expected.
        if (!c.box.isEmpty())
            ui.answerBox(MsgResult::Ok);
        w.cmdAddFolder_Click();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(ui.boxes().isEmpty());
            // The added folder goes after the listed one, with an empty count and last-scan cell.
            EXPECT_EQ(folderRows(), QStringList({photos + "|3|2024/01/02 10:00:00", photo + "||"}));
        } else {
            ASSERT_EQ(ui.boxes().size(), 1);
            EXPECT_EQ(ui.boxes()[0].text, c.box);
            EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
            // A refused choice leaves Folders exactly as listed.
            EXPECT_EQ(folderRows(), QStringList{photos + "|3|2024/01/02 10:00:00"});
        }
    }
}

// A subfolder of a listed folder is shown for scanning, ticked, in blue, with status "OK" and the
// subfolder label, yet nothing is written to Folders.
TEST_F(CatalogueWindowTest, aSubfolderOfAListedFolderIsATemporaryTickedBlueRow)
{
    const QString photos = makeFolder("Photos");
    const QString sub = makeFolder("Photos/2024");
    listFolders({{photos, "5", "d"}});
    frmDatabase w(nullptr, host.callbacks());
    ui.answerFolder(sub);
    w.cmdAddFolder_Click();

    ASSERT_EQ(w.lvFolders->topLevelItemCount(), 2);
    QTreeWidgetItem* row = w.lvFolders->topLevelItem(1);
    EXPECT_EQ(row->text(0), sub);
    EXPECT_EQ(row->text(1), "OK");
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(row->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_TRUE(ControlVisible(w.lblSubFolder));
    EXPECT_TRUE(ControlEnabled(w.cmdScan));
    EXPECT_EQ(folderRows(), QStringList{photos + "|5|d"});

    // Its removal runs no statement; any rebuild drops it.
    imagesRows({{photos + "2024/", "a.jpg"}});
    w.lvFolders->setCurrentItem(row);
    ui.answerBox(MsgResult::Yes);
    w.cmdRemoveFolder_Click();
    EXPECT_EQ(folderRows(), QStringList{photos + "|5|d"});
    // The image row is still there: the temporary row's removal deleted nothing.
    EXPECT_EQ(imageFolders(), QStringList{photos + "2024/"});
    // The list is rebuilt from Folders, which never held the subfolder, so only the listed folder
    // is left.
    EXPECT_EQ(w.lvFolders->topLevelItemCount(), 1);
    EXPECT_FALSE(ControlVisible(w.lblSubFolder));
}

TEST_F(CatalogueWindowTest, aListedFolderThatIsGoneIsUnknownInRedWithItsCountAndDate)
{
    const QString here = makeFolder("here");
    const QString gone = folder.file("gone/");
    // Neither "gone/" nor "x/" is created on disk, so both are missing folders; "x/" also has an
    // empty count.
    listFolders({{here, "2", "a"}, {gone, "7", "2023/05/06 07:08:09"}, {folder.file("x/"), "", ""}});
    frmDatabase w(nullptr, host.callbacks());

    QTreeWidgetItem* row = w.lvFolders->topLevelItem(1);
    EXPECT_EQ(row->text(0), gone);
    EXPECT_EQ(row->text(1), "Unknown");
    EXPECT_EQ(row->text(2), "7");
    EXPECT_EQ(row->text(3), "2023/05/06 07:08:09");
    // A missing folder is drawn in pure red but keeps the count and last-scan values read from its
    // Folders row.
    EXPECT_EQ(row->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_NE(w.lvFolders->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
    // The total adds up the count column: 2 + 7 + an empty cell gives 9.
    EXPECT_EQ(w.lblCount->text(), "9"); // an empty count adds nothing
    EXPECT_EQ(host.totals.last(), 9);
}

TEST_F(CatalogueWindowTest, removingAFolderDeletesItsRowsByPrefixOnly)
{
    // The target name holds "_", which matches any character in an SQL LIKE pattern, so the
    // neighbouring "aXb" rows test that removal compares the prefix literally.
    const QString target = folder.file("p/a_b/");
    listFolders({{folder.file("p/aXb/"), "1", ""}, {target, "2", ""}});
    // Only the target and its "sub/" folder lie under the target prefix; "a_bc/" differs after the
    // shared letters, and "q/p/a_b/" contains the target but does not start with it.
    imagesRows({{folder.file("p/aXb/"), "1.jpg"}, {target, "2.jpg"}, {target + "sub/", "3.jpg"},
                {folder.file("p/a_bc/"), "4.jpg"}, {folder.file("q/p/a_b/"), "5.jpg"}});
    frmDatabase w(nullptr, host.callbacks());

    ui.answerBox(MsgResult::Ok);
    // With no current row, an information box asks for a selection and nothing is deleted.
    w.cmdRemoveFolder_Click(); // nothing selected
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "SelectFolderToRemove");
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Information);

    w.lvFolders->setCurrentItem(w.lvFolders->topLevelItem(1));
    ui.answerBox(MsgResult::No);
    // Answering No to the YesNo question that names the folder leaves both Folders rows.
    w.cmdRemoveFolder_Click();
    EXPECT_EQ(ui.boxes()[1].text, "RemoveDatabase\r\n" + target);
    EXPECT_EQ(ui.boxes()[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(folderRows().size(), 2);

    w.lvFolders->setCurrentItem(w.lvFolders->topLevelItem(1));
    ui.answerBox(MsgResult::Yes);
    // The Delete key on the list leads to the same removal and question as the button.
    w.lvFolders_KeyDown(Qt::Key_Delete);
    EXPECT_EQ(folderRows(), QStringList{folder.file("p/aXb/") + "|1|"});
    // Only the target's images and those of its subfolder are gone; every row that merely looks
    // like the target stays.
    EXPECT_EQ(imageFolders(), QStringList({folder.file("p/aXb/"), folder.file("p/a_bc/"), folder.file("q/p/a_b/")}));
    EXPECT_EQ(w.lvFolders->topLevelItemCount(), 1);
    // After the removal the main window is given the new total, which is the remaining row's count
    // of 1.
    EXPECT_EQ(host.totals.last(), 1);
}

TEST_F(CatalogueWindowTest, theTemplatesDatabaseIsRefusedUnderAnyName)
{
    // The templates database is created at the program's own path, so the check below has a real
    // file to compare against.
    CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
    // A symbolic link to the templates file, so that a refusal based on the name alone would not
    // be enough.
    ASSERT_TRUE(QFile::link(ProgramPaths::templatesDbPath(), folder.file("link.db")));
    QDir().mkpath(folder.file("sub"));
    // The same file under its own path, through the link, and through a path with "..", each tried
    // with Select and with Create.
    const QString names[] = {ProgramPaths::templatesDbPath(), folder.file("link.db"), folder.file("sub/../Templates.db")};
    for (const QString& name : names) {
        for (bool create : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (create ? " create" : " select"));
            frmDatabase w(nullptr, host.callbacks());
            ui.clearRecords();
            // The templates file's bytes before the attempt, to prove that Create did not
            // overwrite it.
            const QByteArray before = folder.read("Templates.db");
            if (create) {
                ui.answerSaveFile(name).answerBox(MsgResult::Ok);
                w.cmdCreate_Click();
            } else {
                ui.answerOpenFile(name).answerBox(MsgResult::Ok);
                w.cmdSelect_Click();
            }
            // Every attempt ends in the same single box, and the catalogue in use, the templates
            // file and the stored LastDB are all left as they were.
            ASSERT_EQ(ui.boxes().size(), 1);
            EXPECT_EQ(ui.boxes()[0].text, "TemplateDatabase\r\nChoose another");
            EXPECT_EQ(CatalogueDbPath, catalogue);
            EXPECT_EQ(folder.read("Templates.db"), before);
            EXPECT_EQ(iniValue("LastDB"), catalogue);
        }
    }
}

TEST_F(CatalogueWindowTest, choosingACatalogueSwitchesBothWindowsOrKeepsTheCurrentOne)
{
    const QString other = folder.file("Other.db");
    CreateCatalogueDatabase(other);
    // Records the current catalogue as the last one in the settings, so the check on LastDB after
    // the switch means something.
    WriteLastCatalogue(catalogue);
    const QString otherPhotos = makeFolder("other");
    listFolders({{otherPhotos, "4", "d"}}, other);
    frmDatabase w(nullptr, host.callbacks());
    // Clears what the main window was asked while the window was built, so only the switch is
    // counted below.
    host = {};

    // A name that does not exist keeps the catalogue in use.
    ui.answerOpenFile(folder.file("Typo.db")).answerBox(MsgResult::Ok);
    w.cmdSelect_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    // A missing file gives one box that names it, and the catalogue in use is kept.
    EXPECT_EQ(ui.boxes()[0].text, "UnknownDatabase\r\n" + folder.file("Typo.db") + "\r\n\r\nChangeDatabase");
    EXPECT_EQ(CatalogueDbPath, catalogue);
    EXPECT_EQ(w.lblDB->text(), catalogue);

    ui.answerOpenFile(other);
    w.cmdSelect_Click();
    // Still one box: opening an existing catalogue asks nothing.
    EXPECT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(CatalogueDbPath, other);
    EXPECT_EQ(iniValue("LastDB"), other);
    EXPECT_EQ(w.lblDB->text(), other);
    // A successful switch tells the main window the new path once, clears its thumbnail grid once,
    // updates the selection count with an open database handle, hides the translation check box
    // and reports the new total.
    EXPECT_EQ(host.paths, QStringList{other});
    EXPECT_EQ(host.gridClears, 1);
    EXPECT_EQ(host.selectionCounts, 1);
    EXPECT_EQ(host.translationStates, QList<TranslationCheckBox>{TranslationCheckBox::Hide});
    EXPECT_EQ(host.totals, QList<qint32>{4});
    EXPECT_EQ(w.lblCount->text(), "4");
    ASSERT_EQ(w.lvFolders->topLevelItemCount(), 1);
    // The list now holds the folders of the other catalogue.
    EXPECT_EQ(w.lvFolders->topLevelItem(0)->text(0), otherPhotos);
}

// A catalogue that another workstation keeps locked past the wait: one box naming it, and the
// window, the main window and the settings keep the catalogue in use with its folders.
TEST_F(CatalogueWindowTest, choosingALockedCatalogueShowsOneBoxAndKeepsTheOneInUse)
{
    const QString other = folder.file("Other.db");
    CreateCatalogueDatabase(other);
    WriteLastCatalogue(catalogue);
    const QString photos = makeFolder("photos");
    listFolders({{photos, "2", "d"}});
    frmDatabase w(nullptr, host.callbacks());
    // Shown so that the mouse click reaches the button and visibility can be checked against the
    // window.
    w.show();
    host = {};
    ShortBusyTimeout shortWait;
    // Holds a write lock on the other catalogue while the window tries to open it.
    HeldLock writer(other, HeldLock::Write, std::chrono::seconds(18));
    // Without the lock the rest of the test would check nothing, so the test stops here.
    ASSERT_TRUE(writer.taken());
    ui.answerOpenFile(other).answerBox(MsgResult::Ok);
    // A real click, so the button's connection to the select handler is exercised as well.
    QTest::mouseClick(w.cmdSelect, Qt::LeftButton);
    ASSERT_EQ(ui.boxes().size(), 1);
    // The single box carries the failed check on the Images table, SQLite's locked message and the
    // path.
    EXPECT_EQ(ui.boxes()[0].text, "Cannot check table info from Images\r\ndatabase is locked (" + other + ")");
    EXPECT_EQ(CatalogueDbPath, catalogue);
    EXPECT_EQ(iniValue("LastDB"), catalogue);
    EXPECT_EQ(w.lblDB->text(), catalogue);
    // The main window is told nothing: no new path, no grid clear and no translation check box
    // change.
    EXPECT_TRUE(host.paths.isEmpty());
    EXPECT_EQ(host.gridClears, 0);
    EXPECT_TRUE(host.translationStates.isEmpty());
    ASSERT_EQ(w.lvFolders->topLevelItemCount(), 1);
    EXPECT_EQ(w.lvFolders->topLevelItem(0)->text(0), photos);
    // The help frame stays hidden because the listed folder is still shown.
    EXPECT_FALSE(w.FrameHelp->isVisibleTo(&w));
}

TEST_F(CatalogueWindowTest, creatingOverAnExistingFileAsksFirst)
{
    // A plain file that is not a catalogue, at the name that Create will be given.
    const QString target = folder.write("Old.db", "not a catalogue");
    frmDatabase w(nullptr, host.callbacks());
    // The settings file's bytes, to prove that answering No writes no setting.
    const QByteArray settingsBefore = folder.read("Marbotane.ini");

    ui.answerSaveFile(target).answerBox(MsgResult::No);
    w.cmdCreate_Click();
    EXPECT_EQ(ui.boxes()[0].text, "OverwriteDatabase\r\n" + target);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Question);
    EXPECT_EQ(folder.read("Old.db"), "not a catalogue");
    EXPECT_EQ(folder.read("Marbotane.ini"), settingsBefore);
    EXPECT_EQ(CatalogueDbPath, catalogue);

    // Answering Yes replaces the file with a new catalogue and makes it the one in use.
    ui.answerSaveFile(target).answerBox(MsgResult::Yes);
    w.cmdCreate_Click();
    // Two boxes in all: only the overwrite question, asked once per attempt.
    EXPECT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(CatalogueDbPath, target);
    EXPECT_EQ(iniValue("LastDB"), target);
    EXPECT_EQ(w.lblDB->text(), target);
    EXPECT_EQ(host.paths.last(), target);
    EXPECT_EQ(query(target, "pragma table_info(Images);").size(), 65);
    EXPECT_EQ(w.lvFolders->topLevelItemCount(), 0);
    // The new catalogue has no folders, so the list is empty and the help shows.
    EXPECT_TRUE(ControlVisible(w.FrameHelp));
}

TEST_F(CatalogueWindowTest, compactingShowsItsTimeOrTheMissingFileAndFreesTheButtons)
{
    frmDatabase w(nullptr, host.callbacks());
    // Compacting an existing catalogue shows no box; the status line gets the elapsed time with a
    // leading space.
    w.cmdCompact_Click();
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(w.lblStatus->text(), " ElapsedTime 0 s");

    // With the file gone, compacting must report the missing catalogue.
    QFile::remove(catalogue);
    // Cleared so that the check below proves that the failed compact wrote no status.
    w.lblStatus->clear();
    ui.answerBox(MsgResult::Ok);
    w.cmdCompact_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "UnknownDatabase\r\n" + catalogue + "\r\n\r\nChangeDatabase");
    // After a failed compact no catalogue is in use.
    EXPECT_TRUE(CatalogueDbPath.isEmpty());
    EXPECT_TRUE(w.lblStatus->text().isEmpty());
    // Each of the six buttons is enabled again after the failed compact; the name in the message
    // tells which one is not.
    for (QPushButton* b : {w.cmdSelect, w.cmdCreate, w.cmdCompact, w.cmdAddFolder, w.cmdRemoveFolder, w.cmdOK})
        EXPECT_TRUE(ControlEnabled(b)) << b->objectName().toStdString();
}

TEST_F(CatalogueWindowTest, thumbnailSettingsFollowTheBoxAndTheOptions)
{
    {
        frmDatabase w(nullptr, host.callbacks());
        EXPECT_FALSE(w.chkThumbnails->isChecked());
        EXPECT_FALSE(ControlEnabled(w.frameThumbnails));
        // Value -1 means that no option is selected; while the box is unticked the frame stays
        // disabled.
        EXPECT_EQ(w.optThumbnails->value(), -1);
        EXPECT_EQ(iniValue("CreateThumbnails"), ""); // opening stores only what its options select
        // Opening writes only ReCreateThumbnails, which its options select; CreateThumbnails stays
        // unwritten.
        EXPECT_EQ(iniValue("ReCreateThumbnails"), "0");

        // Ticking the box writes "1" to the file and the variable, enables the frame and selects
        // option 1.
        w.chkThumbnails->setChecked(true);
        EXPECT_EQ(iniValue("CreateThumbnails"), "1");
        EXPECT_TRUE(CreateThumbnails);
        EXPECT_TRUE(ControlEnabled(w.frameThumbnails));
        EXPECT_EQ(w.optThumbnails->value(), 1);

        // Option 0 stores ReCreateThumbnails as "1".
        w.optThumbnails->setValue(0);
        EXPECT_EQ(iniValue("ReCreateThumbnails"), "1");
        EXPECT_TRUE(ReCreateThumbnails);

        // Unticking writes "0", clears the option selection and disables the option buttons.
        w.chkThumbnails->setChecked(false);
        EXPECT_EQ(iniValue("CreateThumbnails"), "0");
        EXPECT_FALSE(CreateThumbnails);
        EXPECT_EQ(w.optThumbnails->value(), -1);
        EXPECT_FALSE(ControlEnabled(w.optThumbnails->button(0)));
        EXPECT_TRUE(ReCreateThumbnails); // clearing the options keeps the setting
    }
    // The window reads its starting state from the variables; ReCreateThumbnails is still true
    // from the block above, so option 0 shows as selected.
    CreateThumbnails = true;
    frmDatabase w(nullptr, host.callbacks());
    EXPECT_TRUE(w.chkThumbnails->isChecked());
    EXPECT_EQ(w.optThumbnails->value(), 0);
    // Clicking option 1 stores ReCreateThumbnails as "0".
    w.optThumbnails->button(1)->click();
    EXPECT_EQ(iniValue("ReCreateThumbnails"), "0");
}

TEST(CatalogueWindowPreview, picturesFitTheBoxKeepingTheirProportions)
{
    // The cases show a box of 1800 by 1200 that never enlarges: 900x600 and 1800x1200 stay as they
    // are, 3000x1000 scales by 0.6 to 1800x600, and 1200x6000 scales by 1200/6000 = 0.2 to
    // 240x1200.
    const std::pair<QSize, QSize> cases[] = {
        {{3000, 1000}, {1800, 600}}, {{900, 600}, {900, 600}},   {{1800, 1200}, {1800, 1200}},
        {{2400, 2400}, {1200, 1200}}, {{1200, 6000}, {240, 1200}}, {{6300, 2100}, {1800, 600}},
    };
    for (const auto& [picture, box] : cases)
        EXPECT_EQ(StretchImageThumb(picture), box) << picture.width() << "x" << picture.height();
}

TEST(ProgressLine, givesWayInTheMiddleOfItsFolderKeepingTheFileNameAndNumber)
{
    const QFontMetrics metrics(QApplication::font());
    const QString line = QStringLiteral("/home/anne/Pictures/Agency/2026/Archive_A/IMG_077.jpg -> 77");
    const QString tail = QStringLiteral("IMG_077.jpg -> 77");
    // A width equal to the line's own width leaves the line unchanged.
    EXPECT_EQ(ElideProgressLine(line, metrics, metrics.horizontalAdvance(line)), line) << "fits: unchanged";
    // Three narrower widths: one pixel short, and two that still leave room for the file name and
    // number; in each, folders in the middle give way.
    for (const int width : {metrics.horizontalAdvance(line) - 1, metrics.horizontalAdvance(tail) + 60,
                            metrics.horizontalAdvance(tail) + 25}) {
        const QString shown = ElideProgressLine(line, metrics, width);
        // Each shortened line fits the width, keeps its first slash and the slash before the file
        // name, and shows an ellipsis in place of the removed folders.
        EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QLatin1Char('/') + tail)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QLatin1Char('/'))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    }
    // Narrower than the file name and its number: their end is what stays.
    const QString narrow = ElideProgressLine(line, metrics, metrics.horizontalAdvance(QStringLiteral("jpg -> 77")) + 12);
    EXPECT_TRUE(narrow.endsWith(QStringLiteral(" -> 77"))) << narrow.toStdString();
}

TEST_F(CatalogueWindowTest, theLastScanColumnShowsTheLongestDateOfTheLocaleWhole)
{
    // The same check in three locales, whose long date texts differ.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        // A pinned clock with UTC and the locale, installed so that the window formats dates
        // through it.
        PinnedClock clock(QTimeZone::utc(), locale);
        Clock::install(&clock);
        // A fixed moment formatted by the pinned clock, used as the last-scan text of the only
        // row.
        const QString longest = clock.dateTimeText(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58), QTimeZone::utc()));
        listFolders({{makeFolder("photos"), "40", longest}});
        frmDatabase w(nullptr, host.callbacks());
        // Shown so that the columns are laid out and have real widths.
        w.show();
        QTreeWidgetItem* row = w.lvFolders->topLevelItem(0);
        ASSERT_NE(row, nullptr);
        QFont bold = row->font(frmDatabase::ColLastScan);
        bold.setBold(true); // as while its folder is scanned
        // The bold width of the date must fit the last-scan column, so that the text is not cut
        // while its folder is scanned.
        EXPECT_LT(QFontMetrics(bold).horizontalAdvance(longest), w.lvFolders->columnWidth(frmDatabase::ColLastScan))
            << longest.toStdString();
        int total = 0;
        for (int column = 0; column < w.lvFolders->columnCount(); ++column)
            total += w.lvFolders->columnWidth(column);
        // The widths of all the columns together must fit in the list's viewport.
        EXPECT_LE(total, w.lvFolders->viewport()->width()) << "the columns share the list's width";
        // Uninstalled before the next locale, which installs its own clock.
        Clock::install(nullptr);
        // Emptying Folders keeps the next locale's row as the only one, at index 0.
        query(catalogue, "delete from Folders;");
    }
}
