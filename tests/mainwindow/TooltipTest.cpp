// The tooltip object: its operations before and after Create, its tools, and the tip it shows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "widgets/TooltipPopup.h"
#include "widgets/cTooltip.h"

// Before Create there is no popup, so each setter is dropped and each getter gives zero, null or
// an empty string. AddTool and RemoveTool refuse, and a Create with no owner fails and leaves the
// count at zero.
TEST(Tooltip, everyOperationBeforeCreateGivesNothing)
{
    QWidget window;
    QLabel control(&window);
    cTooltip tip;
    EXPECT_EQ(tip.hWnd(), nullptr);
    EXPECT_FALSE(tip.AddTool(&control, QStringLiteral("x")));
    EXPECT_FALSE(tip.RemoveTool(&control));
    tip.setBackColor(255);
    tip.setForeColor(255);
    tip.setDelayTime(2, 32760);
    tip.setMargin(0, 5);
    tip.setMaxTipWidth(350);
    tip.setToolText(&control, QStringLiteral("y"));
    EXPECT_EQ(tip.BackColor(), 0);
    EXPECT_EQ(tip.ForeColor(), 0);
    EXPECT_EQ(tip.DelayTime(2), 0);
    EXPECT_EQ(tip.Margin(0), 0);
    EXPECT_EQ(tip.MaxTipWidth(), 0);
    EXPECT_EQ(tip.ToolCount(), 0);
    EXPECT_EQ(tip.ToolText(&control), QString());
    EXPECT_FALSE(tip.Create(nullptr)) << "no owner window, no tooltip window";
    EXPECT_EQ(tip.ToolCount(), 0);
}

TEST(Tooltip, toolsAreNumberedRegisteredOnceAndRemoved)
{
    QWidget window;
    QLabel a(&window), b(&window), c(&window), stranger(&window);
    cTooltip tip;
    ASSERT_TRUE(tip.Create(&window));
    QWidget* popup = tip.hWnd();
    // A second Create on an object that already has a popup succeeds and keeps that same widget,
    // so calling it twice is harmless.
    ASSERT_TRUE(tip.Create(&window));
    EXPECT_EQ(tip.hWnd(), popup) << "a second Create makes nothing new";

    EXPECT_TRUE(tip.AddTool(&a, QStringLiteral("first")));
    // A tool added without a text is named by its place in the order of adding: b is the second
    // tool, so "Tool2", and c the third, "Tool3".
    EXPECT_TRUE(tip.AddTool(&b));
    EXPECT_TRUE(tip.AddTool(&c));
    EXPECT_EQ(tip.ToolText(&b), QStringLiteral("Tool2"));
    EXPECT_EQ(tip.ToolText(&c), QStringLiteral("Tool3"));
    // A control holds one tool only. The second AddTool for a fails and keeps the text "first".
    EXPECT_FALSE(tip.AddTool(&a, QStringLiteral("again")));
    EXPECT_EQ(tip.ToolText(&a), QStringLiteral("first"));
    EXPECT_EQ(tip.ToolCount(), 3);

    // Setting text for a control never added registers nothing and reads back empty.
    tip.setToolText(&stranger, QStringLiteral("ignored"));
    EXPECT_EQ(tip.ToolText(&stranger), QString());
    // A 400-character text, longer than any width used in these tests, is stored and read back
    // whole.
    const QString longer(400, QLatin1Char('w'));
    tip.setToolText(&a, longer);
    EXPECT_EQ(tip.ToolText(&a), longer);

    // Removing the same control twice fails the second time, so the count drops once, from 3 to 2.
    EXPECT_TRUE(tip.RemoveTool(&b));
    EXPECT_FALSE(tip.RemoveTool(&b));
    EXPECT_EQ(tip.ToolCount(), 2);
    {
        // The tool added here goes away with the label at the end of the block, leaving the count
        // at 2.
        QLabel shortLived(&window);
        tip.AddTool(&shortLived);
    }
    EXPECT_EQ(tip.ToolCount(), 2) << "a destroyed control takes its tool with it";
}

