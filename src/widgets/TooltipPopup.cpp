// Drawing of a tip: the text as plain text, line breaks kept only when the tip may wrap.
#include "widgets/TooltipPopup.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include "common/TextHelpers.h"

namespace {
// Room between the border and the text, before the object's own margins.
constexpr int Padding = 3;
// How far below the pointer a tip stands, clear of the cursor picture.
constexpr int BelowPointer = 20;
} // namespace

TooltipPopup::TooltipPopup(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TooltipPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    setFont(QToolTip::font());
    const QPalette system = QToolTip::palette();
    background_ = system.color(QPalette::ToolTipBase);
    foreground_ = system.color(QPalette::ToolTipText);
    applyLook();
}

void TooltipPopup::setColours(const QColor& background, const QColor& foreground)
{
    background_ = background;
    foreground_ = foreground;
    applyLook();
}

void TooltipPopup::setMargins(const QMargins& margins)
{
    margins_ = margins;
    applyLook();
}

void TooltipPopup::applyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, background_);
    p.setColor(QPalette::WindowText, foreground_);
    setPalette(p);
    setContentsMargins(margins_ + QMargins(Padding, Padding / 2, Padding, Padding / 2));
}

void TooltipPopup::showText(const QString& text, int maxWidth, const QPoint& globalPos)
{
    // A tip is laid out whole, twice: a long one shows its start.
    QString shown = ShownStartOfValue(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool wrap = maxWidth > 0;
    if (!wrap)
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setWordWrap(wrap);
    setText(shown);

    const QMargins m = contentsMargins();
    const int frame = 2 * frameWidth();
    const QFontMetrics metrics(font());
    QRect textRect;
    if (wrap)
        textRect = metrics.boundingRect(QRect(0, 0, maxWidth, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, shown);
    else
        textRect = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, shown);
    resize(textRect.width() + m.left() + m.right() + frame + 1, textRect.height() + m.top() + m.bottom() + frame);

    // Below the pointer, kept inside the screen that holds it.
    QPoint at = globalPos + QPoint(0, BelowPointer);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        if (at.y() + height() > area.bottom())
            at.setY(globalPos.y() - height() - 2);
    }
    move(at);
    show();
}
