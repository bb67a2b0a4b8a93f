// UTF-8 of XMP and IIM values and the XMP form of IIM dates.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include "formats/Utf8.h"
#include "platform/Clock.h"

namespace {

QString fromUcs4(char32_t cp) { return QString::fromUcs4(&cp, 1); }

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

} // namespace

TEST(DecodeUtf8, readsValidSequencesAndReplacesEachBadByteOnItsOwn)
{
    struct Case {
        const char* bytes;
        const char* replacement;
        QString expected;
    };
    const Case cases[] = {
        {"", "?", QString()},
        {"c3a9", "", QStringLiteral("é")},
        {"e282ac", "", QStringLiteral("€")},
        {"f09f9880", "", fromUcs4(0x1F600)},
        {"f48fbfbf", "", fromUcs4(0x10FFFF)},
        {"c3", "?", QStringLiteral("?")},
        {"c341", "?", QStringLiteral("?A")},
        {"c341", "", QStringLiteral("A")},
        {"41ff42", "<x>", QStringLiteral("A<x>B")},
        {"f09f98", "?", QStringLiteral("???")},           // cut short
        {"c080", "?", QStringLiteral("??")},              // overlong
        {"e08080", "?", QStringLiteral("???")},           // overlong
        {"f4908080", "?", QStringLiteral("????")},        // above U+10FFFF
        {"eda080", "?", QStringLiteral("???")},           // lone surrogate
        {"eda0bdedb880", "?", fromUcs4(0x1F600)},         // pair written as two sequences
        {"80bf41", "", QStringLiteral("A")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(hex(c.bytes), QString::fromUtf8(c.replacement)), c.expected) << c.bytes;
}

// Declared or not, a value is UTF-8 only where its bytes are; without the declaration only a
// value holding a multi-byte sequence counts, so Windows-1252 blocks read as they always have.
TEST(DecodeIimText, readsUtf8WhereTheBytesAreUtf8AndWindows1252Otherwise)
{
    struct Case {
        const char* bytes;
        bool declaredUtf8;
        QString expected;
    };
    const Case cases[] = {
        {"5ac3bc72696368", true, QStringLiteral("Zürich")},           // UTF-8 as declared
        {"5afc72696368", true, QStringLiteral("Zürich")},             // Windows-1252 all the same
        {"4672616ee76f6973204dfc6c6c6572", true, QStringLiteral("François Müller")},
        {"9320e974e920fc8094", true, QStringLiteral("“ été ü€”")},
        {"c3a920e9", true, QStringLiteral("Ã© é")},                   // one bad byte: the whole value
        {"eda0bdedb880", true, fromUcs4(0x1F600)},                    // a pair as two sequences is UTF-8
        {"", true, QString()},
        // No declaration: UTF-8 from a program that leaves 1:90 out.
        {"5ac3bc72696368", false, QStringLiteral("Zürich")},
        {"5ac3bc726963683a20c3a974c3a9206175206368c3a274656175", false, QStringLiteral("Zürich: été au château")},
        {"c2a9204167656e636520c38963686f", false, QStringLiteral("© Agence Écho")},
        // No declaration: Windows-1252, exactly as before.
        {"5afc72696368", false, QStringLiteral("Zürich")},
        {"4672616ee76f6973204dfc6c6c6572", false, QStringLiteral("François Müller")},
        {"9320e974e920fc8094", false, QStringLiteral("“ été ü€”")},
        {"c3a920e9", false, QStringLiteral("Ã© é")},                  // one byte that is no UTF-8
        {"eda0bdedb880", false, QStringLiteral("í\u00A0½í¸€")},       // a pair as two sequences is no standard UTF-8
        {"c3", false, QStringLiteral("Ã")},                            // a sequence cut short
        {"41206d61746368203a29", false, QStringLiteral("A match :)")}, // ASCII
        {"", false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeIimText(hex(c.bytes), c.declaredUtf8), c.expected) << c.bytes;
}

TEST(EncodeUtf8, writesStandardUtf8ThatDecodesBackUnchanged)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("plain ASCII"),
        QStringLiteral("Café\r\nZürich €"),
        QString(QChar(u'\0')) + QStringLiteral("x"),
        fromUcs4(0x7FF) + fromUcs4(0x800) + fromUcs4(0xFFFF),
        fromUcs4(0x1F600),
        fromUcs4(0x10FFFF),
        QStringLiteral("日本語 ") + fromUcs4(0x1F600) + QStringLiteral(" ok"),
    };
    for (const QString& text : texts) {
        const QByteArray bytes = EncodeUtf8(text);
        EXPECT_EQ(bytes, text.toUtf8()) << text.toStdString();
        EXPECT_TRUE(IsValidUtf8(bytes));
        EXPECT_EQ(DecodeUtf8(bytes), text);
        EXPECT_EQ(DecodeUtf8(bytes, QStringLiteral("?")), text);
    }
    EXPECT_EQ(EncodeUtf8(QStringLiteral("é")), hex("c3a9"));
    EXPECT_EQ(EncodeUtf8(fromUcs4(0x1F600)), hex("f09f9880"));
    EXPECT_EQ(EncodeUtf8(QString(QChar(char16_t(0xD800))) + u'a'), hex("efbfbd61"));
}

