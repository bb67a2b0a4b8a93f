// The program's boxes and dialogs as a test sees them through ScriptedUi, and the wait cursor
// of the real services.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>

#include "platform/UiServices.h"
#include "support/ScriptedUi.h"

// While a ScriptedUi lives it takes the boxes: queued answers come back in order, and each box is
// recorded with its title, text, icon and buttons. A box without a title gets the program's title
// and an Ok button.
TEST(ScriptedUi, recordsEachBoxAndAnswersFromItsQueue)
{
    ScriptedUi ui;
    ui.answerBox(MsgResult::Ok).answerBox(MsgResult::No);
    EXPECT_EQ(ShowMessage(QStringLiteral("Done."), MsgIcon::Information), MsgResult::Ok);
    EXPECT_EQ(ShowMessageTitled(QStringLiteral("SQL"), QStringLiteral("Delete?"), MsgIcon::Question, MsgButtons::YesNo),
              MsgResult::No);
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Marbotane - 2.1.8"));
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Done."));
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.boxes()[1].title, QStringLiteral("SQL"));
    EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[1].buttons, MsgButtons::YesNo);
}

// A box with no queued answer fails the test without stopping it, and with YesNoCancel it then
// returns Cancel.
TEST(ScriptedUi, aBoxOrDialogTheTestDidNotExpectFailsIt)
{
    {
        ScriptedUi ui;
        MsgResult r = MsgResult::Ok;
        EXPECT_NONFATAL_FAILURE(r = ShowMessage(QStringLiteral("Surprise"), MsgIcon::Warning, MsgButtons::YesNoCancel),
                                "unexpected message box: Surprise");
        EXPECT_EQ(r, MsgResult::Cancel) << "an unanswered box gives its safest answer";
        ui.answerInput(QStringLiteral("x"));
        // The box fails against the queued input answer but leaves it queued: the two input boxes
        // below use up "x" and the cancel, so the scope ends with nothing pending.
        EXPECT_NONFATAL_FAILURE(ShowMessage(QStringLiteral("Other")), "input box was expected");
        ui.cancelInput();
        ui.inputBox(QStringLiteral("t"), QStringLiteral("p"), QString());
        ui.inputBox(QStringLiteral("t"), QStringLiteral("p"), QString());
    }
    // Destroying a ScriptedUi with an unused answer fails, and so does an answer the box has no
    // button for.
    EXPECT_NONFATAL_FAILURE({ ScriptedUi ui; ui.answerBox(MsgResult::Ok); }, "expected but never shown");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            ui.answerBox(MsgResult::Yes);
            ShowMessage(QStringLiteral("Only OK"));
        },
        "no button for the queued answer");
}

// Input, file, folder and colour dialogs take answers from the same queue in call order, and each
// is recorded, seven here. A cancel gives nullopt and an empty save-file answer an empty string,
// and the folder comes back with a trailing slash. The record keeps the prompt as detail and the
// default or filter as extra.
TEST(ScriptedUi, answersInputFileFolderAndColourDialogs)
{
    ScriptedUi ui;
    ui.answerInput(QStringLiteral("rain"))
        .cancelInput()
        .answerOpenFile(QStringLiteral("/x/a.db"))
        .answerSaveFile(QString())
        .answerFolder(QStringLiteral("/photos"))
        .answerColour(QColor(1, 2, 3))
        .cancelColour();
    UiServices& s = UiServices::instance();
    EXPECT_EQ(s.inputBox(QStringLiteral("Keywords"), QStringLiteral("Add:"), QStringLiteral("sun")), QStringLiteral("rain"));
    EXPECT_EQ(s.inputBox(QStringLiteral("Keywords"), QStringLiteral("Remove:"), QString()), std::nullopt);
    EXPECT_EQ(s.openFileName(QStringLiteral("Open"), QStringLiteral("/x/"), QStringLiteral("Databases (*.db)")), QStringLiteral("/x/a.db"));
    EXPECT_EQ(s.saveFileName(QStringLiteral("Save"), QStringLiteral("/x/"), QString()), QString());
    EXPECT_EQ(s.folderName(QStringLiteral("Folder"), QString()), QStringLiteral("/photos/"));
    EXPECT_EQ(s.colour(Qt::white), QColor(1, 2, 3));
    EXPECT_EQ(s.colour(Qt::white), std::nullopt);
    ASSERT_EQ(ui.dialogs().size(), 7);
    EXPECT_EQ(ui.dialogs()[0].detail, QStringLiteral("Add:"));
    EXPECT_EQ(ui.dialogs()[0].extra, QStringLiteral("sun"));
    EXPECT_EQ(ui.dialogs()[2].kind, ScriptedUi::Kind::OpenFile);
    EXPECT_EQ(ui.dialogs()[2].extra, QStringLiteral("Databases (*.db)"));
}