TEST(Tooltip, readsBackWidthDelaysColoursAndMargins)
{
    QWidget window;
    cTooltip tip;
    ASSERT_TRUE(tip.Create(&window));
    // A fresh tooltip reports a width of -1. Zero and negative widths also read back as -1, while
    // 350 is kept.
    EXPECT_EQ(tip.MaxTipWidth(), -1);
    for (qint16 width : {qint16(0), qint16(-5)}) {
        tip.setMaxTipWidth(width);
        EXPECT_EQ(tip.MaxTipWidth(), -1) << width;
    }
    tip.setMaxTipWidth(350);
    EXPECT_EQ(tip.MaxTipWidth(), 350);

    // Kinds wrap modulo 4, so kind 6 reads what kind 2 holds. Setting kind 0 to 400 sets kind 3 to
    // 400, kind 2 to ten times that (4000) and kind 1 to a fifth of it (80).
    tip.setDelayTime(2, 32760);
    EXPECT_EQ(tip.DelayTime(2), 32760);
    EXPECT_EQ(tip.DelayTime(6), 32760) << "the kind is taken modulo 4";
    tip.setDelayTime(0, 400);
    EXPECT_EQ(tip.DelayTime(3), 400);
    EXPECT_EQ(tip.DelayTime(2), 4000);
    EXPECT_EQ(tip.DelayTime(1), 80);

    // Colours keep red in the low byte, as the next test shows: 0x00C0FFC0 appears as QColor(192,
    // 255, 192).
    tip.setBackColor(0x00FFC0C0);
    tip.setForeColor(0x00800000);
    EXPECT_EQ(tip.BackColor(), 0x00FFC0C0);
    EXPECT_EQ(tip.ForeColor(), 0x00800000);

    // Only indexes 0 to 3 hold a margin. The value for index 9 is dropped and reads 0, and index
    // 1, never set, also reads 0.
    tip.setMargin(0, 4);
    tip.setMargin(3, 7);
    tip.setMargin(9, 99);
    EXPECT_EQ(tip.Margin(0), 4);
    EXPECT_EQ(tip.Margin(1), 0);
    EXPECT_EQ(tip.Margin(3), 7);
    EXPECT_EQ(tip.Margin(9), 0);
}

TEST(Tooltip, showsTheToolsTextInItsColoursWrappedAtItsWidth)
{
    QWidget window;
    QLabel thumb(&window), silent(&window);
    window.show();
    cTooltip tip;
    ASSERT_TRUE(tip.Create(&window));
    tip.setMaxTipWidth(120);
    tip.setBackColor(0x00C0FFC0); // light green
    tip.setForeColor(0x000000FF); // red
    tip.setMargin(0, 6);
    // The text uses CR LF pairs, which the popup must show as plain line feeds.
    tip.AddTool(&thumb, QStringLiteral("Harbour at dawn\r\n\r\nFishing boats leave the old harbour before sunrise"));
    tip.AddTool(&silent);
    tip.setToolText(&silent, QString());

    auto* popup = qobject_cast<TooltipPopup*>(tip.hWnd());
    ASSERT_NE(popup, nullptr);
    tip.showTip(&thumb, QPoint(50, 50));
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->text(), QStringLiteral("Harbour at dawn\n\nFishing boats leave the old harbour before sunrise"));
    EXPECT_TRUE(popup->wordWrap());
    // The popup may be no wider than the 120 set, plus its left and right contents margins, plus 4
    // pixels to spare.
    EXPECT_LE(popup->width(), 120 + popup->contentsMargins().left() + popup->contentsMargins().right() + 4);
    EXPECT_EQ(popup->palette().color(QPalette::Window), QColor(192, 255, 192));
    EXPECT_EQ(popup->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_GE(popup->contentsMargins().left(), 6);

    // silent's text was cleared with setToolText, so showing it hides the popup instead of showing
    // an empty box.
    tip.showTip(&silent, QPoint(50, 50));
    EXPECT_FALSE(popup->isVisible()) << "an empty text shows no tip";

    // With width 0, which reads back as -1, the tip is not wrapped and its line breaks are not
    // kept.
    tip.setMaxTipWidth(0);
    tip.showTip(&thumb, QPoint(50, 50));
    EXPECT_FALSE(popup->wordWrap()) << "without a width a tip is one line";
    EXPECT_FALSE(popup->text().contains(QLatin1Char('\n')));
}

TEST(Tooltip, theSharedObjectIsReplacedAndReleasedWithItsWindow)
{
    QWidget window;
    QLabel control(&window);
    // RenewTooltipObject gives a fresh shared object. Replacing it destroys the old object's
    // popup, which the QPointer then sees as null, and frees the old object's controls so the new
    // object can add them again.
    cTooltip& first = RenewTooltipObject();
    first.Create(&window);
    first.AddTool(&control, QStringLiteral("page"));
    QPointer<QWidget> firstPopup = first.hWnd();

    cTooltip& second = RenewTooltipObject();
    EXPECT_EQ(TooltipObject(), &second);
    EXPECT_TRUE(firstPopup.isNull()) << "the replaced object's tooltip window is gone";
    second.Create(&window);
    EXPECT_TRUE(second.AddTool(&control)) << "the control is free for the new object";

    // After ReleaseTooltipObject, TooltipObject gives null.
    ReleaseTooltipObject();
    EXPECT_EQ(TooltipObject(), nullptr);
}

// When the owner window dies first, the tooltip loses its popup and its tools, so hWnd is null and
// the count is zero.
TEST(Tooltip, survivesItsOwnerWindow)
{
    cTooltip tip;
    {
        QWidget window;
        QLabel control(&window);
        tip.Create(&window);
        tip.AddTool(&control, QStringLiteral("x"));
    }
    EXPECT_EQ(tip.hWnd(), nullptr);
    EXPECT_EQ(tip.ToolCount(), 0);
}
