// The locale and clock service: date and time texts and the reading of typed dates and times.
#include "platform/Clock.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The clock set by Clock::install, not owned here; while it is null, instance() returns the system
// clock.
Clock* installedClock = nullptr;

SystemClock& systemClock()
{
    // A function-local static, made on first use and shared by every later caller.
    static SystemClock clock;
    return clock;
}

// Every run of 'y' outside quotes becomes "yyyy": users read years whole.
QString withFourDigitYear(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A quote flips the quoted state and is itself copied; inside quotes every character, 'y'
        // included, is kept as it is.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            out.append(c);
            continue;
        }
        // The whole run is consumed, so "yy" and "yyyy" both become "yyyy": "M/d/yy" gives
        // "M/d/yyyy".
        while (i + 1 < format.size() && format.at(i + 1) == u'y')
            ++i;
        out.append(QStringLiteral("yyyy"));
    }
    return out;
}

// The time form without its zone name ('t' outside quotes).
QString withoutZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't')
            out.append(c);
    }
    // Some locales put the zone in brackets: "H:mm:ss (t)".
    out.remove(QStringLiteral("()"));
    // simplified() collapses the blanks left where the zone stood: "h:mm:ss AP t" becomes "h:mm:ss
    // AP".
    return out.simplified();
}

// The first run of characters that separates two fields of a format ("/" in "M/d/yy").
QString firstSeparator(const QString& format)
{
    qsizetype i = 0;
    // Skips the leading field letters, then takes every non-letter up to the next letter or quote:
    // "d.M.yy" gives ".", and "dd. MM. yy" gives ". " with its blank; a format made only of
    // letters gives an empty text.
    while (i < format.size() && format.at(i).isLetter())
        ++i;
    qsizetype end = i;
    while (end < format.size() && !format.at(end).isLetter() && format.at(end) != u'\'')
        ++end;
    return format.mid(i, end - i);
}

// Order of day, month and year in a format, as the letters 'd', 'M' and 'y' (quoted text and
// day names skipped).
QString fieldOrder(const QString& format)
{
    QString order;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || (c != u'd' && c != u'M' && c != u'y'))
            continue;
        // The run length tells a day name ("ddd", "dddd") from a day number; each of d, M and y is
        // recorded once, at its first appearance, so "dddd, MMMM d, yyyy" gives "Mdy".
        qsizetype run = 1;
        while (i + 1 < format.size() && format.at(i + 1) == c) {
            ++i;
            ++run;
        }
        if (c == u'd' && run > 2)
            continue; // day name
        if (!order.contains(c))
            order.append(c);
    }
    return order;
}

// Quoted literal words of a format ("de" in "d 'de' MMMM 'de' yyyy"), lowercase.
QStringList quotedWords(const QString& format)
{
    static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{M}]+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    const QStringList parts = format.split(u'\'');
    // Splitting on quotes leaves quoted text at odd indexes: "d 'de' MMMM 'de' yyyy" splits into
    // "d ", "de", " MMMM ", "de", " yyyy", giving "de" twice.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        for (const QString& w : parts.at(i).split(nonWord, Qt::SkipEmptyParts))
            words.append(w.toLower());
    return words;
}

