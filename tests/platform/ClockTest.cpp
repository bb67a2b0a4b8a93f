// The locale and clock service: pinned time and zone, date and time texts, typed dates and times.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "support/QtPrinters.h"

namespace {

// Builds a QLocale from a name such as "en_US".
QLocale localeNamed(const char* name) { return QLocale(QString::fromLatin1(name)); }

} // namespace

// The pinned moment is 23:30 UTC on 24 December, and Kolkata is UTC+5:30. So the local time is
// 05:00 on 25 December, and the offset is 5·3600 + 1800 = 19800 seconds.
TEST(Clock, aPinnedClockGivesItsTimeInItsZoneUntilItIsDestroyed)
{
    {
        PinnedClock clock {QTimeZone("Asia/Kolkata"), localeNamed("en_US"),
                           QDateTime(QDate(2011, 12, 24), QTime(23, 30), QTimeZone::utc())};
        // install gives null here because no other clock is installed. While the pinned clock
        // lives, instance() returns it.
        EXPECT_EQ(Clock::install(&clock), nullptr);
        EXPECT_EQ(&Clock::instance(), &clock);
        EXPECT_EQ(Clock::instance().today(), QDate(2011, 12, 25));
        EXPECT_EQ(Clock::instance().currentTime(), QTime(5, 0));
        EXPECT_EQ(Clock::instance().utcOffsetSeconds(QDate(2011, 12, 24)), 5 * 3600 + 1800);
    }
    // Once the pinned clock is destroyed, instance() falls back to a SystemClock.
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::instance()), nullptr);
}

// In each locale the short date keeps a four-digit year and the time shows seconds. The separator
// is the character between the short date's numbers.
TEST(Clock, writesDatesWithFourDigitYearsAndTimesWithSeconds)
{
    struct Case {
        const char* locale;
        const char* shortDate;
        const char* longDate;
        const char* time;
        const char* separator;
    };
    const Case cases[] = {
        {"en_US", "12/5/2011", "Monday, December 5, 2011", "2:30:05 PM", "/"},
        {"en_GB", "05/12/2011", "Monday, 5 December 2011", "14:30:05", "/"},
        {"fr_FR", "05/12/2011", "lundi 5 décembre 2011", "14:30:05", "/"},
        {"de_DE", "05.12.2011", "Montag, 5. Dezember 2011", "14:30:05", "."},
        {"sv_SE", "2011-12-05", "måndag 5 december 2011", "14:30:05", "-"},
    };
    for (const Case& c : cases) {
        // Only formatting is checked here, so the clock is built without a pinned moment.
        PinnedClock clock {QTimeZone::utc(), localeNamed(c.locale)};
        EXPECT_EQ(clock.shortDateText(QDate(2011, 12, 5)), QString::fromUtf8(c.shortDate)) << c.locale;
        EXPECT_EQ(clock.longDateText(QDate(2011, 12, 5)), QString::fromUtf8(c.longDate)) << c.locale;
        EXPECT_EQ(clock.timeText(QTime(14, 30, 5)), QString::fromUtf8(c.time)) << c.locale;
        EXPECT_EQ(clock.dateSeparator(), QString::fromUtf8(c.separator)) << c.locale;
    }
}

// Each text is read in its own locale. A case with no date or no time expects that part to be
// empty, and parseDate and parseTime must agree with the matching part of parseDateTime.
TEST(Clock, readsTypedDatesAndTimes)
{
    const QDate dec5(2011, 12, 5);
    struct Case {
        const char* locale;
        const char* text;
        std::optional<QDate> date;
        std::optional<QTime> time;
    };
    // Spaces around a text are ignored. Two-digit years split between 29, read as 2029, and 30,
    // read as 1930. 12 AM is midnight and 12 PM is noon, and Finnish times put a dot between hours
    // and minutes.
    const Case cases[] = {
        {"en_US", "12/5/2011", dec5, {}},
        {"en_US", " 12/05/11 ", dec5, {}},
        {"en_US", "December 5, 2011", dec5, {}},
        {"en_US", "Dec 5, 2011", dec5, {}},
        {"en_US", "Monday, December 5, 2011", dec5, {}},
        {"en_US", "5 December 2011", dec5, {}},
        {"en_US", "2011-12-05", dec5, {}},
        {"en_US", "1/1/29", QDate(2029, 1, 1), {}},
        {"en_US", "1/1/30", QDate(1930, 1, 1), {}},
        {"en_US", "14:30", {}, QTime(14, 30)},
        {"en_US", "9:05:07", {}, QTime(9, 5, 7)},
        {"en_US", "2:30 PM", {}, QTime(14, 30)},
        {"en_US", "2:30:15 pm", {}, QTime(14, 30, 15)},
        {"en_US", "12:00 AM", {}, QTime(0, 0)},
        {"en_US", "12:10 PM", {}, QTime(12, 10)},
        {"en_US", "2 PM", {}, QTime(14, 0)},
        {"en_US", "12/5/2011 2:30 PM", dec5, QTime(14, 30)},
        {"en_US", "December 5, 2011, 14:30:05", dec5, QTime(14, 30, 5)},
        {"en_US", "2011-12-05T14:30:00", dec5, QTime(14, 30)},
        {"en_GB", "05/12/2011", dec5, {}},
        {"fr_FR", "05/12/2011", dec5, {}},
        {"fr_FR", "5/12/11", dec5, {}},
        {"fr_FR", "lundi 5 décembre 2011", dec5, {}},
        {"fr_FR", "5 déc. 2011", dec5, {}},
        {"fr_FR", "05/12/2011 14:30", dec5, QTime(14, 30)},
        {"de_DE", "05.12.2011", dec5, {}},
        {"de_DE", "5.12.11", dec5, {}},
        {"de_DE", "Montag, 5. Dezember 2011", dec5, {}},
        {"de_DE", "05.12.2011 14:30:05", dec5, QTime(14, 30, 5)},
        {"es_ES", "5 de diciembre de 2011", dec5, {}},
        {"fi_FI", "5.12.2011 14.30", dec5, QTime(14, 30)},
    };
    for (const Case& c : cases) {
        PinnedClock clock {QTimeZone::utc(), localeNamed(c.locale)};
        const std::optional<TypedDateTime> typed = clock.parseDateTime(QString::fromUtf8(c.text));
        ASSERT_TRUE(typed.has_value()) << c.locale << " " << c.text;
        EXPECT_EQ(typed->date, c.date) << c.locale << " " << c.text;
        EXPECT_EQ(typed->time, c.time) << c.locale << " " << c.text;
        EXPECT_EQ(clock.parseDate(QString::fromUtf8(c.text)), c.date) << c.locale << " " << c.text;
        EXPECT_EQ(clock.parseTime(QString::fromUtf8(c.text)), c.time) << c.locale << " " << c.text;
    }
}

