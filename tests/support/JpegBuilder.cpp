// Builds JPEG files for tests (see JpegBuilder.h).
#include "support/JpegBuilder.h"

#include <QBuffer>
#include <QImage>
#include <stdexcept>

JpegBuilder::JpegBuilder(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128));
    QBuffer buffer(&image_);
    buffer.open(QIODevice::WriteOnly);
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
    return addSegment(0xED, photoshopPayload(imageResource(0x0404, iimBlock(datasets))));
}

JpegBuilder& JpegBuilder::addXmp(const QByteArray& packet)
{
    return addSegment(0xE1, xmpPayload(packet));
}

QByteArray JpegBuilder::build() const
{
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
        put16(out, quint32(d.value.size()));
        out += d.value;
    }
    return out;
}

QByteArray JpegBuilder::imageResource(quint16 id, const QByteArray& data, const QByteArray& name)
{
    QByteArray out("8BIM");
    put16(out, id);
    out += char(name.size());
    out += name;
    if ((1 + name.size()) % 2)
        out += '\0';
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
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        + descriptions
        + "\n</rdf:RDF>\n"
          "</x:xmpmeta>\n"
        + QByteArray(200, ' ') + "\n" + trailer;
}
