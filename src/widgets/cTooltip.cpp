// The tooltip object: tools kept as (control, text) pairs, the pointer watched through an event
// filter on each control, and the delays run by two timers.
#include "widgets/cTooltip.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "widgets/TooltipPopup.h"

namespace {
// The delays a new tooltip window starts with, and what a negative automatic delay restores.
constexpr qint32 DefaultInitialDelay = 500;

// Turns a colour number, as the setters receive it, into the QColor the popup takes; BackColor and
// ForeColor turn the popup's colours back with SettingFromColour.
QColor ColourOf(qint32 clr) { return ColourFromSetting(clr); }
} // namespace

// Both timers are single-shot, so each delay fires once per start and a restart replaces the
// pending one. The show timer shows the tip of the control the mouse last entered, at the cursor's
// position when it fires; the pop timer takes the tip down.
cTooltip::cTooltip()
{
    showTimer_.setSingleShot(true);
    popTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, [this] {
        // pending_ is a QPointer, so a control deleted during the delay reads as null here and no
        // tip shows.
        if (pending_)
            showTip(pending_, QCursor::pos());
    });
    connect(&popTimer_, &QTimer::timeout, this, &cTooltip::hideTip);
}

// Takes the filter off every control that is still alive and deletes the popup, which frm would
// otherwise keep; if frm has already deleted it, popup_ is null and the delete does nothing.
cTooltip::~cTooltip()
{
    for (const Tool& tool : tools_)
        if (tool.control)
            tool.control->removeEventFilter(this);
    delete popup_.data();
}

// Only the first call with a frm makes a popup, and later calls keep it even for another frm. If
// frm deletes the popup, popup_ turns null and a later Create makes a new one.
bool cTooltip::Create(QWidget* frm)
{
    if (!popup_ && frm)
        popup_ = new TooltipPopup(frm);
    return !popup_.isNull();
}

// Finds nothing while there is no popup, so before Create every tool operation treats the control
// as not registered. The returned pointer is into tools_ and is no longer valid once a tool is
// added or dropped.
cTooltip::Tool* cTooltip::findTool(const QWidget* ctrl)
{
    if (!popup_ || !ctrl)
        return nullptr;
    for (Tool& tool : tools_)
        if (tool.control == ctrl)
            return &tool;
    return nullptr;
}

const cTooltip::Tool* cTooltip::findTool(const QWidget* ctrl) const
{
    return const_cast<cTooltip*>(this)->findTool(ctrl);
}

// An empty text is numbered from the count before the push: with two tools, the third gets
// "Tool3". The destroyed connection makes dropTool remove the tool when its control goes.
bool cTooltip::AddTool(QWidget* ctrl, const QString& sText)
{
    if (!popup_ || !ctrl || findTool(ctrl))
        return false;
    const QString text = sText.isEmpty() ? QStringLiteral("Tool") + QString::number(ToolCount() + 1) : sText;
    tools_.push_back({ctrl, text});
    ctrl->installEventFilter(this);
    connect(ctrl, &QObject::destroyed, this, &cTooltip::dropTool);
    return true;
}

// A tip belonging to the removed control is hidden first so that it does not stay on screen; the
// disconnect comes before dropTool because the tool no longer needs its destroyed handler.
bool cTooltip::RemoveTool(QWidget* ctrl)
{
    if (!findTool(ctrl))
        return false;
    ctrl->removeEventFilter(this);
    disconnect(ctrl, &QObject::destroyed, this, &cTooltip::dropTool);
    if (pending_ == ctrl)
        hideTip();
    dropTool(ctrl);
    return true;
}

// A destroyed control takes its tool with it, so no tool ever names a control that is gone.
void cTooltip::dropTool(QObject* control)
{
    // Matches an entry either by pointer or by a QPointer that is already null, and also sweeps
    // out any other entry whose control has gone.
    std::erase_if(tools_, [control](const Tool& tool) { return tool.control.isNull() || tool.control == control; });
}

qint32 cTooltip::BackColor() const { return popup_ ? SettingFromColour(popup_->background()) : 0; }

