// The main window and the catalogue window together: the start-up opens the catalogue window
// when the last catalogue is gone, the File item and the link open it, and what it changes
// (total, help panel, catalogue label) shows in the main window; the link keeps one catalogue
// window open at a time; closing the main window during a scan lets the scan stop and commit
// first.
#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "catalogue/frmDatabase.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ProfileFile.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "widgets/ClickLabel.h"
#include "widgets/WindowKit.h"

namespace {
class CatalogueWindowLinkTest : public ::testing::Test {
protected:
    CatalogueWindowLinkTest() { ResetSettingsVariables(); }
    ~CatalogueWindowLinkTest() override
    {
        window.reset();
        ResetSettingsVariables();
    }

    frmMarbotane& start()
    {
        window = std::make_unique<frmMarbotane>();
        window->Form_Load();
        return *window;
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> window;
};
} // namespace

TEST_F(CatalogueWindowLinkTest, aMissingLastCatalogueOpensTheCatalogueWindowOwnedByTheMainWindow)
{
    ProfileFile(ProgramPaths::settingsIniPath()).writeString("Configuration", "LastDB", folder.file("Gone.db"));
    ui.answerBox(MsgResult::Ok);
    frmMarbotane& main = start();

    frmDatabase* catalogueWindow = frmDatabase::instance();
    ASSERT_NE(catalogueWindow, nullptr);
    EXPECT_TRUE(catalogueWindow->isVisible());
    EXPECT_EQ(catalogueWindow->parentWidget(), &main);
    EXPECT_FALSE(catalogueWindow->isModal());
    EXPECT_TRUE(catalogueWindow->lblDB->text().isEmpty());
    EXPECT_TRUE(main.lblDB->text().isEmpty());
    EXPECT_EQ(catalogueWindow->lvFolders->topLevelItemCount(), 0);
}

TEST_F(CatalogueWindowLinkTest, theCatalogueWindowKeepsTheMainWindowsCountersAndLabelUpToDate)
{
    CreateCatalogueDatabase(ProgramPaths::defaultCatalogueDbPath());
    frmMarbotane& main = start();
    main.mnuBase->trigger();
    frmDatabase* w = frmDatabase::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ControlVisible(main.FrameHelp));
    // The help panel shows in its bold face, its captions measured in it.
    for (int i = 0; i < 2; ++i) {
        QLabel* help = main.lblHelp[i];
        EXPECT_TRUE(help->font().bold()) << i;
        EXPECT_EQ(help->font().pointSizeF(), 9.75) << i;
        EXPECT_GE(help->width(), QFontMetrics(help->font()).horizontalAdvance(help->text())) << i;
    }
    main.lblDatabase->clicked();
    EXPECT_EQ(frmDatabase::instance(), w); // one window, brought forward

    const QString photos = WithTrailingSlash(folder.file("photos"));
    folder.write("photos/a.txt", "a");
    folder.write("photos/b.txt", "b");
    ui.answerFolder(photos);
    w->cmdAddFolder_Click();
    w->lvFolders->topLevelItem(0)->setCheckState(0, Qt::Checked);
    w->cmdScan_Click();
    EXPECT_EQ(main.lblCount->text(), "2");
    EXPECT_EQ(ImageTotal, 2);
    EXPECT_FALSE(ControlVisible(main.FrameHelp));

    const QString other = folder.file("Other.db");
    ui.answerSaveFile(other);
    w->cmdCreate_Click();
    EXPECT_EQ(main.lblDB->text(), other);
    EXPECT_EQ(main.lblCount->text(), "0");
    EXPECT_TRUE(ControlVisible(main.FrameHelp));

    // Choosing a catalogue empties the main window's results and metadata view.
    main.rtfIPTC->setPlainText("metadata of an image of the old catalogue");
    ui.answerOpenFile(ProgramPaths::defaultCatalogueDbPath());
    w->cmdSelect_Click();
    EXPECT_EQ(main.lblDB->text(), ProgramPaths::defaultCatalogueDbPath());
    EXPECT_EQ(main.lblCount->text(), "2");
    EXPECT_TRUE(main.rtfIPTC->toPlainText().isEmpty());

    w->cmdOK_Click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CatalogueWindowLinkTest, theLinkKeepsOneCatalogueWindowBringsItForwardAndAfterExitMakesANewOne)
{
    CreateCatalogueDatabase(ProgramPaths::defaultCatalogueDbPath());
    frmMarbotane& main = start();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::mouseClick(main.lblDatabase, Qt::LeftButton);
    const QPointer<frmDatabase> first = frmDatabase::instance();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());

    // With the main window in front again, the link brings the open window back with the focus.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::mouseClick(main.lblDatabase, Qt::LeftButton);
    EXPECT_EQ(frmDatabase::instance(), first);
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));

    // Exit deletes it; the link then makes a new one.
    QTest::mouseClick(first->cmdOK, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frmDatabase::instance(), nullptr);
    QTest::mouseClick(main.lblDatabase, Qt::LeftButton);
    ASSERT_NE(frmDatabase::instance(), nullptr);
    EXPECT_TRUE(frmDatabase::instance()->isVisible());
}

TEST_F(CatalogueWindowLinkTest, closingTheMainWindowDuringAScanStopsItCommitsAndThenCloses)
{
    const QString catalogue = ProgramPaths::defaultCatalogueDbPath();
    CreateCatalogueDatabase(catalogue);
    frmMarbotane& main = start();
    main.mnuBase->trigger();
    QPointer<frmDatabase> w = frmDatabase::instance();
    ASSERT_FALSE(w.isNull());
    const QString photos = WithTrailingSlash(folder.file("photos"));
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        folder.write(QStringLiteral("photos/") + name, "x");
    ui.answerFolder(photos);
    w->cmdAddFolder_Click();
    w->lvFolders->topLevelItem(0)->setCheckState(0, Qt::Checked);

    // The close request comes at the first yield, while the first file is in hand.
    bool stillOpen = false;
    QTimer::singleShot(0, &main, [&] {
        main.close();
        stillOpen = main.isVisible();
    });
    w->cmdScan_Click();
    EXPECT_TRUE(stillOpen) << "the main window waits for the scan to end";

    // What was done is committed and no lock is held: another connection reads it and writes.
    QString error;
    DbHandle db = SQLITE_OpenDB(catalogue, error);
    SqlResult r;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), "select Folder || File from Images;", r), 0);
    EXPECT_EQ(r.ResultTable.value(0), QStringList({"Folder || File", photos + "a.txt"}));
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), "select Files from Folders;", r), 0);
    EXPECT_EQ(r.value(0, 1), "1");
    EXPECT_EQ(SQLITE_ExecuteDB(db.get(), "begin immediate; delete from Selections; commit;", r), 0) << r.DbErrorText.toStdString();
    EXPECT_FALSE(QFile::exists(catalogue + "-journal"));

    // Once the scan has ended the main window closes, and the catalogue window with it.
    // (A guard against a hang only: the close follows within a few event-loop turns.)
    const QDeadlineTimer deadline(10000);
    while (main.isVisible() && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}
