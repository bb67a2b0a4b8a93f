// The slideshow: the full-screen window, one step of the show, the countdown, the keys and the
// mouse, the pause frame, and the mark toggle that writes the catalogue at once.
#include "tools/frmSlideshow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <limits>

#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "common/TypedNumber.h"
#include "formats/ExifOrientation.h"
#include "platform/Clock.h"
#include "platform/ThumbStore.h"
#include "platform/UiServices.h"
#include "search/SearchCatalogue.h"
#include "search/SelectionMarks.h"
#include "tools/ResultToolsHost.h"
#include "tools/frmDisplayOptions.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowPictures.h"
#include "widgets/cTooltip.h"

// Runs a full-screen slideshow over the current search result. Form_Load shows entry 1 and starts
// a 100 ms timer; each tick counts SlideshowCountdown down and calls ProcessImage for one step
// when it reaches zero. Navigation keys and mouse presses, caught by an event filter on the window
// and its children, only set CurrentSlide and zero the countdown, so the move happens on the next
// tick. ProcessImage wraps CurrentSlide around the result, reads the file through
// ReadSlidePicture, places it with SlidePictureTwips, and refreshes the mark box and tooltips.
// Marking writes to the catalogue before the in-memory result changes.
qint32 SlideshowCountdown = 0;

namespace {

// Thickness, in twips, of the four edge strips that carry the tooltip.
constexpr int StripThickness = 100;
// Side, in twips, of the mark box placed just right of the picture's top edge.
constexpr int MarkBoxSize = 150;
// Timer period in milliseconds; SlideshowCountdown counts these ticks.
constexpr int TimerInterval = 100;

// Function-local statics, so the override and the manual-tick flag exist before any window and are
// shared by all windows. An empty size means no override.
QSize& screenOverride()
{
    static QSize size;
    return size;
}

bool& manualTicks()
{
    static bool on = false;
    return on;
}

// Every read and write in this file goes to the current search's result set. Entries are numbered
// from 1 here and indexed from 0 in its lists.
ResultSet& Results() { return CurrentSearch().results; }

// The picture of an entry without one: a small framed grey square with a cross.
const QImage& NoImagePicture()
{
    // Built once on first use and reused for every entry that has no picture.
    static const QImage picture = [] {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(QColor(240, 240, 240));
        QPainter p(&image);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(0, 0, 19, 19);
        p.setPen(QPen(QColor(192, 0, 0), 2));
        p.drawLine(5, 5, 14, 14);
        p.drawLine(14, 5, 5, 14);
        return image;
    }();
    return picture;
}

// One of the pause frame's clickable texts. Its text stays empty until Form_Load sets it.
ClickLabel* pauseLink(QWidget* parent, const char* name, int left, int top, int width)
{
    ClickLabel* link = MakeLink(parent, name, QString(), left, top, width);
    // The system's window-background colour, on the show's own background.
    SetTextColour(link, QGuiApplication::palette().color(QPalette::Base));
    return link;
}

} // namespace

QRect SlidePictureTwips(const QSize& picture, const QSize& screen)
{
    int width = picture.width();
    int height = picture.height();
    if (width > 0 && height > 0) {
        const double ratioW = double(screen.width()) / width;
        const double ratioH = double(screen.height()) / height;
        // Scaling starts only when a side overflows. A picture that fits keeps its size, however
        // small.
        if (ratioW < 1 || ratioH < 1) {
            const double k = ratioW >= ratioH ? ratioH : ratioW;
            // A sliver of a picture keeps a pixel rather than a size below nothing.
            width = qMax(TwipsPerPixel, int(std::lround(width * k - 200)));
            height = qMax(TwipsPerPixel, int(std::lround(height * k - 200)));
        }
    }
    return QRect((screen.width() - width) / 2, (screen.height() - height) / 2, width, height);
}

SlidePicture ReadSlidePicture(const QString& path, const QSize& screenPixels)
{
    SlidePicture read;
    // A missing path or a folder gives an empty result. ProcessImage replaces its null image with
    // the no-image picture.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QImageReader reader(path);
        static const QList<QByteArray> standard{"bmp", "gif", "jpeg", "png", "ico"};
        // Upright, as the result page and the preview draw it; a large JPEG is decoded at the
        // smallest scale that still covers what is shown.
        if (reader.canRead() && standard.contains(reader.format()))
            read = ReadUprightPicture(reader, [&screenPixels](const QSize& natural) {
                // The requested size goes through twips: pixels times TwipsPerPixel go in, and the
                // shown size comes back to pixels through Twips, each side at least 1.
                const QSize shown = SlidePictureTwips(natural * TwipsPerPixel, screenPixels * TwipsPerPixel).size();
                return QSize(qMax(1, Twips(shown.width())), qMax(1, Twips(shown.height())));
            });
        // Also reached when the standard read fails, not only for other formats. natural is then
        // the thumbnail's own size.
        if (read.image.isNull()) {
            read.image = ThumbStore::readImage(path);
            read.natural = read.image.size();
        }
    }
    return read;
}