// Lowercase with trailing dots removed, so "Dec." and "dec" compare equal.
QString normalisedName(QString name)
{
    name = name.toLower();
    while (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

// 1..count when the word is one of the names that `name(locale, n, form, standalone)` gives
// in the locale or in English (long or short, in a date or standing alone), else 0.
template <typename NameOf>
int nameNumber(const QLocale& locale, const QString& word, int count, NameOf name)
{
    const QString w = normalisedName(word);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The user's locale is tried before English, and the first n whose long or short, in-date or
    // standalone name matches is returned.
    for (const QLocale* l : {&locale, &english})
        for (int n = 1; n <= count; ++n)
            for (QLocale::FormatType t : {QLocale::LongFormat, QLocale::ShortFormat})
                for (bool standalone : {false, true})
                    if (w == normalisedName(name(*l, n, t, standalone)))
                        return n;
    return 0;
}

int monthOfWord(const QLocale& locale, const QString& word)
{
    return nameNumber(locale, word, 12, [](const QLocale& l, int n, QLocale::FormatType t, bool standalone) {
        return standalone ? l.standaloneMonthName(n, t) : l.monthName(n, t);
    });
}

bool isDayName(const QLocale& locale, const QString& word)
{
    return nameNumber(locale, word, 7, [](const QLocale& l, int n, QLocale::FormatType t, bool standalone) {
        return standalone ? l.standaloneDayName(n, t) : l.dayName(n, t);
    }) != 0;
}

// A typed year: four digits as they are; one or two digits in 1930..2029.
std::optional<int> yearOf(const QString& digits)
{
    // Three digits, or five and more, give no year; "11" gives 2011 and "30" gives 1930.
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() > 2)
        return std::nullopt;
    const int y = digits.toInt();
    return y < 30 ? 2000 + y : 1900 + y;
}

std::optional<QDate> makeDate(const QString& year, const QString& month, const QString& day)
{
    if (month.size() > 2 || day.size() > 2)
        return std::nullopt;
    const std::optional<int> y = yearOf(year);
    if (!y)
        return std::nullopt;
    // QDate checks the ranges, so day 31 in April or month 13 gives no date.
    const QDate date(*y, month.toInt(), day.toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> parseDatePart(const QLocale& locale, const QString& text)
{
    // "9:05:07" is a time, never a date.
    if (text.contains(u':'))
        return std::nullopt;
    // The ISO form is tried before anything that depends on the locale: "2011-12-5" gives 5
    // December 2011.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = iso.match(text); m.hasMatch())
        return makeDate(m.captured(1), m.captured(2), m.captured(3));

    // Numbers, and words that may hold hyphens ("segunda-feira").
    static const QRegularExpression token(QStringLiteral("\\d+|[\\p{L}\\p{M}]+(?:-[\\p{L}\\p{M}]+)*"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const QString longFormat = locale.dateFormat(QLocale::LongFormat);
    // Quoted words of either form are accepted as filler between the fields.
    const QStringList literals = quotedWords(shortFormat) + quotedWords(longFormat);

    QStringList numbers;
    int month = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QString t = it.next().captured();
        // Every token must be a number, a month name, a day name or a quoted word of the formats;
        // any other word makes the text no date.
        if (t.at(0).isDigit()) {
            QString digits; // in ASCII, whatever digits the locale writes
            for (QChar c : t)
                digits.append(QChar(u'0' + c.digitValue()));
            numbers.append(digits);
        } else if (const int m = monthOfWord(locale, t)) {
            // A second month name makes the text no date.
            if (month)
                return std::nullopt;
            month = m;
        } else if (!isDayName(locale, t) && !literals.contains(t.toLower())) {
            return std::nullopt;
        }
    }

    // With a month name exactly two numbers must remain. The long form's order says whether the
    // year precedes the day, unless a number has more than two digits, which then marks the year.
    // With a long form such as "dddd, MMMM d, yyyy", "December 5, 2011" gives numbers "5" and
    // "2011"; the second is long, so yearFirst is false, year "2011", day "5".
    if (month) {
        if (numbers.size() != 2)
            return std::nullopt;
        const QString order = fieldOrder(longFormat);
        bool yearFirst = order.indexOf(u'y') < order.indexOf(u'd');
        if (numbers.at(0).size() > 2 || numbers.at(1).size() > 2)
            yearFirst = numbers.at(0).size() > 2;
        const QString& year = numbers.at(yearFirst ? 0 : 1);
        const QString& day = numbers.at(yearFirst ? 1 : 0);
        return makeDate(year, QString::number(month), day);
    }

    // Without a month name, three numbers are read in the short form's field order; a four-digit
    // first number, or a form lacking one of the three fields, switches to year, month, day. With
    // "M/d/yy", "12/5/11" gives year 2011, month 12, day 5.
    if (numbers.size() != 3)
        return std::nullopt;
    QString order = fieldOrder(shortFormat);
    if (numbers.at(0).size() == 4 || order.size() != 3)
        order = QStringLiteral("yMd");
    const QString& year = numbers.at(order.indexOf(u'y'));
    const QString& monthText = numbers.at(order.indexOf(u'M'));
    const QString& day = numbers.at(order.indexOf(u'd'));
    return makeDate(year, monthText, day);
}

// A time at the end of the text; `before` receives what precedes it.
std::optional<QTime> parseTimePart(const QLocale& locale, const QString& text, QString& before)
{
    // The colon is always a separator; a one-character separator of the locale's short time form
    // is added, such as "." for "H.mm", which is what lets "9.05.07" read as a time.
    QString separators = QStringLiteral(":");
    const QString localeSeparator = firstSeparator(locale.timeFormat(QLocale::ShortFormat)).trimmed();
    if (localeSeparator.size() == 1 && localeSeparator != separators)
        separators += localeSeparator;
    // The locale's markers plus "AM" and "PM"; the last two are never empty, so the marker group
    // always has alternatives.
    QStringList markers;
    for (const QString& m : {locale.amText(), locale.pmText(), QStringLiteral("AM"), QStringLiteral("PM")})
        if (!m.isEmpty())
            markers.append(QRegularExpression::escape(m));
    const QString sep = QStringLiteral("[") + QRegularExpression::escape(separators) + QStringLiteral("]");
    // Groups: 1 the text before, ended by blanks or commas or by a "T" right after a digit
    // ("2011-12-05T14:30"); 2 hours; 3 minutes; 4 seconds; 5 marker. Group 1 is lazy and optional,
    // so the time fields take the last time-shaped run.
    const QRegularExpression re(
        QStringLiteral("^(?:(.*?)(?:[\\s,]+|(?<=[0-9])T))?([0-9]{1,2})(?:%1([0-9]{1,2})(?:%1([0-9]{1,2}))?)?\\s*(%2)?$")
            .arg(sep, markers.join(u'|')),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString marker = m.captured(5);
    // A bare number such as "14" is no time; it needs minutes or a marker, so "2 PM" passes.
    if (m.captured(3).isEmpty() && marker.isEmpty())
        return std::nullopt;

    int hour = m.captured(2).toInt();
    const int minute = m.captured(3).toInt();
    const int second = m.captured(4).toInt();
    if (!marker.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool pm = marker.compare(locale.pmText(), Qt::CaseInsensitive) == 0
            || marker.compare(QStringLiteral("PM"), Qt::CaseInsensitive) == 0;
        // Hours 1..12 with a marker: "2 PM" gives 14, "12 PM" stays 12 and "12 AM" gives 0.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // QTime rejects 24 and more hours, and 60 and more minutes or seconds.
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    // before is written only on success, so a failed parse leaves the caller's text untouched.
    before = m.captured(1).trimmed();
    return time;
}

// A text that reads both ways ("9.05.07" where "." separates dates and times) is taken as a
// time first when `timeFirst`, else as a date.
std::optional<TypedDateTime> parseTyped(const QLocale& locale, const QString& text, bool timeFirst)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    QString before;
    // In time-first mode a time that fills the whole text wins at once; a time that follows a date
    // is left to the steps below.
    if (timeFirst) {
        const std::optional<QTime> time = parseTimePart(locale, s, before);
        if (time && before.isEmpty())
            return TypedDateTime {std::nullopt, time};
    }
    // The whole text as a date comes next; "12/5/2011 14:30" fails here because of its colon, and
    // the last step splits it.
    if (const std::optional<QDate> date = parseDatePart(locale, s))
        return TypedDateTime {date, std::nullopt};
    const std::optional<QTime> time = parseTimePart(locale, s, before);
    if (!time)
        return std::nullopt;
    if (before.isEmpty())
        return TypedDateTime {std::nullopt, time};
    // What precedes the time must itself be a date; any other leading text makes the whole input
    // unreadable.
    const std::optional<QDate> date = parseDatePart(locale, before);
    if (!date)
        return std::nullopt;
    return TypedDateTime {date, time};
}

} // namespace

Clock& Clock::instance() { return installedClock ? *installedClock : systemClock(); }

Clock* Clock::install(Clock* clock)
{
    // Only the pointer is stored; the caller keeps the clock alive while it is installed.
    Clock* previous = installedClock;
    installedClock = clock;
    return previous;
}

QDate Clock::today() const { return now().date(); }

QTime Clock::currentTime() const { return now().time(); }

int Clock::utcOffsetSeconds(const QDate& date, const QTime& time) const
{
    // The local date and time are placed in timeZone(), so the offset is the one in force on that
    // date, daylight saving included.
    return QDateTime(date, time, timeZone()).offsetFromUtc();
}

QString Clock::shortDateText(const QDate& date) const
{
    const QLocale l = locale();
    // The locale's short form with its year widened, so "M/d/yy" writes 5 December 2011 as
    // "12/5/2011".
    return l.toString(date, withFourDigitYear(l.dateFormat(QLocale::ShortFormat)));
}

QString Clock::longDateText(const QDate& date) const
{
    const QLocale l = locale();
    return l.toString(date, withFourDigitYear(l.dateFormat(QLocale::LongFormat)));
}

QString Clock::timeText(const QTime& time) const
{
    const QLocale l = locale();
    QString format = withoutZone(l.timeFormat(QLocale::LongFormat));
    // A long form without seconds falls back to the short form with "mm" turned into "mm:ss":
    // "HH:mm" becomes "HH:mm:ss".
    if (!format.contains(u's'))
        format = l.timeFormat(QLocale::ShortFormat).replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return l.toString(time, format);
}

QString Clock::dateTimeText(const QDateTime& dateTime) const
{
    return shortDateText(dateTime.date()) + u' ' + timeText(dateTime.time());
}

QString Clock::dateSeparator() const { return firstSeparator(locale().dateFormat(QLocale::ShortFormat)); }

std::optional<TypedDateTime> Clock::parseDateTime(const QString& text) const
{
    // Date first, so a text that reads both ways is a date here and in parseDate.
    return parseTyped(locale(), text, false);
}

std::optional<QDate> Clock::parseDate(const QString& text) const
{
    const std::optional<TypedDateTime> typed = parseDateTime(text);
    return typed ? typed->date : std::nullopt;
}

std::optional<QTime> Clock::parseTime(const QString& text) const
{
    // Time first; a date alone gives a result with no time in it, so this returns nothing.
    const std::optional<TypedDateTime> typed = parseTyped(locale(), text, true);
    return typed ? typed->time : std::nullopt;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

QTimeZone SystemClock::timeZone() const
{
    // Asking the system reads its zone files each time; the zone of a running program is
    // taken once, as the date and time texts of a scan ask it for every row.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

QLocale SystemClock::locale() const { return QLocale::system(); }

PinnedClock::PinnedClock(const QTimeZone& zone, const QLocale& locale, const QDateTime& now)
    : m_zone(zone), m_locale(locale), m_now(now)
{
}

PinnedClock::~PinnedClock()
{
    // Resets only when this object is the one installed, so destroying a clock that was already
    // replaced leaves the newer one in place.
    if (installedClock == this)
        installedClock = nullptr;
}

// The stored moment is converted to the zone, so setTimeZone changes the wall time that now()
// shows, not the moment itself.
QDateTime PinnedClock::now() const { return m_now.toTimeZone(m_zone); }

QTimeZone PinnedClock::timeZone() const { return m_zone; }

QLocale PinnedClock::locale() const { return m_locale; }

void PinnedClock::setNow(const QDateTime& now) { m_now = now; }

void PinnedClock::setTimeZone(const QTimeZone& zone) { m_zone = zone; }

void PinnedClock::setLocale(const QLocale& locale) { m_locale = locale; }
