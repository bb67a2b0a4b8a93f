// Text helpers: line breaks, NUL cuts, abbreviation, low words, file sizes, XML escaping,
// Mac Roman accents and the splitting of typed lists.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include "common/LanguageTexts.h"
#include "common/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"

namespace {

// Builds a one-character string from a code point; one above U+FFFF comes out as a surrogate pair
// of two UTF-16 units.
QString fromUcs4(char32_t cp) { return QString::fromUcs4(&cp, 1); }

} // namespace

// RemoveLineBreaks drops tabs as well as CR and LF. TrimAtNull gives an empty string when the text
// holds no NUL, and otherwise the part before the first one. TooltipTrimAtNull returns a text
// without NUL whole, and "ab", NUL, "cd" gives "ab" with both.
TEST(TextHelpers, removesLineBreaksAndCutsAtNull)
{
    EXPECT_EQ(RemoveLineBreaks(QStringLiteral("a\r\nb\tc\nd\re")), QStringLiteral("abcde"));

    struct Case {
        QString text;
        QString trimmed;
        QString tooltip;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), QString(), QStringLiteral("abc")},
        {QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"), QStringLiteral("ab"), QStringLiteral("ab")},
        {QString(QChar(u'\0')) + QStringLiteral("x"), QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimAtNull(c.text), c.trimmed) << c.text.toStdString();
        EXPECT_EQ(TooltipTrimAtNull(c.text), c.tooltip) << c.text.toStdString();
    }
}

// The text is trimmed, and each break, the two-character \n sequence included, becomes one blank.
// A longer text is cut to maxLength characters, then back before the last blank if one remains,
// and gets " [...]": "hello world again" at 13 gives "hello world a", then "hello world". Without
// a blank the cut is hard, and maxLength 0 leaves only the suffix.
TEST(TextHelpers, abbreviatesOnOneLineAndCutsBeforeTheLastBlank)
{
    struct Case {
        QString text;
        int maxLength;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("  a\\nb\r\nc\rd\ne\tf  "), 50, QStringLiteral("a b c d e f")},
        {QStringLiteral("  abc  "), 7, QStringLiteral("abc")},
        {QStringLiteral("hello world again"), 13, QStringLiteral("hello world [...]")},
        {QStringLiteral("hello world again"), 12, QStringLiteral("hello world [...]")},
        {QStringLiteral("abcdefgh"), 4, QStringLiteral("abcd [...]")},
        {QStringLiteral("line one\r\nline two"), 12, QStringLiteral("line one [...]")},
        {QStringLiteral("abc"), 0, QStringLiteral(" [...]")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbbreviateText(c.text, c.maxLength), c.expected) << c.text.toStdString() << " / " << c.maxLength;
}

// LoWord keeps the low 16 bits as a signed number: 65535 gives -1, 32768 gives -32768 and
// 0x12345678 gives 0x5678. The tooltip variant must agree on each value.
TEST(TextHelpers, lowWordIsSignedAndMaxLongPrefersTheSecondOnTies)
{
    const std::pair<qint32, qint16> cases[] = {
        {65535, -1}, {65536, 0}, {32767, 32767}, {32768, -32768}, {-1, -1}, {0x12345678, 0x5678}, {7, 7},
    };
    for (const auto& [value, low] : cases) {
        EXPECT_EQ(LoWord(value), low) << value;
        EXPECT_EQ(TooltipLoWord(value), low) << value;
    }
    EXPECT_EQ(MaxLong(1, 2), 2);
    EXPECT_EQ(MaxLong(3, -1), 3);
    EXPECT_EQ(MaxLong(-5, -5), -5);
}

