// The settings-file engine. The file is read whole on every call and rewritten whole through
// QSaveFile on every write, so a read always sees the last write and a crash never leaves half a
// file. Lines that are not touched are written back exactly as they were read.
#include "platform/ProfileFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <limits>

#include "platform/Cp1252.h"

namespace {

QString decodeFileText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // A file written by an older, ANSI version of the program.
    return Cp1252ToText(bytes);
}

// The lines of the file without their line ends; a missing file has none. *readable turns
// false when the file exists but cannot be read, so that a write never replaces it blindly.
QStringList readLines(const QString& path, bool* readable = nullptr)
{
    QFile file(path);
    if (readable)
        *readable = true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (readable)
            *readable = !file.exists();
        return {};
    }
    QStringList lines = decodeFileText(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the text ended with a line end
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// The lines a write starts from; nothing when the file exists but cannot be read.
std::optional<QStringList> linesToUpdate(const QString& path)
{
    bool readable = false;
    QStringList lines = readLines(path, &readable);
    if (!readable)
        return std::nullopt;
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    // QSaveFile's commit does not notice a buffered write that failed (a full disk): flush first,
    // or a cut-off settings file would replace the whole one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool isComment(QStringView trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

std::optional<QString> sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of a key line ("key=value"); nothing for section, comment and other lines.
std::optional<QString> keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

QString rawValueOf(const QString& line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

QString escapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// A backslash followed by anything else stays as it is, so a hand-written value keeps its text.
QString unescapeValue(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\\') && i + 1 < stored.size()) {
            const QChar next = stored.at(i + 1);
            if (next == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; continue; }
            if (next == QLatin1Char('r')) { out += QLatin1Char('\r'); ++i; continue; }
            if (next == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; continue; }
        }
        out += c;
    }
    return out;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

bool validSectionName(const QString& name)
{
    const QString t = name.trimmed();
    return !t.isEmpty() && !hasLineBreak(t) && !t.contains(QLatin1Char(']'));
}

bool validKeyName(const QString& name)
{
    const QString t = name.trimmed();
    return !t.isEmpty() && !hasLineBreak(t) && !t.contains(QLatin1Char('=')) && !isComment(t)
        && !t.startsWith(QLatin1Char('['));
}

// Where a section lies: its header line and the line after its last line.
struct SectionRange {
    qsizetype header = -1;
    qsizetype end = -1;
    bool found() const { return header >= 0; }
};

SectionRange findSection(const QStringList& lines, const QString& section, qsizetype from = 0)
{
    const QString wanted = section.trimmed();
    SectionRange r;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const auto name = sectionOf(lines.at(i));
        if (!name)
            continue;
        if (r.found()) {
            r.end = i;
            return r;
        }
        if (sameName(*name, wanted))
            r.header = i;
    }
    if (r.found())
        r.end = lines.size();
    return r;
}

qsizetype findKey(const QStringList& lines, const SectionRange& r, const QString& key)
{
    const QString wanted = key.trimmed();
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        const auto k = keyOf(lines.at(i));
        if (k && sameName(*k, wanted))
            return i;
    }
    return -1;
}

std::optional<QString> findValue(const QString& path, const QString& section, const QString& key)
{
    const QStringList lines = readLines(path);
    const SectionRange r = findSection(lines, section);
    if (!r.found())
        return std::nullopt;
    const qsizetype at = findKey(lines, r, key);
    if (at < 0)
        return std::nullopt;
    return unescapeValue(rawValueOf(lines.at(at)));
}

QString keyLine(const QString& key, const QString& value)
{
    return key.trimmed() + QLatin1Char('=') + escapeValue(value);
}

// A new key goes after the last non-blank line of its section, so that blank lines separating
// it from the next section stay where they are.
qsizetype insertionPoint(const QStringList& lines, const SectionRange& r)
{
    qsizetype at = r.end;
    while (at - 1 > r.header && lines.at(at - 1).trimmed().isEmpty())
        --at;
    return at;
}

std::optional<qint64> roundedNumber(const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    return ProfileFile::leadingNumber(value);
}

// A section that the file does not hold yet goes to its end, with its key lines.
bool appendSection(const QString& path, QStringList& lines, const QString& section, const QStringList& body)
{
    lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << body;
    return writeLines(path, lines);
}

} // namespace

ProfileFile::ProfileFile(const QString& path) : path_(path) {}

QString ProfileFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto value = findValue(path_, section, key);
    return value && !value->isEmpty() ? *value : defaultValue;
}

bool ProfileFile::hasKey(const QString& section, const QString& key) const
{
    return findValue(path_, section, key).has_value();
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!validSectionName(section) || !validKeyName(key))
        return false;
    auto current = linesToUpdate(path_);
    if (!current)
        return false;
    QStringList& lines = *current;
    const SectionRange r = findSection(lines, section);
    if (!r.found())
        return appendSection(path_, lines, section, {keyLine(key, value)});
    const qsizetype at = findKey(lines, r, key);
    if (at >= 0)
        lines[at] = keyLine(*keyOf(lines.at(at)), value); // the key keeps its spelling in the file
    else
        lines.insert(insertionPoint(lines, r), keyLine(key, value));
    return writeLines(path_, lines);
}

