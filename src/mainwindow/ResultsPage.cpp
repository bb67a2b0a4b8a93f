// The result page: drawing a page, emptying the grid, the layout on resize, paging, and the
// slot click with its metadata view, preview and image popup.
#include "mainwindow/ResultsPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QCheckBox>
#include <QTextEdit>
#include <optional>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/MetadataView.h"
#include "mainwindow/PictureFiles.h"
#include "mainwindow/SearchPanel.h"
#include "mainwindow/frmDisplayImage.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ThumbStore.h"
#include "platform/UiServices.h"
#include "search/SearchCatalogue.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"
#include "widgets/cTooltip.h"

// Set by every press on a slot: true only when Shift alone is held. A click with it set adds the
// slot to the highlighted slots instead of replacing them.
bool ShiftPressed = false;
// The slot whose image popup was opened last.
int PopupImageIndex = 0;

namespace {

// Between a picture and its frame lines, its mark icon.
constexpr int LineGap = 16;
// In twips, like LineGap: the gap between a picture's right edge and its mark icon and rank label.
constexpr int MarkGap = 25;
// Dynamic property under which a name box keeps its folder, and a mark icon its 1-based result
// index as text.
const char* const TagProperty = "Tag";

// Pixels of a size in twips, at least one.
QSize PixelsOf(const QSize& twips) { return QSize(qMax(1, Twips(twips.width())), qMax(1, Twips(twips.height()))); }

// Converts a natural pixel size to twips, fits it into the slot, and converts back to pixels; the
// result is at least 1x1.
QSize FittedPixels(const QSize& naturalPixels, const ThumbSize& thumb)
{
    return PixelsOf(FitPreviewImage(naturalPixels * TwipsPerPixel, thumb));
}

void SetTextColours(QWidget* box, const QColor& text, const std::optional<QColor>& back)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, text);
    if (back)
        p.setColor(QPalette::Base, *back);
    box->setPalette(p);
}

void SetLabelColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

ResultSet& Results() { return CurrentSearch().results; }

// The columns of Images in their order, each read only as far as the view can show it: a value
// past LongValueLength is shown by its start, and one of megabytes is neither converted nor held.
const QString& ShownColumnsOfImages()
{
    // Built once on first use, with each column cut to LongValueLength + 1 characters in SQL. The
    // rows are read by position, so this order must stay that of the Column enum in
    // MetadataView.cpp.
    static const QString columns = [] {
        QStringList read;
        for (const QString& name : ImagesColumnNames())
            read << QStringLiteral("substr(%1,1,%2)").arg(name).arg(LongValueLength + 1);
        return read.join(u',');
    }();
    return columns;
}

} // namespace

// A stored thumbnail comes first when thumbnails are in use. A failed thumbnail read still returns
// fromThumbnail true with a null image, which drawPicture leaves without a picture. Otherwise the
// file is decoded no smaller than the slot's fitted size.
SlotPictureRead ReadSlotPicture(const QString& path, bool useThumbnails, const ThumbSize& thumb)
{
    SlotPictureRead read;
    if (useThumbnails && ThumbStore::exists(path)) {
        read.fromThumbnail = true;
        read.image = ThumbStore::readImage(path);
        read.natural = read.image.size();
        return read;
    }
    const PictureFileRead file = ReadPictureFile(path, [&thumb](const QSize& natural) { return FittedPixels(natural, thumb); });
    read.image = file.image;
    read.natural = file.natural;
    return read;
}

// The object name lets of() find the page among the window's children. The zero-interval
// single-shot timer merges resize events, and the filters on each picture and name box viewport
// route presses to their slot through the Index property.
ResultsPage::ResultsPage(frmMarbotane* window) : QObject(window), w_(window)
{
    setObjectName(QStringLiteral("ResultsPage"));
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(0);
    connect(&resizeTimer_, &QTimer::timeout, this, &ResultsPage::Form_Resize);
    window->installEventFilter(this);
    for (int i = 0; i < frmMarbotane::SlotCount; ++i) {
        w_->ImageThumb[i]->installEventFilter(this);
        w_->lblTxtImage[i]->viewport()->installEventFilter(this);
        w_->lblTxtImage[i]->viewport()->setProperty("Index", i);
        w_->lblTxtImage[i]->setProperty(TagProperty, QString());
        w_->picCheckImage[i]->setProperty(TagProperty, QString());
    }
    // The slots share the frame's design width until the window is resized.
    layOutSlots(ThumbSizeForFrameWidth(TwipsGeometry(w_->FrameImages).width(), ThumbWidth));
    connect(w_->cmdBegin, &ClickLabel::clicked, this, &ResultsPage::cmdBegin_Click);
    connect(w_->cmdBack, &ClickLabel::clicked, this, &ResultsPage::cmdBack_Click);
    connect(w_->cmdForward, &ClickLabel::clicked, this, &ResultsPage::cmdForward_Click);
    connect(w_->cmdEnd, &ClickLabel::clicked, this, &ResultsPage::cmdEnd_Click);
}