// Gives the size units English texts and pins a US English locale on the clock, so the grouping
// and decimal marks are fixed; TearDown clears the texts again.
class FormatFileSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LanguageTexts::setText(QStringLiteral("Interface/Bytes"), QStringLiteral("bytes"));
        LanguageTexts::setText(QStringLiteral("Interface/KB"), QStringLiteral("KB"));
        LanguageTexts::setText(QStringLiteral("Interface/MB"), QStringLiteral("MB"));
        LanguageTexts::setText(QStringLiteral("Interface/GB"), QStringLiteral("GB"));
        Clock::install(&clock);
    }
    void TearDown() override { LanguageTexts::clear(); }

    PinnedClock clock {QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(FormatFileSizeTest, showsTheUnitAndTheGroupedByteCount)
{
    struct Case {
        qint64 size;
        const char* expected;
    };
    // Up to 1023 the size is in bytes alone; above that it is in KB, MB or GB with the grouped
    // byte count in parentheses. MB starts at 1,024,000 bytes, which shows as 0.98 MB, and
    // 1,024,000,000 is already 0.95 GB. KB and MB show two decimals under 10, one under 100 and
    // none above, chosen before rounding, so 10239 is 9.999 KB and prints as 10.00; GB always has
    // two.
    const Case cases[] = {
        {0, "0 bytes"},
        {-5, "-5 bytes"},
        {1023, "1,023 bytes"},
        {1024, "1.00 KB (1,024 bytes)"},
        {1536, "1.50 KB (1,536 bytes)"},
        {10239, "10.00 KB (10,239 bytes)"},
        {10240, "10.0 KB (10,240 bytes)"},
        {102400, "100 KB (102,400 bytes)"},
        {1023999, "1000 KB (1,023,999 bytes)"},
        {1024000, "0.98 MB (1,024,000 bytes)"},
        {1048576, "1.00 MB (1,048,576 bytes)"},
        {10485760, "10.0 MB (10,485,760 bytes)"},
        {104857600, "100 MB (104,857,600 bytes)"},
        {1024000000, "0.95 GB (1,024,000,000 bytes)"},
        {3221225472LL, "3.00 GB (3,221,225,472 bytes)"},
        {5497558138880LL, "5120.00 GB (5,497,558,138,880 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFileSize(c.size), QString::fromLatin1(c.expected)) << c.size;
}

// German marks swap the roles: a comma before the decimals and dots between the groups.
TEST_F(FormatFileSizeTest, usesTheSeparatorsOfTheClockLocale)
{
    clock.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFileSize(1536), QStringLiteral("1,50 KB (1.536 bytes)"));
    EXPECT_EQ(FormatFileSize(3221225472LL), QStringLiteral("3,00 GB (3.221.225.472 bytes)"));
}

// Markup characters become entities, even inside an existing entity. NUL, form feed and vertical
// tab become blanks, while tab, LF and CR stay.
TEST(EscapeXmlText, makesTextSafeForAnXmlTextNode)
{
    struct Case {
        QString text;
        QString expected;
    };
    // 0x1E and 0x1F become dashes, 0x1D and DEL blanks, and the euro sign an empty euro element.
    // The Cp1252 punctuation block is spelled in ASCII and then escaped, and the characters
    // without a spelling become blanks, as do the Cp1252 gaps. Accents and a supplementary
    // character pass, but a lone surrogate and U+FFFE do not.
    const Case cases[] = {
        {QStringLiteral("Tom & Jerry"), QStringLiteral("Tom &amp; Jerry")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QStringLiteral("<a href=\"x\">it's</a>"), QStringLiteral("&lt;a href=&quot;x&quot;&gt;it&apos;s&lt;/a&gt;")},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b\fc\x0B" "d"), QStringLiteral("a b c d")},
        {QStringLiteral("tab\tlf\ncr\r"), QStringLiteral("tab\tlf\ncr\r")},
        {QStringLiteral("\x1E\x1F\x1D\x7F"), QStringLiteral("-- " " ")},
        {QStringLiteral("5 €"), QStringLiteral("5 <euro/>")},
        {QStringLiteral("‚ƒ„…†‡"), QStringLiteral("&apos;f&quot;...+++")},
        {QStringLiteral("ˆ‰Š‹ŒŽ"), QStringLiteral("  S&lt;Oe ")},
        {QStringLiteral("‘’“”•–—˜"), QStringLiteral("&apos;&apos;&quot;&quot;.---")},
        {QStringLiteral("™š›œžŸ"), QStringLiteral("TMs&gt;oe Y")},
        {QString(QChar(char16_t(0x81))) + QChar(char16_t(0x8D)) + QChar(char16_t(0x8F)) + QChar(char16_t(0x90)) + QChar(char16_t(0x9D)),
         QStringLiteral("     ")},
        {QStringLiteral("Café Zürich ") + fromUcs4(0x1F600), QStringLiteral("Café Zürich ") + fromUcs4(0x1F600)},
        {QString(QChar(char16_t(0xD800))) + QChar(char16_t(0xFFFE)), QStringLiteral("  ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeXmlText(c.text), c.expected) << c.text.toStdString();
}

// Starts from the identity for all 256 codes and overlays the listed pairs in each direction, so
// each code outside the list must map to itself. Every code is then checked both ways through its
// Cp1252 character.
TEST(MacRoman, convertsExactlyTheAccentPairsBothWays)
{
    // Mac Roman code -> Windows-1252 code of the same character.
    const std::pair<int, int> pairs[] = {
        {128, 196}, {131, 201}, {133, 214}, {134, 220}, {136, 224}, {137, 226}, {138, 228},
        {139, 227}, {141, 231}, {142, 233}, {143, 232}, {144, 234}, {145, 235}, {148, 238},
        {149, 239}, {150, 241}, {153, 244}, {154, 246}, {155, 245}, {157, 249}, {158, 251},
        {159, 252}, {161, 176}, {199, 171}, {200, 187}, {229, 194}, {230, 202}, {231, 193},
        {232, 203}, {233, 200}, {235, 206}, {236, 207}, {239, 212}, {243, 219}, {244, 217},
    };
    InitMacToAnsiTable();
    InitAnsiToMacTable();
    int macToAnsi[256];
    int ansiToMac[256];
    for (int i = 0; i < 256; ++i)
        macToAnsi[i] = ansiToMac[i] = i;
    for (const auto& [mac, ansi] : pairs) {
        macToAnsi[mac] = ansi;
        ansiToMac[ansi] = mac;
    }
    for (int code = 0; code < 256; ++code) {
        const QString c = Cp1252Char(quint8(code));
        EXPECT_EQ(MacRomanToAnsi(c), QString(Cp1252Char(quint8(macToAnsi[code])))) << code;
        EXPECT_EQ(AnsiToMacRoman(c), QString(Cp1252Char(quint8(ansiToMac[code])))) << code;
    }
}

TEST(MacRoman, followsTheTablesForWholeTexts)
{
    // é (233) is Mac Roman 142, which Windows-1252 shows as Ž.
    EXPECT_EQ(AnsiToMacRoman(QStringLiteral("Été à Noël")), QStringLiteral("ƒtŽ ˆ No‘l"));
    EXPECT_EQ(MacRomanToAnsi(AnsiToMacRoman(QStringLiteral("Été à Noël"))), QStringLiteral("Été à Noël"));
    // Ç (199) is no pair on the Windows side, but 199 is « on the Mac side.
    EXPECT_EQ(AnsiToMacRoman(QStringLiteral("Ç")), QStringLiteral("Ç"));
    EXPECT_EQ(MacRomanToAnsi(QStringLiteral("Ç")), QStringLiteral("«"));
    // Characters without a Windows-1252 code stay as they are.
    const QString other = QStringLiteral("Ā日") + fromUcs4(0x1F600);
    EXPECT_EQ(AnsiToMacRoman(other), other);
    EXPECT_EQ(MacRomanToAnsi(other), other);
}

// Items split at semicolons and commas and lose surrounding spaces but not tabs or line breaks. A
// repeat is dropped with case counted, an empty item between separators is kept, a trailing
// separator adds none, and blanks alone give no items.
TEST(SplitMultipleValues, keepsTheDistinctItemsInOrder)
{
    struct Case {
        QString text;
        QStringList items;
    };
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("Smith, Jones; Smith"), {QStringLiteral("Smith"), QStringLiteral("Jones")}},
        {QStringLiteral("a;;b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a;"), {QStringLiteral("a")}},
        {QStringLiteral(";"), {QString()}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("  a  ;  b , c  "), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("A;a;A"), {QStringLiteral("A"), QStringLiteral("a")}},
        {QStringLiteral("\ta ;b\r\n"), {QStringLiteral("\ta"), QStringLiteral("b\r\n")}},
    };
    // Besides returning the list, the call fills the globals SplitCount and SplitValues, whose
    // items start at index 1.
    for (const Case& c : cases) {
        EXPECT_EQ(SplitMultipleValues(c.text), c.items) << c.text.toStdString();
        ASSERT_EQ(SplitCount, c.items.size()) << c.text.toStdString();
        for (int i = 1; i <= SplitCount; ++i)
            EXPECT_EQ(SplitValues.at(i), c.items.at(i - 1));
    }
}
