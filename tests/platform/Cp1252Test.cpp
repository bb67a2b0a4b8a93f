// The Windows-1252 codec with its own table.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include "platform/Cp1252.h"

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the table. They map to the code point
// of the same number in both directions, while 0x80 is the euro sign.
TEST(Cp1252, mapsThePunctuationRangeAndKeepsUnassignedCodes)
{
    struct Case {
        unsigned char code;
        char16_t character;
    };
    const Case cases[] = {
        {0x41, u'A'},     {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8D, 0x008D}, {0x8E, 0x017D},
        {0x8F, 0x008F},   {0x90, 0x0090}, {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
        {0xA0, 0x00A0},   {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const Case& c : cases) {
        const QByteArray byte(1, char(c.code));
        EXPECT_EQ(Cp1252ToText(byte), QString(QChar(c.character))) << int(c.code);
        EXPECT_EQ(TextToCp1252(QString(QChar(c.character))), byte) << int(c.code);
    }
}

// Because unassigned bytes keep their number, all 256 bytes decode and encode back unchanged.
TEST(Cp1252, everyByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(TextToCp1252(Cp1252ToText(all)), all);
}

TEST(Cp1252, aCharacterItLacksBecomesOneQuestionMark)
{
    const char32_t emoji = 0x1F600;
    const QString text = QStringLiteral("a") + QChar(char16_t(0x0100)) + QString::fromUcs4(&emoji, 1)
        + QChar(char16_t(0x0080)) + QStringLiteral("€");
    EXPECT_EQ(TextToCp1252(text), QByteArray("a???\x80", 5));
}
