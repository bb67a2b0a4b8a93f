// Small text helpers shared by the windows and the writers (see TextHelpers.h).
#include "common/TextHelpers.h"

#include "common/LanguageTexts.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"

#include <limits>

// Defined before tablesFilled in this unit, so their zeroed storage exists when its initialiser
// fills them; InitMacToAnsiTable and InitAnsiToMacTable overwrite them whole each time they are
// called.
std::array<quint8, 256> MacToAnsiTable;
std::array<quint8, 256> AnsiToMacTable;
// Set only by SplitMultipleValues: a blank entry at index 0 followed by the items. SplitCount is
// reset to 0 at every call, but on empty text SplitValues keeps what it held.
QStringList SplitValues;
int SplitCount = 0;

namespace {

// One code in each charset; the single MacAnsiPairs list fills both tables, mac to ansi forward
// and ansi to mac in reverse.
struct MacAnsiPair {
    quint8 mac;
    quint8 ansi;
};

// The accented letters and signs whose codes differ between Mac Roman and Windows-1252 and
// that are worth converting; the other differences are left alone.
constexpr MacAnsiPair MacAnsiPairs[] = {
    {128, 196}, {131, 201}, {133, 214}, {134, 220}, {136, 224}, {137, 226}, {138, 228},
    {139, 227}, {141, 231}, {142, 233}, {143, 232}, {144, 234}, {145, 235}, {148, 238},
    {149, 239}, {150, 241}, {153, 244}, {154, 246}, {155, 245}, {157, 249}, {158, 251},
    {159, 252}, {161, 176}, {199, 171}, {200, 187}, {229, 194}, {230, 202}, {231, 193},
    {232, 203}, {233, 200}, {235, 206}, {236, 207}, {239, 212}, {243, 219}, {244, 217},
};


// Every code maps to itself, so each code absent from MacAnsiPairs passes through either table
// unchanged.
std::array<quint8, 256> identityTable()
{
    std::array<quint8, 256> t {};
    for (int i = 0; i < 256; ++i)
        t[i] = quint8(i);
    return t;
}

// Filled at load as well, so that a conversion made before start-up calls the fillers is right.
[[maybe_unused]] const bool tablesFilled = [] {
    InitMacToAnsiTable();
    InitAnsiToMacTable();
    return true;
}();

// Works one UTF-16 unit at a time: a unit that Cp1252Code maps to a code is replaced by the
// Windows-1252 character of table[code]; a negative code leaves the unit as it is.
QString convertThrough(const QString& text, const std::array<quint8, 256>& table)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int code = Cp1252Code(out.at(i));
        if (code >= 0)
            out[i] = Cp1252Char(table[code]);
    }
    return out;
}

// Replacement of a character for the XML export, or nullptr when it stays as it is.
const char* xmlReplacement(QChar c)
{
    // Indexed by the Windows-1252 code minus 0x80 for codes 0x80..0x9F, e.g. 0x85 gives index 5
    // and "...", 0x99 gives index 25 and "TM".
    static const char* const high[32] = {
        "<euro/>", " ", "&apos;", "f", "&quot;", "...", "+", "++",
        " ", " ", "S", "&lt;", "Oe", " ", " ", " ",
        " ", "&apos;", "&apos;", "&quot;", "&quot;", ".", "-", "-",
        "-", "TM", "s", "&gt;", "oe", " ", " ", "Y",
    };
    const char16_t u = c.unicode();
    switch (u) {
    case u'&': return "&amp;";
    case u'"': return "&quot;";
    case u'\'': return "&apos;";
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    // Tab, LF and CR must be matched here, before the general rule below that blanks every code
    // under 32.
    case 9: case 10: case 13: return nullptr;
    case 30: case 31: return "-";
    case 127: return " ";
    default: break;
    }
    if (u < 32)
        return " ";
    // Not allowed in an XML document at all (pairs are taken before).
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
        return " ";
    // Only the 0x80..0x9F range of Windows-1252 is rewritten; every other character, Latin-1
    // letters included, is kept.
    const int code = Cp1252Code(c);
    if (code >= 0x80 && code <= 0x9F)
        return high[code - 0x80];
    return nullptr;
}

} // namespace

// Trims spaces only: tabs and line breaks are content here.
QString TrimBlanks(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    // Two loops moving inward; a text of spaces only ends with first == last and gives an empty
    // string.
    while (first < last && s.at(first) == u' ')
        ++first;
    while (last > first && s.at(last - 1) == u' ')
        --last;
    return s.mid(first, last - first);
}


QString RemoveLineBreaks(const QString& text)
{
    QString out = text;
    // Each character is removed on its own, so CR LF vanishes entirely rather than leaving a
    // blank.
    out.remove(QChar(u'\r'));
    out.remove(QChar(u'\n'));
    out.remove(QChar(u'\t'));
    return out;
}

QString TrimAtNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(u'\0'));
    // With no NUL this gives an empty string, not the text; TooltipTrimAtNull keeps the whole text
    // instead.
    return at < 0 ? QString() : text.left(at);
}

QString TooltipTrimAtNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(u'\0'));
    return at < 0 ? text : text.left(at);
}

