// Windows-1252 with our own table (see Cp1252.h).
#include "platform/Cp1252.h"

#include <array>

namespace {
// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QChar Cp1252Char(unsigned char code)
{
    // Only bytes 0x80..0x9F go through the table; every other byte maps to the code point of the
    // same number.
    if (code >= 0x80 && code <= 0x9F)
        return QChar(HighTable[code - 0x80]);
    return QChar(char16_t(code));
}

int Cp1252Code(QChar c)
{
    const char16_t u = c.unicode();
    // Code points below 0x80 and 0xA0..0xFF map to themselves; any other one is searched in the
    // table, and its index plus 0x80 is the byte, with -1 when it is absent.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < int(HighTable.size()); ++i)
        if (HighTable[i] == u)
            return 0x80 + i;
    return -1;
}

QString Cp1252ToText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    // One QChar per byte; the cast keeps bytes above 0x7F from turning negative.
    for (char b : bytes)
        text.append(Cp1252Char(static_cast<unsigned char>(b)));
    return text;
}

QByteArray TextToCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int code = Cp1252Code(c);
        if (code >= 0) {
            bytes.append(char(code));
            continue;
        }
        // A character with no byte becomes '?'; a surrogate pair is stepped over as one unit, so
        // it yields a single '?'.
        bytes.append('?');
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return bytes;
}
