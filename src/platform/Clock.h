// The locale and clock of the program: the current time, the time zone and the locale that
// every date and time text is written and read with. Production uses the computer's own
// (SystemClock); tests install a PinnedClock so that "now", the zone and the locale are fixed.
// Dates are always written with four-digit years.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <optional>

// A date, a time, or a date followed by a time, as the user typed it.
struct TypedDateTime {
    std::optional<QDate> date;
    std::optional<QTime> time;
};

class Clock {
public:
    virtual ~Clock() = default;

    // The current moment, expressed in timeZone().
    virtual QDateTime now() const = 0;
    virtual QTimeZone timeZone() const = 0;
    virtual QLocale locale() const = 0;

    // The clock in use: the installed one, else the computer's.
    static Clock& instance();
    // Installs a clock (not owned) and returns the one it replaces; nullptr goes back to the
    // computer's clock.
    static Clock* install(Clock* clock);

    QDate today() const;
    QTime currentTime() const;
    // Offset from UTC in seconds in force at that local date and time in timeZone().
    int utcOffsetSeconds(const QDate& date, const QTime& time = QTime(0, 0)) const;

    // The locale's short date form with a four-digit year ("12/5/2011", "05/12/2011").
    QString shortDateText(const QDate& date) const;
    // The locale's long date form ("Monday, December 5, 2011").
    QString longDateText(const QDate& date) const;
    // The locale's time form with hours, minutes and seconds ("2:30:05 PM", "14:30:05").
    QString timeText(const QTime& time) const;
    // Short date, a blank, then the time form.
    QString dateTimeText(const QDateTime& dateTime) const;
    // The separator of the locale's short date form ("/", ".", "-").
    QString dateSeparator() const;

    // Reads a date typed by the user: the locale's short form (two- or four-digit year), its
    // long form or any date with a month name of the locale, or ISO yyyy-mm-dd; a time may
    // follow (it is ignored here). A bare run of digits (yyyymmdd) is no date.
    std::optional<QDate> parseDate(const QString& text) const;
    // Reads a time typed alone or after a date: H:mm or H:mm:ss (24 hours), or with the
    // AM/PM marker (also "2 PM"). A date alone gives nothing.
    std::optional<QTime> parseTime(const QString& text) const;
    // A date, a time, or a date followed by a time; nothing when the text is none of these.
    // A text that reads both ways ("9.05.07" where "." separates dates and times alike) is a
    // date here and in parseDate, and a time in parseTime.
    std::optional<TypedDateTime> parseDateTime(const QString& text) const;
};

// The computer's clock, zone and locale.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QTimeZone timeZone() const override;
    QLocale locale() const override;
};

// A clock whose time, zone and locale are set by the caller (tests). It uninstalls itself
// when destroyed while installed.
class PinnedClock final : public Clock {
public:
    explicit PinnedClock(const QTimeZone& zone = QTimeZone::utc(),
                         const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                         const QDateTime& now = QDateTime(QDate(2011, 12, 24), QTime(12, 0), QTimeZone::utc()));
    ~PinnedClock() override;

    QDateTime now() const override;
    QTimeZone timeZone() const override;
    QLocale locale() const override;

    void setNow(const QDateTime& now);
    void setTimeZone(const QTimeZone& zone);
    void setLocale(const QLocale& locale);

private:
    QTimeZone m_zone;
    QLocale m_locale;
    QDateTime m_now;
};
