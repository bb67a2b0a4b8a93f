/*
 * Checks that the main window's menu commands for the result tools are wired, enabled and bound to
 * their shortcuts, and that they open their windows or only beep while a long operation runs. The
 * fixture builds a main window after the shared fixture has set up the host, and the last test
 * relies on that window answering the host's showMark calls by updating its image slots.
 */
#include <QAction>
#include <QTextEdit>
#include <memory>

#include "ResultToolsFixture.h"
#include "mainwindow/frmMarbotane.h"
#include "tools/frmSelections.h"
#include "widgets/ClickLabel.h"
#include "widgets/WindowPictures.h"
#include "widgets/cTooltip.h"

namespace {

class ResultToolCommandsTest : public ResultToolsTest {
protected:
    ResultToolCommandsTest() { w = std::make_unique<frmMarbotane>(); }
    ~ResultToolCommandsTest() override
    {
        // The selections window has the main window as parent, so it is deleted first, then the
        // main window, then the tooltip object.
        if (frmSelections* open = frmSelections::instance())
            delete open;
        w.reset();
        ReleaseTooltipObject();
    }
    std::unique_ptr<frmMarbotane> w;
};

} // namespace

TEST_F(ResultToolCommandsTest, theCommandsOpenTheirWindows)
{
    for (QAction* item : {w->mnuDisplayOptions, w->mnuEmptyWordsList, w->mnuSelections, w->mnuPopupSelections}) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_TRUE(frmMarbotane::IsCommandWired(item));
    }
    // The slideshow command is checked for wiring only; its enabled state is not tested here.
    EXPECT_TRUE(frmMarbotane::IsCommandWired(w->mnuSlideshow));
    EXPECT_EQ(w->mnuDisplayOptions->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(w->mnuSlideshow->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(w->mnuSelections->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    QStringList opened;
    const auto record = [&opened](QDialog& d) {
        opened << d.objectName();
        d.reject();
    };
    // Two queued handlers, one per modal dialog, record the dialog's object name and reject it.
    ui.driveModal(record).driveModal(record);
    w->mnuDisplayOptions->trigger();
    w->mnuEmptyWordsList->trigger();
    w->mnuSlideshow->setEnabled(true);
    w->mnuSlideshow->trigger(); // no result: nothing
    EXPECT_EQ(opened, QStringList({"frmDisplayOptions", "frmEmptyWordsList"}));
    // The selections window opens without blocking, as a single instance whose parent is the main
    // window.
    w->mnuPopupSelections->trigger();
    ASSERT_NE(frmSelections::instance(), nullptr);
    EXPECT_EQ(frmSelections::instance()->parentWidget(), w.get());
}

TEST_F(ResultToolCommandsTest, theSlideshowAndTheSelectionsOnlyBeepWhileALongOperationRuns)
{
    CurrentSearch().results.ResultCount = 1;
    w->mnuSlideshow->setEnabled(true);
    // While the guard lives a long operation counts as running, so both commands only beep even
    // with a result to show.
    BusyGuard busy;
    w->mnuSlideshow->trigger();
    w->mnuSelections->trigger();
    EXPECT_EQ(ui.beeps(), 2);
    EXPECT_EQ(frmSelections::instance(), nullptr);
}

TEST_F(ResultToolCommandsTest, aMarkChangedElsewhereShowsOnEverySlotOfThatImage)
{
    const QString dir = folder.path();
    // Slots 2 and 5 show b.jpg from the same folder; slot 3 has the same file name in another
    // folder and must stay untouched.
    for (int slot : {2, 5}) {
        w->lblTxtImage[slot]->setPlainText("b.jpg");
        w->lblTxtImage[slot]->setProperty("Tag", dir);
    }
    w->lblTxtImage[3]->setPlainText("b.jpg");
    w->lblTxtImage[3]->setProperty("Tag", QString("/elsewhere/"));
    // The mark text becomes the check picture's tooltip and a non-empty mark shows the marked
    // picture; an empty mark switches back to the unmarked one.
    ResultTools().showMark(dir, "b.jpg", "12/24/2011 12:00:00 PM");
    EXPECT_EQ(w->picCheckImage[2]->toolTip(), "12/24/2011 12:00:00 PM");
    EXPECT_EQ(w->picCheckImage[5]->toolTip(), "12/24/2011 12:00:00 PM");
    EXPECT_EQ(w->picCheckImage[2]->pixmap().toImage(), MarkPicture(true).toImage());
    EXPECT_EQ(w->picCheckImage[3]->toolTip(), "");
    ResultTools().showMark(dir, "b.jpg", "");
    EXPECT_EQ(w->picCheckImage[5]->pixmap().toImage(), MarkPicture(false).toImage());
}
