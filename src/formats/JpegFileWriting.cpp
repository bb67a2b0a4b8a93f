// Shared pieces of the JPEG rewrites (see JpegFileWriting.h).
#include "formats/JpegFileWriting.h"

#include "common/LanguageTexts.h"
#include "formats/ExtendedXmp.h"
#include "formats/IimWriter.h"
#include "formats/MetadataReader.h"

#include <algorithm>

namespace {

// Searched with lastIndexOf, so the packet is cut at its last trailer and not at an earlier
// occurrence of this text inside it.
const QByteArray kPacketEnd("<?xpacket end=");

} // namespace

// Walks the top-level segments in file order and returns the first match. A continued APP13 run is
// tried as one block first. If the joined block parses but holds no IIM, the whole run is skipped.
// If it does not parse, the first segment is tried alone.
OldPhotoshopBlock FindOldPhotoshopBlock(const QByteArray& image, const QList<JpegSegment>& segments)
{
    static const QByteArray iimSignature("8BIM\x04\x04", 6);
    auto holdsIim = [](const QList<PhotoshopResource>& resources) {
        return std::any_of(resources.begin(), resources.end(), [](const PhotoshopResource& r) { return r.id == 0x0404; });
    };
    const ByteReader bytes(image);
    PhotoshopBlockWalk blocks(bytes, segments);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const JpegSegment& s = segments[i];
        if (s.marker != JpegApp13 || s.cut || s.length < 2 || !bytes.slice(s.payloadOffset, s.payloadSize).matches(0, "Photo"))
            continue;
        if (const qsizetype count = blocks.segmentCount(i); count > 1) {
            const JpegSegment& last = segments[i + count - 1];
            const QByteArray joined = JoinedPhotoshopPayload(bytes, segments, i, count);
            // A cut last segment gives no parsed resources, so the run falls through to the
            // single-segment test below.
            const auto resources = last.cut ? std::nullopt : ParsePhotoshopResources(joined);
            if (resources && holdsIim(*resources))
                return {{s.offset, last.offset + 2 + last.length - s.offset}, KeptPhotoshopResources(*resources),
                        IimBlockDeclaresUtf8(joined)};
            if (resources) {
                // Together with the loop's own increment, this moves past every segment of the
                // run.
                i += count - 1;
                continue;
            }
            // Segments that do not join into one block are taken one by one.
        }
        const QByteArray payload = image.mid(s.payloadOffset, s.payloadSize);
        const auto resources = ParsePhotoshopResources(payload);
        if (resources) {
            if (holdsIim(*resources))
                return {{s.offset, 2 + s.length}, KeptPhotoshopResources(*resources), IimBlockDeclaresUtf8(payload)};
        } else if (payload.contains(iimSignature)) {
            // A block that cannot be taken apart is replaced whole.
            return {{s.offset, 2 + s.length}, QByteArray(), IimBlockDeclaresUtf8(payload)};
        }
    }
    // An empty result has offset -1, so found() is false and the rewrite removes no block.
    return {};
}

// The checks run in this order, so an empty file gets its own message before the signature test.
QString JpegRewriteRefusal(const QByteArray& image, const JpegLayout& layout)
{
    if (image.isEmpty())
        return QStringLiteral("The file is empty.");
    if (!HasJpegSignature(ByteReader(image)))
        return QStringLiteral("The file holds no JPEG image.");
    // Any walk that stopped elsewhere means the segments before the image data are not whole, and
    // copying the rest could not be trusted.
    if (layout.end != JpegLayout::End::StartOfScan && layout.end != JpegLayout::End::EndOfImage)
        return QStringLiteral("The JPEG markers are damaged before the image data.");
    return QString();
}

OldXmpSegment FindOldXmpSegment(const QByteArray& image, const QList<JpegSegment>& segments, const MergedXmpPacket* known,
                                XmlDocument* tree, MergedBytes mergedBytes)
{
    // Reset first, so the tree is empty when no XMP segment is found.
    if (tree)
        *tree = XmlDocument();
    const ByteReader bytes(image);
    OldXmpSegment old;
    for (const JpegSegment& s : segments) {
        if (s.marker != JpegApp1 || s.cut || s.payloadSize < qint64(XmpSegmentIdentifier.size())
            || !IsXmpPayload(bytes.slice(s.payloadOffset, s.payloadSize), 0))
            continue;
        const qsizetype start = s.payloadOffset + qsizetype(XmpSegmentIdentifier.size());
        // Everything after the identifier up to the segment's end, padding included, until
        // truncated below.
        QByteArray packet = image.mid(start, s.payloadOffset + s.payloadSize - start);
        const qsizetype end = packet.lastIndexOf(kPacketEnd);
        if (end >= 0) {
            const qsizetype close = packet.indexOf("?>", end);
            if (close >= 0)
                packet.truncate(close + 2);
        }
        old.span = {s.offset, 2 + s.length};
        QByteArray guid;
        // The reader's merge is reused only for the same segment holding the same bytes, which
        // saves a second merge of the extension.
        if (known && known->segmentOffset == s.offset && known->standard == packet) {
            old.packet = known->packet;
            guid = known->guid;
            old.extensionUnreadable = known->unreadable;
        } else {
            old.packet = XmpPacketWithExtension(packet, bytes, segments, &guid, &old.extensionUnreadable, tree, mergedBytes);
        }
        // The segments of its extension go: the new packet no longer points to them. Those of
        // any other GUID are none of its business.
        if (guid.size() == 32)
            for (const JpegSegment& e : segments)
                if (IsXmpExtensionSegment(bytes, e, guid))
                    old.extensions.append({e.offset, 2 + e.length});
        // Only the first XMP segment counts; any later one is copied unchanged.
        break;
    }
    return old;
}

QString UnreadableXmpExtensionReason()
{
    return Txt(QStringLiteral("Messages/UnreadableXmpExtension"));
}

QList<QByteArrayView> RewrittenJpegPieces(const QByteArray& image, const QByteArray& app13,
                                          const QList<QByteArrayView>& xmpSegments, const Span& oldBlock,
                                          const OldXmpSegment& oldXmp)
{
    QList<QByteArrayView> output;
    const QByteArrayView source(image);
    // The first two bytes are the SOI marker, and `at` starts past them so SOI is not written
    // twice.
    output << source.first(2) << QByteArrayView(app13);
    if (!oldXmp.span.found())
        output << xmpSegments;
    qsizetype at = 2;
    // The old segments, in file order.
    QList<Span> removed = oldXmp.extensions;
    if (oldBlock.found())
        removed << oldBlock;
    if (oldXmp.span.found())
        removed << oldXmp.span;
    std::sort(removed.begin(), removed.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
    for (const Span& s : removed) {
        output << source.sliced(at, s.offset - at);
        // When no old XMP segment exists its offset is -1, which matches no found span, so
        // xmpSegments appear only once, after app13.
        if (s.offset == oldXmp.span.offset)
            output << xmpSegments;
        at = s.offset + s.size;
    }
    output << source.sliced(at);
    return output;
}
