// The name box under a thumbnail, drawn: where its text goes and in which colours.
#include <gtest/gtest.h>

#include <QImage>

#include "widgets/NameBox.h"

namespace {

// The box drawn; the rectangle of its pixels that are not the background.
QRect InkOf(NameBox& box, QImage* drawn = nullptr)
{
    const QImage image = box.grab().toImage();
    if (drawn)
        *drawn = image;
    const QRgb back = box.palette().color(QPalette::Base).rgb();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

NameBox& Box(NameBox& box)
{
    QPalette p = box.palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, QColor(0, 0, 255));
    box.setPalette(p);
    box.resize(120, 33);
    box.setAlignment(Qt::AlignHCenter);
    return box;
}

} // namespace

TEST(NameBox, showsTheNameCentredWrappedInsideItsMarginAndCutAtTheBottom)
{
    NameBox box;
    Box(box);
    EXPECT_TRUE(InkOf(box).isNull()) << "an empty box shows only its background";

    box.setPlainText(QStringLiteral("e1.jpg"));
    const QRect shortName = InkOf(box);
    ASSERT_FALSE(shortName.isNull());
    EXPECT_LE(qAbs(shortName.left() - (box.width() - 1 - shortName.right())), 2) << "centred";
    EXPECT_GE(shortName.top(), NameBox::Margin);
    EXPECT_LT(shortName.bottom(), box.height() / 2) << "one line, at the top";

    // A name longer than a line and without a space breaks anywhere rather than running out of
    // the box; what does not fit is cut at the bottom edge.
    box.setPlainText(QStringLiteral("A_very_long_file_name_without_spaces_2024_and_more_still.jpg"));
    QImage drawn;
    const QRect longName = InkOf(box, &drawn);
    EXPECT_GE(longName.left(), NameBox::Margin);
    EXPECT_LE(longName.right(), box.width() - 1 - NameBox::Margin);
    EXPECT_EQ(longName.bottom(), box.height() - 1);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("A_very_long_file_name_without_spaces_2024_and_more_still.jpg"));

    // The text takes the Text colour of the box's palette (the highlight blue here, blended
    // with the white at its edges).
    int blue = 0, other = 0;
    for (int y = longName.top(); y <= longName.bottom(); ++y)
        for (int x = longName.left(); x <= longName.right(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c == Qt::white)
                continue;
            (c.blue() > c.red() && c.blue() > c.green() ? blue : other) += 1;
        }
    EXPECT_GT(blue, 3 * other) << blue << " blue, " << other << " other";

    box.clear();
    EXPECT_TRUE(InkOf(box).isNull());
    EXPECT_EQ(box.alignment(), Qt::AlignHCenter) << "the alignment stays with the box";
}
