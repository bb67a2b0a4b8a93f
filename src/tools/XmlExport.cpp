// The XML export's lines, thumbnails and file.
#include "tools/XmlExport.h"

#include <FreeImage.h>
#include <QFile>
#include <QSaveFile>
#include <memory>
#include <vector>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/ListOrder.h"
#include "common/ProgramPaths.h"
#include "common/TextHelpers.h"
#include "formats/FreeImageHandles.h"
#include "formats/MetadataField.h"
#include "platform/Clock.h"
#include "platform/ThumbStore.h"

namespace {

// The metadata columns of a select * from Images follow Folder and File.
constexpr int FirstMetadataColumn = 2;
// One metadata column per field name after Folder and File: with 40 field names the last is column
// 41.
int LastMetadataColumn()
{
    static const int last = FirstMetadataColumn + int(FieldNames().size()) - 1;
    return last;
}

// The file columns a block names, in its order, with their places in a select * from Images.
struct FileColumn {
    QLatin1String name;
    int index;
};
// Built once on first call; each index is the column's place in ImagesColumnNames, found by name.
const std::vector<FileColumn>& FileColumns()
{
    static const std::vector<FileColumn> columns = [] {
        std::vector<FileColumn> list;
        for (const char* name : {"FileCreationDate", "FileCreationTime", "FileLastWriteDate", "FileLastWriteTime",
                                 "FileSize", "LastRevisionDate", "LastRevisionTime", "Width", "Height"})
            list.push_back({QLatin1String(name), int(ImagesColumnNames().indexOf(QLatin1String(name)))});
        return list;
    }();
    return columns;
}

using Bitmap = FreeImageBitmap;
using Memory = FreeImageMemory;

// The value must already be escaped; the name is written as it is.
QString Element(const QString& name, const QString& escapedValue)
{
    return u'<' + name + u'>' + escapedValue + QStringLiteral("</") + name + u'>';
}

QString WithoutLineBreaks(QString value)
{
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}

} // namespace

// Splits at semicolons, dropping empty pieces, then strips one double quote from each end of each
// item. Example: "\"a\";; b" gives a and b.
QStringList SplitExportList(const QString& value)
{
    QStringList items;
    QString rest = value;
    for (;;) {
        rest = TrimBlanks(rest);
        const qsizetype at = rest.indexOf(u';');
        if (at < 0)
            break;
        if (at > 0)
            items << rest.left(at);
        rest = rest.mid(at + 1);
    }
    if (!rest.isEmpty())
        items << rest;
    for (QString& item : items) {
        if (item.startsWith(u'"'))
            item.remove(0, 1);
        if (item.endsWith(u'"'))
            item.chop(1);
    }
    return items;
}

// Each code point below 256 becomes one Latin-1 byte, matching the ISO-8859-1 header; any other
// becomes a decimal character reference, a surrogate pair giving one reference (U+1F600 gives
// &#128512;). Each line ends with CR LF.
QByteArray ExportLineBytes(const QString& line)
{
    QByteArray bytes;
    bytes.reserve(line.size() + 2);
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t code = line.at(i).unicode();
        if (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
            ++i;
        }
        if (code < 0x100)
            bytes.append(char(code));
        else
            bytes.append("&#" + QByteArray::number(quint32(code)) + ';');
    }
    bytes.append("\r\n");
    return bytes;
}

// Text after the last dot: "a.tar.gz" gives "gz", and a name without a dot gives an empty
// extension.
QString FileExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// Names are compared ignoring case: after IMG.tif, a later img.TIF gets img_2.jpg and a third
// img_3.jpg; a name without a dot gets no suffix at all.
QString ThumbnailNames::take(const QString& imageFileName)
{
    const qsizetype dot = imageFileName.lastIndexOf(u'.');
    const QString stem = dot < 0 ? imageFileName : imageFileName.left(dot);
    const QString suffix = dot < 0 ? QString() : QStringLiteral(".jpg");
    QString name = stem + suffix;
    for (int n = 2; used_.contains(name.toLower()); ++n)
        name = stem + u'_' + QString::number(n) + suffix;
    used_.insert(name.toLower());
    return name;
}

QString ExportGenerationText()
{
    const Clock& clock = Clock::instance();
    const QDateTime now = clock.now();
    return clock.longDateText(now.date()) + u' ' + now.time().toString(QStringLiteral("HH:mm"));
}

QStringList ExportHeaderLines(const QString& generated, const QString& title)
{
    QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"),
        QStringLiteral("<!-- Created with ") + QLatin1String(ProductName) + QStringLiteral(" version ") +
            QLatin1String(ProgramVersionText) + QStringLiteral(" [Halvoric] -->"),
        QStringLiteral("<IPTCtoXML dategeneration=\"") + EscapeXmlText(generated) + QStringLiteral("\">"),
    };
    // A title of blanks only writes no Title element.
    const QString trimmed = TrimBlanks(title);
    if (!trimmed.isEmpty())
        lines << Element(QStringLiteral("Title"), EscapeXmlText(trimmed));
    return lines;
}

