// Controls sized to their captions, measured at once or later, once fonts are ready.
#include <gtest/gtest.h>

#include <QLabel>

#include "widgets/TwipsLayout.h"

TEST(TwipsLayout, captionsMeasuredLaterEndWhereAndAsTheyWouldHaveAtOnce)
{
    QWidget window;
    auto* moved = new QLabel(QStringLiteral("A caption"), &window);
    auto* fixed = new QLabel(QStringLiteral("Fixed later"), &window);
    auto* right = new QLabel(QStringLiteral("Right"), &window);
    auto* reference = new QLabel(QStringLiteral("A caption"), &window);
    SetTwipsPlace(reference, 0, 0);

    DeferredTextSizing sizing;
    SetTwipsPlace(moved, 150, 300);
    SetTwipsPlace(fixed, 150, 600);
    SetTwipsPlaceRightAligned(right, 1500, 900);
    right->setText(QStringLiteral("A longer right caption"));
    FitLabelToCaption(right);
    EXPECT_EQ(TwipsGeometry(moved).size(), QSize(0, 0)) << "not measured while collecting";
    // What happens meanwhile stands: a move keeps the later size, a fixed size is not undone.
    MoveTwipsPlace(moved, 450, 300);
    SetTwipsPlace(fixed, 150, 600, 900, 240);
    sizing.measure();

    EXPECT_EQ(TwipsGeometry(moved), QRect(QPoint(450, 300), TwipsGeometry(reference).size()));
    EXPECT_EQ(TwipsGeometry(fixed), QRect(150, 600, 900, 240));
    // The right-aligned label is measured with the caption it has by then, from the left edge
    // it was placed at.
    auto* longRight = new QLabel(QStringLiteral("A longer right caption"), &window);
    SetTwipsPlaceRightAligned(longRight, 1500, 900);
    EXPECT_EQ(TwipsGeometry(right), TwipsGeometry(longRight));

    // Once measured, placing measures at once again.
    SetTwipsPlace(moved, 0, 900);
    EXPECT_EQ(TwipsGeometry(moved).size(), TwipsGeometry(reference).size());
}
