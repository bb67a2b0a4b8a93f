// The result page of the main window: the ten slots filled from the result set (picture, name,
// folder, mark, rank, tooltip), the grid laid out anew when the window is resized, the four
// paging buttons, and what a press, click or right click on a slot does (highlight, metadata
// view, preview window, image popup menu).
//
// A slot's state lives in its controls, where every other command reads it: a slot holds an
// image when its name box has text; the image's folder is the name box's "Tag" property and
// its file the box's text; the mark icon's "Tag" is the entry's index in the result set; a slot
// is highlighted when its name box's text is drawn in the highlight blue.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>

#include "mainwindow/ThumbnailGrid.h"
#include "mainwindow/frmDisplayImage.h"

class frmMarbotane;
struct ResultSet;

// Set by every press on a thumbnail or name box: true when Shift alone was held, so that the
// click keeps the other highlighted slots. A new search clears it.
extern bool ShiftPressed;
// The slot whose image popup menu opened last; the popup's one-image commands act on it.
extern int PopupImageIndex;

inline const QColor HighlightBlue{0, 0, 255};
inline const QColor HighlightBack{192, 255, 192};

class ResultsPage : public QObject {
    Q_OBJECT
public:
    explicit ResultsPage(frmMarbotane* window);
    // The page's tooltip object goes with the window.
    ~ResultsPage() override;
    // The page of the main window.
    static ResultsPage* of(const frmMarbotane* window);

    // Draws the page of the current result set that begins at its PageFirstIndex.
    void ShowResultsPage();
    // Empties every slot, the highlights and the metadata view; puts each picture box back to
    // the full size of its slot.
    void ClearThumbnailGrid();
    // Lays the grid, the frames and the metadata view out for the window's size, and redraws
    // the page (the highlights stay). Resize events are gathered and run this once.
    void Form_Resize();

    void cmdBegin_Click();
    void cmdBack_Click();
    void cmdForward_Click();
    void cmdEnd_Click();

    void ImageThumb_MouseDown(int Index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The click procedure of a slot: highlight, metadata view, preview, image popup.
    void ImageThumb_Click(int Index);
    void lblTxtImage_MouseDown(int Index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    // Shows the metadata of the current slot again (after a change of language, whose field
    // labels it shows); nothing when no slot is current.
    void RedrawMetadataView();
    // Shows the slot's catalogue row again when the view shows that slot's image (its file was
    // renamed or turned, so its name or size changed); nothing otherwise.
    void RefreshViewOfSlot(int slot);

    // Slot state as the controls hold it.
    bool SlotHoldsImage(int slot) const;
    QString SlotFolder(int slot) const;
    QString SlotFile(int slot) const;
    bool SlotHighlighted(int slot) const;
    // The lowest highlighted slot, or -1.
    int CurrentSlot() const;
    void SetSlotHighlight(int slot, bool on);
    // The look of the slot under a keyword drag: the name in the highlight blue and the frame
    // lines, or black without lines; the back colour and the rank stay.
    void SetSlotTargetLook(int slot, bool on);

    // An image gone from the grid: no picture, name or name tooltip, its frame lines and mark
    // icon hidden; its folder and rank stay.
    void EmptySlot(int slot);
    // Reads the slot's picture again (its file or thumbnail changed) and places the slot's
    // controls around it, its centre kept.
    void RedrawSlotPicture(int slot);

    // The SupportIPTC of the catalogue row last shown.
    QString ViewedSupportIPTC;

    // The preview window, once it was needed.
    frmDisplayImage* PreviewWindow() const { return preview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SlotPicture {
        QString key;      // path and source the picture was read from
        QSize natural;    // the image's own size, in pixels
        QImage decoded;   // as decoded (a JPEG at a reduced scale)
    };
    QRect slotBox(int slot) const;
    QSize innerSizeTwips() const;
    GridLayout layOutSlots(const ThumbSize& thumb);
    void drawPicture(int slot, const QString& path);
    void placeSlotControls(int slot, const QRect& box);
    void readCatalogueRow(int slot);
    void showPreview(int slot);
    void showImagePopup(int slot);
    void page(PagingButton button);

    frmMarbotane* w_;
    std::array<SlotPicture, 10> pictures_;
    QTimer resizeTimer_;
    bool popupRequested_ = false;
    // The slot whose row the metadata view shows, -1 when it shows none of this page.
    int viewedSlot_ = -1;
    QPointer<frmDisplayImage> preview_;
};

// The picture of an image for a slot: its stored thumbnail when it has one and thumbnails are
// in use (nothing when that cannot be read), else the file itself, a JPEG decoded at a reduced
// scale that still covers the size it is shown at in a slot box of thumb, TIFF and PSD through
// FreeImage; a file that gives no picture gives none, and the slot shows its no-image picture.
struct SlotPictureRead {
    QImage image;   // null when nothing could be read
    QSize natural;  // the picture's own size in pixels
    bool fromThumbnail = false;
};
SlotPictureRead ReadSlotPicture(const QString& path, bool useThumbnails, const ThumbSize& thumb);

// Attaches the result page, the search panel and the search view to the main window.
void AttachResultPages(frmMarbotane* window);
