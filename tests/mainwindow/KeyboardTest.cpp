// The keyboard of the main window: moving the current image through the grid and the pages,
// marking it, minimising the preview, and the keys as they arrive from the focused control.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include "ResultsFixture.h"
#include "mainwindow/frmDisplayImage.h"
#include "support/QtPrinters.h"
#include "widgets/ClickLabel.h"

namespace {

// Builds on ResultsFixture's window w, its results page and catalogue helpers; showPage puts the
// grid into a known state before each key is sent.
class KeysFixture : public ResultsFixture {
protected:
    // n results, the page that begins at pageFirst shown, and slot current chosen (-1: none).
    void showPage(int n, int pageFirst, int current)
    {
        fillResults(n);
        // The first index is set before the grid is cleared and refilled, so ShowResultsPage lays
        // out the page that begins there; with 23 results and pageFirst 21, only slots 0 to 2 hold
        // entries.
        CurrentSearch().results.PageFirstIndex = pageFirst;
        page->ClearThumbnailGrid();
        page->ShowResultsPage();
        // A click on a thumbnail is how a slot becomes current; with -1 no slot is chosen, which
        // the table's "no current slot" rows need.
        if (current >= 0)
            page->ImageThumb_Click(current);
    }
};

} // namespace

TEST_F(KeysFixture, keysMoveTheCurrentImageThroughTheGridAndThePages)
{
    constexpr auto None = Qt::NoModifier;
    struct Case {
        const char* what;
        int results, pageFirst, current;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int pageFirstAfter, currentAfter;
    };
    // Each row gives the state before the key and the page and slot expected after it. The rows
    // bear out ten slots a page in two rows of five: pages begin at 1, 11 and 21, Down moves slot
    // 2 to 7, and Up moves 6 to 1. A key that would leave the filled slots keeps the current one,
    // and Left on slot 0 wraps to the last filled slot. Tab and Shift+Tab cross pages, while
    // PageDown, End and Home turn pages and leave no slot current.
    const Case cases[] = {
        {"Right on the last of 7", 7, 1, 6, Qt::Key_Right, None, 1, 6},
        {"Down on the lower row", 7, 1, 6, Qt::Key_Down, None, 1, 6},
        {"Up from the lower row", 7, 1, 6, Qt::Key_Up, None, 1, 1},
        {"Up from the upper row", 7, 1, 3, Qt::Key_Up, None, 1, 3},
        {"Down to an empty slot", 7, 1, 3, Qt::Key_Down, None, 1, 3},
        {"Down", 23, 1, 2, Qt::Key_Down, None, 1, 7},
        {"Left on slot 0 of the first page", 7, 1, 0, Qt::Key_Left, None, 1, 6},
        {"Left", 7, 1, 4, Qt::Key_Left, None, 1, 3},
        {"Tab on slot 9", 23, 11, 9, Qt::Key_Tab, None, 21, 0},
        {"Shift+Tab on slot 0", 23, 21, 0, Qt::Key_Backtab, Qt::ShiftModifier, 11, 9},
        {"Ctrl+Tab goes back too", 23, 21, 1, Qt::Key_Tab, Qt::ControlModifier, 21, 0},
        {"Tab on the last filled slot", 23, 21, 2, Qt::Key_Tab, None, 21, 2},
        {"Right on slot 9 of the last page", 20, 11, 9, Qt::Key_Right, None, 11, 0},
        {"Left with no current slot", 23, 1, -1, Qt::Key_Left, None, 1, 0},
        {"Down with no current slot", 23, 1, -1, Qt::Key_Down, None, 1, 0},
        {"Up with no current slot", 23, 1, -1, Qt::Key_Up, None, 1, -1},
        {"PageDown", 23, 1, 3, Qt::Key_PageDown, None, 11, -1},
        {"PageUp on the first page", 23, 1, 3, Qt::Key_PageUp, None, 1, 3},
        {"End", 23, 1, 3, Qt::Key_End, None, 21, -1},
        {"Home", 23, 21, 0, Qt::Key_Home, None, 1, -1},
        {"no search: Tab", 0, 1, -1, Qt::Key_Tab, None, 1, -1},
        {"no search: Left", 0, 1, -1, Qt::Key_Left, None, 1, -1},
        {"no search: Right", 0, 1, -1, Qt::Key_Right, None, 1, -1},
        {"an unknown key", 23, 1, 3, Qt::Key_Q, None, 1, 3},
    };
    // Every row rebuilds the page with showPage, so no state carries from one row to the next.
    for (const Case& c : cases) {
        showPage(c.results, c.pageFirst, c.current);
        // The window's key handler is called directly, with no widget focus involved.
        w->Form_KeyDown(c.key, c.modifiers);
        EXPECT_EQ(CurrentSearch().results.PageFirstIndex, c.pageFirstAfter) << c.what;
        EXPECT_EQ(w->CurrentSlot(), c.currentAfter) << c.what;
    }
    // The two page turns of the table land on entries 21 and 20.
    showPage(23, 11, 9);
    // From slot 9 of the page at 11, Tab shows the page at 21 with slot 0 current; its rank label
    // reads 21, the entry's place in the whole result rather than the slot number.
    w->Form_KeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(w->lblImageRank[w->CurrentSlot()]->text(), QStringLiteral("21"));
    // Shift+Tab from slot 0 of the page at 21 goes back to slot 9 of the page at 11, whose rank is
    // 11 + 9 = 20.
    w->Form_KeyDown(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w->lblImageRank[w->CurrentSlot()]->text(), QStringLiteral("20"));
}

