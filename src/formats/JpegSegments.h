// Reading untrusted bytes and walking the marker segments of a JPEG file.
//
// ByteReader is the one place where offsets and lengths taken from a file are checked: every
// read goes through it, and a read outside the bytes throws ByteRangeError instead of touching
// memory it does not own. Code that expects a short buffer asks has() first; code that does not
// lets the exception end the step that read too far.
//
// WalkJpegSegments lists the segments of a JPEG file from its start-of-image marker to its
// start of scan: the metadata lives there, and nothing after the start of scan is looked at.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <stdexcept>
#include <string_view>

class ByteRangeError : public std::out_of_range {
public:
    ByteRangeError(qint64 offset, qint64 length, qint64 size);
};

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const char* data, qint64 size) : data_(data), size_(size < 0 || !data ? 0 : size) {}
    explicit ByteReader(const QByteArray& bytes) : ByteReader(bytes.constData(), bytes.size()) {}

    qint64 size() const { return size_; }
    const char* data() const { return data_; }

    // True when `length` bytes from `offset` lie inside the bytes (no overflow possible).
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
    }
    quint8 u8(qint64 offset) const
    {
        check(offset, 1);
        return static_cast<quint8>(data_[offset]);
    }
    // Big-endian.
    quint16 u16(qint64 offset) const
    {
        check(offset, 2);
        return static_cast<quint16>(u8raw(offset) << 8 | u8raw(offset + 1));
    }
    quint32 u32(qint64 offset) const
    {
        check(offset, 4);
        return quint32(u8raw(offset)) << 24 | quint32(u8raw(offset + 1)) << 16 | quint32(u8raw(offset + 2)) << 8
            | quint32(u8raw(offset + 3));
    }
    // The bytes at `offset` are `text`; false when they lie (partly) outside.
    bool matches(qint64 offset, std::string_view text) const
    {
        return has(offset, qint64(text.size())) && std::string_view(data_ + offset, text.size()) == text;
    }
    QByteArray bytes(qint64 offset, qint64 length) const
    {
        check(offset, length);
        return QByteArray(data_ + offset, length);
    }
    ByteReader slice(qint64 offset, qint64 length) const
    {
        check(offset, length);
        return ByteReader(data_ + offset, length);
    }
    // First offset in [from, to) where `needle` starts and fits inside the bytes, or -1.
    qint64 find(std::string_view needle, qint64 from, qint64 to) const;

private:
    void check(qint64 offset, qint64 length) const
    {
        if (!has(offset, length))
            throw ByteRangeError(offset, length, size_);
    }
    unsigned u8raw(qint64 offset) const { return static_cast<quint8>(data_[offset]); }

    const char* data_ = nullptr;
    qint64 size_ = 0;
};

struct JpegSegment {
    quint8 marker = 0;        // the byte after FF: 0xE1 for APP1, 0xED for APP13
    qint64 offset = 0;        // of the FF that starts the marker
    quint16 length = 0;       // the length field (counts itself and the payload); 0 for a marker without one
    qint64 payloadOffset = 0; // offset + 4
    qint64 payloadSize = 0;   // payload bytes present (fewer than length - 2 when the bytes end first)
    bool cut = false;         // the bytes end before the segment does
};

struct JpegLayout {
    enum class End {
        NotJpeg,     // the bytes do not start with FF D8
        StartOfScan, // the walk reached the start of scan (endOffset: its FF)
        EndOfImage,  // an end-of-image marker came first
        Damaged,     // a byte that starts no marker, or a length below 2 (endOffset: there)
        EndOfData,   // the bytes end inside a marker or a segment (neededSize: to go on)
    };
    End end = End::NotJpeg;
    QList<JpegSegment> segments; // after the start of image, in file order
    qint64 endOffset = 0;
    qint64 neededSize = 0;
};

constexpr quint8 JpegApp1 = 0xE1;
constexpr quint8 JpegApp13 = 0xED;

bool HasJpegSignature(const ByteReader& bytes);
JpegLayout WalkJpegSegments(const ByteReader& bytes);

// The pixel size in the frame header (SOF: baseline, extended, progressive, lossless or
// hierarchical, Huffman or arithmetic coded) that the walk met before the start of scan. An
// invalid size when the walk did not reach the start of scan, met no frame header or more than
// one, or the header is cut, inconsistent or gives no width or height (a height given later by
// a DNL marker): the decoder then has the last word.
QSize JpegFrameSize(const ByteReader& bytes, const JpegLayout& layout);

// What the payload of the APP1 segment that holds the XMP packet starts with, its NUL included;
// the packet follows it.
constexpr std::string_view XmpSegmentIdentifier{"http://ns.adobe.com/xap/1.0/\0", 29};
// True when the APP1 payload at `payloadOffset` holds an XMP packet: it starts with the
// identifier (with or without the packet's xpacket wrapper after it), or a wrapped packet
// stands where the identifier ends even though the identifier is damaged. Extended-XMP
// segments do not count.
bool IsXmpPayload(const ByteReader& bytes, qint64 payloadOffset);
