// Helpers of the writer's tests: reading back the IPTC-IIM datasets and the XMP segment of a
// rewritten file with the segment walker, independently of the writer's own search.
#pragma once

#include "formats/IimWriter.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/JpegRotation.h"
#include "formats/JpegSegments.h"
#include "platform/FileWriting.h"
#include "support/JpegBuilder.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace WriteTest {

inline QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// The writers that replace a file in place, by name: the editor's rewrite (of these values),
// the lossless rotation, and the plain whole-file write of the .xmp save and the backups.
using InPlaceWriter = std::pair<const char*, std::function<bool(const QString& path)>>;
inline QList<InPlaceWriter> InPlaceWriters(const EditorFieldValues& values, const RewriteOptions& options, ImageMetadata& md)
{
    return {
        {"editor's rewrite",
         [&values, &options, &md](const QString& path) { return RewriteJpegMetadata(path, path, true, values, options, md); }},
        {"rotation",
         [](const QString& path) {
             QSize size;
             QString reason;
             return RotateJpegFile(path, QuarterTurn::Clockwise, size, reason);
         }},
        {"whole-file write",
         [](const QString& path) {
             QString reason;
             return WriteWholeFile(path, {QByteArrayView("new")}, reason);
         }},
    };
}

struct Dataset {
    int number = 0;
    QByteArray value;
};

// The whole segments before the start of scan, in file order.
inline QList<QByteArray> Segments(const QByteArray& file)
{
    QList<QByteArray> list;
    for (const JpegSegment& s : WalkJpegSegments(ByteReader(file)).segments)
        list << file.mid(s.offset, 2 + s.length);
    return list;
}

// The datasets of one record of the first APP13 block that holds resource 0x0404.
inline QList<Dataset> IimRecord(const QByteArray& file, int record)
{
    QList<Dataset> datasets;
    for (const QByteArray& segment : Segments(file)) {
        if (uchar(segment[1]) != JpegApp13)
            continue;
        const auto resources = ParsePhotoshopResources(segment.mid(4));
        if (!resources)
            continue;
        for (const PhotoshopResource& r : *resources) {
            if (r.id != 0x0404)
                continue;
            const QByteArray data = r.raw.mid(12);
            for (qsizetype k = 0; k + 5 <= data.size();) {
                if (data[k] != 0x1C)
                    break;
                const int length = (uchar(data[k + 3]) << 8) | uchar(data[k + 4]);
                if (uchar(data[k + 1]) == record)
                    datasets.append({uchar(data[k + 2]), data.mid(k + 5, length)});
                k += 5 + length;
            }
            return datasets;
        }
    }
    return datasets;
}

// The record-2 datasets of the first APP13 block that holds resource 0x0404.
inline QList<Dataset> IimDatasets(const QByteArray& file) { return IimRecord(file, 2); }

// The first APP1 segment whose payload starts with the XMP identifier.
inline QByteArray XmpSegmentOf(const QByteArray& file)
{
    for (const QByteArray& segment : Segments(file))
        if (uchar(segment[1]) == JpegApp1 && segment.mid(4).startsWith(QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)))
            return segment;
    return QByteArray();
}

namespace Detail {
inline void CollectBindings(const xmlNode* node, QMap<QString, QSet<QString>>& prefixesOf)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (const xmlNs* ns = node->nsDef; ns; ns = ns->next)
            prefixesOf[QString::fromUtf8(reinterpret_cast<const char*>(ns->href))]
                << QString::fromUtf8(ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "");
        CollectBindings(node->children, prefixesOf);
    }
}
} // namespace Detail

// The namespace URIs that a packet (or an XMP segment) binds to more than one prefix anywhere:
// strict XMP toolkits reject such a packet whole. "unparsed" for a packet that does not parse.
inline QStringList UrisWithSeveralPrefixes(QByteArray packet)
{
    if (packet.isEmpty())
        return {};
    if (packet.startsWith("\xFF\xE1"))
        packet = packet.mid(4 + 29);
    xmlDoc* doc = xmlReadMemory(packet.constData(), int(packet.size()), nullptr, "ISO-8859-1",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return {"unparsed"};
    QMap<QString, QSet<QString>> prefixesOf;
    Detail::CollectBindings(doc->children, prefixesOf);
    xmlFreeDoc(doc);
    QStringList uris;
    for (auto it = prefixesOf.begin(); it != prefixesOf.end(); ++it)
        if (it.value().size() > 1)
            uris << it.key();
    return uris;
}

// The URIs that the written packet binds to several prefixes and the packet it was made from
// did not: those the writer is to blame for, joined for a message.
inline QString NewUrisWithSeveralPrefixes(const QByteArray& before, const QByteArray& after)
{
    QStringList added = UrisWithSeveralPrefixes(after);
    for (const QString& uri : UrisWithSeveralPrefixes(before))
        added.removeAll(uri);
    return added.join(' ');
}

// Whether a whole segment is one of extended XMP.
inline bool IsXmpExtension(const QByteArray& segment)
{
    return uchar(segment[1]) == JpegApp1 && segment.mid(4).startsWith(QByteArray("http://ns.adobe.com/xmp/extension/\0", 35));
}

// ---- Extended XMP: a standard packet that points (xmpNote:HasExtendedXMP) to an extension
// whose chunks follow in segments of their own.

inline const QByteArray XmpExtensionId("http://ns.adobe.com/xmp/extension/\0", 35);

// The GUID of an extension: the upper-case hexadecimal MD5 of its bytes.
inline QByteArray XmpExtensionGuid(const QByteArray& extension)
{
    return QCryptographicHash::hash(extension, QCryptographicHash::Md5).toHex().toUpper();
}

inline QByteArray Word32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xFF);
    return bytes;
}