TEST_F(KeysFixture, sAndPauseToggleTheMarkOfTheCurrentImageOnly)
{
    // Two catalogue rows, so the two result slots refer to images whose marks can be read.
    addImages({Row{{QStringLiteral("File"), QStringLiteral("e1.jpg")}},
               Row{{QStringLiteral("File"), QStringLiteral("e2.jpg")}}});
    showPage(2, 1, -1);
    // With no current slot, S must change no mark.
    w->Form_KeyDown(Qt::Key_S, Qt::NoModifier);
    EXPECT_FALSE(w->SlotMarked(0) || w->SlotMarked(1)) << "no current image: nothing";
    page->ImageThumb_Click(1);
    w->Form_KeyDown(Qt::Key_S, Qt::NoModifier);
    EXPECT_TRUE(w->SlotMarked(1));
    EXPECT_FALSE(w->SlotMarked(0));
    // Pause toggles the same mark as S, so pressing it right after S unmarks slot 1.
    w->Form_KeyDown(Qt::Key_Pause, Qt::NoModifier);
    EXPECT_FALSE(w->SlotMarked(1));
}

TEST_F(KeysFixture, escapeMinimisesAShownPreview)
{
    // The preview needs a readable picture: a 40 by 30 red JPEG under the first result's file
    // name.
    writeJpeg(QStringLiteral("e1.jpg"), QSize(40, 30), Qt::red);
    // With DisplayImageOption set, choosing a slot opens the preview window.
    DisplayImageOption = true;
    showPage(1, 1, 0);
    frmDisplayImage* preview = page->PreviewWindow();
    // The test stops here if no preview was opened, rather than using a null pointer below.
    ASSERT_TRUE(preview && preview->isVisible());
    w->Form_KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(preview->isMinimized());
    // The preview is closed so it does not outlive the test.
    preview->close();
}

TEST_F(KeysFixture, keysReachTheWindowFromTheFocusedThumbnail)
{
    addImages({Row{{QStringLiteral("File"), QStringLiteral("e1.jpg")}},
               Row{{QStringLiteral("File"), QStringLiteral("e2.jpg")}}});
    showPage(2, 1, 0);
    // Keys sent by QTest need a shown, active window with a focus widget; processEvents lets the
    // focus change settle first.
    w->show();
    QApplication::setActiveWindow(w.get());
    w->ImageThumb[0]->setFocus();
    QApplication::processEvents();
    // The key goes to whatever widget holds the focus, so this checks the path a real key takes,
    // not a direct call to Form_KeyDown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->CurrentSlot(), 1);
    // The window takes Tab as a grid move: the focus ends on the newly chosen thumbnail, not on
    // the next control in the tab order.
    EXPECT_EQ(QApplication::focusWidget(), w->ImageThumb[1]) << "Tab chose the thumbnail and moved no focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
    EXPECT_TRUE(w->SlotMarked(1));
    EXPECT_FALSE(w->SlotMarked(0));
}

// With no result on the grid, Tab keeps its usual work: it visits the controls in the order
// the window was designed in, the text views and the search box included, and comes round.
TEST_F(KeysFixture, tabVisitsTheControlsInTheirDesignOrder)
{
    // No results are filled in, so Tab is left to Qt's focus chain.
    w->show();
    QApplication::setActiveWindow(w.get());
    w->rtfOptions->setFocus();
    QApplication::processEvents();
    QStringList visited;
    // Twenty-five presses are more than one full round, so the wrap back to the first control is
    // checked as well.
    for (int i = 0; i < 25; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        // The search box takes the focus in its line.
        QWidget* control = qobject_cast<QComboBox*>(focus->parentWidget()) ? focus->parentWidget() : focus;
        visited << control->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The analysis button is disabled until a search; of the operators, the chosen one alone.
    QStringList round = {"rtfOptions", "lstTxtSearch", "cmdSearch", "optOperator(0)",
                         "chkWholeWord", "chkTranslation", "chkSearchWithoutAccents"};
    // One entry for each slot's name box, all of which are named lblTxtImage.
    for (int i = 0; i < frmMarbotane::SlotCount; ++i)
        round << "lblTxtImage";
    round << "rtfIPTC";
    QStringList expected;
    // The index wraps with %, so visits past the end of the round start it again from rtfOptions.
    while (expected.size() < visited.size())
        expected << round.at(expected.size() % round.size());
    EXPECT_EQ(visited, expected);
}
