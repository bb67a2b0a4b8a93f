// Building the IPTC-IIM block that the editor's save and the template batch write into a JPEG
// file: record-2 datasets appended one by one to a byte stream, then wrapped as Photoshop
// resource 0x0404 in one APP13 "Photoshop 3.0" segment. Other Photoshop resources of the
// file's old block (resolution, ICC profile, clipping paths...) can be carried into the new one.
#pragma once

#include "formats/JpegSegments.h"

#include <QBitArray>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

struct ImageMetadata;

// Two bytes, high byte first; value must lie in 0..65535.
QByteArray WordToBytes(qint32 value);

// The character set of the record-2 values of a block. Windows-1252 is what older readers
// expect; UTF-8 is declared by the record-1 dataset 1:90 holding ESC % G.
enum class IimCharset { Windows1252, Utf8 };

// True when Windows-1252 cannot encode some character of the text.
bool NeedsUtf8InIim(const QString& text);

// The bytes of text in charset, cut to at most maxBytes bytes without splitting a character.
QByteArray IimValueBytes(const QString& text, qint32 maxBytes, IimCharset charset);

// The charset of a block holding these values: UTF-8 when one of them needs it or when the
// block it replaces declared UTF-8, else Windows-1252.
IimCharset IimCharsetFor(const QStringList& texts, bool oldBlockUtf8);

// The record-1 dataset 1:90 that declares UTF-8: 1C 01 5A 00 03 1B 25 47.
QByteArray IimUtf8Declaration();

// The record-2 datasets of a block being built. The values stay text until the stream is
// taken, because the charset of the whole record depends on every value in it.
class IimDatasetList {
public:
    // oldBlockUtf8: the block being replaced declared UTF-8; its kept bytes are read as
    // DecodeIimText reads them under that declaration.
    explicit IimDatasetList(bool oldBlockUtf8 = false) : oldBlockUtf8_(oldBlockUtf8) {}

    // One dataset holding the text cut to maxLength bytes; see AppendIIMDataset.
    void append(const QString& text, qint32 maxLength, qint32 dataset);
    // One dataset whose bytes come from the old block as they stood; its value counts in the
    // charset of the record like the others. They are written as they are when the record's
    // charset is the one they were read in, else turned into it (Windows-1252 bytes into a UTF-8
    // record, UTF-8 of an undeclared block into a Windows-1252 record).
    void appendKept(qint32 dataset, const QByteArray& bytes);

    IimCharset charset() const;
    // 1:90 first when the charset is UTF-8, then the record-2 datasets in the order appended;
    // empty when no dataset was appended.
    QByteArray stream() const;

private:
    struct Entry {
        qint32 dataset;
        QString text;
        qint32 maxLength;
        QByteArray kept;
        bool isKept;
    };
    bool oldBlockUtf8_;
    QList<Entry> entries_;
};

// Appends one record-2 dataset (1C 02 dataset length value) to the list. The value is cut to
// maxLength bytes of the charset the block is written in, never inside a character. Only the
// dataset is cut: the caller's text stays whole for the XMP packet and the catalogue. An empty
// text, or a dataset number outside 0..255, appends nothing.
void AppendIIMDataset(IimDatasetList& datasets, const QString& text, qint32 maxLength, qint32 dataset);

// A custom dataset of record 2: its number and its value.
struct CustomDataset {
    int number = 0;
    QString value;
};

// Appends the record-2 datasets of a value set as both writers write them, driven by the field
// table: the field rows in ascending dataset number, each value cut to its row's WriteCut, the
// keywords and supplemental categories item by item from their lists, and the time created from
// createdTimeIim (the value set keeps it in its XMP form); then the custom datasets in order,
// cut as the custom row says.
void AppendFieldDatasets(IimDatasetList& datasets, const ImageMetadata& metadata, const QStringList& keywords,
                         const QStringList& categories, const QString& createdTimeIim,
                         const QList<CustomDataset>& custom);

// One resource of a Photoshop image-resource block, kept as its raw bytes (signature, id,
// padded name, size, data and pad byte) so that it is written back exactly as it was.
struct PhotoshopResource {
    quint16 id = 0;
    QByteArray raw;
};

// What the payload of every APP13 segment of a Photoshop block starts with, its NUL included.
inline constexpr std::string_view PhotoshopIdentifier{"Photoshop 3.0\0", 14};

// The Photoshop blocks among the segments of a JPEG file. A block too large for one segment goes
// on in the APP13 segments right after it, each starting with the identifier again, as exiftool
// and Photoshop split it. The resources are walked across the segment boundaries, and a walk
// that meets a resource that cannot be whole stops there; a resource that another walk already
// found leading to no block is not walked again, so that finding the blocks of a file costs
// time in proportion to its size whichever segments they are asked from.
class PhotoshopBlockWalk {
public:
    PhotoshopBlockWalk(const ByteReader& bytes, const QList<JpegSegment>& segments);
    // How many segments the block that starts in segments[first] spans: 1 when the first
    // segment's resources are whole on their own, or when no run of following segments makes the
    // block whole; else the fewest segments that join into a well-formed block (see
    // ParsePhotoshopResources).
    qsizetype segmentCount(qsizetype first);

private:
    // A segment's data after the identifier, placed in one stream: the data of the segments of a
    // run (APP13 segments that follow each other whole and each start with the identifier)
    // follow each other there.
    struct Part {
        bool joinable = false;
        qint64 start = 0;
        qint64 end = 0;
        qsizetype runLast = -1; // the last segment of its run
        qint64 lastNonZero = -2; // stream offset of its last byte that is not zero; -1: none; -2: not looked at
    };
    quint8 byteAt(qint64 at, qsizetype from, qsizetype last) const;
    bool zerosOnly(qint64 from, qint64 to, qsizetype first, qsizetype last);
    qsizetype partHolding(qint64 at, qsizetype from, qsizetype last) const;

    ByteReader bytes_;
    QList<JpegSegment> segments_;
    QList<Part> parts_;
    // Resource starts from which a walk found no block (one bit per byte of the stream).
    QBitArray leadsNowhere_;
};

// The payload of such a block as one stream: the first segment's payload, then each following
// segment's payload without its identifier.
QByteArray JoinedPhotoshopPayload(const ByteReader& bytes, const QList<JpegSegment>& segments, qsizetype first,
                                  qsizetype count);

// Splits the payload of an APP13 segment (from "Photoshop 3.0" on) into its resources.
// Returns nothing when the payload is not a well-formed resource block (wrong identifier,
// a resource running past the end, a signature other than "8BIM"); trailing zero bytes
// after the last resource are accepted.
std::optional<QList<PhotoshopResource>> ParsePhotoshopResources(const QByteArray& payload);

// The raw bytes of the resources to carry into a new block: everything but the IPTC-IIM
// resource 0x0404 and the IPTC digest 0x0425, which describes the block being replaced.
QByteArray KeptPhotoshopResources(const QList<PhotoshopResource>& resources);

// Largest total of padded datasets that fits one APP13 segment with no other resource.
inline constexpr int MaxIimStreamLength = 65506;

// Wraps the datasets (and the kept resources after them) into APP13 segments, markers included:
// one segment when the block fits, else as many as it needs, each starting with the identifier
// and all but the last full. Empty datasets and nothing kept give nothing to write. Returns
// nothing when the datasets exceed MaxIimStreamLength.
std::optional<QByteArray> BuildApp13Segment(const QByteArray& datasets, const QByteArray& keptResources = QByteArray());
