// The settings-file engine: reads and writes one INI ("profile") file the way the program's
// settings, saved queries and value lists expect. Section and key names match without regard to
// case; a write changes only the line it concerns and keeps every other line, comment and order;
// each write reaches the disk at once through an atomic save, and each read sees the file as it
// is on disk now. Text is UTF-8 (a Windows-1252 file is still read); lines end with LF on
// writing, CR LF or LF on reading. A line break in a value is stored as the two characters "\n"
// (a backslash as "\\"), so no value can break the file.
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

using ProfileEntry = QPair<QString, QString>; // key, value
using ProfileEntries = QList<ProfileEntry>;

class ProfileFile {
public:
    explicit ProfileFile(const QString& path);
    const QString& path() const { return path_; }

    // The value of the key, or defaultValue when the key is missing or its value is empty.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // True when the key has a line in the section, whatever its value.
    bool hasKey(const QString& section, const QString& key) const;
    // Creates or replaces the key (and the section and the file when missing). False when the
    // names cannot be stored or the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool deleteKey(const QString& section, const QString& key);
    // Every key of the section in file order (values may be empty); empty when the section is missing.
    ProfileEntries readSection(const QString& section) const;
    // Replaces the whole body of the section (created at the end of the file when missing).
    bool writeSection(const QString& section, const ProfileEntries& entries);
    bool deleteSection(const QString& section);
    QStringList sectionNames() const;

    // Typed readers. A missing or empty value keeps the default.
    // A flag that defaults off is on only for exactly "1"; one that defaults on is off only for "0".
    bool readFlag(const QString& section, const QString& key, bool defaultValue) const;
    // The leading number of the value, rounded half to even ("2abc" 2, "2.5" 2, "3.5" 4, "abc" 0);
    // a number that does not fit keeps the default.
    qint16 readNumber16(const QString& section, const QString& key, qint16 defaultValue) const;
    qint32 readNumber32(const QString& section, const QString& key, qint32 defaultValue) const;
    // A colour stored as red + 256 green + 65536 blue; a number outside that range keeps the default.
    QColor readColour(const QString& section, const QString& key, const QColor& defaultValue) const;

    // Typed writers: flags as "1" or "0", numbers and colours as decimal text.
    bool writeFlag(const QString& section, const QString& key, bool value);
    bool writeNumber(const QString& section, const QString& key, qint64 value);
    bool writeColour(const QString& section, const QString& key, const QColor& value);

    // The number a text starts with, rounded half to even; 0 when it starts with none, nothing
    // when it is too large for 64 bits.
    static std::optional<qint64> leadingNumber(const QString& text);

private:
    QString path_;
};

// r + 256 g + 65536 b, and back.
qint32 ColourToNumber(const QColor& colour);
QColor NumberToColour(qint32 number);
