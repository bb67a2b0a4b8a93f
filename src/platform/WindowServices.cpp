// Rounded buttons through a QRegion mask and the palette; topmost through the window flag.
#include "platform/WindowServices.h"

#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace {
QPointer<QWidget>& colourSource()
{
    static QPointer<QWidget> source;
    return source;
}
} // namespace

void SetRoundedButtonColourSource(QWidget* button) { colourSource() = button; }

QColor RoundedButtonColour()
{
    if (QWidget* source = colourSource())
        return source->palette().color(QPalette::Button);
    return QColor(192, 255, 192);
}

void ApplyRoundedWindow(QWidget* button)
{
    if (!button)
        return;
    const QColor colour = RoundedButtonColour();
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Window, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);

    // The region covers x from 2 up to, not including, width - 2 (and the same for y), as a
    // rounded rectangle region of the system does.
    const int w = button->width();
    const int h = button->height();
    if (w <= 4 || h <= 4)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, w - 4, h - 4), 7.5, 7.5);
    button->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void SetTopmost(bool on, QWidget* window)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = window->isVisible();
    const QRect geometry = window->geometry();
    const Qt::WindowStates states = window->windowState();
    // Changing a window flag hides the window; show it again where and as it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(geometry);
    window->setWindowState(states);
    if (shown)
        window->show();
}
