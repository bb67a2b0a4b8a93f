// The arithmetic of the result grid, kept apart from its controls: where the ten slots of a
// page stand for a width of the thumbnail frame, how the paging buttons move the first entry
// of the page, the page caption, and the size at which a picture is drawn in a slot. All
// lengths are twips.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <array>

inline constexpr int SlotsPerPage = 10;
inline constexpr int SlotsPerRow = 5;
// Room between slots and around the frame's edges.
inline constexpr int SlotGap = 250;
// The file-name boxes under the pictures keep this height whatever the window's size.
inline constexpr int NameBoxHeight = 500;

struct ThumbSize {
    int width = 1800;
    int height = 1200;
};

// The slot size for a thumbnail frame this wide: the width shared by five slots and their
// gaps (kept when the frame is too narrow for any), the height in the proportions 12 to 18.
ThumbSize ThumbSizeForFrameWidth(int frameImagesWidth, int currentThumbWidth);

struct GridLayout {
    ThumbSize thumb;
    std::array<QRect, SlotsPerPage> pictureBox; // the picture box of each slot before a picture shrinks it
    std::array<QRect, SlotsPerPage> nameBox;    // the file-name box under it
    int frameImagesHeight = 0;
};

// The slots laid out in two rows of five for a slot size; the name boxes keep their height.
GridLayout LayOutGrid(const ThumbSize& thumb, int nameBoxHeight);

enum class PagingButton { Begin, Back, Forward, End };

struct PagingMove {
    int pageFirstIndex; // the value stored (unchanged when the button cannot move)
    bool draw;          // empty the grid and draw the page
};

// What a paging button does from the first entry of the page shown, for a result this large.
PagingMove Paging(PagingButton button, int pageFirstIndex, int resultCount);

// "2/3": the page that begins at pageFirstIndex, "/" and the number of pages.
QString PageCaption(int pageFirstIndex, int pageCount);

// The size a picture of naturalSize is drawn at in a slot box of thumb: its own size when it
// fits with 50 twips to spare, else reduced with its proportions kept to the largest size that
// fits. Never below one twip.
QSize FitPreviewImage(const QSize& naturalSize, const ThumbSize& thumb);

// The place of a fitted picture centred in its slot box.
QRect CentredInBox(const QRect& box, const QSize& picture);

// The picture of the preview window: its own size, or reduced with its proportions kept by the
// smaller ratio when it takes more than two thirds of the screen's width or height.
QSize PreviewWindowImageSize(const QSize& picture, const QSize& screen);