void cTooltip::setBackColor(qint32 clr)
{
    if (popup_)
        popup_->setColours(ColourOf(clr), popup_->foreground());
}

qint32 cTooltip::ForeColor() const { return popup_ ? SettingFromColour(popup_->foreground()) : 0; }

void cTooltip::setForeColor(qint32 clr)
{
    if (popup_)
        popup_->setColours(popup_->background(), ColourOf(clr));
}

// The kind is masked to two bits: 7 reads as 3 (initial) and 5 as 1 (reshow). The automatic kind 0
// falls to the default branch.
qint32 cTooltip::DelayTime(qint32 dwType) const
{
    if (!popup_)
        return 0;
    switch (dwType & 3) {
    case DelayReshow:
        return reshowDelay_;
    case DelayAutoPop:
        return autoPopDelay_;
    default: // the automatic kind reads the initial delay
        return initialDelay_;
    }
}

// Any negative time becomes -1 and then restores a default. Automatic 400 gives 400 initial, 4000
// auto-pop and 80 reshow; automatic -1 gives 500, 5000 and 100. A time of 0 is kept, so the tip
// shows, or hides, at once.
void cTooltip::setDelayTime(qint32 dwType, qint32 dwMilliSecs)
{
    if (!popup_)
        return;
    const qint32 value = dwMilliSecs < 0 ? -1 : dwMilliSecs;
    switch (dwType & 3) {
    case DelayAutomatic: {
        // One value sets all three in the usual proportions; a negative one restores them.
        const qint32 initial = value < 0 ? DefaultInitialDelay : value;
        initialDelay_ = initial;
        autoPopDelay_ = initial * 10;
        reshowDelay_ = initial / 5;
        break;
    }
    case DelayReshow:
        reshowDelay_ = value < 0 ? DefaultInitialDelay / 5 : value;
        break;
    case DelayAutoPop:
        autoPopDelay_ = value < 0 ? DefaultInitialDelay * 10 : value;
        break;
    case DelayInitial:
        initialDelay_ = value < 0 ? DefaultInitialDelay : value;
        break;
    }
}

// Unlike the delay kinds, the side is not masked, so 4 or -1 reads as 0.
qint32 cTooltip::Margin(qint32 dwType) const
{
    if (!popup_)
        return 0;
    const QMargins m = popup_->margins();
    switch (dwType) {
    case MarginLeft:
        return m.left();
    case MarginTop:
        return m.top();
    case MarginRight:
        return m.right();
    case MarginBottom:
        return m.bottom();
    default:
        return 0;
    }
}

// Starts from the current margins so that only one side changes; an unknown side returns before
// setMargins, leaving the popup as it was.
void cTooltip::setMargin(qint32 dwType, qint32 cPixels)
{
    if (!popup_)
        return;
    QMargins m = popup_->margins();
    switch (dwType) {
    case MarginLeft:
        m.setLeft(cPixels);
        break;
    case MarginTop:
        m.setTop(cPixels);
        break;
    case MarginRight:
        m.setRight(cPixels);
        break;
    case MarginBottom:
        m.setBottom(cPixels);
        break;
    default:
        return;
    }
    popup_->setMargins(m);
}

qint16 cTooltip::MaxTipWidth() const
{
    if (!popup_)
        return 0;
    return TooltipLoWord(maxTipWidth_);
}

// A width of 0 or less is stored as -1 (no limit): 0 becomes -1 and 300 stays 300. Without a popup
// the call is ignored.
void cTooltip::setMaxTipWidth(qint16 cx)
{
    if (popup_)
        maxTipWidth_ = cx >= 1 ? cx : -1;
}

qint16 cTooltip::ToolCount() const { return popup_ ? qint16(tools_.size()) : 0; }

QString cTooltip::ToolText(QWidget* ctrl) const
{
    const Tool* tool = findTool(ctrl);
    return tool ? TooltipTrimAtNull(tool->text) : QString();
}