// screenTwips_ is fixed here and used for every later placement, so a later SetScreenPixels call
// does not change a show that is already open.
frmSlideshow::frmSlideshow(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSlideshow"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const QSize pixels = ScreenPixels();
    screenTwips_ = pixels * TwipsPerPixel;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the window starts at (0, 0).
    setGeometry(QRect(screen ? screen->geometry().topLeft() : QPoint(), pixels));
    createControls();
    Form_Load();
}

// Form_Unload guards itself, so running it again after closeEvent does nothing.
frmSlideshow::~frmSlideshow() { Form_Unload(); }

void frmSlideshow::Show(QWidget* owner) { RunModal<frmSlideshow>(owner); }

QSize frmSlideshow::ScreenPixels()
{
    if (!screenOverride().isEmpty())
        return screenOverride();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 800×600 is used only when there is no primary screen.
    return screen ? screen->geometry().size() : QSize(800, 600);
}

void frmSlideshow::SetScreenPixels(const QSize& pixels) { screenOverride() = pixels; }

void frmSlideshow::SetManualTicks(bool on) { manualTicks() = on; }

// Builds the hidden picture, the mark box, four strips, the pause frame with its controls, and the
// timer. Places that depend on the screen or the picture are set in Form_Load and ProcessImage.
void frmSlideshow::createControls()
{
    DisplayedImage2 = new QLabel(this);
    DisplayedImage2->setObjectName(QStringLiteral("DisplayedImage2"));
    DisplayedImage2->setScaledContents(false);
    DisplayedImage2->hide();

    picCheckImage = new ClickLabel(this);
    picCheckImage->setObjectName(QStringLiteral("picCheckImage"));
    picCheckImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(picCheckImage, 0, 0, MarkBoxSize, MarkBoxSize);
    picCheckImage->hide();

    // The strips are kept in picTooltip at indexes 0 to 3, which Form_Load maps to top, bottom,
    // right and left.
    const char* stripNames[] = {"picTooltip(0)", "picTooltip(1)", "picTooltip(2)", "picTooltip(3)"};
    for (int i = 0; i < 4; ++i) {
        auto* strip = new QLabel(this);
        strip->setObjectName(QLatin1String(stripNames[i]));
        picTooltip.add(i, strip);
    }

    FramePause = new QFrame(this);
    FramePause->setObjectName(QStringLiteral("FramePause"));
    PlaceTwips(FramePause, 0, 0, 4155, 975);
    lblPaused = pauseLink(FramePause, "lblPaused", 120, 60, 3915);
    txtNextImage = new QLineEdit(FramePause);
    txtNextImage->setObjectName(QStringLiteral("txtNextImage"));
    txtNextImage->setAlignment(Qt::AlignCenter);
    PlaceTwips(txtNextImage, 120, 360, 900, 300);
    lblStop = pauseLink(FramePause, "lblStop", 1140, 380, 2895);
    lblDisplayOptions = pauseLink(FramePause, "lblDisplayOptions", 120, 690, 3915);
    FramePause->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TimerInterval);

    connect(Timer1, &QTimer::timeout, this, &frmSlideshow::Timer1_Timer);
    connect(picCheckImage, &ClickLabel::clicked, this, &frmSlideshow::picCheckImage_Click);
    connect(lblPaused, &ClickLabel::clicked, this, &frmSlideshow::lblPaused_Click);
    connect(lblStop, &ClickLabel::clicked, this, &frmSlideshow::lblStop_Click);
    connect(lblDisplayOptions, &ClickLabel::clicked, this, &frmSlideshow::lblDisplayOptions_Click);
    // Return in the number field goes through txtNextImage_KeyPress with code 13, the only code it
    // acts on.
    connect(txtNextImage, &QLineEdit::returnPressed, this, [this] { txtNextImage_KeyPress(13); });

    // The window sees every key before its controls do, and every press on its picture.
    installEventFilter(this);
    // findChildren searches recursively, so the pause frame's labels and field get the filter too.
    // Only children that exist at this point are covered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Must run after createControls. It colours the window, the picture and the pause frame, lays out
