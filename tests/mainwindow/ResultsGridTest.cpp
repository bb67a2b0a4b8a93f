// The arithmetic of the result grid: slot places for a frame width, paging moves, page captions
// and the size a picture takes in its slot.
#include <gtest/gtest.h>

#include "mainwindow/ThumbnailGrid.h"
#include "support/QtPrinters.h"

TEST(ResultsGrid, laysOutTwoRowsOfFiveForTheFrameWidth)
{
    // With a frame 10392 twips wide the slot becomes 1778 x 1018. The 1800 passed second is the
    // current slot width, which the narrow cases below show is kept when no slot fits.
    const ThumbSize thumb = ThumbSizeForFrameWidth(10392, 1800);
    EXPECT_EQ(thumb.width, 1778);
    EXPECT_EQ(thumb.height, 1018);
    // The 500 is the height of each name box, as the nameBox check confirms. Slots step 2028 twips
    // across, 1778 of picture plus a 250 gap, so slot 4 starts at 250 + 4 x 2028 = 8362.
    const GridLayout grid = LayOutGrid(thumb, 500);
    EXPECT_EQ(grid.pictureBox[0], QRect(250, 250, 1778, 1018));
    EXPECT_EQ(grid.pictureBox[1].left(), 2278);
    EXPECT_EQ(grid.pictureBox[4].left(), 8362);
    // The second row starts at 250 + 1018 + 500 + 50 = 1818: the top margin, one picture, its name
    // box and a 50 twip gap.
    EXPECT_EQ(grid.pictureBox[5].topLeft(), QPoint(250, 1818));
    EXPECT_EQ(grid.nameBox[5], QRect(250, 1818 + 1018, 1778, 500));
    // Slot 9 sits under slot 4, so each row holds five slots.
    EXPECT_EQ(grid.pictureBox[9].left(), grid.pictureBox[4].left());
    // The frame height is the bottom of the second name box plus 50: 1818 + 1018 + 500 + 50 =
    // 3386.
    EXPECT_EQ(grid.frameImagesHeight, 3386);
}

TEST(ResultsGrid, narrowFramesKeepASlotSizeThatNeverBreaksTheLayout)
{
    struct Case {
        int frameWidth;
        int currentWidth;
        int width;
        int height;
    };
    // Width 2749 gives a slot 249 wide with zero height, and 1505 gives the smallest, 1 x 10. From
    // 1504 down, zero and negative widths included, the current width is kept, so a current width
    // of 1 gives 1 x 10.
    const Case cases[] = {
        {2749, 1800, 249, 0},
        {1505, 1800, 1, 10},
        {1504, 1800, 1800, 1033}, // too narrow for any slot: the width stays, the height follows it
        {0, 1800, 1800, 1033},
        {-400, 1, 1, 10},
    };
    // Whatever size comes out, the laid-out frame keeps a positive height and a large picture
    // still fits into at least one pixel of width.
    for (const Case& c : cases) {
        const ThumbSize thumb = ThumbSizeForFrameWidth(c.frameWidth, c.currentWidth);
        EXPECT_EQ(thumb.width, c.width) << c.frameWidth;
        EXPECT_EQ(thumb.height, c.height) << c.frameWidth;
        const GridLayout grid = LayOutGrid(thumb, 500);
        EXPECT_GT(grid.frameImagesHeight, 0);
        EXPECT_GE(FitPreviewImage(QSize(6000, 4000), thumb).width(), 1);
    }
}

TEST(ResultsGrid, pagingMovesByTenAndEndsOnTheLastPage)
{
    using B = PagingButton;
    struct Case {
        B button;
        int from;
        int count;
        int to;
        bool draw;
    };
    // Pages hold ten entries and start at 1, 11 and 21, so End goes to 21 on 23 entries, to 11 on
    // 20, and to 1 on 10 or 7. Forward on the last page and Back on the first keep the index and
    // draw nothing, while Begin and End draw even in place. With no entries End gives -9 and draws
    // nothing, but Begin from there draws.
    const Case cases[] = {
        {B::End, 1, 23, 21, true},      {B::Forward, 11, 23, 21, true}, {B::Forward, 21, 23, 21, false},
        {B::Back, 21, 23, 11, true},    {B::Back, 1, 23, 1, false},     {B::Begin, 21, 23, 1, true},
        {B::End, 1, 20, 11, true},      {B::End, 1, 10, 1, true},       {B::End, 1, 7, 1, true},
        {B::End, 1, 0, -9, false},      {B::Forward, 1, 0, 1, false},   {B::Begin, -9, 0, 1, true},
    };
    for (const Case& c : cases) {
        const PagingMove move = Paging(c.button, c.from, c.count);
        EXPECT_EQ(move.pageFirstIndex, c.to) << int(c.button) << " from " << c.from << " of " << c.count;
        EXPECT_EQ(move.draw, c.draw) << int(c.button) << " from " << c.from << " of " << c.count;
    }
}

TEST(ResultsGrid, captionNamesThePageOfItsFirstEntry)
{
    // The page is (first - 1) / 10 + 1, so 20 still names page 2. The second argument is the page
    // count shown after the slash.
    EXPECT_EQ(PageCaption(1, 3), QStringLiteral("1/3"));
    EXPECT_EQ(PageCaption(11, 3), QStringLiteral("2/3"));
    EXPECT_EQ(PageCaption(21, 3), QStringLiteral("3/3"));
    EXPECT_EQ(PageCaption(20, 3), QStringLiteral("2/3"));
}

TEST(ResultsGrid, picturesShrinkToTheirSlotKeepingTheirProportions)
{
    const ThumbSize box{1800, 1200};
    struct Case {
        QSize natural;
        QSize shown;
    };
    // The box is 1800 x 1200 but pictures fit into 1750 x 1150, 50 less each way. 3000 x 2000 is
    // bound by height (1150 / 2000 gives 1725 x 1150). 6000 x 2000 is bound by width (2000 x 1750
    // / 6000 = 583.3, giving 583). 1000 x 4000 gives 287.5, rounded to 288.
    const Case cases[] = {
        {{600, 400}, {600, 400}},     // never enlarged
        {{1750, 1150}, {1750, 1150}}, // fits exactly
        {{3000, 2000}, {1725, 1150}},
        {{6000, 2000}, {1750, 583}},  // a panorama keeps its shape
        {{1000, 4000}, {288, 1150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPreviewImage(c.natural, box), c.shown) << c.natural.width() << "x" << c.natural.height();
    // Centring splits the spare room: 250 + (1800 - 1750) / 2 = 275 and 250 + (1200 - 583) / 2 =
    // 558.5, rounded to 559.
    EXPECT_EQ(CentredInBox(QRect(250, 250, 1800, 1200), QSize(1750, 583)), QRect(275, 559, 1750, 583));
}

TEST(ResultsGrid, previewPictureTakesAtMostTwoThirdsOfTheScreen)
{
    // A 1920 x 1080 screen at 15 twips per pixel, whose two thirds is 19200 x 10800. A picture
    // inside that is shown at its own size.
    const QSize screen(1920 * 15, 1080 * 15);
    EXPECT_EQ(PreviewWindowImageSize(QSize(9000, 6000), screen), QSize(9000, 6000));
    // 6000 x 4000 pixels: the height ratio is the smaller one.
    EXPECT_EQ(PreviewWindowImageSize(QSize(90000, 60000), screen), QSize(16200, 10800));
    // A wide picture is bound by width: 19200 / 60000 scales its 6000 height to 1920.
    EXPECT_EQ(PreviewWindowImageSize(QSize(60000, 6000), screen), QSize(19200, 1920));
}
