// The result page on the main window: slots filled from the result set, paging, pictures from
// thumbnails or files, marks, ranks and tooltips, and the layout after a resize.
#include <FreeImage.h>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"
#include "mainwindow/frmDisplayImage.h"
#include "platform/ThumbStore.h"
#include "support/QtPrinters.h"
#include "widgets/ClickLabel.h"
#include "widgets/TooltipPopup.h"
#include "widgets/TwipsLayout.h"

namespace {

// Reads the middle pixel of the label's pixmap. A label without a picture gives a
// default-constructed QColor.
QColor CentreColour(const QLabel* box)
{
    const QImage image = box->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Each channel may differ by up to 23, so colours that went through JPEG files and scaling still
// match the colour they were drawn in.
bool Near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST_F(ResultsFixture, pagesShowTenEntriesWithCaptionsAndRanks)
{
    // 23 entries make three pages. After a clear, drawing shows page 1 with the caption 1/3.
    fillResults(23);
    page->ClearThumbnailGrid();
    page->ShowResultsPage();
    EXPECT_EQ(w->FrameImages->title(), QStringLiteral("1/3"));
    EXPECT_EQ(slotNames().first(), QStringLiteral("e1.jpg"));
    EXPECT_EQ(page->SlotFolder(0), folder.path());

    page->cmdForward_Click();
    EXPECT_EQ(w->FrameImages->title(), QStringLiteral("2/3"));
    page->cmdEnd_Click();
    EXPECT_EQ(CurrentSearch().results.PageFirstIndex, 21);
    EXPECT_EQ(w->FrameImages->title(), QStringLiteral("3/3"));
    // The last page holds entries 21 to 23 and leaves the other seven names empty.
    EXPECT_EQ(slotNames(), (QStringList{QStringLiteral("e21.jpg"), QStringLiteral("e22.jpg"), QStringLiteral("e23.jpg"),
                                        "", "", "", "", "", "", ""}));
    // Slots past the last entry hide their mark and rank and have no picture, but keep the
    // bordered box of an empty slot.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(w->picCheckImage[i]->isVisibleTo(w.get()), i < 3) << i;
        EXPECT_EQ(w->lblImageRank[i]->isVisibleTo(w.get()), i < 3) << i;
        if (i >= 3) {
            EXPECT_TRUE(w->ImageThumb[i]->pixmap().isNull()) << i;
            EXPECT_EQ(w->ImageThumb[i]->frameShape(), QFrame::Box) << "an empty slot keeps its bordered box";
        }
    }
    // The rank label and the mark's Tag property of slot 2 both carry the entry's number, 23, not
    // the slot index.
    EXPECT_EQ(w->lblImageRank[2]->text(), QStringLiteral("23"));
    EXPECT_EQ(w->picCheckImage[2]->property("Tag").toString(), QStringLiteral("23"));

    // Built with {3, 4}, the set gives ranks that jump from 2 to 5. A slot shows the rank its
    // entry carries, not its place on the page.
    fillResults(23, {3, 4});
    page->ClearThumbnailGrid();
    page->ShowResultsPage();
    QStringList ranks;
    for (int i = 0; i < 10; ++i)
        ranks << w->lblImageRank[i]->text();
    EXPECT_EQ(ranks.join(u','), QStringLiteral("1,2,5,6,7,8,9,10,11,12"));
}

TEST_F(ResultsFixture, pagingButtonsMoveWithinTheResult)
{
    using B = PagingButton;
    struct Step {
        B button;
        int count;
        int from;
        int to;
    };
    // Each step sets a fresh result and a starting index, then clicks one button. The expected
    // indexes match the Paging cases of the grid test.
    const Step steps[] = {
        {B::End, 23, 1, 21},   {B::Forward, 23, 11, 21}, {B::Forward, 23, 21, 21}, {B::Back, 23, 21, 11},
        {B::Back, 23, 1, 1},   {B::End, 20, 1, 11},      {B::Begin, 20, 11, 1},
    };
    for (const Step& s : steps) {
        fillResults(s.count);
        CurrentSearch().results.PageFirstIndex = s.from;
        // The buttons themselves, as the user clicks them (paging works whatever they show).
        ClickLabel* buttons[] = {w->cmdBegin, w->cmdBack, w->cmdForward, w->cmdEnd};
        buttons[int(s.button)]->setEnabled(true);
        // The array follows the enum's order (Begin, Back, Forward, End), since the button value
        // indexes it directly.
        emit buttons[int(s.button)]->clicked();
        EXPECT_EQ(CurrentSearch().results.PageFirstIndex, s.to) << s.count << " from " << s.from;
        // Slot 0 is checked only when the page was drawn. That happens after a move, or after
        // Begin and End, which draw even when the index stays.
        if (s.from != s.to || s.button == B::Begin || s.button == B::End) {
            EXPECT_EQ(page->SlotFile(0), QStringLiteral("e%1.jpg").arg(s.to));
        }
    }

    fillResults(0);
    w->FrameImages->setTitle(QStringLiteral("old"));
    page->cmdEnd_Click();
    // With no entries End lands on -9, as in the Paging cases. Begin then draws nothing: the title
    // set beforehand stays and every name is empty.
    EXPECT_EQ(CurrentSearch().results.PageFirstIndex, -9);
    page->cmdBegin_Click();
    EXPECT_EQ(w->FrameImages->title(), QStringLiteral("old")) << "an empty result draws nothing";
    EXPECT_TRUE(slotNames().join(QString()).isEmpty());
}

TEST_F(ResultsFixture, picturesComeFromTheThumbnailOrTheFile)
{
    const QString withThumb = writeJpeg(QStringLiteral("a.jpg"), QSize(600, 400), QColor(200, 30, 30));
    // The stored thumbnail is blue and 120 x 80 while the file is red, so the centre colour tells
    // which source a slot used.
    ASSERT_TRUE(ThumbStore::write(withThumb, [] {
        QImage thumb(120, 80, QImage::Format_RGB32);
        thumb.fill(QColor(30, 30, 200));
        return thumb;
    }()));
    folder.write(QStringLiteral("broken.jpg"), "not a picture");
    ResultSet& rs = CurrentSearch().results;
    // The two-entry result is built by hand so that one entry is a file no reader can open. Every
    // list holds one item per entry.
    rs.ResultFolders = {folder.path(), folder.path()};
    rs.ResultFiles = {QStringLiteral("a.jpg"), QStringLiteral("broken.jpg")};
    rs.ResultCheckMarks = {QString(), QString()};
    rs.ResultTooltips = {QString(), QString()};
    rs.ResultCount = 2;
    rs.PageCount = 1;

    UseThumbnails = true;
    page->ShowResultsPage();
    EXPECT_TRUE(Near(CentreColour(w->ImageThumb[0]), QColor(30, 30, 200))) << "the stored thumbnail";
    const QImage shown = w->ImageThumb[1]->pixmap().toImage();
    // The unreadable entry shows the no-image picture stretched to the slot's size without keeping
    // its proportions.
    EXPECT_EQ(shown, w->NoImage->pixmap().toImage().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
        << "an unreadable file without thumbnail shows the no-image picture";

    // With thumbnails off, the grid is cleared and drawn again, and the picture is read from the
    // file itself.
    UseThumbnails = false;
    page->ClearThumbnailGrid();
    page->ShowResultsPage();
    EXPECT_TRUE(Near(CentreColour(w->ImageThumb[0]), QColor(200, 30, 30))) << "the file itself";
    // 600 x 400 pixels is 9000 x 6000 twips: shrunk with its proportions into the slot and centred.
    const QRect box = TwipsGeometry(w->ImageThumb[0]);
    const QSize fitted = FitPreviewImage(QSize(9000, 6000), ThumbSize{ThumbWidth, ThumbHeight});
    EXPECT_EQ(box.size(), fitted);
    EXPECT_EQ(w->ImageThumb[0]->frameShape(), QFrame::NoFrame);
    const QRect mark = TwipsGeometry(w->picCheckImage[0]);
    // The mark sits 25 twips right of the fitted picture, level with its top, so it follows the
    // picture's size rather than the slot's.
    EXPECT_EQ(mark.topLeft(), QPoint(box.left() + box.width() + 25, box.top()));
    EXPECT_EQ(TwipsGeometry(w->lblTxtImage[0]).top(), box.top() + box.height() + 32) << "the name follows the picture";

    // Emptied, the slot is its whole box again with the name under it.
    page->ClearThumbnailGrid();
    // An emptied slot takes back the picture box and name box that LayOutGrid gives for the
    // current thumb size, with a 500 twip name height.
    const GridLayout grid = LayOutGrid(ThumbSize{ThumbWidth, ThumbHeight}, 500);
    for (int slot : {0, 1}) {
        EXPECT_EQ(TwipsGeometry(w->ImageThumb[slot]), grid.pictureBox[slot]) << slot;
        EXPECT_EQ(TwipsGeometry(w->lblTxtImage[slot]), grid.nameBox[slot]) << slot;
        EXPECT_EQ(w->ImageThumb[slot]->frameShape(), QFrame::Box) << slot;
    }
}

TEST_F(ResultsFixture, tiffPicturesAreReadUprightForSlotsAndPreview)
{
    // Red above blue: a picture read upside down or with its channels swapped shows otherwise.
    FIBITMAP* bitmap = FreeImage_Allocate(40, 20, 24);
    ASSERT_NE(bitmap, nullptr);
    for (unsigned y = 0; y < 20; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, int(y)); // FreeImage counts rows from the bottom
        for (unsigned x = 0; x < 40; ++x) {
            const bool top = y >= 10;
            line[x * 3 + FI_RGBA_RED] = top ? 255 : 0;
            line[x * 3 + FI_RGBA_GREEN] = 0;
            line[x * 3 + FI_RGBA_BLUE] = top ? 0 : 255;
        }
    }
    const QString path = folder.file(QStringLiteral("scan.tif"));
    // The bitmap is saved as a 24-bit TIFF and freed right after, since only the file is used from
    // here on.
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, bitmap, QFile::encodeName(path).constData(), 0));
    FreeImage_Unload(bitmap);

    // The read keeps the natural size of 40 x 20 and gives an upright image, with row 2 red and
    // row 17 blue.
    const SlotPictureRead read = ReadSlotPicture(path, true, ThumbSize{1800, 1200});
    ASSERT_FALSE(read.image.isNull());
    EXPECT_EQ(read.natural, QSize(40, 20));
    EXPECT_EQ(read.image.pixelColor(5, 2), QColor(255, 0, 0));
    EXPECT_EQ(read.image.pixelColor(5, 17), QColor(0, 0, 255));

    // The preview reads it the same way, in place of the picture it showed before.
    frmDisplayImage preview(w.get());
    // A green JPEG is shown first, so the TIFF must replace a picture already on the preview.
    preview.ShowImage(writeJpeg(QStringLiteral("green.jpg"), QSize(30, 30), QColor(0, 200, 0)), QStringLiteral("green.jpg"));
    preview.ShowImage(path, QStringLiteral("scan.tif"));
    const QImage shown = preview.DisplayedImage->pixmap().toImage();
    // The preview shows the small TIFF at its own size, with its label sized to match.
    EXPECT_EQ(shown.size(), QSize(40, 20));
    EXPECT_EQ(shown.pixelColor(5, 2), QColor(255, 0, 0));
    EXPECT_EQ(preview.DisplayedImage->size(), QSize(40, 20));
}

