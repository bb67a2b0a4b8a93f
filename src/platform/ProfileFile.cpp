// The settings-file engine. Every call works on the file as it is on disk now, but the parsed
// file is kept between calls while the file's size, times and identity stay the same: a start-up
// that reads hundreds of keys parses the file once, so reading is linear in the file's size
// whatever the number of keys. Every write rewrites the whole file through QSaveFile, so a crash
// never leaves half a file. Lines that are not touched are written back exactly as they were read.
#include "platform/ProfileFile.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include "platform/Cp1252.h"
#include "platform/FileStamp.h"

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

bool isComment(QStringView trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

std::optional<QStringView> sectionOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of a key line ("key=value"); nothing for section, comment and other lines.
std::optional<QStringView> keyOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

QStringView rawValueOf(QStringView line)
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
QString unescapeValue(QStringView stored)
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

// Names match without regard to case: equal folded forms are exactly the names that compare
// equal case-insensitively, so they serve as hash keys.
QString foldedName(QStringView name) { return name.trimmed().toString().toCaseFolded(); }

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
};

// The lines of one reading of the file (without their line ends), with its sections indexed by
// name and, on the first look into a section, its keys.
class ParsedFile {
public:
    ParsedFile() = default;
    explicit ParsedFile(QString text) : text_(std::move(text))
    {
        const QStringView all(text_);
        for (qsizetype start = 0; start < all.size();) {
            const qsizetype lineEnd = all.indexOf(QLatin1Char('\n'), start);
            const qsizetype end = lineEnd < 0 ? all.size() : lineEnd;
            const qsizetype length = end > start && all.at(end - 1) == QLatin1Char('\r') ? end - start - 1 : end - start;
            lines_.append({start, length});
            if (const auto name = sectionOf(line(lines_.size() - 1))) {
                if (!sections_.isEmpty())
                    sections_.last().end = lines_.size() - 1;
                sectionsByName_[foldedName(*name)].append(sections_.size());
                sections_.append({lines_.size() - 1, -1});
            }
            if (lineEnd < 0)
                break;
            start = lineEnd + 1;
        }
        if (!sections_.isEmpty())
            sections_.last().end = lines_.size();
    }

    qsizetype lineCount() const { return lines_.size(); }
    QStringView line(qsizetype i) const { return QStringView(text_).mid(lines_.at(i).first, lines_.at(i).second); }
    const QList<SectionRange>& sections() const { return sections_; }

    // Every section of that name, in file order.
    QList<SectionRange> sectionsNamed(const QString& name) const
    {
        QList<SectionRange> found;
        for (qsizetype i : sectionsByName_.value(foldedName(name)))
            found.append(sections_.at(i));
        return found;
    }

    std::optional<SectionRange> firstSection(const QString& name) const
    {
        const auto it = sectionsByName_.constFind(foldedName(name));
        if (it == sectionsByName_.cend())
            return std::nullopt;
        return sections_.at(it->first());
    }

    // The first line of the key in the section, or -1.
    qsizetype findKey(const SectionRange& r, const QString& key) const
    {
        auto keys = keysBySection_.find(r.header);
        if (keys == keysBySection_.end()) {
            keys = keysBySection_.insert(r.header, {});
            for (qsizetype i = r.header + 1; i < r.end; ++i)
                if (const auto k = keyOf(line(i))) {
                    const QString name = foldedName(*k);
                    if (!keys->contains(name))
                        keys->insert(name, i);
                }
        }
        return keys->value(foldedName(key), -1);
    }

private:
    QString text_;
    QList<QPair<qsizetype, qsizetype>> lines_; // start and length in text_
    QList<SectionRange> sections_;
    QHash<QString, QList<qsizetype>> sectionsByName_;
    mutable QHash<qsizetype, QHash<QString, qsizetype>> keysBySection_; // header line -> key -> line
};

struct CachedFile {
    QString path;
    FileStamp stamp;
    qint64 readAtNs = 0;
    std::shared_ptr<const ParsedFile> parsed;

    // A change made in the same tick of the file system's clock as the reading keeps the stamp;
    // a reading that came well after the last change cannot have missed one. The last change is
    // the status change: a writer can give the modification time an old value.
    bool stillValid(const FileStamp& now) const
    {
        return now == stamp && ReadWellAfterChange(stamp.changedNs, readAtNs);
    }
};

// The settings, saved queries and value lists: a few files at a time.
constexpr qsizetype CachedFileCount = 4;

QList<CachedFile>& cachedFiles()
{
    static QList<CachedFile> files;
    return files;
}

void forgetFile(const QString& path)
{
    cachedFiles().removeIf([&](const CachedFile& c) { return c.path == path; });
}

const std::shared_ptr<const ParsedFile>& emptyFile()
{
    static const std::shared_ptr<const ParsedFile> empty = std::make_shared<const ParsedFile>();
    return empty;
}

// The file as it is now; a missing file has no lines. *readable turns false when the file exists
// but cannot be read, so that a write never replaces it blindly.
std::shared_ptr<const ParsedFile> currentFile(const QString& path, bool* readable = nullptr)
{
    if (readable)
        *readable = true;
    errno = 0;
    const std::optional<FileStamp> stamp = StampOf(path);
    // A file that is not there reads as empty without trying to open it: a first start reads
    // hundreds of keys from a settings file that does not exist yet.
    if (!stamp && errno == ENOENT) {
        forgetFile(path);
        return emptyFile();
    }
    QList<CachedFile>& cache = cachedFiles();
    for (qsizetype i = 0; i < cache.size(); ++i) {
        if (cache.at(i).path != path)
            continue;
        if (stamp && cache.at(i).stillValid(*stamp)) {
            cache.move(i, 0);
            return cache.first().parsed;
        }
        cache.removeAt(i);
        break;
    }
    const qint64 readAt = NowNs();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (readable)
            *readable = !file.exists();
        return emptyFile();
    }
    auto parsed = std::make_shared<const ParsedFile>(decodeFileText(file.readAll()));
    // Stamped before reading: a change during the reading only makes the next call read again.
    if (stamp) {
        cache.prepend({path, *stamp, readAt, parsed});
        if (cache.size() > CachedFileCount)
            cache.removeLast();
    }
    return parsed;
}

