// The XML export of a result: the file "XML/Marbotane.xml" of the program folder, one block
// per image with its file data and every catalogued value, and optionally a JPEG thumbnail of
// each image in "XML/thumbs". The file is ISO-8859-1 text, one element per line, each line
// ending with CR LF; a character beyond ISO-8859-1 is written as a character reference. It is
// written to a temporary file that replaces the earlier export only once it is complete.
// No widgets here: the export window, the test tool and the benchmark share it.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;
struct SqlResult;

// The items of a catalogued list (keywords, supplemental categories) as the export writes
// them: cut at ";", each piece before a ";" kept with a blank that stood before the ";", empty
// pieces between two ";" dropped, one double quote removed at each end.
QStringList SplitExportList(const QString& value);

// A line as the file holds it: ISO-8859-1 bytes, a character beyond as "&#N;" (one per code
// point), then CR LF.
QByteArray ExportLineBytes(const QString& line);

// The text after the last "." of a file name; empty without one.
QString FileExtension(const QString& fileName);

// The names of the thumbnail files of one export: the image's name with its extension made
// "jpg" ("a.JPG" gives "a.jpg"), a name without "." unchanged; a name already given in this
// export, letter case ignored, takes "_2", "_3"... before its extension.
class ThumbnailNames {
public:
    QString take(const QString& imageFileName);

private:
    QSet<QString> used_;
};

// The opening lines: declaration, comment, root start with the date of generation, and the
// title when it is not blank. `generated` is the date and time text.
QStringList ExportHeaderLines(const QString& generated, const QString& title);
inline constexpr char ExportFooterLine[] = "</IPTCtoXML>";
// "Saturday, December 24, 2011 12:00": the Clock's long date and the time as HH:mm.
QString ExportGenerationText();

// The block of row `row` of a select * from Images. thumbPath is empty when the image got no
// thumbnail.
QStringList ImageBlockLines(const SqlResult& result, int row, qint32 id, const QString& fileName,
                            const QString& thumbPath);

// Makes the JPEG thumbnail from the image's stored thumbnail (a BMP): false, and no file,
// when the image has none, it cannot be read or the file cannot be written whole. storedBmp
// gets the stored picture.
bool WriteExportThumbnail(const QString& imagePath, const QString& thumbPath, QByteArray* storedBmp = nullptr);

// The export file being written: the lines go to a temporary file in the export folder, which
// replaces the earlier export at commit. A failure keeps the earlier export and gives its reason.
class ExportFile {
public:
    explicit ExportFile(const QString& path);
    ~ExportFile();
    bool open();
    void writeLine(const QString& line);
    void writeLines(const QStringList& lines);
    // Replaces the earlier export; false after any failure since open.
    bool commit();
    QString errorString() const;

private:
    std::unique_ptr<QSaveFile> file_;
    QString error_;
};