// The payload of an extension segment: identifier, GUID, full length, offset, chunk.
inline QByteArray ChunkPayload(const QByteArray& guid, quint32 fullLength, quint32 offset, const QByteArray& chunk)
{
    return XmpExtensionId + guid + Word32(fullLength) + Word32(offset) + chunk;
}

// An extension holding a caption and foo:Other.
inline QByteArray CaptionExtension(const QByteArray& caption)
{
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:foo='http://example.com/foo/'>"
           "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + caption + "</rdf:li></rdf:Alt></dc:description>"
           "<foo:Other>other value</foo:Other></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// A standard packet with a title and a caption that points to the extension of the GUID.
inline QByteArray PacketPointingTo(const QByteArray& guid)
{
    return JpegBuilder::xmpPacket(
        "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        "<xmpNote:HasExtendedXMP>" + guid + "</xmpNote:HasExtendedXMP>"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Title</rdf:li></rdf:Alt></dc:title>"
        "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>main caption</rdf:li></rdf:Alt></dc:description>"
        "</rdf:Description>");
}

// The payloads of the extension CaptionExtension("extended caption") in two chunks.
struct TwoChunks {
    QByteArray extension = CaptionExtension("extended caption");
    QByteArray guid = XmpExtensionGuid(extension);
    quint32 size = quint32(extension.size());
    quint32 half = size / 2;
    QByteArray first = ChunkPayload(guid, size, 0, extension.left(half));
    QByteArray second = ChunkPayload(guid, size, half, extension.mid(half));
};

// A JPEG whose packet points to the extension CaptionExtension("extended caption") in two
// chunks, as `form` says: "whole"; "repeated" (its first chunk twice, byte for byte), which is
// read as whole; "absent" (no segment of it); and the forms that cannot be read: "a chunk
// missing", "a chunk that is not XML", "a chunk repeated with other bytes".
inline JpegBuilder WithExtension(const QByteArray& form = "whole")
{
    const TwoChunks two;
    const QByteArray &guid = two.guid, &first = two.first, &second = two.second;
    const quint32 size = two.size, half = two.half;
    QList<QByteArray> payloads;
    if (form == "whole")
        payloads = {first, second};
    else if (form == "repeated")
        payloads = {first, second, first};
    else if (form == "a chunk missing")
        payloads = {second};
    else if (form == "a chunk that is not XML")
        payloads = {first, ChunkPayload(guid, size, half, QByteArray(qsizetype(size - half), '\x01'))};
    else if (form == "a chunk repeated with other bytes")
        payloads = {first, second, ChunkPayload(guid, size, 0, QByteArray(half, 'x'))};
    JpegBuilder builder;
    builder.addXmp(PacketPointingTo(guid));
    for (const QByteArray& payload : payloads)
        builder.addSegment(JpegApp1, payload);
    return builder;
}

// True when `written`, without the writer's new APP13 (right after SOI), new XMP segment and
// extended-XMP segments, is `input` without its extended-XMP segments (the writer replaces the
// extension of the packet) and at most two of its other whole APP1/APP13 segments.
inline bool KeepsEveryOtherByte(const QByteArray& input, const QByteArray& written)
{
    QByteArray rest = written;
    const QList<QByteArray> segments = Segments(written);
    const QByteArray xmp = XmpSegmentOf(written);
    if (!segments.isEmpty() && uchar(segments[0][1]) == JpegApp13 && written.mid(2).startsWith(segments[0]))
        rest.remove(2, segments[0].size());
    if (!xmp.isEmpty())
        rest.remove(rest.indexOf(xmp), xmp.size());
    for (const QByteArray& s : segments)
        if (IsXmpExtension(s))
            rest.remove(rest.indexOf(s), s.size());
    QList<JpegSegment> removable, extensions;
    for (const JpegSegment& s : WalkJpegSegments(ByteReader(input)).segments)
        if (!s.cut && (s.marker == JpegApp1 || s.marker == JpegApp13))
            (IsXmpExtension(input.mid(s.offset, 2 + s.length)) ? extensions : removable) << s;
    auto without = [&](QList<JpegSegment> spans) {
        spans += extensions;
        std::sort(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.offset > b.offset; });
        QByteArray bytes = input;
        for (const JpegSegment& s : spans)
            bytes.remove(s.offset, 2 + s.length);
        return bytes;
    };
    if (rest == without({}))
        return true;
    for (int i = 0; i < removable.size(); ++i) {
        if (without({removable[i]}) == rest)
            return true;
        for (int j = i + 1; j < removable.size(); ++j)
            if (without({removable[i], removable[j]}) == rest)
                return true;
    }
    return false;
}

// The files of the fuzz corpus in the source tree, then `count` copies of `fixture` with one to
// four bytes changed before its image data (length fields included) by a seeded generator.
inline QList<QByteArray> CorpusAndDamagedCopies(const QByteArray& fixture, int count)
{
    QList<QByteArray> inputs;
    QDirIterator it(QStringLiteral(MARBOTANE_SOURCE_DIR "/fuzz/corpus"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            inputs << f.readAll();
    }
    const qsizetype metadataEnd = WalkJpegSegments(ByteReader(fixture)).endOffset;
    quint32 seed = 20111224;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (int i = 0; i < count; ++i) {
        QByteArray damaged = fixture;
        const int changes = 1 + int(next() % 4);
        for (int c = 0; c < changes; ++c)
            damaged[qsizetype(next() % quint32(metadataEnd))] = char(next());
        inputs << damaged;
    }
    return inputs;
}

} // namespace WriteTest
