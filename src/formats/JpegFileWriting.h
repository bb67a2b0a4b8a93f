// The pieces that every rewrite of a JPEG file shares, whether the editor saves one image or a
// template batch rewrites many: finding the old IPTC-IIM block and XMP segment among the marker
// segments, and the pieces of the new file around the new ones.
#pragma once

#include "formats/ExtendedXmp.h"
#include "formats/JpegSegments.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Where a segment lies in the file image: from its marker to its last byte.
struct Span {
    qsizetype offset = -1;
    qsizetype size = 0;
    bool found() const { return offset >= 0; }
};

// The old Photoshop block: the first top-level APP13 "Photoshop 3.0" block that holds the IIM
// resource 0x0404, with the APP13 segments that continue it (see PhotoshopBlockWalk)
// when they join into one well-formed block; else the first such segment alone. Its other
// resources are carried over, whole and in order, when they parse cleanly.
struct OldPhotoshopBlock {
    Span span;
    QByteArray keptResources;
    // Its record-2 values were declared UTF-8, so the new block is written in UTF-8 too.
    bool utf8 = false;
};
OldPhotoshopBlock FindOldPhotoshopBlock(const QByteArray& image, const QList<JpegSegment>& segments);

// Why the bytes of a file cannot be rewritten, or an empty text when they can (layout: the walk
// of its markers). Both writers keep what follows the metadata as it is, so they take only a
// JPEG image whose marker segments are whole up to its image data.
QString JpegRewriteRefusal(const QByteArray& image, const JpegLayout& layout);

// The old XMP segment: the first top-level APP1 that holds an XMP packet, wrapped or not (an
// extended-XMP segment is none; see IsXmpPayload). Gives the packet up to its trailer ("?>"
// after the last "<?xpacket end="), or to the end of the segment when it has none, with the
// extension it points to merged in; and the segments of that extension, which the rewrite
// replaces by the new extension, if any. When the file holds segments of that extension that
// cannot be read, the rewrite would drop what it could not read: the writers refuse the file
// (UnreadableXmpExtensionReason).
struct OldXmpSegment {
    Span span;
    QByteArray packet;
    QList<Span> extensions;
    bool extensionUnreadable = false;
};
// known, when given, is the same file's packet as the reader merged it: taken when it is the
// same packet of the same segment. tree, when given, receives the packet's tree when the merge
// with its extension made one (see MergeXmpExtension), and is left empty otherwise; with
// TreeWhenItEnds, packet is then null where MergeXmpExtension gives no bytes.
OldXmpSegment FindOldXmpSegment(const QByteArray& image, const QList<JpegSegment>& segments,
                                const MergedXmpPacket* known = nullptr, XmlDocument* tree = nullptr,
                                MergedBytes bytes = MergedBytes::Always);
QString UnreadableXmpExtensionReason();

// The new file as pieces that point into image and the new segments (none is copied): the
// first two bytes, app13 (may be empty), xmpSegments when the file had no XMP segment, then the
// rest of the image without the old block and the old XMP and extension segments, xmpSegments
// (the XMP segment, then those of its extension) standing where the old XMP segment stood.
QList<QByteArrayView> RewrittenJpegPieces(const QByteArray& image, const QByteArray& app13,
                                          const QList<QByteArrayView>& xmpSegments, const Span& oldBlock,
                                          const OldXmpSegment& oldXmp);
