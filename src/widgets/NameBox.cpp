#include "widgets/NameBox.h"

#include <QPainter>
#include <QStyleOption>
#include <QTextLayout>

NameBox::NameBox(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // Reached by the Tab key as the text box it stands for.
    setFocusPolicy(Qt::StrongFocus);
}

void NameBox::setPlainText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // Screen readers read the name as they read a text box's text.
    setAccessibleName(text);
    update();
}

void NameBox::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void NameBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (text_.isEmpty())
        return;
    const QRect area = contentsRect().adjusted(Margin, Margin, -Margin, -Margin);
    if (area.width() <= 0)
        return;
    // A line break in a name starts a new line, as a paragraph of a text editor would.
    QTextLayout layout(QString(text_).replace(QLatin1Char('\n'), QChar::LineSeparator), font(), this);
    QTextOption option(alignment_);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Lines down to the bottom edge, the last one cut there. No line is made past it: a line
    // made and not placed would take the rest of the text and be drawn over the first.
    const int shown = contentsRect().height() - Margin;
    qreal y = 0;
    while (y < shown) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    QStyleOption look;
    look.initFrom(this); // the colours of the widget's state: disabled, inactive or active
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.setPen(look.palette.color(QPalette::Text));
    layout.draw(&painter, area.topLeft());
}
