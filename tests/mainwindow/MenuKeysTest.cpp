// The main window's menus from the keyboard: F10 or an Alt tap, then the arrows and Enter, as
// the keys reach the program (each to the control or menu that has the keyboard).
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include "ResultsFixture.h"

namespace {

class MenuKeys : public ResultsFixture {
protected:
    void SetUp() override
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->ImageThumb[0]->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // A key pressed and released where the keyboard is: an open menu, else the focused control.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }

    // The Alt key alone, down and up; systems differ on whether the press carries the Alt
    // modifier.
    static void tapAlt(Qt::KeyboardModifiers onThePress = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::simulateEvent(target, true, Qt::Key_Alt, onThePress, QString(), false);
        QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
        QApplication::processEvents();
    }

    // Right, Down, Enter after the bar was opened: the first command of the second menu runs.
    void expectSecondMenusFirstCommandChosen()
    {
        EXPECT_EQ(w->menuBar()->activeAction(), w->mnuFile->menuAction()) << "the bar opens on its first menu";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu drops down before Down";
        QStringList opened;
        ui.driveModal([&opened](QDialog& d) {
            opened << QString::fromLatin1(d.metaObject()->className());
            d.reject();
        });
        press(Qt::Key_Right);
        EXPECT_EQ(w->menuBar()->activeAction(), w->mnuConfiguration->menuAction());
        press(Qt::Key_Down);
        EXPECT_EQ(QApplication::activePopupWidget(), w->mnuConfiguration);
        EXPECT_EQ(w->mnuConfiguration->activeAction(), w->mnuSearchOptions);
        press(Qt::Key_Return);
        EXPECT_EQ(opened, QStringList{QStringLiteral("frmSearchOptions")});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
};

} // namespace

TEST_F(MenuKeys, f10ThenRightDownEnterRunsTheFirstCommandOfTheSecondMenu)
{
    press(Qt::Key_F10);
    expectSecondMenusFirstCommandChosen();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w->ImageThumb[0])) << "the focus comes back to where it was";
}

TEST_F(MenuKeys, anAltTapOpensTheBarAsF10Does)
{
    for (Qt::KeyboardModifiers onThePress : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        SCOPED_TRACE(onThePress == Qt::NoModifier ? "press without the Alt modifier" : "press with the Alt modifier");
        QApplication::processEvents(); // the menu closed by the case before
        QApplication::setActiveWindow(w.get());
        w->ImageThumb[0]->setFocus();
        tapAlt(onThePress);
        expectSecondMenusFirstCommandChosen();
    }
}

TEST_F(MenuKeys, altWithAnotherKeyOrAClickBetweenOpensNothing)
{
    const std::function<void()> between[] = {
        [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2, Qt::AltModifier); },
        [this] { QTest::mouseClick(w->lblCount, Qt::LeftButton); },
    };
    for (const auto& act : between) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyPress(target, Qt::Key_Alt);
        act();
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        QApplication::processEvents();
        EXPECT_EQ(w->menuBar()->activeAction(), nullptr);
        EXPECT_FALSE(w->menuBar()->hasFocus());
    }
}

TEST_F(MenuKeys, escapeOrASecondTapLeavesTheBarAndTheArrowsMoveTheGridAgain)
{
    fillResults(3);
    page->ShowResultsPage();
    page->ImageThumb_Click(0);
    w->ImageThumb[0]->setFocus();
    press(Qt::Key_F10);
    press(Qt::Key_Right);
    EXPECT_EQ(w->CurrentSlot(), 0) << "an arrow in the bar does not move the current image";
    press(Qt::Key_Escape);
    EXPECT_EQ(w->menuBar()->activeAction(), nullptr);
    tapAlt();
    EXPECT_NE(w->menuBar()->activeAction(), nullptr);
    tapAlt();
    EXPECT_EQ(w->menuBar()->activeAction(), nullptr);
    press(Qt::Key_Right);
    EXPECT_EQ(w->CurrentSlot(), 1);
}
