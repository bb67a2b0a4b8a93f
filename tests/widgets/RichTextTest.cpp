// The rich-text helper on a real QTextEdit.
#include <gtest/gtest.h>

#include <QTextEdit>

#include "widgets/RichText.h"

TEST(RichText, appendsFormattedTextAndReportsTheSelectionsFormat)
{
    QTextEdit edit;
    RichText rt(&edit);
    rt.append(QStringLiteral("Caption: "), Qt::blue, true);
    rt.append(QStringLiteral("Rain in Paris\nsecond line"));
    EXPECT_EQ(rt.text(), QStringLiteral("Caption: Rain in Paris\nsecond line"));

    rt.setSelection(0, 7);
    EXPECT_EQ(rt.selText(), QStringLiteral("Caption"));
    EXPECT_EQ(rt.selColour(), QColor(Qt::blue));
    EXPECT_TRUE(rt.selBold());

    rt.setSelection(9, 4);
    EXPECT_EQ(rt.selText(), QStringLiteral("Rain"));
    EXPECT_FALSE(rt.selBold());
    rt.setSelColour(Qt::red);
    rt.setSelBold(true);
    rt.setSelection(10, 1);
    EXPECT_EQ(rt.selColour(), QColor(Qt::red));
    EXPECT_TRUE(rt.selBold());

    // The text is 34 characters long, nine for the caption, thirteen for the first line, one
    // newline and eleven for the second, so "Paris" starts at 17 and the selection is clipped to
    // 34 - 17 = 17 characters.
    rt.setSelection(17, 100); // past the end: up to the end
    EXPECT_EQ(rt.selText(), QStringLiteral("Paris\nsecond line"));
    EXPECT_EQ(rt.selStart(), 17);
    EXPECT_EQ(rt.selLength(), 17);

    rt.setSelection(9, 4);
    rt.setSelText(QStringLiteral("Snow"));
    EXPECT_EQ(rt.text(), QStringLiteral("Caption: Snow in Paris\nsecond line"));
    rt.setSelection(9, 1);
    EXPECT_EQ(rt.selColour(), QColor(Qt::red)) << "replaced text keeps the format";
}

TEST(RichText, bulletsCoverWholeParagraphs)
{
    QTextEdit edit;
    RichText rt(&edit);
    rt.append(QStringLiteral("title\none\ntwo"));
    rt.setSelection(7, 5); // from inside "one" into "two"
    rt.setSelBullet(true);
    rt.setSelection(0, 0);
    EXPECT_FALSE(rt.selBullet());
    // Offset 6 starts "one" and 10 starts "two": the selection began mid-paragraph at 7, yet both
    // whole paragraphs carry the bullet, and "title" does not.
    for (int at : {6, 10}) {
        rt.setSelection(at, 0);
        EXPECT_TRUE(rt.selBullet()) << at;
    }
    rt.setSelection(6, 0);
    // Clearing at 6 touches only the paragraph holding the caret, so "two" keeps its bullet.
    rt.setSelBullet(false);
    EXPECT_FALSE(rt.selBullet());
    rt.setSelection(10, 0);
    EXPECT_TRUE(rt.selBullet());
    // Bullets are paragraph formatting and add no characters to the text.
    EXPECT_EQ(rt.text(), QStringLiteral("title\none\ntwo"));
}

TEST(RichText, findSelectsTheTextFound)
{
    QTextEdit edit;
    RichText rt(&edit);
    rt.append(QStringLiteral("Paris, paris and Parisian"));
    // In "Paris, paris and Parisian" the lowercase match is at 7 and "Parisian" at 17; from 8 only
    // "Parisian" is left, which fails as a whole word.
    const struct { const char* what; int from; bool matchCase; bool wholeWord; int found; } cases[] = {
        {"paris", 0, false, false, 0},  {"paris", 0, true, false, 7},   {"Paris", 1, false, false, 7},
        {"Paris", 8, false, true, -1},  {"Paris", 8, false, false, 17}, {"Lyon", 0, false, false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt.find(QString::fromLatin1(c.what), c.from, c.matchCase, c.wholeWord), c.found) << c.what << " " << c.from;
        if (c.found >= 0) {
            // The found text is compared in lower case because a search ignoring case may select
            // "Paris" for "paris".
            EXPECT_EQ(rt.selText().toLower(), QString::fromLatin1(c.what).toLower());
        }
    }
}
