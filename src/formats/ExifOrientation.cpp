// Reading the Exif orientation through the checked byte reader, and turning pictures by it.
#include "formats/ExifOrientation.h"

#include <QFile>
#include <QImageReader>
#include <QTransform>
#include <algorithm>

#include "formats/JpegSegments.h"
#include "platform/RegularFile.h"

namespace {

// A TIFF structure is read in the byte order its header names ("II" little, "MM" big endian).
struct TiffReader {
    ByteReader bytes;
    bool little = false;
    quint16 u16(qint64 at) const
    {
        return little ? quint16(bytes.u8(at) | bytes.u8(at + 1) << 8) : bytes.u16(at);
    }
    quint32 u32(qint64 at) const
    {
        return little ? quint32(u16(at)) | quint32(u16(at + 2)) << 16 : bytes.u32(at);
    }
};

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;

int OrientationInTiff(const ByteReader& tiffBytes)
{
    TiffReader tiff{tiffBytes};
    if (tiffBytes.matches(0, "II"))
        tiff.little = true;
    else if (!tiffBytes.matches(0, "MM"))
        return 1;
    if (tiff.u16(2) != 42)
        return 1;
    const qint64 directory = tiff.u32(4);
    const int entries = tiff.u16(directory);
    // A count that does not fit in the block is a damaged directory (exiftool and exiv2 refuse
    // it): its entries mean nothing, even those that happen to lie inside.
    if (!tiffBytes.has(directory + 2, qint64(entries) * 12))
        return 1;
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + qint64(i) * 12;
        if (tiff.u16(entry) != OrientationTag)
            continue;
        if (tiff.u16(entry + 2) != ShortType || tiff.u32(entry + 4) < 1)
            return 1;
        const int value = tiff.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

} // namespace

int ExifOrientation(const ByteReader& jpeg)
{
    try {
        const JpegLayout layout = WalkJpegSegments(jpeg);
        for (const JpegSegment& s : layout.segments) {
            if (s.marker != JpegApp1 || s.cut)
                continue;
            const ByteReader payload = jpeg.slice(s.payloadOffset, s.payloadSize);
            if (!payload.matches(0, std::string_view("Exif\0\0", 6)))
                continue;
            // The first Exif block counts, as for every reader of the tag.
            return OrientationInTiff(payload.slice(6, payload.size() - 6));
        }
    } catch (const ByteRangeError&) {
        // An offset or count pointing outside the block: damaged, drawn as stored.
    }
    return 1;
}

int ReadExifOrientation(const QString& path)
{
    QFile file(path);
    if (!OpenRegularFile(file))
        return 1;
    // The Exif block stands among the first segments; read on only as far as they go.
    constexpr qint64 Step = 64 * 1024;
    constexpr qint64 Limit = 16 * 1024 * 1024;
    QByteArray head = file.read(Step);
    for (;;) {
        const ByteReader bytes(head);
        const JpegLayout layout = WalkJpegSegments(bytes);
        if (layout.end != JpegLayout::End::EndOfData || head.size() >= Limit)
            return ExifOrientation(bytes);
        for (const JpegSegment& s : layout.segments)
            if (s.marker == JpegApp1 && !s.cut && bytes.matches(s.payloadOffset, std::string_view("Exif\0\0", 6)))
                return ExifOrientation(bytes);
        const QByteArray more = file.read(std::max(layout.neededSize - head.size(), Step));
        if (more.isEmpty())
            return ExifOrientation(bytes);
        head += more;
    }
}

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

QSize OrientedSize(const QSize& stored, int orientation)
{
    return OrientationSwapsSides(orientation) ? stored.transposed() : stored;
}

QImage OrientedImage(const QImage& stored, int orientation)
{
    if (stored.isNull() || orientation <= 1 || orientation > 8)
        return stored;
    // 2, 4, 5 and 7 are mirror images: mirrored first, then turned clockwise.
    const bool mirrorSides = orientation == 2 || orientation == 7;
    const bool mirrorUpDown = orientation == 4 || orientation == 5;
    QImage image = (mirrorSides || mirrorUpDown) ? stored.mirrored(mirrorSides, mirrorUpDown) : stored;
    int degrees = 0;
    switch (orientation) {
    case 3: degrees = 180; break;
    case 5: case 6: case 7: degrees = 90; break;
    case 8: degrees = 270; break;
    default: break;
    }
    return degrees == 0 ? image : image.transformed(QTransform().rotate(degrees));
}

UprightPicture ReadUprightPicture(QImageReader& reader, const std::function<QSize(const QSize&)>& shownFor)
{
    // Our own reading of the orientation, which takes a damaged directory as none, rather than
    // Qt's automatic transform.
    reader.setAutoTransform(false);
    const int orientation = reader.format() == "jpeg" ? ReadExifOrientation(reader.fileName()) : 1;
    UprightPicture read;
    read.natural = OrientedSize(reader.size(), orientation);
    if (read.natural.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize shown = shownFor(read.natural);
        if (shown.width() < read.natural.width() || shown.height() < read.natural.height())
            reader.setScaledSize(OrientedSize(shown, orientation));
    }
    read.image = OrientedImage(reader.read(), orientation);
    if (!read.natural.isValid())
        read.natural = read.image.size();
    return read;
}