// row is a data row, 1 or later, since row 0 holds the column names used below as element names.
QStringList ImageBlockLines(const SqlResult& result, int row, qint32 id, const QString& fileName,
                            const QString& thumbPath)
{
    const QString folder = result.value(0, row);
    const QString file = result.value(1, row);
    QStringList lines{
        QStringLiteral("<File>"),
        Element(QStringLiteral("id"), QString::number(id)),
        Element(QStringLiteral("extension"), EscapeXmlText(FileExtension(fileName))),
        Element(QStringLiteral("Name"), EscapeXmlText(file)),
        Element(QStringLiteral("Dir"), EscapeXmlText(folder)),
        Element(QStringLiteral("FullName"), EscapeXmlText(folder + file)),
    };
    if (!thumbPath.isEmpty())
        lines << Element(QStringLiteral("ThumbName"), EscapeXmlText(thumbPath));
    for (const FileColumn& column : FileColumns()) {
        const QString value = result.value(column.index, row);
        if (!value.isEmpty())
            lines << Element(column.name, EscapeXmlText(value));
    }

    // The iptc element is written only when at least one metadata column is non-empty; the scan
    // stops at the first such column.
    const int lastMetadataColumn = LastMetadataColumn();
    bool anyMetadata = false;
    for (int c = FirstMetadataColumn; c <= lastMetadataColumn && !anyMetadata; ++c)
        anyMetadata = !result.value(c, row).isEmpty();
    if (anyMetadata) {
        lines << QStringLiteral("<iptc>");
        for (int c = FirstMetadataColumn; c <= lastMetadataColumn; ++c) {
            const QString value = result.value(c, row);
            if (value.isEmpty())
                continue;
            const QString name = result.value(c, 0);
            if (name == QLatin1String("SupplementalCategory")) {
                for (const QString& item : SplitExportList(value))
                    lines << Element(name, EscapeXmlText(item));
            } else if (name == QLatin1String("Keywords")) {
                // Sorted as a sorted list box keeps them: letter case ignored, an exact
                // duplicate once.
                QStringList keywords;
                // contains is case-sensitive, so "b;A;a;b" keeps b, A and a once each and drops
                // the second b.
                for (const QString& item : SplitExportList(value))
                    if (!keywords.contains(item))
                        keywords.insert(ListInsertPosition(keywords, item), item);
                for (const QString& keyword : keywords)
                    lines << Element(QStringLiteral("Keyword"), EscapeXmlText(keyword));
            } else {
                // Other fields lose their CR and LF, so each element stays on one line.
                lines << Element(name, EscapeXmlText(WithoutLineBreaks(value)));
            }
        }
        lines << QStringLiteral("</iptc>");
    }
    lines << QStringLiteral("</File>");
    return lines;
}

// storedBmp receives the stored bytes even when a later step fails; the result is true only when
// the whole JPEG was written to thumbPath.
bool WriteExportThumbnail(const QString& imagePath, const QString& thumbPath, QByteArray* storedBmp)
{
    QByteArray bmp = ThumbStore::read(imagePath);
    if (storedBmp)
        *storedBmp = bmp;
    if (bmp.isEmpty())
        return false;
    Memory input(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bmp.data()), DWORD(bmp.size())));
    if (!input)
        return false;
    Bitmap bitmap(FreeImage_LoadFromMemory(FIF_BMP, input.get(), 0));
    if (!bitmap)
        return false;
    // FreeImage saves JPEG only from 8- or 24-bit bitmaps, so other depths are converted first; a
    // failed conversion leaves bitmap null, which the next check catches.
    if (FreeImage_GetBPP(bitmap.get()) != 24 && FreeImage_GetBPP(bitmap.get()) != 8)
        bitmap.reset(FreeImage_ConvertTo24Bits(bitmap.get()));
    Memory output(FreeImage_OpenMemory());
    if (!bitmap || !output || !FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), output.get(), 0))
        return false;
    BYTE* data = nullptr;
    DWORD size = 0;
    // data points into output's own buffer and stays valid while output lives, which covers the
    // write below.
    if (!FreeImage_AcquireMemory(output.get(), &data, &size))
        return false;
    // A plain file, not forced to disk: the folder was just emptied, so there is no earlier
    // thumbnail to keep, and a sync per image would cost more than making the thumbnail.
    QFile file(thumbPath);
    const qint64 length = qint64(size);
    if (file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(data), length) == length &&
        file.flush())
        return true;
    // A failed open, short write or flush removes whatever was written, so no partial thumbnail is
    // left under that name.
    file.close();
    QFile::remove(thumbPath);
    return false;
}

// QSaveFile writes to a temporary file and replaces path only at commit, so an export that is
// never committed leaves any earlier file as it was.
ExportFile::ExportFile(const QString& path) : file_(std::make_unique<QSaveFile>(path)) {}

ExportFile::~ExportFile()
{
    // Destroying a file that is still open and uncommitted discards its temporary file.
    if (file_->isOpen())
        file_->cancelWriting();
}

bool ExportFile::open()
{
    if (file_->open(QIODevice::WriteOnly))
        return true;
    error_ = file_->errorString();
    return false;
}

void ExportFile::writeLine(const QString& line) { writeLines(QStringList{line}); }

void ExportFile::writeLines(const QStringList& lines)
{
    // After the first error nothing more is written, and error_ keeps that first message for
    // commit and errorString.
    if (!file_->isOpen() || !error_.isEmpty())
        return;
    // One write per block: the device's own cost per call would show over millions of lines.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ExportLineBytes(line);
    if (file_->write(bytes) != bytes.size())
        error_ = file_->errorString();
}

// False when the file was never opened, after any write error, or when the flush or the commit
// fails.
bool ExportFile::commit()
{
    if (!file_->isOpen())
        return false;
    // The last buffered bytes are written here: a short write shows now, not as a cut file.
    if (error_.isEmpty() && !file_->flush())
        error_ = file_->errorString();
    if (!error_.isEmpty()) {
        // cancelWriting makes the commit below discard the temporary file and leave the target
        // untouched.
        file_->cancelWriting();
        file_->commit();
        return false;
    }
    if (file_->commit())
        return true;
    error_ = file_->errorString();
    return false;
}

QString ExportFile::errorString() const { return error_; }