// The Finnish "9.05.07" fits both patterns. Read as a time it is 9:05:07; read as a date it is day
// 9 of month 5, with 07 taken as 2007.
TEST(Clock, aTextThatReadsBothWaysFollowsWhatTheCallerAsksFor)
{
    PinnedClock clock {QTimeZone::utc(), localeNamed("fi_FI")};
    EXPECT_EQ(clock.parseTime(QStringLiteral("9.05.07")), QTime(9, 5, 7));
    EXPECT_EQ(clock.parseDate(QStringLiteral("9.05.07")), QDate(2007, 5, 9));
}

// Each text must be refused whole. The cases cover an impossible month, day, hour or minute; 13 PM
// or 0 AM; a missing or extra field; a lone number; stray words before or after; a year of three
// or five digits; and eight digits with no separators.
TEST(Clock, refusesTextsThatAreNoDateOrTime)
{
    struct Case {
        const char* locale;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", ""},           {"en_US", "   "},          {"en_US", "20111205"},     {"en_US", "hello"},
        {"en_US", "13/5/2011"},  {"en_US", "2/30/2011"},    {"en_US", "12/5"},         {"en_US", "12/5/2011/4"},
        {"en_US", "25:00"},      {"en_US", "14:60"},        {"en_US", "13:00 PM"},     {"en_US", "0:30 AM"},
        {"en_US", "14"},         {"en_US", "12/5/2011 x"},  {"en_US", "x 14:30"},      {"en_US", "Dec Jan 5 2011"},
        {"en_US", "12/5/123"},   {"en_US", "2011-13-05"},   {"fr_FR", "31/02/2011"},   {"fr_FR", "12/5/20111"},
    };
    for (const Case& c : cases) {
        PinnedClock clock {QTimeZone::utc(), localeNamed(c.locale)};
        EXPECT_FALSE(clock.parseDateTime(QString::fromUtf8(c.text)).has_value()) << c.locale << " '" << c.text << "'";
    }
}

// Every short date, long date, time and combined date and time that these locales write must read
// back to the same value. 2030 comes back as 2030 only because short dates keep four digits; a
// two-digit 30 would give 1930.
TEST(Clock, readsBackEveryTextItWrites)
{
    const QDate dates[] = {QDate(2011, 12, 5), QDate(1999, 1, 31), QDate(2030, 7, 4), QDate(1950, 2, 28)};
    // The times include midnight and the last second of the day, so both ends of a 12-hour clock
    // are read back.
    const QTime times[] = {QTime(0, 0, 0), QTime(12, 0, 1), QTime(23, 59, 59), QTime(9, 5, 7)};
    for (const char* name : {"en_US", "en_GB", "fr_FR", "de_DE", "es_ES", "it_IT", "nl_NL", "pt_BR", "sv_SE", "ru_RU", "pl_PL", "cs_CZ", "hu_HU", "fi_FI", "tr_TR", "hi_IN"}) {
        PinnedClock clock {QTimeZone::utc(), localeNamed(name)};
        for (const QDate& d : dates) {
            EXPECT_EQ(clock.parseDate(clock.shortDateText(d)), d) << name << " " << clock.shortDateText(d).toStdString();
            EXPECT_EQ(clock.parseDate(clock.longDateText(d)), d) << name << " " << clock.longDateText(d).toStdString();
        }
        for (const QTime& t : times)
            EXPECT_EQ(clock.parseTime(clock.timeText(t)), t) << name << " " << clock.timeText(t).toStdString();
        const QDateTime moment(QDate(2011, 12, 5), QTime(14, 30, 5));
        const std::optional<TypedDateTime> typed = clock.parseDateTime(clock.dateTimeText(moment));
        ASSERT_TRUE(typed.has_value()) << name << " " << clock.dateTimeText(moment).toStdString();
        EXPECT_EQ(typed->date, moment.date()) << name;
        EXPECT_EQ(typed->time, moment.time()) << name;
    }
}