TEST_F(ResultsFixture, marksAndTooltipsFollowTheResultSet)
{
    // The tooltip colour set here must come back unchanged from the tooltip object.
    TooltipsBackColor = 0x00C0FFC0;
    fillResults(3);
    ResultSet& rs = CurrentSearch().results;
    rs.ResultCheckMarks[1] = QStringLiteral("14/12/2026 09:30:00");
    rs.ResultTooltips[0] = QStringLiteral("Harbour\r\n\r\nBoats at dawn");
    page->ShowResultsPage();

    // A marked entry shows its mark text as tooltip and the second mark picture. An unmarked entry
    // has no tooltip and the first picture.
    EXPECT_EQ(w->picCheckImage[1]->toolTip(), QStringLiteral("14/12/2026 09:30:00"));
    EXPECT_EQ(w->picCheckImage[1]->pixmap().toImage(), w->picCheck[1]->pixmap().toImage());
    EXPECT_EQ(w->picCheckImage[0]->toolTip(), QString());
    EXPECT_EQ(w->picCheckImage[0]->pixmap().toImage(), w->picCheck[0]->pixmap().toImage());

    cTooltip* tips = TooltipObject();
    ASSERT_NE(tips, nullptr);
    // The tooltip text keeps its CR LF pairs exactly as stored in the result set.
    EXPECT_EQ(tips->ToolText(w->ImageThumb[0]), QStringLiteral("Harbour\r\n\r\nBoats at dawn"));
    EXPECT_EQ(tips->MaxTipWidth(), 350);
    EXPECT_EQ(tips->DelayTime(2), 32760);
    EXPECT_EQ(tips->BackColor(), 0x00C0FFC0);
    // Slot 1 has an empty tooltip, so asking to show it leaves the tooltip window hidden.
    tips->showTip(w->ImageThumb[1], QPoint(10, 10));
    EXPECT_FALSE(tips->hWnd()->isVisible()) << "an empty tooltip shows none";

    page->ShowResultsPage();
    EXPECT_NE(TooltipObject(), nullptr);
    // Drawing the page again leaves three tools, one per filled slot, rather than six.
    EXPECT_EQ(TooltipObject()->ToolCount(), 3) << "each page gets a new object with its own tools";
}