TEST(IsValidUtf8, refusesWhatOtherReadersRefuse)
{
    EXPECT_TRUE(IsValidUtf8(QByteArray()));
    EXPECT_TRUE(IsValidUtf8(hex("41c3a9e282acf09f9880")));
    for (const char* bad : {"c3", "c341", "ff", "c080", "e08080", "eda080", "eda0bdedb880", "f4908080", "80"})
        EXPECT_FALSE(IsValidUtf8(hex(bad))) << bad;
}

TEST(IIMDateToXMPDate, givesTheDateAloneInEveryZone)
{
    // No time of day is claimed for a date without one, whatever the computer's zone.
    for (const char* zone : {"Europe/Paris", "America/New_York", "Asia/Kolkata"}) {
        PinnedClock clock {QTimeZone(zone)};
        Clock::install(&clock);
        EXPECT_EQ(IIMDateToXMPDate("20111224"), "2011-12-24") << zone;
        EXPECT_EQ(IIMDateToXMPDate("20110305"), "2011-03-05") << zone;
    }
}

TEST(IIMTimeToXMPTime, keepsTheZoneOf2_60)
{
    const struct {
        const char* iim;
        const char* xmp;
    } cases[] = {
        {"143000+0100", "14:30:00+01:00"}, {"143000-0530", "14:30:00-05:30"}, {"143000", "14:30:00"},
        {"000000+0000", "00:00:00+00:00"}, {"246000", ""},  {"14:30:00", ""}, {"1430", ""}, {"", ""},
        {"143000+2500", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IIMTimeToXMPTime(c.iim), QString::fromLatin1(c.xmp)) << c.iim;
}

TEST(IsLegacyMidnight, recognisesOnlyTheMidnightEarlierSavesWrote)
{
    for (const char* yes : {"00:00:00+01:00", "00:00:00-05:00", "00:00:00Z", "00:00:00"})
        EXPECT_TRUE(IsLegacyMidnight(yes)) << yes;
    for (const char* no : {"", "00:00:01+01:00", "00:00", "12:00:00+01:00", "00:00:00.5"})
        EXPECT_FALSE(IsLegacyMidnight(no)) << no;
}

TEST(IIMDateToXMPDate, keepsWhatABadDateHoldsOfADate)
{
    PinnedClock clock {QTimeZone("Europe/Paris")};
    Clock::install(&clock);
    struct Case {
        const char* iim;
        const char* expected;
    };
    const Case cases[] = {
        {"2011", "2011"},      {"201112", "2011-12"}, {"2011122", "2011-12"}, {"20111305", "2011"},
        {"20110230", "2011-02"}, {"2011AB24", "2011"}, {"", ""},              {"abcd1224", ""},
        {"201", ""},           {"201112245", "2011-12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IIMDateToXMPDate(QString::fromLatin1(c.iim)), QString::fromLatin1(c.expected)) << c.iim;
}