QString AbbreviateText(const QString& text, int maxLength)
{
    QString line = text;
    // The two-character sequence backslash-n is replaced first, and CR LF before lone CR or LF, so
    // CR LF becomes one blank, not two.
    line.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QChar(u'\r'), QChar(u' '));
    line.replace(QChar(u'\n'), QChar(u' '));
    line.replace(QChar(u'\t'), QChar(u' '));
    // Only text that fits is trimmed; a cut text keeps any leading spaces.
    if (maxLength >= line.size())
        return TrimBlanks(line);
    // Example: "Hello world again" with maxLength 8 gives head "Hello wo", its last blank is at 5,
    // so the result is "Hello [...]". A negative maxLength gives an empty head and just " [...]".
    QString head = line.left(qMax(maxLength, 0));
    const qsizetype blank = head.lastIndexOf(QChar(u' '));
    // With no blank in the head the cut falls mid-word at maxLength.
    if (blank >= 0)
        head.truncate(blank);
    return head + QStringLiteral(" [...]");
}

QString ShownStartOfValue(const QString& value)
{
    if (value.size() <= LongValueLength)
        return value;
    qsizetype cut = LongValueShownLength;
    // at(cut) exists because size exceeds LongValueLength; a low surrogate there means the unit
    // before it is its high half, so the cut moves before the pair.
    if (value.at(cut).isLowSurrogate())
        --cut;
    return value.left(cut) + u'\u2026';
}

// Masked, read as unsigned, then as signed: 0x0001FFFF gives 0xFFFF, which is -1.
qint16 LoWord(qint32 value) { return static_cast<qint16>(static_cast<quint16>(value & 0xFFFF)); }

qint16 TooltipLoWord(qint32 value) { return LoWord(value); }

qint32 MaxLong(qint32 a, qint32 b) { return a > b ? a : b; }

QString FormatFileSize(qint64 size)
{
    const QLocale locale = Clock::instance().locale();
    const QString bytes = locale.toString(size) + u' ' + Txt(QStringLiteral("Interface/Bytes"));
    if (size < 1024)
        return bytes;

    struct Step {
        qint64 kBelow;
        double divisor;
        int decimals;
        const char* unit;
    };
    static constexpr Step steps[] = {
        {10, 1024.0, 2, "Interface/KB"},
        {100, 1024.0, 1, "Interface/KB"},
        {1000, 1024.0, 0, "Interface/KB"},
        {10000, 1048576.0, 2, "Interface/MB"},
        {100000, 1048576.0, 1, "Interface/MB"},
        {1000000, 1048576.0, 0, "Interface/MB"},
        {std::numeric_limits<qint64>::max(), 1073741824.0, 2, "Interface/GB"},
    };
    // The first step whose kBelow exceeds k is taken; the last kBelow is the qint64 maximum, so
    // the loop always stops. Example: 1536 bytes gives k 1, the first step, and "1.50 KB (1,536
    // bytes)"; 5000000 bytes gives k 4882, the 10000 step, and "4.77 MB".
    const qint64 k = size / 1024;
    const Step* step = steps;
    while (k >= step->kBelow)
        ++step;
    // The value is shown without grouping ("1000 KB"), the byte count with it.
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    const QString value = plain.toString(double(size) / step->divisor, 'f', step->decimals);
    return value + u' ' + Txt(QString::fromLatin1(step->unit)) + QStringLiteral(" (") + bytes + u')';
}

QString EscapeXmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is copied whole and i skips its low half; a lone surrogate goes to
        // xmlReplacement, which blanks it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
        } else if (const char* r = xmlReplacement(c)) {
            out.append(QLatin1StringView(r));
        } else {
            out.append(c);
        }
    }
    return out;
}

void InitMacToAnsiTable()
{
    MacToAnsiTable = identityTable();
    for (const MacAnsiPair& p : MacAnsiPairs)
        MacToAnsiTable[p.mac] = p.ansi;
}

void InitAnsiToMacTable()
{
    AnsiToMacTable = identityTable();
    for (const MacAnsiPair& p : MacAnsiPairs)
        AnsiToMacTable[p.ansi] = p.mac;
}

QString AnsiToMacRoman(const QString& text) { return convertThrough(text, AnsiToMacTable); }

QString MacRomanToAnsi(const QString& text) { return convertThrough(text, MacToAnsiTable); }

QStringList SplitMultipleValues(QString text)
{
    QStringList items;
    SplitCount = 0;
    if (text.isEmpty())
        return items;

    // Keeps only the first occurrence, so "a;b;a" gives "a", "b"; an empty item is also kept at
    // most once.
    auto store = [&items](const QString& item) {
        if (!items.contains(item))
            items.append(item);
    };

    // Commas become semicolons so that one loop splits on both.
    text.replace(QChar(u','), QChar(u';'));
    QString rest = text;
    qsizetype at;
    // Each piece before a ";" is trimmed and stored even when empty. For "a;;b": "a" is stored,
    // the rest ";b" yields "", then "b" is left over.
    while ((at = rest.indexOf(QChar(u';'))) >= 0) {
        store(TrimBlanks(rest.left(at)));
        rest = TrimBlanks(rest.mid(at + 1));
    }
    rest = TrimBlanks(rest);
    // The last piece is stored only when non-empty, so "a;" gives just "a".
    if (!rest.isEmpty())
        store(rest);

    // Index 0 is padding so that items sit at 1..SplitCount.
    SplitValues = QStringList {QString()} + items;
    SplitCount = int(items.size());
    return items;
}
