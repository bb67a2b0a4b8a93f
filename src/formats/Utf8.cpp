// UTF-8 decoding and encoding for XMP and IIM values, and the XMP form of an IIM date.
#include "formats/Utf8.h"

#include "platform/Cp1252.h"
#include "platform/LargeBlocks.h"

#include <algorithm>

#include <QDate>
#include <QRegularExpression>

namespace {

// A byte of the form 10xxxxxx; every byte after the lead byte of a multi-byte sequence must be
// one.
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// A surrogate written as its own three-byte sequence (ED A0..BF xx), or 0.
char16_t surrogateAt(const unsigned char* p, qsizetype size, qsizetype i)
{
    if (size - i < 3 || p[i] != 0xED || p[i + 1] < 0xA0 || p[i + 1] > 0xBF || !isContinuation(p[i + 2]))
        return 0;
    // With the second byte in A0..BF its low six bits are 0x20..0x3F, so a nonzero result always
    // lies in 0xD800..0xDFFF; ED A0 80 gives 0xD000 | 0x800 = 0xD800.
    return char16_t(0xD000 | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
}

void appendUtf8(QByteArray& out, char32_t cp)
{
    char bytes[4];
    // PutUtf8 writes at most four bytes, which the buffer holds.
    out.append(bytes, PutUtf8(cp, bytes));
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

int Utf8SequenceAt(const unsigned char* p, qsizetype size, qsizetype i, char32_t& cp)
{
    // The caller must have i < size. Lead bytes C0 and C1, which could only start an overlong
    // two-byte form, and F5..FF fall through to 0.
    const unsigned char b0 = p[i];
    const qsizetype left = size - i;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !isContinuation(p[i + 1]))
            return 0;
        cp = (char32_t(b0 & 0x1F) << 6) | (p[i + 1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !isContinuation(p[i + 1]) || !isContinuation(p[i + 2]))
            return 0;
        cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
        // E0 80 80 would give 0, an overlong form of U+0000, and ED A0 80 gives 0xD800, a
        // surrogate; both are refused.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !isContinuation(p[i + 1]) || !isContinuation(p[i + 2]) || !isContinuation(p[i + 3]))
            return 0;
        cp = (char32_t(b0 & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12)
            | (char32_t(p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
        // F0 8F BF BF gives 0xFFFF, an overlong form, and F4 90 80 80 gives 0x110000, past the
        // last code point; both are refused.
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

int Utf8CharacterAt(const unsigned char* p, qsizetype size, qsizetype i)
{
    // Accepts what Utf8SequenceAt accepts, and also a high surrogate followed by a low one, each
    // written as its own three-byte sequence, which counts as one six-byte character; a lone
    // surrogate gives 0.
    char32_t cp = 0;
    if (const int n = Utf8SequenceAt(p, size, i, cp))
        return n;
    const char16_t high = surrogateAt(p, size, i);
    // surrogateAt gives 0 when there is no surrogate, so >= 0xDC00 holds only for a low surrogate.
    return high >= 0xD800 && high <= 0xDBFF && surrogateAt(p, size, i + 3) >= 0xDC00 ? 6 : 0;
}

int PutUtf8(char32_t cp, char* out)
{
    // Writes the shortest form; out needs room for four bytes. 0x1F600 gives F0 9F 98 80.
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

namespace {

// DecodeUtf8, counting the bytes replaced; with `stopAtFirst`, it gives up at the first.
QString decodeUtf8(const QByteArray& bytes, const QString& replacement, bool stopAtFirst, qsizetype& replaced)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString text;
    ReserveLarge(text, size);
    replaced = 0;
    qsizetype i = 0;
    while (i < size) {
        if (p[i] < 0x80) {
            // Runs of ASCII, the bulk of most values, go whole.
            qsizetype end = i + 1;
            while (end < size && p[end] < 0x80)
                ++end;
            text.append(QLatin1StringView(bytes.constData() + i, end - i));
            i = end;
            continue;
        }
        char32_t cp = 0;
        if (const int n = Utf8SequenceAt(p, size, i, cp)) {
            // A code point below 0x10000 is one UTF-16 unit; one above becomes a surrogate pair.
            if (cp < 0x10000)
                text.append(QChar(char16_t(cp)));
            else
                text.append(QChar::fromUcs4(cp));
            i += n;
            continue;
        }
        // The six-byte form of a pair becomes the same two UTF-16 units, so it reads as the
        // character they form.
        if (Utf8CharacterAt(p, size, i) == 6) {
            text.append(QChar(surrogateAt(p, size, i)));
            text.append(QChar(surrogateAt(p, size, i + 3)));
            i += 6;
            continue;
        }
        // Only the one byte is replaced and decoding resumes at the next: C3 followed by 'A' gives
        // the replacement, then 'A'.
        ++replaced;
        if (stopAtFirst)
            return QString();
        text.append(replacement);
        ++i;
    }
    return text;
}

} // namespace

QString DecodeUtf8(const QByteArray& bytes, const QString& replacement)
{
    qsizetype replaced = 0;
    return decodeUtf8(bytes, replacement, false, replaced);
}

QString DecodeIimText(const QByteArray& bytes, bool declaredUtf8)
{
    // A value declared UTF-8 is decoded strictly; a single byte that does not decode sends the
    // whole value to Windows-1252 instead.
    if (declaredUtf8) {
        qsizetype replaced = 0;
        QString text = decodeUtf8(bytes, QString(), true, replaced);
        if (replaced == 0)
            return text;
    } else if (std::any_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 0x80; }) && IsValidUtf8(bytes)) {
        // Windows-1252 text seldom forms a valid multi-byte sequence, and ASCII reads the same
        // either way.
        return DecodeUtf8(bytes);
    }
    // Reached by declared values that are not UTF-8, by undeclared values that are not valid
    // UTF-8, and by pure ASCII, which reads the same here.
    return Cp1252ToText(bytes);
}

QByteArray EncodeUtf8(const QString& text)
{
    QByteArray out;
    // A UTF-16 unit takes at most three bytes, and a surrogate pair four bytes for two units.
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            // Runs of ASCII go whole.
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end).unicode() < 0x80)
                ++end;
            out.append(QStringView(text).sliced(i, end - i).toLatin1());
            // The loop's own increment moves i on to end.
            i = end - 1;
            continue;
        }
        // A high surrogate followed by a low one is one code point of four bytes; any other
        // surrogate becomes U+FFFD.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(u, text.at(i + 1).unicode()));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    // Only sequences Utf8SequenceAt accepts pass, so a surrogate pair in six bytes, which
    // DecodeUtf8 reads, fails here; empty input passes.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        char32_t cp = 0;
        const int n = Utf8SequenceAt(p, size, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

QString IIMDateToXMPDate(const QString& iimDate)
{
    const QString s = iimDate.trimmed();
    // Gives as much as is valid from the start: four digits give the year, a month 01..12 adds
    // "-MM", and a day that exists in that month adds "-DD".
    if (s.size() < 4 || !allDigits(s.left(4)))
        return QString();
    const QString year = s.left(4);
    if (s.size() < 6 || !allDigits(s.mid(4, 2)))
        return year;
    const int month = s.mid(4, 2).toInt();
    if (month < 1 || month > 12)
        return year;
    const QString yearMonth = year + u'-' + s.mid(4, 2);
    // Only exactly eight characters give a day; anything after the day keeps year and month.
    if (s.size() != 8 || !allDigits(s.mid(6, 2)))
        return yearMonth;
    const QDate date(year.toInt(), month, s.mid(6, 2).toInt());
    if (!date.isValid())
        return yearMonth;
    // The date alone: a time of day is only written when one was given (IIMTimeToXMPTime).
    return yearMonth + u'-' + s.mid(6, 2);
}

QString IIMTimeToXMPTime(const QString& iimTime)
{
    // HHMMSS with an optional ±HHMM offset: "143000+0100" gives "14:30:00+01:00". Offset groups
    // that are not captured read as 0, so they pass the range checks.
    static const QRegularExpression form(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})(?:([+-])(\\d{2})(\\d{2}))?$"));
    const QRegularExpressionMatch m = form.match(iimTime.trimmed());
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59
        || m.captured(5).toInt() > 23 || m.captured(6).toInt() > 59)
        return QString();
    QString xmp = m.captured(1) + u':' + m.captured(2) + u':' + m.captured(3);
    if (m.hasCaptured(4))
        xmp += m.captured(4) + m.captured(5) + u':' + m.captured(6);
    return xmp;
}

bool IsLegacyMidnight(const QString& xmpTime)
{
    // Matches midnight with nothing after it, with Z, or with an offset of the form ±HH:MM.
    static const QRegularExpression midnight(QStringLiteral("^00:00:00(?:Z|[+-]\\d{2}:\\d{2})?$"));
    return midnight.match(xmpTime).hasMatch();
}
