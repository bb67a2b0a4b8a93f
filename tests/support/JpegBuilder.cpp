// Builds JPEG files for tests (see JpegBuilder.h).
#include "support/JpegBuilder.h"

#include <QBuffer>
#include <QImage>
#include <stdexcept>

namespace {
// Red rises with x and green with y, with blue fixed at 128. The max(1, …) keeps a width or height
// of 1 from dividing by zero; with width 16, x = 15 gives 15 * 255 / 15 = 255.
QImage Gradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128));
    return picture;
}
} // namespace

JpegBuilder::JpegBuilder(int width, int height) : JpegBuilder(Gradient(width, height)) {}

JpegBuilder::JpegBuilder(const QImage& picture)
{
    QBuffer buffer(&image_);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90. A result that does not start with the SOI bytes FF D8 is refused, because
    // build() splices the added segments in after exactly those two bytes.
    if (!picture.save(&buffer, "JPG", 90) || !image_.startsWith("\xFF\xD8"))
        throw std::runtime_error("Qt could not encode a JPEG image");
}

JpegBuilder& JpegBuilder::addSegment(quint8 marker, const QByteArray& payload)
{
    added_ += segment(marker, payload);
    return *this;
}

JpegBuilder& JpegBuilder::addRaw(const QByteArray& bytes)
{
    added_ += bytes;
    return *this;
}

JpegBuilder& JpegBuilder::addIim(const QList<IimDataset>& datasets)
{
    // The nesting, from the inside out: IIM datasets, then image resource 0x0404, then the
    // Photoshop payload, then an APP13 (0xED) segment.
    return addSegment(0xED, photoshopPayload(imageResource(0x0404, iimBlock(datasets))));
}

JpegBuilder& JpegBuilder::addXmp(const QByteArray& packet)
{
    return addSegment(0xE1, xmpPayload(packet));
}

JpegBuilder& JpegBuilder::addExifOrientation(int orientation, bool littleEndian, quint16 declaredEntries)
{
    return addSegment(0xE1, exifOrientationPayload(orientation, littleEndian, declaredEntries));
}

JpegBuilder& JpegBuilder::addExifPreview(const QByteArray& previewJpeg)
{
    // Big-endian: header (8), first directory with no entry (2 + 4) pointing at the second,
    // which holds the preview's offset and length (2 + 2 * 12 + 4), then the preview.
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    const auto u16 = [&tiff](quint32 v) { tiff += char((v >> 8) & 0xFF), tiff += char(v & 0xFF); };
    const auto u32 = [&u16](quint32 v) { u16(v >> 16), u16(v & 0xFFFF); };
    // Offsets count from the start of the TIFF header. second = 8 (header) + 2 (entry count) + 4
    // (next pointer) = 14, and preview = 14 + 2 + 2 * 12 + 4 = 44, where the preview's bytes
    // begin.
    constexpr quint32 second = 8 + 6, preview = second + 2 + 2 * 12 + 4;
    u16(0);
    u32(second);
    u16(2);
    // Each entry is tag, type 4 (LONG), count 1, then the value.
    u16(0x0201), u16(4), u32(1), u32(preview);                         // JPEGInterchangeFormat
    u16(0x0202), u16(4), u32(1), u32(quint32(previewJpeg.size())); // and its length
    u32(0);
    // The six "Exif\0\0" bytes stand before the TIFF header, so they are not counted in the
    // offsets above.
    return addSegment(0xE1, QByteArray("Exif\0\0", 6) + tiff + previewJpeg);
}

QByteArray JpegBuilder::build() const
{
    // left(2) is the SOI marker; added_ goes right after it, and then come all of the image's own
    // segments.
    return image_.left(2) + added_ + image_.mid(2);
}

namespace {
void put16(QByteArray& out, quint32 v)
{
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}
} // namespace

QByteArray JpegBuilder::segment(quint8 marker, const QByteArray& payload)
{
    // The 16-bit length field counts its own two bytes, so the payload can be at most 65535 - 2 =
    // 65533 bytes.
    if (payload.size() > 65533)
        throw std::invalid_argument("segment payload too large");
    QByteArray out;
    out += char(0xFF);
    out += char(marker);
    put16(out, quint32(payload.size() + 2));
    return out + payload;
}

QByteArray JpegBuilder::iimBlock(const QList<IimDataset>& datasets)
{
    QByteArray out;
    for (const IimDataset& d : datasets) {
        out += char(0x1C);
        out += char(d.record);
        out += char(d.number);
        // The dataset length is written big-endian in two bytes.
        put16(out, quint32(d.value.size()));
        out += d.value;
    }
    return out;
}

QByteArray JpegBuilder::imageResource(quint16 id, const QByteArray& data, const QByteArray& name)
{
    QByteArray out("8BIM");
    put16(out, id);
    // The name is a Pascal string. Its length byte and the name are padded to an even total, so an
    // empty name takes two bytes: 00 00.
    out += char(name.size());
    out += name;
    if ((1 + name.size()) % 2)
        out += '\0';
    // The 32-bit size is written as two big-endian halves. It counts the data without the pad byte
    // added below.
    put16(out, quint32(data.size()) >> 16);
    put16(out, quint32(data.size()) & 0xFFFF);
    out += data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

QByteArray JpegBuilder::photoshopPayload(const QByteArray& resources)
{
    return QByteArray("Photoshop 3.0", 14) + resources;
}

QByteArray JpegBuilder::xmpPayload(const QByteArray& packet)
{
    return QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
}

QByteArray JpegBuilder::xmpPacket(const QByteArray& descriptions, const QByteArray& trailer)
{
    // The packet is the opening wrapper, the caller's descriptions, the closing tags, 200 spaces
    // of padding and then the trailer. The trailer can be replaced to build a damaged packet.
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        + descriptions
        + "\n</rdf:RDF>\n"
          "</x:xmpmeta>\n"
        + QByteArray(200, ' ') + "\n" + trailer;
}

QByteArray JpegBuilder::exifOrientationPayload(int orientation, bool littleEndian, quint16 declaredEntries)
{
    QByteArray out("Exif\0\0", 6);
    // Writes v in the chosen byte order: 42 becomes 2A 00 in little-endian and 00 2A in
    // big-endian.
    auto u16 = [&out, littleEndian](quint16 v) {
        const char high = char(v >> 8), low = char(v & 0xFF);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    };
    // In little-endian the low half goes first: 8 becomes 08 00 00 00 in little-endian and 00 00
    // 00 08 in big-endian.
    auto u32 = [&u16, littleEndian](quint32 v) {
        u16(quint16(littleEndian ? v & 0xFFFF : v >> 16));
        u16(quint16(littleEndian ? v >> 16 : v & 0xFFFF));
    };
    out += littleEndian ? "II" : "MM";
    u16(42);
    u32(8);     // the first directory follows the header
    // Exactly one entry follows whatever count is written. A count above 1 makes a reader go on
    // past the entry into the next-directory pointer.
    u16(declaredEntries); // one entry held:
    u16(0x0112); // orientation,
    u16(3);     // SHORT,
    u32(1);     // one value,
    // A SHORT value sits at the front of the four-byte value field, so two zero bytes follow it.
    u16(quint16(orientation));
    u16(0);     // padding of the value field
    u32(0);     // no next directory
    return out;
}

QImage JpegBuilder::fourQuarters(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)]);
    return picture;
}

QImage JpegBuilder::redAndBlueHalves(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // The picture is filled blue, then the left width / 2 columns are painted red, so an odd width
    // leaves the middle column blue.
    picture.fill(QColor(0, 0, 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    return picture;
}
