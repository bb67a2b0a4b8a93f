// frmDisplayOptions: the display settings of the program (stay on top, preview on click, stored
// thumbnails, what the result tooltips hold and their colours, how the slideshow behaves) and
// the three external applications that open an image. Modal, over the main window or over the
// paused slideshow. The three colours are stored as soon as they are chosen; everything else
// only by OK.
#pragma once

#include <QDialog>
#include <optional>

#include "widgets/WindowKit.h"

class ClickLabel;
class QCheckBox;
class QColor;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmDisplayOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmDisplayOptions(QWidget* owner = nullptr);
    ~frmDisplayOptions() override;

    // Shows the dialog modal over owner and waits until it closes.
    static void Show(QWidget* owner);

    // ---- handlers ----
    void Form_Load();
    void txtSlideshowTemporisation_Change();
    void lblBackgroundColor_Click();
    void lblTooltipsBackColor_Click();
    void lblTooltipsForeColor_Click();
    void cmdSelectExternalApplication_Click(int Index);
    void txtExternalApplicationPath_LostFocus(int Index);
    void cmdOK_Click();
    void cmdCancel_Click();

    // ---- controls ----
    QCheckBox* chkStayOnTop;
    QCheckBox* chkDisplayImage;
    QCheckBox* chkUseThumbnails;
    QGroupBox* FrameDisplayTooltipsImages;
    QCheckBox* chkDisplayTooltipsHeadline;
    QCheckBox* chkDisplayTooltipsCaption;
    QCheckBox* chkDisplayTooltipsKeywords;
    ClickLabel* lblTooltipsBackColor;
    ClickLabel* lblTooltipsForeColor;
    QGroupBox* FrameSlideshow;
    QCheckBox* chkSlideshowSelection;
    QCheckBox* chkSlideshowTooltips;
    ClickLabel* lblBackgroundColor;
    QLabel* lblSlideshowTemporisation;
    QLineEdit* txtSlideshowTemporisation;
    QGroupBox* FrameExternalApplications;
    ControlArray<QLabel> lblExternalApplicationName;
    ControlArray<QLineEdit> txtExternalApplicationName;
    ControlArray<QLabel> lblExternalApplicationPath;
    ControlArray<QPlainTextEdit> txtExternalApplicationPath;
    ControlArray<QPushButton> cmdSelectExternalApplication;
    ControlArray<QFrame> lineExternalApplications;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // Colour dialog for one colour setting, opened on the colour it stands for now and stored
    // at once when a colour is chosen.
    void chooseColour(qint32& setting, const QColor& current);
};

// The interval box's text for a number of tenths of a second (30 gives "3", 25 "2.5").
QString SlideshowIntervalText(qint32 tenths);
// The tenths of a second of a valid interval text (0.1 to 32000 seconds), or nothing.
std::optional<qint32> ReadSlideshowInterval(const QString& text);