TEST_F(ResultsFixture, resizingLaysTheGridOutAndKeepsTheHighlight)
{
    // One stored image row named e1.jpg is added, then twelve entries. Clicking slot 0 highlights
    // it before any resize.
    addImages({Row{{QStringLiteral("File"), QStringLiteral("e1.jpg")}}});
    fillResults(12);
    page->ShowResultsPage();
    page->ImageThumb_Click(0);
    ASSERT_TRUE(page->SlotHighlighted(0));

    w->show();
    w->resize(900, 600);
    page->Form_Resize();
    const int frameWidth = TwipsGeometry(w->FrameImages).width();
    // The frame spans the central widget less 120 twips. The grid is then laid out from that width
    // with 1800 as the current slot width.
    EXPECT_EQ(frameWidth, PixelsToTwips(w->centralWidget()->width()) - 120);
    const GridLayout grid = LayOutGrid(ThumbSizeForFrameWidth(frameWidth, 1800), 500);
    EXPECT_EQ(ThumbWidth, grid.thumb.width);
    EXPECT_EQ(TwipsGeometry(w->lblTxtImage[7]).left(), grid.nameBox[7].left());
    EXPECT_EQ(TwipsGeometry(w->FrameImages).height(), grid.frameImagesHeight);
    // The image frame starts at 1560, and the mark frame starts 50 twips below its bottom.
    EXPECT_EQ(TwipsGeometry(w->FrameCheckMark).top(), 1560 + grid.frameImagesHeight + 50);
    EXPECT_TRUE(page->SlotHighlighted(0)) << "a redraw after a resize keeps the highlight";
    EXPECT_EQ(page->SlotFile(0), QStringLiteral("e1.jpg"));

    // Windows far too small for a slot still leave a slot width of at least 1, the fallback the
    // grid test shows.
    for (const QSize& tiny : {QSize(40, 30), QSize(1, 1)}) {
        w->resize(tiny);
        page->Form_Resize();
        EXPECT_GE(ThumbWidth, 1);
    }

    // Any change of size lays the grid out, the design size too, and leaves the focus where it is.
    QApplication::setActiveWindow(w.get());
    w->lstTxtSearch->lineEdit()->setFocus();
    // The design size is 10635 x 7410 twips plus the menu bar. Processing events lets the resize
    // reach the layout without a direct Form_Resize call.
    w->resize(Twips(10635), Twips(7410) + w->menuBar()->height());
    QApplication::processEvents();
    EXPECT_EQ(TwipsGeometry(w->FrameImages).width(), PixelsToTwips(w->centralWidget()->width()) - 120);
    EXPECT_EQ(TwipsGeometry(w->lblTxtImage[0]).height(), 500);
    EXPECT_TRUE(w->lstTxtSearch->lineEdit()->hasFocus());
}