// Items are found by their text without the & marker, and the chosen action is triggered.
// dismissMenu returns nullptr, a disabled item fails, and the record lists the item texts.
TEST(ScriptedUi, choosesAPopupMenuItemByItsTextAndTriggersIt)
{
    ScriptedUi ui;
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("&Open"));
    QAction* remove = menu.addAction(QStringLiteral("&Delete"));
    remove->setEnabled(false);
    bool opened = false;
    QObject::connect(open, &QAction::triggered, [&opened] { opened = true; });

    ui.chooseMenuItem(QStringLiteral("Open")).dismissMenu().chooseMenuItem(QStringLiteral("Delete"));
    EXPECT_EQ(UiServices::instance().popupMenu(&menu, QPoint()), open);
    EXPECT_TRUE(opened);
    EXPECT_EQ(UiServices::instance().popupMenu(&menu, QPoint()), nullptr);
    EXPECT_NONFATAL_FAILURE(UiServices::instance().popupMenu(&menu, QPoint()), "no enabled item Delete");
    EXPECT_EQ(ui.dialogs()[0].items, (QStringList{QStringLiteral("Open"), QStringLiteral("Delete")}));
}

// Each driveModal callback runs while the dialog is shown: accept gives Accepted and close gives
// Rejected. The record holds the window title and the class name.
TEST(ScriptedUi, handsAModalWindowToTheTestWhichClosesIt)
{
    ScriptedUi ui;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Options"));
    ui.driveModal([](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        d.accept(); // what its OK handler does
    });
    ui.driveModal([](QDialog& d) { d.close(); });
    EXPECT_EQ(UiServices::instance().execModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(UiServices::instance().execModal(&dialog), QDialog::Rejected);
    EXPECT_EQ(ui.dialogs()[0].title, QStringLiteral("Options"));
    EXPECT_EQ(ui.dialogs()[0].detail, QStringLiteral("QDialog"));

    // A callback that leaves the dialog open fails the test, and the dialog is hidden afterwards.
    ui.driveModal([](QDialog&) {});
    EXPECT_NONFATAL_FAILURE(UiServices::instance().execModal(&dialog), "left open");
    EXPECT_FALSE(dialog.isVisible());
}

// The scripted services report whether a wait cursor is up now and whether one was ever shown, and
// they count beeps.
TEST(ScriptedUi, recordsBeepsAndTheWaitCursor)
{
    ScriptedUi ui;
    {
        WaitCursor busy;
        EXPECT_TRUE(ui.waitCursor());
        Beep();
    }
    EXPECT_FALSE(ui.waitCursor());
    EXPECT_TRUE(ui.waitCursorWasShown());
    EXPECT_EQ(ui.beeps(), 1);
}

// Through the real services, the application's override cursor stays the wait cursor until the
// outermost WaitCursor ends.
TEST(QtUiServices, nestedWaitCursorsEndWithTheLast)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        {
            WaitCursor inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    UiServices::instance().setWaitCursor(false); // an extra end changes nothing
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