// findTool only finds a tool when there is a popup, so popup_ is set here. A tip already up for
// this control is drawn again where it stands with the new text; an empty text takes it down.
void cTooltip::setToolText(QWidget* ctrl, const QString& sText)
{
    if (Tool* tool = findTool(ctrl)) {
        tool->text = sText;
        if (popup_->isVisible() && pending_ == ctrl)
            showTip(ctrl, popup_->pos());
    }
}

QWidget* cTooltip::hWnd() const { return popup_.data(); }

// pending_ is set even when the tip comes from a direct call, so that setToolText and the event
// filter treat it as the control the mouse rests on. qMax keeps the timer from ever getting a
// negative interval.
void cTooltip::showTip(QWidget* ctrl, const QPoint& globalPos)
{
    const Tool* tool = findTool(ctrl);
    // A tool without text shows no tip at all.
    if (!tool || tool->text.isEmpty()) {
        hideTip();
        return;
    }
    pending_ = ctrl;
    popup_->showText(tool->text, MaxTipWidth(), globalPos);
    popTimer_.start(qMax(0, autoPopDelay_));
}

// lastHiddenAt_ is recorded only when a tip was actually on screen, so the reshow check on Enter
// measures from the last visible tip.
void cTooltip::hideTip()
{
    showTimer_.stop();
    popTimer_.stop();
    if (popup_ && popup_->isVisible()) {
        popup_->hide();
        lastHiddenAt_ = QDateTime::currentMSecsSinceEpoch();
    }
}

// Returns false for everything except the toolkit's ToolTip event, so each control still gets its
// own mouse and paint events.
bool cTooltip::eventFilter(QObject* watched, QEvent* event)
{
    auto* ctrl = qobject_cast<QWidget*>(watched);
    if (!ctrl || !findTool(ctrl))
        return false;
    switch (event->type()) {
    case QEvent::Enter: {
        // Moving straight on from another tip shows this one after the shorter reshow delay.
        const bool recent = (popup_->isVisible())
                            || (lastHiddenAt_ >= 0 && QDateTime::currentMSecsSinceEpoch() - lastHiddenAt_ < initialDelay_);
        hideTip();
        pending_ = ctrl;
        showTimer_.start(qMax(0, recent ? reshowDelay_ : initialDelay_));
        break;
    }
    // While no tip is up, each movement over the same control restarts the initial delay, so a tip
    // appears only once the mouse rests.
    case QEvent::MouseMove:
        if (!popup_->isVisible() && pending_ == ctrl)
            showTimer_.start(qMax(0, initialDelay_));
        break;
    // Only Leave and Hide forget the control; after a click, double-click or wheel the pointer is
    // still over it, and the next movement starts the delay again.
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Hide:
    case QEvent::Wheel:
        hideTip();
        if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            pending_ = nullptr;
        break;
    case QEvent::ToolTip:
        // The toolkit's own tip would stand beside ours.
        return true;
    default:
        break;
    }
    return false;
}

namespace {
// Held in a function-local static, so an object still held at exit is destroyed with the other
// statics.
std::unique_ptr<cTooltip>& SharedTooltip()
{
    static std::unique_ptr<cTooltip> object;
    return object;
}
} // namespace

cTooltip* TooltipObject() { return SharedTooltip().get(); }

cTooltip& RenewTooltipObject()
{
    // The old object goes first, so its tips are down before the new one takes over.
    SharedTooltip().reset();
    SharedTooltip() = std::make_unique<cTooltip>();
    return *SharedTooltip();
}

void ReleaseTooltipObject() { SharedTooltip().reset(); }

// A setting of 0, which is also the number of black, takes the palette's tooltip colour instead of
// a colour number.
QColor TooltipBackColourOf(qint32 setting)
{
    return setting == 0 ? QToolTip::palette().color(QPalette::ToolTipBase) : ColourFromSetting(setting);
}

QColor TooltipForeColourOf(qint32 setting)
{
    return setting == 0 ? QToolTip::palette().color(QPalette::ToolTipText) : ColourFromSetting(setting);
}