// The tooltip object made for the last page goes with the page.
ResultsPage::~ResultsPage() { ReleaseTooltipObject(); }

ResultsPage* ResultsPage::of(const frmMarbotane* window)
{
    // Null for a null window, or before AttachResultPages has run.
    return window ? window->findChild<ResultsPage*>(QStringLiteral("ResultsPage"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// ---- slot state ----

bool ResultsPage::SlotHoldsImage(int slot) const
{
    // A slot holds an image exactly when its name box has text; an out-of-range slot, -1 from
    // CurrentSlot included, holds none.
    return slot >= 0 && slot < frmMarbotane::SlotCount && !w_->lblTxtImage[slot]->toPlainText().isEmpty();
}

QString ResultsPage::SlotFolder(int slot) const { return w_->lblTxtImage[slot]->property(TagProperty).toString(); }

QString ResultsPage::SlotFile(int slot) const { return w_->lblTxtImage[slot]->toPlainText(); }

bool ResultsPage::SlotHighlighted(int slot) const
{
    // The highlight is not stored anywhere else; it is read back from the name box's text colour.
    return w_->lblTxtImage[slot]->palette().color(QPalette::Text) == HighlightBlue;
}

int ResultsPage::CurrentSlot() const
{
    // The first highlighted slot, or -1 when there is none.
    for (int i = 0; i < frmMarbotane::SlotCount; ++i)
        if (SlotHighlighted(i))
            return i;
    return -1;
}

void ResultsPage::SetSlotHighlight(int slot, bool on)
{
    // Bold is cleared either way. Switched off, the name box takes the frame's background and the
    // rank label the system highlight colour.
    NameBox* name = w_->lblTxtImage[slot];
    QFont font = name->font();
    font.setBold(false);
    name->setFont(font);
    SetTextColours(name, on ? HighlightBlue : QColor(0, 0, 0),
                   on ? HighlightBack : w_->FrameImages->palette().color(QPalette::Window));
    SetLabelColour(w_->lblImageRank[slot], on ? HighlightBlue : w_->SystemHighlightColour());
    w_->lblImageRank[slot]->repaint();
    w_->LineTop[slot]->setVisible(on);
    w_->LineDown[slot]->setVisible(on);
}

void ResultsPage::SetSlotTargetLook(int slot, bool on)
{
    // Unlike SetSlotHighlight, this leaves the background, the font and the rank label unchanged.
    SetTextColours(w_->lblTxtImage[slot], on ? HighlightBlue : QColor(0, 0, 0), std::nullopt);
    w_->LineTop[slot]->setVisible(on);
    w_->LineDown[slot]->setVisible(on);
}

// The full box of a slot, under which its name box stands.
QRect ResultsPage::slotBox(int slot) const
{
    const QRect name = TwipsGeometry(w_->lblTxtImage[slot]);
    // Only two cases are distinguished: slots of the first row start at SlotGap, and every other
    // slot at the name box height plus ThumbHeight plus SlotGap plus 50 twips. The width and
    // height are the shared ThumbWidth and ThumbHeight.
    const int top = slot < SlotsPerRow ? SlotGap : name.height() + (ThumbHeight + SlotGap) + 50;
    return QRect(name.left(), top, ThumbWidth, ThumbHeight);
}

// ---- drawing ----

void ResultsPage::ClearThumbnailGrid()
{
    // Kept pictures serve only redraws of the same page after a resize.
    pictures_.fill(SlotPicture());
    w_->rtfIPTC->clear();
    // With -1, RefreshViewOfSlot does nothing until a row is read again.
    viewedSlot_ = -1;
    for (int i = 0; i < frmMarbotane::SlotCount; ++i) {
        w_->picCheckImage[i]->hide();
        w_->lblImageRank[i]->hide();
        QLabel* box = w_->ImageThumb[i];
        const QRect full = slotBox(i);
        box->clear();
        // Each box goes back to its full slot size, framed and without a picture or tip.
        SetTwipsPlace(box, full.left(), full.top(), full.width(), full.height());
        box->setToolTip(QString());
        box->setFrameShape(QFrame::Box);
        NameBox* name = w_->lblTxtImage[i];
        // A short picture drew its name higher up; the empty slot has it under the whole box.
        const QRect namePlace = TwipsGeometry(name);
        SetTwipsPlace(name, namePlace.left(), full.top() + full.height(), namePlace.width(), namePlace.height());
        name->clear();
        name->setToolTip(QString());
        name->setProperty(TagProperty, QString());
        w_->picCheckImage[i]->setToolTip(QString());
        w_->picCheckImage[i]->setProperty(TagProperty, QString());
        SetSlotHighlight(i, false);
    }
    w_->update();
}

void ResultsPage::ShowResultsPage()
{
    // A new tooltip object for every page: the previous one goes with its tips.
    cTooltip& tips = RenewTooltipObject();
    // The previous page's tips are gone with the old object, so every drawn slot adds its tool
    // again below.
    tips.Create(w_);
    tips.setMaxTipWidth(350);
    tips.setDelayTime(cTooltip::DelayAutoPop, 32760);
    // A stored colour of 0 leaves the tooltip's default colour.
    if (TooltipsBackColor != 0)
        tips.setBackColor(TooltipsBackColor);
    if (TooltipsForeColor != 0)
        tips.setForeColor(TooltipsForeColor);

    const ResultSet& rs = Results();
    // PageFirstIndex is 1-based; below 1 no slot is filled and only the focus moves.
    if (rs.PageFirstIndex >= 1) {
        if (rs.ResultCount != 0)
            w_->FrameImages->setTitle(PageCaption(rs.PageFirstIndex, rs.PageCount));
        // The last index is capped by both lists, so a list shorter than ResultCount is never read
        // past its end.
        const int last = qMin<qsizetype>(rs.ResultCount, qMin(rs.ResultFiles.size(), rs.ResultFolders.size()));
        // One read of the catalogue for the page; entries deleted since the search may push a
        // slot past it, and those read their own.
        const QStringList tooltips =
            rs.tooltips(rs.PageFirstIndex, qMin(last, rs.PageFirstIndex + frmMarbotane::SlotCount - 1));
        int slot = 0;
        // j is the 1-based result index and slot counts only drawn entries, so a deleted entry
        // leaves no gap: with PageFirstIndex 13 and result 14 deleted, slot 1 shows result 15.
        for (int j = rs.PageFirstIndex; j <= last && slot < frmMarbotane::SlotCount; ++j) {
            const QString folder = rs.ResultFolders.at(j - 1);
            const QString file = rs.ResultFiles.at(j - 1);
            if ((folder + file).isEmpty())
                continue; // deleted since the search
            const QString mark = rs.ResultCheckMarks.value(j - 1);
            ClickLabel* icon = w_->picCheckImage[slot];
            icon->setToolTip(mark);
            // Picture 0 for an unmarked image, picture 1 for a marked one; the mark's text is the
            // tip.
            icon->setPixmap(w_->picCheck[mark.isEmpty() ? 0 : 1]->pixmap());
            icon->setProperty(TagProperty, QString::number(j));

            drawPicture(slot, folder + file);
            NameBox* name = w_->lblTxtImage[slot];
            name->setPlainText(file);
            tips.AddTool(w_->ImageThumb[slot]);
            // The batch is indexed from the page start; a result past the batch reads its own tip.
            tips.setToolText(w_->ImageThumb[slot], j - rs.PageFirstIndex < tooltips.size()
                                                       ? tooltips.at(j - rs.PageFirstIndex)
                                                       : rs.tooltip(j));
            name->setProperty(TagProperty, folder);
            // Placed after the picture, because the icon, lines, name and rank follow the box
            // where the picture was put.
            placeSlotControls(slot, TwipsGeometry(w_->ImageThumb[slot]));
            w_->lblImageRank[slot]->setText(QString::number(j));
            FitLabelToCaption(w_->lblImageRank[slot]);
            ++slot;
        }
    }
    w_->ImageThumb[0]->setFocus();
}

void ResultsPage::drawPicture(int slot, const QString& path)
{
    const ThumbSize thumb{ThumbWidth, ThumbHeight};
    // The prefix ties the kept picture to its source, so switching UseThumbnails forces a new
    // read.
    const QString key = (UseThumbnails ? QStringLiteral("t:") : QStringLiteral("f:")) + path;
    SlotPicture& cached = pictures_[slot];
    // The kept picture is reused when the key is the same and the picture was decoded at full size
    // or is at least as large as the new fit. A 4000x3000 image decoded at 1000x750 is reused
    // while the slot fits it at 1000x750 or less; a larger slot reads it again.
    const bool reusable = cached.key == key && !cached.decoded.isNull()
                          && (cached.decoded.size() == cached.natural
                              || (cached.decoded.width() >= FittedPixels(cached.natural, thumb).width()
                                  && cached.decoded.height() >= FittedPixels(cached.natural, thumb).height()));
    if (!reusable) {
        const SlotPictureRead read = ReadSlotPicture(path, UseThumbnails, thumb);
        cached.key = key;
        cached.natural = read.natural;
        cached.decoded = read.image;
        // A file that gives no picture shows the NoImage picture with its own size; a failed
        // thumbnail stays null.
        if (cached.decoded.isNull() && !read.fromThumbnail) {
            cached.decoded = w_->NoImage->pixmap().toImage();
            cached.natural = cached.decoded.size();
        }
    }
    QLabel* box = w_->ImageThumb[slot];
    const QRect full = slotBox(slot);
    // Hidden while it is resized and moved, and shown again at the end.
    box->hide();
    if (cached.decoded.isNull()) {
        // An unreadable thumbnail leaves the box without a picture, at its full size.
        box->clear();
        SetTwipsPlace(box, full.left(), full.top(), full.width(), full.height());
    } else {
        const QSize shownTwips = FitPreviewImage(cached.natural * TwipsPerPixel, thumb);
        const QSize pixels = PixelsOf(shownTwips);
        // The picture is scaled only when its size differs from the shown size; the fitted size
        // keeps the aspect, so ignoring the ratio here does not stretch it.
        box->setPixmap(QPixmap::fromImage(
            cached.decoded.size() == pixels ? cached.decoded
                                            : cached.decoded.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        const QRect placed = CentredInBox(full, shownTwips);
        SetTwipsPlace(box, placed.left(), placed.top(), placed.width(), placed.height());
    }
    box->setFrameShape(QFrame::NoFrame);
    box->show();
}

void ResultsPage::EmptySlot(int slot)
{
    // Dropping the kept picture makes the next draw of this slot read the file again.
    pictures_[slot] = SlotPicture();
    w_->ImageThumb[slot]->clear();
    w_->lblTxtImage[slot]->clear();
    w_->lblTxtImage[slot]->setToolTip(QString());
    w_->LineTop[slot]->hide();
    w_->LineDown[slot]->hide();
    w_->picCheckImage[slot]->hide();
}

void ResultsPage::RedrawSlotPicture(int slot)
{
    if (!SlotHoldsImage(slot))
        return;
    // The kept picture is dropped, so the picture is read again from its source instead of reused.
    pictures_[slot] = SlotPicture();
    drawPicture(slot, SlotFolder(slot) + SlotFile(slot));
    placeSlotControls(slot, TwipsGeometry(w_->ImageThumb[slot]));
}

void ResultsPage::placeSlotControls(int slot, const QRect& box)
{
    ClickLabel* icon = w_->picCheckImage[slot];
    const QRect iconPlace = TwipsGeometry(icon);
    SetTwipsPlace(icon, box.left() + box.width() + MarkGap, box.top(), iconPlace.width(), iconPlace.height());
    icon->show();
    // The frame lines run along the picture, three pixels thick and centred on their height.
    const int lineHeight = 3 * TwipsPerPixel;
    const int lineLeft = box.left() - LineGap;
    const int topLineY = box.top() - LineGap;
    const int bottomLineY = box.top() + box.height() + LineGap;
    SetTwipsPlace(w_->LineTop[slot], lineLeft, topLineY - lineHeight / 2, box.width(), lineHeight);
    SetTwipsPlace(w_->LineDown[slot], lineLeft, bottomLineY - lineHeight / 2, box.width(), lineHeight);
    const QRect name = TwipsGeometry(w_->lblTxtImage[slot]);
    // The name box moves under the bottom line, so a short picture draws its name higher up.
    SetTwipsPlace(w_->lblTxtImage[slot], name.left(), bottomLineY + LineGap, name.width(), name.height());
    QLabel* rank = w_->lblImageRank[slot];
    const QRect rankPlace = TwipsGeometry(rank);
    // The rank sits below the mark icon, one rank height down from the picture's top.
    MoveTwipsPlace(rank, box.left() + box.width() + MarkGap, box.top() + rankPlace.height());
    rank->show();
}

QSize ResultsPage::innerSizeTwips() const
{
    return QSize(PixelsToTwips(w_->centralWidget()->width()), PixelsToTwips(w_->centralWidget()->height()));
}

GridLayout ResultsPage::layOutSlots(const ThumbSize& thumb)
{
    // The globals are set first, because slotBox and drawPicture read them.
    ThumbWidth = thumb.width;
    ThumbHeight = thumb.height;
    const GridLayout grid = LayOutGrid(thumb, NameBoxHeight);
    for (int i = 0; i < frmMarbotane::SlotCount; ++i) {
        const QRect& box = grid.pictureBox[i];
        const QRect& name = grid.nameBox[i];
        SetTwipsPlace(w_->ImageThumb[i], box.left(), box.top(), box.width(), box.height());
        SetTwipsPlace(w_->lblTxtImage[i], name.left(), name.top(), name.width(), name.height());
    }
    return grid;
}

void ResultsPage::Form_Resize()
{
    const QSize inner = innerSizeTwips();
    const int innerWidth = inner.width();
    const int innerHeight = inner.height();
    QRect frame = TwipsGeometry(w_->FrameImages);
    // The frame keeps the same margin on both sides; if the window is narrower than both margins,
    // the width is kept.
    if (innerWidth - 2 * frame.left() > 0)
        frame.setWidth(innerWidth - 2 * frame.left());
    const GridLayout grid = layOutSlots(ThumbSizeForFrameWidth(frame.width(), ThumbWidth));
    frame.setHeight(grid.frameImagesHeight);
    SetTwipsPlace(w_->FrameImages, frame.left(), frame.top(), frame.width(), frame.height());

    // Redrawn for the new size only: the focus stays where the user had it (in the search box
    // while typing, say).
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // ClearThumbnailGrid is not called, so the kept pictures are reused. ShowResultsPage moves the
    // focus to the first thumbnail, which is why the previous focus is put back.
    ShowResultsPage();
    if (focus && focus->window() == w_)
        focus->setFocus();

    // The frames below the grid start 50 twips under it.
    const int belowGrid = frame.top() + frame.height() + 50;
    const QRect marks = TwipsGeometry(w_->FrameCheckMark);
    MoveTwipsPlace(w_->FrameCheckMark, marks.left(), belowGrid);
    const QRect browse = TwipsGeometry(w_->FrameBrowse);
    // Right-aligned with the frame's left margin when it fits, otherwise left where it was.
    const int browseLeft = innerWidth - browse.width() - frame.left() > 0 ? innerWidth - browse.width() - frame.left()
                                                                          : browse.left();
    MoveTwipsPlace(w_->FrameBrowse, browseLeft, belowGrid);
    QRect view = TwipsGeometry(w_->rtfIPTC);
    // The view fills the rest of the width and height below the check-mark frame, each only when
    // positive.
    view.moveTop(belowGrid + marks.height() + 50);
    if (innerWidth - 2 * view.left() > 0)
        view.setWidth(innerWidth - 2 * view.left());
    if (innerHeight - view.top() > 0)
        view.setHeight(innerHeight - view.top());
    SetTwipsPlace(w_->rtfIPTC, view.left(), view.top(), view.width(), view.height());
    const QRect search = TwipsGeometry(w_->FrameSearch);
    // Right-aligned using the view's left margin, and moved only when that fits.
    if (innerWidth - search.width() - view.left() > 0)
        MoveTwipsPlace(w_->FrameSearch, innerWidth - search.width() - view.left(), search.top());
}

// ---- paging ----

void ResultsPage::page(PagingButton button)
{
    ResultSet& rs = Results();
    const PagingMove move = Paging(button, rs.PageFirstIndex, rs.ResultCount);
    // The new index is stored even when the move draws nothing.
    rs.PageFirstIndex = move.pageFirstIndex;
    if (!move.draw)
        return;
    ClearThumbnailGrid();
    ShowResultsPage();
}

void ResultsPage::cmdBegin_Click() { page(PagingButton::Begin); }
void ResultsPage::cmdBack_Click() { page(PagingButton::Back); }
void ResultsPage::cmdForward_Click() { page(PagingButton::Forward); }
void ResultsPage::cmdEnd_Click() { page(PagingButton::End); }

// ---- presses and clicks ----

void ResultsPage::ImageThumb_MouseDown(int Index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Shift must be the only modifier: Ctrl+Shift or Alt+Shift count as no Shift.
    ShiftPressed = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier;
    // A popup is asked for only by a right press on a filled slot; the click uses the request and
    // clears it.
    popupRequested_ = button == Qt::RightButton && SlotHoldsImage(Index);
}

void ResultsPage::lblTxtImage_MouseDown(int Index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    NameBox* name = w_->lblTxtImage[Index];
    name->setEnabled(false);
    // The press is handled as a press and a click at once, because eventFilter swallows both the
    // press and the release of the name box.
    ImageThumb_MouseDown(Index, button, modifiers);
    ImageThumb_Click(Index);
    name->setEnabled(true);
}

void ResultsPage::ImageThumb_Click(int Index)
{
    if (!SlotHoldsImage(Index))
        return;
    // The catalogue belongs to the long operation running now.
    if (BusyGuard::refuseIfBusy()) {
        // The request is dropped so that a later click does not open a stale popup.
        popupRequested_ = false;
        return;
    }
    QTextEdit* view = w_->rtfIPTC;
    view->clear();
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    // The format is reset so that the next text does not start bold.
    view->setCurrentCharFormat(plain);
    view->repaint();

    if (!ShiftPressed)
        for (int i = 0; i < frmMarbotane::SlotCount; ++i)
            SetSlotHighlight(i, false);
    SetSlotHighlight(Index, true);

    // Order: the row is read and shown first, then the preview, then the popup.
    readCatalogueRow(Index);
    if (DisplayImageOption)
        showPreview(Index);
    if (popupRequested_) {
        popupRequested_ = false;
        showImagePopup(Index);
    }
    w_->ImageThumb[Index]->setFocus();
}

void ResultsPage::RedrawMetadataView()
{
    const int slot = CurrentSlot();
    // CurrentSlot's -1 is turned away by SlotHoldsImage; the view is not reread while a long
    // operation is running.
    if (SlotHoldsImage(slot) && !BusyGuard::isBusy())
        readCatalogueRow(slot);
}

void ResultsPage::RefreshViewOfSlot(int slot)
{
    if (slot == viewedSlot_ && SlotHoldsImage(slot))
        readCatalogueRow(slot);
}

void ResultsPage::readCatalogueRow(int slot)
{
    SqlResult r;
    // The catalogue is opened for each read and closed right after the query, before the rows are
    // copied.
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!db)
        return;
    // Folder and file must both match exactly; each is quoted by SqlQuoted.
    const QString sql = QStringLiteral("select ") + ShownColumnsOfImages() + QStringLiteral(" from Images where (Folder=") + SqlQuoted(SlotFolder(slot))
                        + QStringLiteral(") and (File=") + SqlQuoted(SlotFile(slot)) + QStringLiteral(");");
    const bool ok = ExecuteReporting(db.get(), sql, r, QStringLiteral("Cannot get data"));
    SQLITE_CloseDB(db);
    if (!ok)
        return;
    QList<QStringList> rows;
    // Result rows are 1-based and columns 0-based.
    for (int row = 1; row <= r.ResultRowCount; ++row) {
        QStringList values;
        for (int column = 0; column < r.ResultColCount; ++column)
            values << r.value(column, row);
        rows << values;
    }
    // Composed in the hidden buffer, which is cleared because ComposeMetadataView expects it
    // empty.
    QTextEdit* buffer = w_->rtfDummy;
    buffer->clear();
    MetadataViewLabels labels;
    for (int i = 0; i < w_->lstFields->count(); ++i)
        labels.fieldLabels << w_->lstFields->itemText(i);
    if (SearchField)
        labels.searchedFieldLabel = w_->lstFields->currentText();
    // When no row is found, ViewedSupportIPTC keeps its previous value.
    if (const std::optional<QString> support = ComposeMetadataView(buffer, rows, labels))
        ViewedSupportIPTC = *support;

    SearchedTerms terms;
    terms.searchText = CurrentSearch().SearchText;
    terms.searchWords = CurrentSearch().SearchWords;
    // The first operator radio is the exact expression.
    terms.exactExpression = w_->optOperator[0]->isChecked();
    terms.alternativeTerm = w_->lblTranslation->text();
    terms.wholeWord = w_->chkWholeWord->isChecked();
    terms.searchBoxText = w_->lstTxtSearch->currentText();
    EmphasiseSearchedTerms(buffer, terms);

    viewedSlot_ = slot;
    // One assignment, so the visible view is redrawn once.
    w_->rtfIPTC->setDocument(buffer->document()->clone(w_->rtfIPTC));
    QTextCursor start = w_->rtfIPTC->textCursor();
    start.setPosition(0);
    w_->rtfIPTC->setTextCursor(start);
}

void ResultsPage::showPreview(int slot)
{
    if (!preview_)
        preview_ = new frmDisplayImage(w_);
    preview_->ShowImage(SlotFolder(slot) + SlotFile(slot), SlotFile(slot));
}

void ResultsPage::showImagePopup(int slot)
{
    PopupImageIndex = slot;
    const QString file = SlotFile(slot);
    // Every '%' in the interface text is replaced by the file name.
    w_->mnuPopupOpenImage->setText(Txt(QStringLiteral("Interface/OpenImage")).replace(QLatin1Char('%'), file));
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // The extension is taken after the last dot: "a.b.jpg" gives "jpg" and "JPG", and a name with
    // no dot gives empty.
    FileExtensionAsFound = dot < 0 ? QString() : file.mid(dot + 1);
    FileExtension = FileExtensionAsFound.toUpper();
    // Rotation is offered only for JPG and JPEG, in any letter case.
    frmMarbotane::EnableCommand(w_->mnuPopupRotate->menuAction(),
                                FileExtension == QLatin1String("JPG") || FileExtension == QLatin1String("JPEG"));
    bool anyApplication = false;
    // Three external applications: an unset first entry stays visible but disabled, and unset
    // later entries are hidden.
    for (int k = 0; k < 3; ++k) {
        QAction* item = w_->mnuPopupOpenApplication[k];
        if (!ExternalAppPaths[k].isEmpty()) {
            item->setText(ExternalAppNames[k].isEmpty() ? ExternalAppPaths[k] : ExternalAppNames[k]);
            item->setVisible(true);
            frmMarbotane::EnableCommand(item, true);
            anyApplication = true;
        } else {
            item->setEnabled(false);
            if (k > 0)
                item->setVisible(false);
        }
    }
    // The submenu is enabled only when at least one application is set.
    frmMarbotane::EnableCommand(w_->mnuPopupOpenExternalApplication->menuAction(), anyApplication);
    UiServices::instance().popupMenu(w_->mnuImagePopup, QCursor::pos());
}

bool ResultsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == w_) {
        if (event->type() == QEvent::Resize)
            resizeTimer_.start(); // a burst of resizes lays the grid out once
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const QVariant index = watched->property("Index");
    // Objects without an Index property pass through unfiltered.
    if (!index.isValid())
        return false;
    const int slot = index.toInt();
    const bool nameBox = watched == w_->lblTxtImage[slot]->viewport();
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (nameBox) {
            lblTxtImage_MouseDown(slot, mouse->button(), mouse->modifiers());
            return true;
        }
        ImageThumb_MouseDown(slot, mouse->button(), mouse->modifiers());
        // A press on a picture is not consumed; the click waits for the release.
        return false;
    case QEvent::MouseButtonRelease:
        // A click counts only if the release lands inside the picture, so dragging off the picture
        // cancels it.
        if (!nameBox && w_->ImageThumb[slot]->rect().contains(mouse->position().toPoint()))
            ImageThumb_Click(slot);
        // The name box's release is swallowed, because its press already handled the click.
        return nameBox;
    default:
        return false;
    }
}

void AttachResultPages(frmMarbotane* window)
{
    // The page is a QObject child of the window, which owns and deletes it; ResultsPage::of finds
    // it by its object name.
    new ResultsPage(window);
    new SearchPanel(window);
}
