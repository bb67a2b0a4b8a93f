// Extended XMP in JPEG files (see ExtendedXmp.h).
#include "formats/ExtendedXmp.h"

#include "formats/IimWriter.h"
#include "formats/XmlDocument.h"
#include "formats/XmpUpdate.h"

#include <algorithm>

namespace {

// XmpExtensionChunks refuses a GUID of any other size.
constexpr qint64 kGuidSize = 32;
// Identifier, GUID, full length and offset.
constexpr qint64 kChunkHeader = qint64(XmpExtensionIdentifier.size()) + kGuidSize + 8;
// The largest chunk: a segment holds 65,533 bytes after its length field.
constexpr qsizetype kChunkMax = 0xFFFF - 2 - kChunkHeader;

// fullLength and offset come from the chunk header, read big endian. at and size locate the data
// that follows the header.
struct Chunk {
    quint32 fullLength = 0;
    quint32 offset = 0;
    qint64 at = 0; // of its first byte in the file
    qint64 size = 0;
};

// The most significant byte comes first: 0x01020304 gives 01 02 03 04.
QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

} // namespace

// An empty guid matches any extension segment. A non-empty one must follow the identifier
// directly. The payload must lie wholly inside bytes before anything in it is matched.
bool IsXmpExtensionSegment(const ByteReader& bytes, const JpegSegment& segment, const QByteArray& guid)
{
    const qint64 at = segment.payloadOffset + qint64(XmpExtensionIdentifier.size());
    return segment.marker == JpegApp1 && !segment.cut && segment.payloadSize >= qint64(XmpExtensionIdentifier.size())
        && bytes.has(segment.payloadOffset, segment.payloadSize) && bytes.matches(segment.payloadOffset, XmpExtensionIdentifier)
        && (guid.isEmpty()
            || (segment.payloadSize - qint64(XmpExtensionIdentifier.size()) >= guid.size()
                && bytes.matches(at, std::string_view(guid.constData(), size_t(guid.size())))));
}

QList<QByteArrayView> XmpExtensionChunks(const ByteReader& bytes, const QList<JpegSegment>& segments, const QByteArray& guid)
{
    if (guid.size() != kGuidSize)
        return {};
    QList<Chunk> chunks;
    for (const JpegSegment& s : segments) {
        // A segment too short to hold the whole chunk header is skipped, not read.
        if (!IsXmpExtensionSegment(bytes, s, guid) || s.payloadSize < kChunkHeader)
            continue;
        const qint64 at = s.payloadOffset + qint64(XmpExtensionIdentifier.size());
        chunks.append({bytes.u32(at + kGuidSize), bytes.u32(at + kGuidSize + 4), s.payloadOffset + kChunkHeader,
                       s.payloadSize - kChunkHeader});
    }
    if (chunks.isEmpty())
        return {};
    // The sort is stable, so chunks of equal offset keep their file order and lie next to each
    // other, where std::unique can drop byte-identical repeats.
    std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.offset < b.offset; });
    // A chunk written twice the same (another writer's retry) counts once; any other repeat
    // leaves no way to tell which bytes are the extension's.
    const auto repeats = [&bytes](const Chunk& a, const Chunk& b) {
        return a.offset == b.offset && a.fullLength == b.fullLength && a.size == b.size
            && std::equal(bytes.data() + a.at, bytes.data() + a.at + a.size, bytes.data() + b.at);
    };
    // A repeat that differs in any way survives here, and it then fails the coverage loop, because
    // its offset no longer equals covered.
    chunks.erase(std::unique(chunks.begin(), chunks.end(), repeats), chunks.end());
    // Every chunk names the same length, and they follow each other without gap or overlap up
    // to it; nothing is allocated before the chunks have shown that they hold that much.
    const quint32 fullLength = chunks.first().fullLength;
    // For example, with a full length of 100, chunks at 0 (60 bytes) and 60 (40 bytes) cover it. A
    // chunk at 50 ends the loop with nothing.
    qint64 covered = 0;
    for (const Chunk& c : chunks) {
        if (c.fullLength != fullLength || c.offset != covered)
            return {};
        covered += c.size;
    }
    // A full length of zero is refused, so an accepted extension always has bytes.
    if (covered != fullLength || covered == 0)
        return {};
    QList<QByteArrayView> views;
    views.reserve(chunks.size());
    for (const Chunk& c : chunks)
        views.append(QByteArrayView(bytes.data() + c.at, qsizetype(c.size)));
    return views;
}

QByteArray XmpPacketWithExtension(const QByteArray& standard, const ByteReader& bytes, const QList<JpegSegment>& segments,
                                  QByteArray* guid, bool* unreadable, XmlDocument* merged, MergedBytes mergedBytes)
{
    bool present = false;
    XmpExtensionMerge outcome = XmpExtensionMerge::NoPointer;
    // The callback records the GUID that the standard packet points at and whether any segment
    // carries it, then gives back that GUID's chunks.
    const QByteArray packet = MergeXmpExtension(
        standard,
        [&](const QByteArray& pointed) {
            if (guid)
                *guid = pointed;
            // Only a GUID of its proper size names segments that a rewrite replaces.
            present = pointed.size() == kGuidSize && std::any_of(segments.begin(), segments.end(), [&](const JpegSegment& s) {
                return IsXmpExtensionSegment(bytes, s, pointed);
            });
            return XmpExtensionChunks(bytes, segments, pointed);
        },
        &outcome, merged, mergedBytes);
    // Unreadable means segments with that GUID exist, yet the merge did not report Merged.
    if (unreadable)
        *unreadable = present && outcome != XmpExtensionMerge::Merged;
    return packet;
}

std::optional<JpegXmp> PackageXmpForJpeg(const QByteArray& packet, XmlDocument* tree)
{
    const std::optional<XmpSplit> split = SplitXmpPacket(packet, StandardXmpPacketMax, tree);
    if (!split)
        return std::nullopt;
    JpegXmp xmp{split->standard, split->extension, {}};
    const QByteArray& extension = xmp.extension;
    // The extension is cut into pieces of at most kChunkMax bytes. Each header's length field
    // counts itself (2), the chunk header and the data. An extension of 2 * kChunkMax + 10 bytes
    // gets three headers, the last for 10 bytes.
    for (qsizetype offset = 0; offset < extension.size(); offset += kChunkMax) {
        const qsizetype size = std::min(kChunkMax, extension.size() - offset);
        xmp.segmentHeaders.append(char(0xFF)).append(char(JpegApp1)).append(WordToBytes(qint32(2 + kChunkHeader + size)));
        xmp.segmentHeaders.append(XmpExtensionIdentifier.data(), qsizetype(XmpExtensionIdentifier.size()))
            .append(split->guid)
            .append(BigEndian32(quint32(extension.size())))
            .append(BigEndian32(quint32(offset)));
    }
    return xmp;
}

// Each stored header is 4 + kChunkHeader bytes, the marker bytes and length field included. The
// loop steps by kChunkMax exactly as PackageXmpForJpeg does, so header i pairs with data piece i,
// and the two loops must stay in step.
QList<QByteArrayView> JpegXmp::extensionSegments() const
{
    constexpr qsizetype header = 4 + kChunkHeader;
    QList<QByteArrayView> pieces;
    for (qsizetype offset = 0, segment = 0; offset < extension.size(); offset += kChunkMax, ++segment) {
        pieces << QByteArrayView(segmentHeaders).sliced(segment * header, header)
               << QByteArrayView(extension).sliced(offset, std::min(kChunkMax, extension.size() - offset));
    }
    return pieces;
}