// the strips, and sets the texts and tooltips, then shows entry 1 and starts the countdown.
void frmSlideshow::Form_Load()
{
    const QColor background = ColourFromSetting(SlideshowBackgroundColor);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(DisplayedImage2),
                       static_cast<QWidget*>(FramePause)})
        SetBackColour(w, background);
    const int w = screenTwips_.width();
    const int h = screenTwips_.height();
    // Top, bottom, right and left edges. On a 9600×7200-twip screen, the bottom strip starts at y
    // = 7100 and the right one at x = 9500.
    const QRect stripPlaces[] = {QRect(0, 0, w, StripThickness), QRect(0, h - StripThickness, w, StripThickness),
                                 QRect(w - StripThickness, 0, StripThickness, h), QRect(0, 0, StripThickness, h)};
    for (int i = 0; i < 4; ++i) {
        QLabel* strip = picTooltip[i];
        SetBackColour(strip, background);
        strip->setFrameStyle(SlideshowTooltips ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        const QRect& r = stripPlaces[i];
        PlaceTwips(strip, r.left(), r.top(), r.width(), r.height());
    }
    FramePause->raise();
    lblPaused->setText(Txt(QStringLiteral("Interface/SlideshowPaused")));
    lblStop->setText(Txt(QStringLiteral("Interface/SlideshowStop")));
    lblDisplayOptions->setText(Txt(QStringLiteral("Interface/DisplayOptions")));

    // The tooltips are owned here and destroyed by Form_Unload. A colour setting of 0 keeps the
    // tooltip's default.
    tips_ = std::make_unique<cTooltip>();
    tips_->Create(this);
    tips_->setMaxTipWidth(240);
    tips_->setDelayTime(cTooltip::DelayAutoPop, 32760);
    if (TooltipsBackColor != 0)
        tips_->setBackColor(TooltipsBackColor);
    if (TooltipsForeColor != 0)
        tips_->setForeColor(TooltipsForeColor);
    tips_->AddTool(DisplayedImage2);
    for (int i = 0; i < 4; ++i)
        tips_->AddTool(picTooltip[i]);

    // CurrentSlide 0 makes the first step show entry 1. The countdown is set after that step, so
    // the first automatic change comes after SlideshowTemporisation + 1 ticks.
    CurrentSlide = 0;
    ProcessImage();
    SlideshowCountdown = SlideshowTemporisation;
    startTimer1();
}

