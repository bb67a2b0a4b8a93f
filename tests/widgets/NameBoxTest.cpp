// The name box under a thumbnail, drawn: where its text goes and in which colours.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTextEdit>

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

// The box stands for the read-only text editor that showed the names before: whatever the name,
// it must draw what that editor drew, enabled or not, a name cut at the bottom edge included.
TEST(NameBox, drawsEveryNameAsTheReadOnlyTextEditorDid)
{
    QFont face = QApplication::font();
    face.setPointSizeF(8.25);
    const char* const names[] = {
        "e1.jpg",
        "IMG_2024 0815 harbour at dawn.jpg",
        "été à Paris, quai de la Tournelle.jpg",
        // Longer than the box's lines: the rest is cut, never drawn elsewhere.
        "A_very_long_file_name_without_spaces_2024_and_more_still.jpg",
        "one two three four five six seven eight nine ten eleven twelve thirteen.jpg",
    };
    for (const bool enabled : {true, false})
        for (const char* name : names) {
            QTextEdit editor;
            editor.setReadOnly(true);
            editor.setTextInteractionFlags(Qt::NoTextInteraction);
            editor.setFrameShape(QFrame::NoFrame);
            editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            NameBox box;
            box.setAlignment(Qt::AlignHCenter);
            for (QWidget* w : {static_cast<QWidget*>(&editor), static_cast<QWidget*>(&box)}) {
                QPalette p = w->palette();
                p.setColor(QPalette::Base, QColor(240, 240, 240));
                p.setColor(QPalette::Text, QColor(0, 0, 255));
                w->setPalette(p);
                w->setFont(face);
                w->resize(120, 33);
                w->setEnabled(enabled);
            }
            editor.setPlainText(QString::fromUtf8(name));
            editor.setAlignment(Qt::AlignHCenter);
            box.setPlainText(QString::fromUtf8(name));
            const QImage drawnByEditor = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage drawnByBox = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(drawnByBox, drawnByEditor) << name << (enabled ? "" : ", disabled");
        }
}

TEST(NameBox, screenReadersReadTheNameItShows)
{
    NameBox box;
    const auto readName = [&box] {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&box);
        return read ? read->text(QAccessible::Name) : QStringLiteral("(nothing to read)");
    };
    EXPECT_EQ(readName(), QString());
    for (const QString& name : {QStringLiteral("e1.jpg"), QStringLiteral("Élysée 2024.jpg"), QString()}) {
        box.setPlainText(name);
        EXPECT_EQ(readName(), name);
    }
}