// Lines [from, to) replaced by others (an insertion when from == to).
struct LineEdit {
    qsizetype from = 0;
    qsizetype to = 0;
    QStringList lines;
};

bool writeText(const QString& path, const QString& text)
{
    forgetFile(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // QSaveFile's commit does not notice a buffered write that failed (a full disk): flush first,
    // or a cut-off settings file would replace the whole one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Writes the file with the edits made, each line ended by LF.
bool writeEdited(const QString& path, const ParsedFile& file, QList<LineEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const LineEdit& a, const LineEdit& b) { return a.from < b.from; });
    QString text;
    qsizetype next = 0;
    auto copyUpTo = [&](qsizetype end) {
        for (; next < end; ++next) {
            text += file.line(next);
            text += QLatin1Char('\n');
        }
    };
    for (const LineEdit& e : edits) {
        copyUpTo(e.from);
        for (const QString& line : e.lines) {
            text += line;
            text += QLatin1Char('\n');
        }
        next = std::max(next, e.to);
    }
    copyUpTo(file.lineCount());
    return writeText(path, text);
}

std::optional<QString> findValue(const QString& path, const QString& section, const QString& key)
{
    const auto file = currentFile(path);
    const auto r = file->firstSection(section);
    if (!r)
        return std::nullopt;
    const qsizetype at = file->findKey(*r, key);
    if (at < 0)
        return std::nullopt;
    return unescapeValue(rawValueOf(file->line(at)));
}

QString keyLine(QStringView key, const QString& value)
{
    return key.trimmed().toString() + QLatin1Char('=') + escapeValue(value);
}

// A new key goes after the last non-blank line of its section, so that blank lines separating
// it from the next section stay where they are.
qsizetype insertionPoint(const ParsedFile& file, const SectionRange& r)
{
    qsizetype at = r.end;
    while (at - 1 > r.header && file.line(at - 1).trimmed().isEmpty())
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
LineEdit appendedSection(const ParsedFile& file, const QString& section, const QStringList& body)
{
    return {file.lineCount(), file.lineCount(), QStringList{QLatin1Char('[') + section.trimmed() + QLatin1Char(']')} + body};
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
    bool readable = false;
    const auto file = currentFile(path_, &readable);
    if (!readable)
        return false;
    const auto r = file->firstSection(section);
    if (!r)
        return writeEdited(path_, *file, {appendedSection(*file, section, {keyLine(key, value)})});
    const qsizetype at = file->findKey(*r, key);
    if (at >= 0) // the key keeps its spelling in the file
        return writeEdited(path_, *file, {{at, at + 1, {keyLine(*keyOf(file->line(at)), value)}}});
    const qsizetype end = insertionPoint(*file, *r);
    return writeEdited(path_, *file, {{end, end, {keyLine(key, value)}}});
}

bool ProfileFile::deleteKey(const QString& section, const QString& key)
{
    bool readable = false;
    const auto file = currentFile(path_, &readable);
    if (!readable)
        return false;
    const QString wanted = foldedName(key);
    QList<LineEdit> edits;
    for (const SectionRange& r : file->sectionsNamed(section))
        for (qsizetype i = r.header + 1; i < r.end; ++i)
            if (const auto k = keyOf(file->line(i)); k && foldedName(*k) == wanted)
                edits.append({i, i + 1, {}});
    return edits.isEmpty() || writeEdited(path_, *file, edits);
}

ProfileEntries ProfileFile::readSection(const QString& section) const
{
    const auto file = currentFile(path_);
    const auto r = file->firstSection(section);
    ProfileEntries entries;
    if (!r)
        return entries;
    for (qsizetype i = r->header + 1; i < r->end; ++i)
        if (const auto k = keyOf(file->line(i)))
            entries.append({k->toString(), unescapeValue(rawValueOf(file->line(i)))});
    return entries;
}

bool ProfileFile::writeSection(const QString& section, const ProfileEntries& entries)
{
    if (!validSectionName(section))
        return false;
    QStringList body;
    body.reserve(entries.size());
    for (const ProfileEntry& e : entries) {
        if (!validKeyName(e.first))
            return false;
        body << keyLine(e.first, e.second);
    }
    bool readable = false;
    const auto file = currentFile(path_, &readable);
    if (!readable)
        return false;
    const auto r = file->firstSection(section);
    if (!r)
        return writeEdited(path_, *file, {appendedSection(*file, section, body)});
    return writeEdited(path_, *file, {{r->header + 1, insertionPoint(*file, *r), body}});
}

bool ProfileFile::deleteSection(const QString& section)
{
    bool readable = false;
    const auto file = currentFile(path_, &readable);
    if (!readable)
        return false;
    QList<LineEdit> edits;
    for (const SectionRange& r : file->sectionsNamed(section))
        edits.append({r.header, r.end, {}});
    return edits.isEmpty() || writeEdited(path_, *file, edits);
}

QStringList ProfileFile::sectionNames() const
{
    const auto file = currentFile(path_);
    QStringList names;
    for (const SectionRange& r : file->sections())
        names << sectionOf(file->line(r.header))->toString();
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