// Advances CurrentSlide with wrap-around and shows that entry. With 5 entries: 0 gives 1, 3 gives
// 4, 5 or more gives 1, and any negative value gives 5. An empty result shows nothing and counts
// no step.
void frmSlideshow::ProcessImage()
{
    ResultSet& rs = Results();
    const qint32 count = rs.ResultCount;
    if (count <= 0)
        return;
    if (CurrentSlide < 0)
        CurrentSlide = count;
    else if (CurrentSlide >= count)
        CurrentSlide = 1;
    else
        ++CurrentSlide;
    // After the step, CurrentSlide equals the entry shown, which the keys and continueShow then
    // move from.
    shown_ = CurrentSlide;
    ++steps_;

    // value() gives an empty string for an index out of range, so lists shorter than ResultCount
    // fall back to the no-image picture.
    const QString folder = rs.ResultFolders.value(shown_ - 1);
    const QString file = rs.ResultFiles.value(shown_ - 1);
    DisplayedImage2->hide();
    picCheckImage->hide();

    const QSize screenPixels = screenTwips_ / TwipsPerPixel;
    SlidePicture picture = (folder + file).isEmpty() ? SlidePicture{} : ReadSlidePicture(folder + file, screenPixels);
    // The no-image picture is centred at its natural size and never scaled to the screen.
    if (picture.image.isNull()) {
        picture.image = NoImagePicture();
        picture.natural = picture.image.size();
        const QSize natural = picture.natural * TwipsPerPixel;
        pictureTwips_ = QRect(QPoint((screenTwips_.width() - natural.width()) / 2,
                                     (screenTwips_.height() - natural.height()) / 2),
                              natural);
    } else {
        pictureTwips_ = SlidePictureTwips(picture.natural * TwipsPerPixel, screenTwips_);
    }
    // Rescaling happens only when the decoded size differs from the shown size in pixels. A side
    // never drops below 1 pixel.
    const QSize pixels(qMax(1, Twips(pictureTwips_.width())), qMax(1, Twips(pictureTwips_.height())));
    DisplayedImage2->setPixmap(QPixmap::fromImage(
        picture.image.size() == pixels ? picture.image
                                       : picture.image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    PlaceTwips(DisplayedImage2, pictureTwips_.left(), pictureTwips_.top(), pictureTwips_.width(), pictureTwips_.height());
    // The mark box sits just right of the picture, level with its top, and is shown only when
    // SlideshowSelection is set.
    PlaceTwips(picCheckImage, pictureTwips_.left() + pictureTwips_.width(), pictureTwips_.top(), MarkBoxSize,
               MarkBoxSize);
    showMarkBox(rs.ResultCheckMarks.value(shown_ - 1));
    picCheckImage->setVisible(SlideshowSelection);
    DisplayedImage2->show();
    // Raising the frame keeps the pause controls above the new picture.
    FramePause->raise();

    const QString text = TooltipText();
    tips_->setToolText(DisplayedImage2, text);
    for (int i = 0; i < 4; ++i)
        tips_->setToolText(picTooltip[i], text);
}

// For entry 3 of 12 named a.jpg, gives "[3/12]   a.jpg", followed by a blank line and the result's
// own tooltip when it has one. The text is empty before the first step.
QString frmSlideshow::TooltipText() const
{
    const ResultSet& rs = Results();
    if (shown_ < 1 || shown_ > rs.ResultCount)
        return QString();
    QString text = QStringLiteral("[") + QString::number(shown_) + QLatin1Char('/') + QString::number(rs.ResultCount)
                   + QStringLiteral("]   ") + rs.ResultFiles.value(shown_ - 1);
    const QString tooltip = rs.tooltip(shown_);
    if (!tooltip.isEmpty())
        text += QStringLiteral("\r\n\r\n") + tooltip;
    return text;
}

// An empty mark means unmarked. The mark text becomes the box's tooltip; picCheckImage_Click sets
// it to a date and time.
void frmSlideshow::showMarkBox(const QString& mark)
{
    picCheckImage->setPixmap(MarkPicture(!mark.isEmpty()));
    picCheckImage->setToolTip(mark);
}

// With SlideshowTemporisation 30, the tick that steps resets the countdown to 30 and at once
// decrements it to 29, so the next step comes 30 ticks (3 seconds) later. A countdown zeroed by a
// key steps on the very next tick.
void frmSlideshow::Timer1_Timer()
{
    if (SlideshowCountdown <= 0) {
        ProcessImage();
        SlideshowCountdown = SlideshowTemporisation;
    }
    --SlideshowCountdown;
    QCoreApplication::processEvents();
}

// Paused means the frame was shown by Scroll Lock and not hidden since. isHidden does not depend
// on the window itself being visible.
bool frmSlideshow::Paused() const { return !FramePause->isHidden(); }

// running_ reports the intended state even with manual ticks, where the timer itself never starts.
void frmSlideshow::startTimer1()
{
    running_ = true;
    if (!manualTicks())
        Timer1->start();
}

void frmSlideshow::stopTimer1()
{
    running_ = false;
    Timer1->stop();
}

// Jumps set the position just before the wanted entry and zero the countdown. End gives count − 1
// so the last entry follows, Home gives 0 so entry 1 follows, and Right leaves CurrentSlide as it
// is so the next entry follows.
bool frmSlideshow::Form_KeyDown(int KeyCode)
{
    switch (KeyCode) {
    case Qt::Key_Pause:
    case Qt::Key_S:
        // The key is claimed even when marking is off, so it never reaches a control.
        if (SlideshowSelection)
            picCheckImage_Click();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_End:
        SlideshowCountdown = 0;
        CurrentSlide = Results().ResultCount - 1;
        return true;
    case Qt::Key_Home:
        SlideshowCountdown = 0;
        CurrentSlide = 0;
        return true;
    // Goes two below the current position because the step adds one back. From entry 3,
    // CurrentSlide becomes 1 and entry 2 follows; from entry 1 it becomes -1 and the last entry
    // follows.
    case Qt::Key_Left:
        SlideshowCountdown = 0;
        // Moves gather until the next step; a 32-bit position cannot go below its floor.
        CurrentSlide = CurrentSlide > std::numeric_limits<qint32>::min() + 1 ? CurrentSlide - 2 : -1;
        return true;
    case Qt::Key_Right:
        SlideshowCountdown = 0;
        return true;
    // Pauses: the timer stops, the number field is preset to CurrentSlide (normally the entry
    // shown), and the frame comes up.
    case Qt::Key_ScrollLock:
        stopTimer1();
        txtNextImage->setText(QString::number(CurrentSlide));
        FramePause->show();
        FramePause->raise();
        return true;
    default:
        return false;
    }
}

// Any button moves on at the next tick. The right button first goes back as Left does, so the
// previous entry is shown.
void frmSlideshow::Form_MouseDown(Qt::MouseButton Button)
{
    SlideshowCountdown = 0;
    if (Button == Qt::RightButton)
        CurrentSlide = CurrentSlide > std::numeric_limits<qint32>::min() + 1 ? CurrentSlide - 2 : -1;
}

// Toggles the mark of the entry shown. An unmarked entry gets the current date and time as its
// mark, and a marked entry gets an empty mark.
void frmSlideshow::picCheckImage_Click()
{
    if (!SlideshowSelection)
        return;
    ResultSet& rs = Results();
    // Nothing shown, or an image deleted since the search: there is no row to mark.
    if (shown_ < 1 || shown_ > rs.ResultCount || shown_ > rs.ResultCheckMarks.size())
        return;
    const QString folder = rs.ResultFolders.value(shown_ - 1);
    const QString file = rs.ResultFiles.value(shown_ - 1);
    if (file.isEmpty())
        return;
    const QString mark = rs.ResultCheckMarks.at(shown_ - 1).isEmpty()
                             ? Clock::instance().dateTimeText(Clock::instance().now())
                             : QString();
    SqlResult result;
    // If the catalogue cannot be opened, nothing changes.
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, result);
    if (!db)
        return;
    // Memory follows the catalogue: after a failed write the mark stays as it was everywhere.
    if (!WriteImageMark(db.get(), folder, file, mark)) {
        SQLITE_CloseDB(db);
        return;
    }
    rs.ResultCheckMarks[shown_ - 1] = mark;
    showMarkBox(mark);
    const ResultToolsHost& host = ResultTools();
    // The host hooks run only after memory is updated. updateSelectionCount gets the handle while
    // it is still open.
    if (host.showMark)
        host.showMark(folder, file, mark);
    if (host.updateSelectionCount)
        host.updateSelectionCount(db.get());
    SQLITE_CloseDB(db);
}

// Sets CurrentSlide one below the wanted entry, so the step at the next tick shows it. With 10
// entries: 4 shows entry 4, 2.5 rounds to 2, 12 wraps to entry 1, and -3 gives entry 10.
void frmSlideshow::continueShow()
{
    const qint32 count = Results().ResultCount;
    if (const std::optional<double> typed = ReadTypedNumber(txtNextImage->text())) {
        const double whole = std::nearbyint(*typed); // a half goes to the even neighbour
        // The rounded number replaces the typed text in the field.
        txtNextImage->setText(QString::number(whole, 'f', 0));
        if (whole > count)
            CurrentSlide = count; // beyond the last entry: the first comes next
        else if (whole < 1)
            CurrentSlide = -1;    // 0 or less: the last comes next
        else
            CurrentSlide = qint32(whole) - 1;
    } else {
        // A text that is no number shows the paused picture again.
        CurrentSlide = shown_ - 1;
    }
    SlideshowCountdown = 0;
    // The frame is hidden after the timer restarts; the step itself waits for the next tick.
    startTimer1();
    FramePause->hide();
}

void frmSlideshow::lblPaused_Click() { continueShow(); }

// Only 13 (Return) continues the show; other codes do nothing.
void frmSlideshow::txtNextImage_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        continueShow();
}

void frmSlideshow::lblStop_Click() { close(); }

// Opens the display options with the show as parent. The timer is not stopped here.
void frmSlideshow::lblDisplayOptions_Click() { frmDisplayOptions::Show(this); }

// Runs once, from closeEvent or the destructor, whichever comes first. It stops the timer so that
// no step runs after closing, and destroys the tooltips.
void frmSlideshow::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    stopTimer1();
    tips_.reset();
}

void frmSlideshow::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

// Keys from the window or any filtered child go to Form_KeyDown first, and only unclaimed keys go
// on, so the show's keys act even while the number field has focus. Presses on the mark box and
// the pause links are not stopped here, which lets their clicked signals fire.
bool frmSlideshow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (Form_KeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
        break;
    case QEvent::MouseButtonPress:
        // The strips and the pause frame have no mouse behaviour of their own: their presses
        // stop here instead of reaching the window's background.
        if (picTooltip.indexOf(watched) >= 0 || watched == FramePause)
            return true;
        if (watched == this || watched == DisplayedImage2) {
            Form_MouseDown(static_cast<QMouseEvent*>(event)->button());
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
