// The checked byte reader and the JPEG segment walk (see JpegSegments.h).
#include "formats/JpegSegments.h"

#include <cstring>
#include <string>

// The message names the length, the offset and the size, for example "read of 2 bytes at 10
// outside 11 bytes".
ByteRangeError::ByteRangeError(qint64 offset, qint64 length, qint64 size)
    : std::out_of_range("read of " + std::to_string(length) + " bytes at " + std::to_string(offset)
                        + " outside " + std::to_string(size) + " bytes")
{
}

// memchr jumps to each place where the needle's first byte occurs, and memcmp then checks the
// whole needle there; an empty needle is never found.
qint64 ByteReader::find(std::string_view needle, qint64 from, qint64 to) const
{
    if (needle.empty())
        return -1;
    // A negative start is treated as the start of the bytes.
    from = std::max<qint64>(from, 0);
    // The last candidate start leaves room for the whole needle: with 10 bytes and a 4-byte
    // needle, starts 0..6 are tried even when `to` is larger, so memcmp never reads past the end.
    const qint64 lastStart = std::min<qint64>(to, size_ - qint64(needle.size()) + 1);
    for (qint64 at = from; at < lastStart;) {
        const void* hit = std::memchr(data_ + at, needle.front(), size_t(lastStart - at));
        if (!hit)
            return -1;
        at = static_cast<const char*>(hit) - data_;
        if (std::memcmp(data_ + at, needle.data(), needle.size()) == 0)
            return at;
        // Only one byte is skipped after a failed candidate, so a match that overlaps it is still
        // found.
        ++at;
    }
    return -1;
}

bool HasJpegSignature(const ByteReader& bytes)
{
    return bytes.has(0, 2) && bytes.u8(0) == 0xFF && bytes.u8(1) == 0xD8;
}

JpegLayout WalkJpegSegments(const ByteReader& bytes)
{
    JpegLayout layout;
    if (!HasJpegSignature(bytes))
        return layout;
    // Records how the walk ended and returns the segments gathered so far; `needed` is the byte
    // count the data must reach for the walk to go on, and it is set only for EndOfData.
    auto stop = [&layout](JpegLayout::End end, qint64 at, qint64 needed = 0) {
        layout.end = end;
        layout.endOffset = at;
        layout.neededSize = needed;
        return layout;
    };
    // The walk starts just past the FF D8 signature.
    qint64 pos = 2;
    for (;;) {
        if (!bytes.has(pos, 1))
            return stop(JpegLayout::End::EndOfData, pos, pos + 2);
        if (bytes.u8(pos) != 0xFF)
            return stop(JpegLayout::End::Damaged, pos);
        qint64 at = pos; // fill bytes (FF FF ...) may stand before a marker
        while (bytes.has(at + 1, 1) && bytes.u8(at + 1) == 0xFF)
            ++at;
        if (!bytes.has(at + 1, 1))
            return stop(JpegLayout::End::EndOfData, at, at + 2);
        const quint8 marker = bytes.u8(at + 1);
        // The walk stops at the start-of-scan FF without reading its length, so the scan header is
        // not in the list.
        if (marker == 0xDA)
            return stop(JpegLayout::End::StartOfScan, at);
        if (marker == 0xD9)
            return stop(JpegLayout::End::EndOfImage, at);
        // A record of a lengthless marker has length 0 and payload size 0, and its payload offset
        // is the byte after it.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            layout.segments.append({marker, at, 0, at + 2, 0, false});
            pos = at + 2;
            continue;
        }
        // 00 is only valid inside entropy-coded data, and a second start of image is not allowed
        // here.
        if (marker == 0x00 || marker == 0xD8)
            return stop(JpegLayout::End::Damaged, at);
        if (!bytes.has(at + 2, 2))
            return stop(JpegLayout::End::EndOfData, at, at + 4);
        JpegSegment segment;
        segment.marker = marker;
        segment.offset = at;
        segment.length = bytes.u16(at + 2);
        segment.payloadOffset = at + 4;
        // The length field counts its own two bytes, so a value below 2 cannot be right.
        if (segment.length < 2) {
            // Kept in the list so that a reader may still look at what follows the header.
            layout.segments.append(segment);
            return stop(JpegLayout::End::Damaged, at);
        }
        // For example, a segment at offset 2 with length 16 ends at 20, and its payload is bytes
        // 6..19, which is length - 2 = 14 bytes.
        const qint64 end = at + 2 + segment.length;
        segment.cut = end > bytes.size();
        // Clipped so that a cut segment reports only the payload bytes that are present.
        segment.payloadSize = std::min(end, bytes.size()) - segment.payloadOffset;
        layout.segments.append(segment);
        if (segment.cut)
            return stop(JpegLayout::End::EndOfData, at, end);
        pos = end;
    }
}

bool IsXmpPayload(const ByteReader& bytes, qint64 payloadOffset)
{
    return bytes.matches(payloadOffset, XmpSegmentIdentifier)
        || bytes.matches(payloadOffset + qint64(XmpSegmentIdentifier.size()), "<?xpacket begin=");
}

QSize JpegFrameSize(const ByteReader& bytes, const JpegLayout& layout)
{
    if (layout.end != JpegLayout::End::StartOfScan)
        return QSize();
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    const auto isFrameHeader = [](quint8 m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; };
    const JpegSegment* frame = nullptr;
    for (const JpegSegment& s : layout.segments) {
        if (!isFrameHeader(s.marker))
            continue;
        if (frame)
            return QSize(); // two frames before one scan: a decoder refuses the file
        frame = &s;
    }
    // Precision (1 byte), height, width (2 each), component count, then 3 bytes per component.
    if (!frame || frame->payloadSize < 6)
        return QSize();
    // The payload layout is precision at +0, height at +1, width at +3 and component count at +5;
    // a payload size of at least 6 keeps these reads inside.
    const qint64 at = frame->payloadOffset;
    const int height = bytes.u16(at + 1);
    const int width = bytes.u16(at + 3);
    const int components = bytes.u8(at + 5);
    // The length must be 2 + 6 + 3 per component; with 3 components that is 17.
    if (width == 0 || height == 0 || components == 0 || frame->length != 8 + 3 * components)
        return QSize();
    return QSize(width, height);
}