bool ProfileFile::deleteKey(const QString& section, const QString& key)
{
    auto current = linesToUpdate(path_);
    if (!current)
        return false;
    QStringList& lines = *current;
    bool changed = false;
    for (SectionRange r = findSection(lines, section); r.found(); r = findSection(lines, section, r.end)) {
        for (qsizetype at = findKey(lines, r, key); at >= 0; at = findKey(lines, r, key)) {
            lines.removeAt(at);
            --r.end;
            changed = true;
        }
    }
    return !changed || writeLines(path_, lines);
}

ProfileEntries ProfileFile::readSection(const QString& section) const
{
    const QStringList lines = readLines(path_);
    const SectionRange r = findSection(lines, section);
    ProfileEntries entries;
    if (!r.found())
        return entries;
    for (qsizetype i = r.header + 1; i < r.end; ++i)
        if (const auto k = keyOf(lines.at(i)))
            entries.append({*k, unescapeValue(rawValueOf(lines.at(i)))});
    return entries;
}

bool ProfileFile::writeSection(const QString& section, const ProfileEntries& entries)
{
    if (!validSectionName(section))
        return false;
    QStringList body;
    for (const ProfileEntry& e : entries) {
        if (!validKeyName(e.first))
            return false;
        body << keyLine(e.first, e.second);
    }
    auto current = linesToUpdate(path_);
    if (!current)
        return false;
    QStringList& lines = *current;
    const SectionRange r = findSection(lines, section);
    if (!r.found())
        return appendSection(path_, lines, section, body);
    const qsizetype keep = insertionPoint(lines, r);
    lines.remove(r.header + 1, keep - r.header - 1);
    for (qsizetype i = 0; i < body.size(); ++i)
        lines.insert(r.header + 1 + i, body.at(i));
    return writeLines(path_, lines);
}

bool ProfileFile::deleteSection(const QString& section)
{
    auto current = linesToUpdate(path_);
    if (!current)
        return false;
    QStringList& lines = *current;
    bool changed = false;
    for (SectionRange r = findSection(lines, section); r.found(); r = findSection(lines, section, r.header)) {
        lines.remove(r.header, r.end - r.header);
        changed = true;
    }
    return !changed || writeLines(path_, lines);
}

QStringList ProfileFile::sectionNames() const
{
    QStringList names;
    for (const QString& line : readLines(path_))
        if (const auto name = sectionOf(line))
            names << *name;
    return names;
}

bool ProfileFile::readFlag(const QString& section, const QString& key, bool defaultValue) const
{
    const QString value = readString(section, key);
    if (value.isEmpty())
        return defaultValue;
    return defaultValue ? value != QLatin1String("0") : value == QLatin1String("1");
}

qint16 ProfileFile::readNumber16(const QString& section, const QString& key, qint16 defaultValue) const
{
    const auto n = roundedNumber(readString(section, key));
    if (!n || *n < std::numeric_limits<qint16>::min() || *n > std::numeric_limits<qint16>::max())
        return defaultValue;
    return static_cast<qint16>(*n);
}

qint32 ProfileFile::readNumber32(const QString& section, const QString& key, qint32 defaultValue) const
{
    const auto n = roundedNumber(readString(section, key));
    if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
        return defaultValue;
    return static_cast<qint32>(*n);
}

QColor ProfileFile::readColour(const QString& section, const QString& key, const QColor& defaultValue) const
{
    const auto n = roundedNumber(readString(section, key));
    if (!n || *n < 0 || *n > 0xFFFFFF)
        return defaultValue;
    return NumberToColour(static_cast<qint32>(*n));
}

bool ProfileFile::writeFlag(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ProfileFile::writeNumber(const QString& section, const QString& key, qint64 value)
{
    return writeString(section, key, QString::number(value));
}

bool ProfileFile::writeColour(const QString& section, const QString& key, const QColor& value)
{
    return writeNumber(section, key, ColourToNumber(value));
}

std::optional<qint64> ProfileFile::leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');

    // Whole part, exactly, with overflow detected.
    qint64 whole = 0;
    for (; i < n && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        const int d = text.at(i).unicode() - '0';
        if (whole > (std::numeric_limits<qint64>::max() - d) / 10)
            return std::nullopt;
        whole = whole * 10 + d;
    }

    // Fraction: rounded half to even by looking at its digits, so no binary fraction interferes.
    int firstFraction = 0;
    bool restNonZero = false;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        bool first = true;
        for (; i < n && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
            const int d = text.at(i).unicode() - '0';
            if (first)
                firstFraction = d;
            else if (d != 0)
                restNonZero = true;
            first = false;
        }
    }
    const bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1));
    if (roundUp) {
        if (whole == std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++whole;
    }
    return negative ? -whole : whole;
}

qint32 ColourToNumber(const QColor& colour)
{
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

QColor NumberToColour(qint32 number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}
