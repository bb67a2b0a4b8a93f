// Paints the button's face through the style without its caption, then the picture and the
// caption wrapped and centred below it.
#include "widgets/CaptionButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

void CaptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect area = rect().adjusted(4, 4, -4, -4);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QPixmap picture =
            icon().pixmap(size, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QRect place(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(), size.height());
        painter.drawPixmap(place, picture);
        area.setTop(place.bottom() + 2);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text());
}
