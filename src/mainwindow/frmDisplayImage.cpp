// The preview window and the memory of its placement.
#include "mainwindow/frmDisplayImage.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "mainwindow/PictureFiles.h"
#include "mainwindow/ThumbnailGrid.h"
#include "platform/ProfileFile.h"
#include "widgets/WindowKit.h"

namespace {
const QString Section = QStringLiteral("DisplayWindow");
} // namespace

frmDisplayImage::frmDisplayImage(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("frmDisplayImage"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (owner)
        setWindowIcon(owner->windowIcon());
    DisplayedImage = new QLabel(this);
    DisplayedImage->setObjectName(QStringLiteral("DisplayedImage"));
    DisplayedImage->setScaledContents(true);
    PlaceTwips(DisplayedImage, 0, 0, 1755, 1095);
    resize(Twips(2490), Twips(1755));
    Form_Load();
}

void frmDisplayImage::Form_Load()
{
    // Each stored value replaces the window's own (a value without a leading number counts 0);
    // a missing one leaves the toolkit's place.
    const ProfileFile ini(ProgramPaths::settingsIniPath());
    const auto stored = [&ini](const char* key, int current) {
        const QString value = ini.readString(Section, QLatin1String(key));
        if (value.isEmpty())
            return std::pair{current, false};
        const qint64 number = ProfileFile::leadingNumber(value).value_or(0);
        return std::pair{int(qBound(qint64(-(1 << 24)), number, qint64(1 << 24))), true};
    };
    const auto [left, hasLeft] = stored("Left", PixelsToTwips(x()));
    const auto [top, hasTop] = stored("Top", PixelsToTwips(y()));
    const auto [outerWidth, hasWidth] = stored("Width", PixelsToTwips(this->width()));
    const auto [outerHeight, hasHeight] = stored("Height", PixelsToTwips(this->height()));
    if (hasLeft || hasTop)
        move(Twips(left), Twips(top));
    else
        placeBesideOwner();
    if (hasWidth || hasHeight)
        resize(qMax(1, Twips(outerWidth)), qMax(1, Twips(outerHeight)));
}

// Never placed before: right of the main window when the screen has room there, so that the
// picture does not cover the result page; otherwise where the toolkit puts it.
void frmDisplayImage::placeBesideOwner()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = owner->frameGeometry();
    if (room.right() - beside.right() >= width())
        move(beside.right() + 1, beside.top());
}

void frmDisplayImage::Form_Unload()
{
    if (isMinimized() || isMaximized() || !isVisible())
        return;
    const QRect outer = frameGeometry();
    WriteWindowPlacement(Section, PixelsToTwips(outer.x()), PixelsToTwips(outer.y()), PixelsToTwips(outer.width()),
                         PixelsToTwips(outer.height()));
}

void frmDisplayImage::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmDisplayImage::ShowImage(const QString& path, const QString& fileName)
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize screenTwips = screen ? screen->size() * TwipsPerPixel : QSize(1920, 1080) * TwipsPerPixel;
    const auto shownFor = [&screenTwips](const QSize& natural) {
        const QSize shown = PreviewWindowImageSize(natural * TwipsPerPixel, screenTwips);
        return QSize(qMax(1, Twips(shown.width())), qMax(1, Twips(shown.height())));
    };
    // The same reader as the result page's, so a TIFF or PSD shows here too.
    const PictureFileRead read = ReadPictureFile(path, shownFor);
    if (!read.image.isNull()) {
        DisplayedImage->setPixmap(QPixmap::fromImage(read.image));
        natural_ = read.natural;
    } else if (DisplayedImage->pixmap().isNull()) {
        natural_ = DisplayedImage->size();
    }
    const QSize pixels = shownFor(natural_);
    DisplayedImage->setGeometry(QRect(QPoint(0, 0), pixels));
    // The caption bar stands outside the client area here, so the client takes the picture's size.
    resize(pixels);
    setWindowTitle(fileName);
    show();
    // Shown, the window knows its frame.
    keepOnScreen(screen);
    update();
}

// A larger picture than the last one may carry the window past the screen's edge: it moves
// back just enough to be seen whole where it can be.
void frmDisplayImage::keepOnScreen(const QScreen* screen)
{
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect outer = frameGeometry();
    const int left = qMax(room.left(), qMin(outer.left(), room.right() + 1 - outer.width()));
    const int top = qMax(room.top(), qMin(outer.top(), room.bottom() + 1 - outer.height()));
    if (left != outer.left() || top != outer.top())
        move(left, top);
}
