// frmSlideshow: the current result shown full screen, one picture at a time, fitted to the
// screen when it is larger. A countdown driven by a 100 ms timer changes the picture every
// SlideshowTemporisation tenths of a second; keys and mouse buttons step back and forth, jump
// to the ends, pause and continue at a chosen number, and mark or unmark the image shown, which
// is written to the catalogue at once. Modal; the show always starts at entry 1.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <memory>

#include "formats/ExifOrientation.h"
#include "widgets/WindowKit.h"

class ClickLabel;
class QFrame;
class QLabel;
class QLineEdit;
class cTooltip;

// Ticks of 100 ms left before the next automatic change.
extern qint32 SlideshowCountdown;

// Where a picture of this size (twips) stands on a screen of this size (twips): at its natural
// size when it fits, else scaled by the smaller of the two ratios less 200 twips on each side
// (100 to spare at each end); centred either way.
QRect SlidePictureTwips(const QSize& picture, const QSize& screen);

// The picture the show draws for a file: read by the standard loader (BMP, GIF, JPEG, PNG, ICO),
// upright by its Exif orientation, at no less than the size it is shown at on a screen of
// screenPixels, else the image's stored thumbnail (made upright); null when neither gives one.
// natural is the picture's own upright size in pixels.
using SlidePicture = UprightPicture;
SlidePicture ReadSlidePicture(const QString& path, const QSize& screenPixels);

class frmSlideshow : public QDialog {
    Q_OBJECT
public:
    explicit frmSlideshow(QWidget* owner = nullptr);
    ~frmSlideshow() override;

    // Shows the show modal and waits until it is closed.
    static void Show(QWidget* owner);
    // The screen the show fills, in pixels: the primary screen's, unless one was set (tests).
    static QSize ScreenPixels();
    static void SetScreenPixels(const QSize& pixels); // an empty size goes back to the screen's
    // With manual ticks the timer never fires by itself: the caller runs Timer1_Timer.
    static void SetManualTicks(bool on);

    // One step of the show.
    void ProcessImage();

    // ---- handlers ----
    void Form_Load();
    void Timer1_Timer();
    // True when the key is one of the show's (it then goes no further).
    bool Form_KeyDown(int KeyCode);
    void Form_MouseDown(Qt::MouseButton Button);
    void picCheckImage_Click();
    void lblPaused_Click();
    void txtNextImage_KeyPress(int KeyAscii);
    void lblStop_Click();
    void lblDisplayOptions_Click();
    void Form_Unload();

    // The position from which the next step is taken.
    qint32 CurrentSlide = 0;
    // The entry on the screen (0 before the first step), which a mark toggle acts on.
    qint32 ShownEntry() const { return shown_; }
    // Steps that showed a picture since the window loaded.
    int StepCount() const { return steps_; }
    bool TimerRunning() const { return running_; }
    bool Paused() const;
    // The place of the picture area, in twips.
    QRect PictureTwips() const { return pictureTwips_; }
    QString TooltipText() const;

    // ---- controls ----
    QLabel* DisplayedImage2;
    ClickLabel* picCheckImage;
    QFrame* FramePause;
    ClickLabel* lblPaused;
    QLineEdit* txtNextImage;
    ClickLabel* lblStop;
    ClickLabel* lblDisplayOptions;
    QTimer* Timer1;
    ControlArray<QLabel> picTooltip;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void startTimer1();
    void stopTimer1();
    void continueShow();
    void showMarkBox(const QString& mark);

    std::unique_ptr<cTooltip> tips_;
    QSize screenTwips_;
    QRect pictureTwips_;
    qint32 shown_ = 0;
    int steps_ = 0;
    bool running_ = false;
    bool unloaded_ = false;
};
