// cTooltip: one tooltip window attached to controls of one window, so that a control can show a
// tip of several lines with chosen colours, width, margins and display time, and its text can
// change at any time. The result page (one tool per thumbnail), the metadata editor (one tool per
// field label) and the slideshow each hold one. The tip is drawn by a popup of our own, not by
// the toolkit's tooltips, because those know neither a fixed width nor per-object colours and
// delays.
//
// Before Create (or after a failed one) every operation does nothing and reports 0, false or an
// empty text. Colours are colour numbers (red + 256 x green + 65536 x blue), as the settings
// store them.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class QWidget;
class TooltipPopup;

class cTooltip : public QObject {
    Q_OBJECT
public:
    // Delay kinds of DelayTime: 0 sets all three from one value, 1 the delay before a tip shows
    // again when the mouse moves to another tool, 2 how long a tip stays shown, 3 the delay
    // before a tip shows.
    enum Delay { DelayAutomatic = 0, DelayReshow = 1, DelayAutoPop = 2, DelayInitial = 3 };
    // Sides of Margin.
    enum Side { MarginLeft = 0, MarginTop = 1, MarginRight = 2, MarginBottom = 3 };

    cTooltip();
    ~cTooltip() override;
    cTooltip(const cTooltip&) = delete;
    cTooltip& operator=(const cTooltip&) = delete;

    // Creates the tooltip window once, owned by frm; true when the object has one.
    bool Create(QWidget* frm);
    // Registers a control; an empty text becomes "Tool" and the number of tools plus one.
    // False without a tooltip window, for no control, or for a control registered already.
    bool AddTool(QWidget* ctrl, const QString& sText = QString());
    bool RemoveTool(QWidget* ctrl);

    qint32 BackColor() const;
    void setBackColor(qint32 clr);
    qint32 ForeColor() const;
    void setForeColor(qint32 clr);
    // Milliseconds; the kind is taken modulo 4.
    qint32 DelayTime(qint32 dwType) const;
    void setDelayTime(qint32 dwType, qint32 dwMilliSecs);
    // Pixels around the text; kinds other than 0..3 read 0 and change nothing.
    qint32 Margin(qint32 dwType) const;
    void setMargin(qint32 dwType, qint32 cPixels);
    // Pixels; 0 or less means no limit (read back as -1), and a tip without a limit is one line.
    qint16 MaxTipWidth() const;
    void setMaxTipWidth(qint16 cx);
    qint16 ToolCount() const;
    QString ToolText(QWidget* ctrl) const;
    // Gives a registered control its text; a control that is not registered is passed over.
    void setToolText(QWidget* ctrl, const QString& sText);

    // The tooltip window, nullptr before Create.
    QWidget* hWnd() const;

    // The tip shown now for the control (as if the mouse rested on it), and hidden again.
    // The pointer watching calls these; tests call them too.
    void showTip(QWidget* ctrl, const QPoint& globalPos);
    void hideTip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        QPointer<QWidget> control;
        QString text;
    };
    Tool* findTool(const QWidget* ctrl);
    const Tool* findTool(const QWidget* ctrl) const;
    void dropTool(QObject* control);

    QPointer<TooltipPopup> popup_;
    std::vector<Tool> tools_;
    qint32 initialDelay_ = 500;
    qint32 autoPopDelay_ = 5000;
    qint32 reshowDelay_ = 100;
    qint32 maxTipWidth_ = -1;
    QTimer showTimer_;
    QTimer popTimer_;
    QPointer<QWidget> pending_; // the control the mouse rests on
    qint64 lastHiddenAt_ = -1;  // when a tip was last taken down, for the reshow delay
};

// The tooltip object shared by the result page and the metadata editor: each replaces it with
// its own when it shows its tips. Replacing or releasing it destroys the previous object with
// its tooltip window, so nobody is left holding a tip of a page or editor that has gone.
cTooltip* TooltipObject();
cTooltip& RenewTooltipObject();
void ReleaseTooltipObject();

// The colour that a tooltip colour setting (TooltipsBackColor, TooltipsForeColor) gives the tips
// of a result page: 0 leaves them the system's tooltip colour.
QColor TooltipBackColourOf(qint32 setting);
QColor TooltipForeColourOf(qint32 setting);