// Each edge of a slot is converted to pixels once, so at no size does a name box cover the
// bottom line of the empty picture box above it, nor a box reach into its neighbour.
TEST_F(ResultsFixture, emptySlotsKeepAllFourEdgesAtAnySize)
{
    w->show();
    // The sizes include the design size plus 20 pixels and an odd 1277 x 931, where rounding the
    // edges apart from one another would show.
    for (const QSize& size : {QSize(1600, 1170), QSize(1000, 800), QSize(Twips(10635), Twips(7410) + 20), QSize(1277, 931)}) {
        w->resize(size);
        page->Form_Resize();
        for (int i = 0; i < frmMarbotane::SlotCount; ++i) {
            const QRect box = w->ImageThumb[i]->geometry();
            // QRect bottom and right are inclusive, so strictly less means the two boxes do not
            // even share a pixel line.
            EXPECT_LT(box.bottom(), w->lblTxtImage[i]->geometry().top()) << i << " at " << size.width() << "x" << size.height();
            // The last slot of each row has no right neighbour to compare with.
            if (i % SlotsPerRow != SlotsPerRow - 1) {
                EXPECT_LT(box.right(), w->ImageThumb[i + 1]->geometry().left()) << i;
            }
            EXPECT_TRUE(w->FrameImages->rect().contains(box)) << i;
        }
    }
}

