// Grid, paging and fitting arithmetic of the result page.
#include "mainwindow/ThumbnailGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// Kept free between a picture and the edge of its slot box.
constexpr int FitMargin = 50;
// Below the name boxes of the lower row.
constexpr int FrameBottomMargin = 50;
} // namespace

ThumbSize ThumbSizeForFrameWidth(int frameImagesWidth, int currentThumbWidth)
{
    ThumbSize size;
    // Five slot widths and six gaps fill the frame: 10500 twips give (10500 - 1500) / 5 = 1800.
    const int shared = (frameImagesWidth - 6 * SlotGap) / SlotsPerRow;
    size.width = shared >= 1 ? shared : currentThumbWidth;
    // For width 1800: (1550 * 12) / 18 = 1033; a width below the gap gives a negative height,
    // which becomes 10.
    const int height = ((size.width - SlotGap) * 12) / 18;
    size.height = height < 0 ? 10 : height;
    return size;
}

GridLayout LayOutGrid(const ThumbSize& thumb, int nameBoxHeight)
{
    GridLayout grid;
    grid.thumb = thumb;
    for (int slot = 0; slot < SlotsPerPage; ++slot) {
        const int column = slot % SlotsPerRow;
        // A slot's left follows the slot before it in the same row, so the boxes are filled in
        // slot order.
        const int left = column == 0 ? SlotGap : grid.pictureBox[slot - 1].left() + thumb.width + SlotGap;
        // Lower row top: name box height + picture height + gap + 50, i.e. 50 below the upper name
        // boxes; 500 + 1450 + 50 = 2000 for 1200-high pictures.
        const int top = slot < SlotsPerRow ? SlotGap : nameBoxHeight + (thumb.height + SlotGap) + FrameBottomMargin;
        grid.pictureBox[slot] = QRect(left, top, thumb.width, thumb.height);
        grid.nameBox[slot] = QRect(left, top + thumb.height, thumb.width, nameBoxHeight);
    }
    // Ends 50 below the lower name boxes: 3200 + 500 + 50 = 3750 in that example.
    grid.frameImagesHeight = grid.nameBox[SlotsPerRow].top() + nameBoxHeight + FrameBottomMargin;
    return grid;
}

PagingMove Paging(PagingButton button, int pageFirstIndex, int resultCount)
{
    switch (button) {
    case PagingButton::Begin:
        // Entries count from 1, so the first page starts at 1.
        return {1, true};
    case PagingButton::Back:
        if (pageFirstIndex - SlotsPerPage >= 0)
            return {pageFirstIndex - SlotsPerPage, true};
        return {pageFirstIndex, false};
    case PagingButton::Forward:
        if (pageFirstIndex + SlotsPerPage <= resultCount)
            return {pageFirstIndex + SlotsPerPage, true};
        return {pageFirstIndex, false};
    case PagingButton::End: {
        const int rest = resultCount % SlotsPerPage;
        // 23 entries give 21 and 20 give 11; an empty result gives -9, which is not drawn.
        const int last = rest == 0 ? resultCount - (SlotsPerPage - 1) : resultCount - rest + 1;
        return {last, last >= 1};
    }
    }
    return {pageFirstIndex, false};
}

QString PageCaption(int pageFirstIndex, int pageCount)
{
    // A start off a multiple of ten rounds up: 11 is page 2, 1 is page 1.
    const int page = pageFirstIndex / SlotsPerPage + (pageFirstIndex % SlotsPerPage != 0 ? 1 : 0);
    return QString::number(page) + QLatin1Char('/') + QString::number(pageCount);
}

QSize FitPreviewImage(const QSize& naturalSize, const ThumbSize& thumb)
{
    const int w = naturalSize.width();
    const int h = naturalSize.height();
    if (w <= 0 || h <= 0)
        return naturalSize;
    // A 1800 by 1200 slot leaves a 1750 by 1150 box; a 3500 by 1150 picture takes the ratio 0.5
    // and becomes 1750 by 575.
    const int boxWidth = std::max(1, thumb.width - FitMargin);
    const int boxHeight = std::max(1, thumb.height - FitMargin);
    if (w <= boxWidth && h <= boxHeight)
        return naturalSize;
    // Proportions kept: a panorama is drawn across the box's width, not stretched to its height.
    const double scale = std::min(double(boxWidth) / w, double(boxHeight) / h);
    return QSize(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
}

QRect CentredInBox(const QRect& box, const QSize& picture)
{
    const double left = box.left() + (box.width() - picture.width()) / 2.0;
    const double top = box.top() + (box.height() - picture.height()) / 2.0;
    return QRect(int(std::lround(left)), int(std::lround(top)), picture.width(), picture.height());
}

QSize PreviewWindowImageSize(const QSize& picture, const QSize& screen)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return picture;
    // A 1920 by 1080 screen allows 19200 by 10800 twips; 24000 by 9000 takes ratio 0.8, giving
    // 19200 by 7200, truncated.
    const double rw = (screen.width() / 1.5) / picture.width();
    const double rh = (screen.height() / 1.5) / picture.height();
    if (rw >= 1 && rh >= 1)
        return picture;
    const double ratio = std::min(rw, rh);
    return QSize(std::max(1, int(picture.width() * ratio)), std::max(1, int(picture.height() * ratio)));
}
