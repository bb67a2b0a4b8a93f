// Extended XMP in JPEG files: the APP1 segments that continue a packet too large for one
// segment. Each holds the identifier below, the 32-character GUID of the extension, its full
// length and the offset of this chunk (32 bits each, big-endian), then the chunk. The standard
// packet names the GUID of its extension in xmpNote:HasExtendedXMP (see XmpUpdate.h).
//
// The chunks are untrusted: an extension whose chunks do not cover it exactly once in order,
// disagree on its length or run past it is not read, and its packet is then read alone. A chunk
// repeated byte for byte is read once, as exiftool reads it; repeated with other bytes, it
// leaves the extension unread. A rewrite never drops an extension that it could not read.
#pragma once

#include "formats/JpegSegments.h"
#include "formats/XmpUpdate.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <string_view>

class XmlDocument;

// What the payload of an extension segment starts with, its NUL included.
constexpr std::string_view XmpExtensionIdentifier{"http://ns.adobe.com/xmp/extension/\0", 35};

// The most bytes (with LF line breaks) of a standard packet that every writer of this program
// fits into one segment with its identifier and the line breaks it adds.
constexpr qsizetype StandardXmpPacketMax = 65502;

// True when the top-level segment is an extension segment; of the GUID given, when one is.
bool IsXmpExtensionSegment(const ByteReader& bytes, const JpegSegment& segment, const QByteArray& guid = QByteArray());

// The extension of the given GUID as its chunks in their order, views into bytes; none when it
// is missing or its chunks are damaged.
QList<QByteArrayView> XmpExtensionChunks(const ByteReader& bytes, const QList<JpegSegment>& segments, const QByteArray& guid);

// The standard packet found in the file with the extension that it points to merged in (see
// MergeXmpExtension); guid, when given, receives the GUID it points to (empty when none).
// unreadable, when given, tells whether the file holds segments of that extension that cannot
// be put together or merged: the packet then comes without them, and a rewrite would lose them.
// merged, when given, receives the packet's tree as MergeXmpExtension gives it (and with
// mergedBytes, the bytes as it gives them).
QByteArray XmpPacketWithExtension(const QByteArray& standard, const ByteReader& bytes, const QList<JpegSegment>& segments,
                                  QByteArray* guid = nullptr, bool* unreadable = nullptr, XmlDocument* merged = nullptr,
                                  MergedBytes mergedBytes = MergedBytes::Always);

// One standard packet merged with its extension, with what XmpPacketWithExtension told of it:
// a second look at the same packet in the same file takes it instead of merging again.
struct MergedXmpPacket {
    qint64 segmentOffset = -1; // of the XMP segment; -1 when nothing was merged
    QByteArray standard;
    QByteArray packet;
    QByteArray guid;
    bool unreadable = false;
};

// What a rewritten file holds of XMP: the standard packet for its XMP segment and the extension
// segments that follow that segment, none when the packet fits in one segment.
struct JpegXmp {
    QByteArray standardPacket;
    QByteArray extension;
    QByteArray segmentHeaders; // of each extension segment in turn, up to its chunk
    // The extension segments as pieces, each header followed by its chunk of the extension: an
    // extension of megabytes is not copied once more into segments.
    QList<QByteArrayView> extensionSegments() const;
};
// The packet (as UpdateXMPPacket leaves it) made ready for a JPEG file; nothing when no standard
// packet of at most StandardXmpPacketMax bytes can be made from it. tree: see SplitXmpPacket.
std::optional<JpegXmp> PackageXmpForJpeg(const QByteArray& packet, XmlDocument* tree = nullptr);
