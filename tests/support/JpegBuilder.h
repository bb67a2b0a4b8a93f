// Builds JPEG files for tests: a tiny real baseline image (so image libraries and other
// metadata tools accept it) with chosen segments placed right after its start-of-image marker.
// Helpers make the usual metadata segments: an APP13 "Photoshop 3.0" block holding an IPTC-IIM
// resource with given datasets, and an APP1 XMP segment holding a given packet; any other
// segment or raw bytes can be added as they are, damaged ones included.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

struct IimDataset {
    int number = 0;
    QByteArray value;
    int record = 2;
};

class JpegBuilder {
public:
    // The image is a small grey gradient of the given size, encoded by Qt.
    explicit JpegBuilder(int width = 16, int height = 16);
    // The image is the given picture, encoded by Qt.
    explicit JpegBuilder(const QImage& picture);

    // Added segments stand after SOI in the order added, before the image's own segments.
    JpegBuilder& addSegment(quint8 marker, const QByteArray& payload);
    JpegBuilder& addRaw(const QByteArray& bytes);
    JpegBuilder& addIim(const QList<IimDataset>& datasets);
    JpegBuilder& addXmp(const QByteArray& packet);
    // An APP1 Exif block whose first directory holds only the orientation tag; a directory
    // that declares more entries than that is damaged.
    JpegBuilder& addExifOrientation(int orientation, bool littleEndian = true, quint16 declaredEntries = 1);
    // An APP1 Exif block with an empty first directory and a second one holding a preview
    // picture (a whole JPEG file), as cameras write them.
    JpegBuilder& addExifPreview(const QByteArray& previewJpeg);

    QByteArray build() const;
    // The image alone: SOI, its own header segments, scan and EOI.
    const QByteArray& image() const { return image_; }

    // FF, marker, 16-bit big-endian length (payload + 2), payload.
    static QByteArray segment(quint8 marker, const QByteArray& payload);
    // Datasets as 1C, record, number, 16-bit length, value.
    static QByteArray iimBlock(const QList<IimDataset>& datasets);
    // One image resource: "8BIM", id, Pascal name padded to an even size, 32-bit size, data
    // padded to an even size.
    static QByteArray imageResource(quint16 id, const QByteArray& data, const QByteArray& name = QByteArray());
    // "Photoshop 3.0" and a 0 byte, then the resources.
    static QByteArray photoshopPayload(const QByteArray& resources);
    // A picture red in its left half and blue in its right one, whose turns are easy to see.
    static QImage redAndBlueHalves(int width, int height);
    // A picture of four quarters, red, green (top), blue and yellow (bottom), whose turns and
    // mirror images are all told apart by the colours of its corners.
    static QImage fourQuarters(int width, int height);
    // "Exif", two 0 bytes, then a TIFF header and one directory with the orientation tag.
    static QByteArray exifOrientationPayload(int orientation, bool littleEndian = true, quint16 declaredEntries = 1);
    // The XMP identifier with its 0 byte, then the packet.
    static QByteArray xmpPayload(const QByteArray& packet);
    // A packet in the usual wrapper around rdf:Description elements (whole elements given).
    static QByteArray xmpPacket(const QByteArray& descriptions, const QByteArray& trailer = "<?xpacket end='w'?>");

private:
    QByteArray image_;
    QByteArray added_;
};
