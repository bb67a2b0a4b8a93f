/*
 * Builds the benchmark's JPEG files, each holding an XMP packet split into a standard packet and
 * an Extended XMP extension, and reads property values back out of such files. Extension produces
 * the extension's XML for a shape and size from deterministic filler, so the same shape and n give
 * the same bytes on every call. PacketShapeFile hashes that XML into the GUID the standard packet
 * names, wraps both into segments and writes them after the picture's start marker.
 * XmpPropertyValues walks the JPEG segments and finds the standard packet and the extension pieces
 * carrying its GUID. It rebuilds the extension by offset and hands both texts to CollectValues, a
 * plain text scan for element and attribute values.
 */
#include "support/PacketShapes.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/CorpusGenerator.h"

namespace {

// Indexed by the PacketShape value, so the names must stay in the enum's order.
const char* const ShapeNames[] = {"text", "attribute", "wide", "namespaces", "phone", "repeated", "city_text", "city_attribute", "caption_text"};

// Fills size bytes from the 64-letter alphabet, each letter chosen by bits 16 to 21 of a linear
// congruential step. The seed restarts at the same value on each call, so equal sizes give equal
// bytes, which lets PacketShapeCity reproduce the value Extension wrote.
QByteArray Base64Like(qsizetype size)
{
    static const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QByteArray out(size, Qt::Uninitialized);
    quint32 seed = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        seed = seed * 1103515245 + 12345;
        out[i] = alphabet[(seed >> 16) & 63];
    }
    return out;
}

const char PhotoshopNamespace[] = "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'";

// The extension of a shape, without the xpacket wrapper.
QByteArray Extension(PacketShape shape, int n)
{
    QByteArray body;
    switch (shape) {
    case PacketShape::Text:
        // qsizetype(n) << 20 is n MiB: n = 12 gives 12,582,912 bytes of filler, shifted in
        // qsizetype so large n does not overflow an int.
        body = "<rdf:Description rdf:about='' xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'>\n"
               " <GDepth:Data>" + Base64Like(qsizetype(n) << 20) + "</GDepth:Data>\n</rdf:Description>";
        break;
    case PacketShape::Attribute:
        body = "<rdf:Description rdf:about='' xmlns:GImage='http://ns.google.com/photos/1.0/image/'\n"
               " GImage:Mime='image/jpeg' GImage:Data='" + Base64Like(qsizetype(n) << 20) + "'/>";
        break;
    case PacketShape::Wide:
        body = "<rdf:Description rdf:about='' xmlns:my='http://example.com/my/'";
        for (int i = 0; i < n * 1000; ++i)
            body += "\n my:a" + QByteArray::number(i) + "='value " + QByteArray::number(i) + "'";
        body += "/>";
        break;
    case PacketShape::Namespaces:
        body = "<rdf:Description rdf:about='' xmlns:my='http://example.com/my/'>\n <my:Wide";
        for (int i = 0; i < n * 1000; ++i)
            body += " xmlns:n" + QByteArray::number(i) + "='http://example.com/n" + QByteArray::number(i) + "/'";
        body += ">wide</my:Wide>\n</rdf:Description>";
        break;
    // Phone ignores n: 2 MiB of depth data plus 10 MiB of image data make its 12 MiB.
    case PacketShape::Phone:
        body = "<rdf:Description rdf:about='' xmlns:GImage='http://ns.google.com/photos/1.0/image/'"
               " xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'\n"
               " GDepth:Format='RangeInverse' GDepth:Near='0.5' GDepth:Far='10.0' GDepth:Mime='image/png'\n"
               " GDepth:Data='" + Base64Like(2 << 20) + "'\n"
               " GImage:Mime='image/jpeg'\n GImage:Data='" + Base64Like(10 << 20) + "'/>";
        break;
    case PacketShape::Repeated: {
        const int count = n * 1000 / 3;
        // For n = 12, count is 4,000 and each gap is a newline and 12,582,912 / 4,000 - 1 = 3,144
        // spaces, so the gaps alone come to 4,000 × 3,145 = 12,580,000 bytes, about n MiB.
        const QByteArray gap = '\n' + QByteArray((qsizetype(n) << 20) / count - 1, ' ');
        body = QByteArray("<rdf:Description rdf:about='' ") + PhotoshopNamespace + ">";
        for (int i = 0; i < count; ++i)
            body += gap + "<photoshop:City>Paris</photoshop:City>";
        body += "\n</rdf:Description>";
        break;
    }
    case PacketShape::CityText:
        // The value comes from PacketShapeCity, so the file holds exactly the bytes a later check
        // compares against.
        body = QByteArray("<rdf:Description rdf:about='' ") + PhotoshopNamespace + ">\n <photoshop:City>"
               + PacketShapeCity(shape, n) + "</photoshop:City>\n</rdf:Description>";
        break;
    case PacketShape::CityAttribute:
        body = QByteArray("<rdf:Description rdf:about='' ") + PhotoshopNamespace + "\n photoshop:City='"
               + PacketShapeCity(shape, n) + "'/>";
        break;
    case PacketShape::CaptionText:
        body = "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
               " <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + Base64Like(qsizetype(n) << 20)
               + "</rdf:li></rdf:Alt></dc:description>\n</rdf:Description>";
        break;
    }
    // Every shape's body sits in the same xmpmeta and RDF wrapper; the xpacket instructions
    // surround only the standard packet.
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='Adobe XMP Core 5.1.0-jc003'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n" + body + "\n</rdf:RDF>\n</x:xmpmeta>";
}

// Reads size bytes (at most 4 fit) from at, most significant first: bytes 0x01 0x02 give 258. The
// caller keeps at + size within bytes.
quint32 BigEndian(QByteArrayView bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Appends the raw, unescaped text of each occurrence of name that is an element or an attribute,
// in document order. A match counts as an element when the character before it is '<' and as an
// attribute when it is white space; a match inside a closing tag or after another prefix is passed
// over.
void CollectValues(QByteArrayView xml, QByteArrayView name, QList<QByteArray>& values)
{
    const QByteArray closing = "</" + name.toByteArray();
    // Starts past position 0 because every accepted match needs the character before it; each
    // later search begins one past the last match or past the value just taken.
    for (qsizetype at = xml.indexOf(name); at > 0; at = xml.indexOf(name, at + 1)) {
        const qsizetype after = at + name.size();
        if (after >= xml.size())
            break;
        const char before = xml[at - 1];
        // An element match needs the name to end at '>', '/' or white space, so City at the start
        // of Cityx is passed over.
        if (before == '<') {
            // <name ...>text</name> or <name .../>
            if (xml[after] != '>' && xml[after] != '/' && !IsSpace(xml[after]))
                continue;
            const qsizetype tagEnd = xml.indexOf('>', after);
            if (tagEnd < 0)
                break;
            // A tag ending in '/>' is an empty element and gives an empty value.
            if (xml[tagEnd - 1] == '/') {
                values.append(QByteArray());
                continue;
            }
            // The text runs to the first closing tag of the same name after the start tag.
            const qsizetype end = xml.indexOf(closing, tagEnd);
            // A value left open stops the whole scan, so later occurrences are not collected.
            if (end < 0)
                break;
            values.append(xml.sliced(tagEnd + 1, end - tagEnd - 1).toByteArray());
            at = end;
        } else if (IsSpace(before)) {
            // name = 'value'
            qsizetype i = after;
            while (i < xml.size() && IsSpace(xml[i]))
                ++i;
            // Only white space and one '=' may stand between the name and the quote; anything else
            // means the match was not an attribute.
            if (i >= xml.size() || xml[i] != '=')
                continue;
            ++i;
            while (i < xml.size() && IsSpace(xml[i]))
                ++i;
            if (i >= xml.size() || (xml[i] != '\'' && xml[i] != '"'))
                continue;
            // The value ends at the next quote of the kind it opened with, so the other kind may
            // appear inside it.
            const qsizetype end = xml.indexOf(xml[i], i + 1);
            if (end < 0)
                break;
            values.append(xml.sliced(i + 1, end - i - 1).toByteArray());
            at = end;
        }
    }
}

} // namespace

const char* PacketShapeName(PacketShape shape) { return ShapeNames[int(shape)]; }

QByteArray PacketShapeCity(PacketShape shape, int n)
{
    // Other shapes give an empty array. Extension calls this too, so the file and the expected
    // value share their bytes.
    if (shape != PacketShape::CityText && shape != PacketShape::CityAttribute)
        return QByteArray();
    return Base64Like(qsizetype(n) << 20);
}

QString PacketShapeFile(PacketShape shape, int n)
{
    // The file name holds the shape's name and n, as text-12.jpg. An existing file is returned as
    // it is, without reading it, which is how files are kept between runs.
    const QString path =
        QDir::tempPath() + QStringLiteral("/marbotane-bench/packets/%1-%2.jpg").arg(PacketShapeName(shape)).arg(n);
    if (QFileInfo::exists(path))
        return path;
    const QByteArray extension = Extension(shape, n);
    // The extension's MD5 in upper-case hex, 32 characters, is the GUID the standard packet names
    // and each extension piece carries; XmpPropertyValues matches pieces by it.
    const QByteArray guid = QCryptographicHash::hash(extension, QCryptographicHash::Md5).toHex().toUpper();
    const QByteArray standard =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
        " <xmpNote:HasExtendedXMP>" + guid + "</xmpNote:HasExtendedXMP>\n"
        + QByteArray(shape == PacketShape::CaptionText
                         ? ""
                         : " <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>Old caption</rdf:li></rdf:Alt></dc:description>\n")
        + "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
    const QByteArray segments = MakeXmpSegment(standard) + MakeXmpExtensionSegments(extension, guid);
    const QByteArray picture = EncodeTestPicture(64, 48, 1, 85);
    QDir().mkpath(QFileInfo(path).path());
    // Written beside and renamed, so that a run stopped midway leaves no half file to be reused.
    QFile out(path + QStringLiteral(".part"));
    // The segments go right after the first two bytes, the picture's start-of-image marker, ahead
    // of its own segments. A failure to open, write, flush or rename gives an empty path.
    if (!out.open(QIODevice::WriteOnly) || out.write(picture.left(2) + segments + picture.mid(2)) < 0 || !out.flush()
        || !out.rename(path))
        return QString();
    return path;
}

QList<QByteArray> XmpPropertyValues(const QByteArray& jpeg, const QByteArray& name)
{
    // The headers that open an APP1 segment of the standard packet and of an extension piece, each
    // counting its terminating zero byte.
    static const QByteArrayView StandardId("http://ns.adobe.com/xap/1.0/\0", 29);
    static const QByteArrayView ExtensionId("http://ns.adobe.com/xmp/extension/\0", 35);
    QByteArrayView standard;
    QList<QByteArrayView> pieces;
    const QByteArrayView file(jpeg);
    if (!file.startsWith("\xFF\xD8"))
        return {};
    // Walks the marker segments from just after the start-of-image marker, stopping when the byte
    // at at is not 0xFF or fewer than four bytes remain.
    for (qsizetype at = 2; at + 4 <= file.size() && quint8(file[at]) == 0xFF;) {
        const quint8 marker = quint8(file[at + 1]);
        // 0xFF after 0xFF is fill before a marker, skipped one byte at a time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // Start of scan or end of image: compressed picture data follows, with no metadata
        // segments.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The length counts its own two bytes but not the marker: a length of 16 gives a 14-byte
        // body at at + 4 and the next marker at at + 18.
        const qsizetype length = BigEndian(file, at + 2, 2);
        if (length < 2 || at + 2 + length > file.size())
            break;
        const QByteArrayView body = file.sliced(at + 4, length - 2);
        // A later standard packet replaces an earlier one. An extension piece needs 40 bytes after
        // its header: a 32-byte GUID, then the extension's full size and this piece's offset, 4
        // bytes each.
        if (marker == 0xE1 && body.startsWith(StandardId))
            standard = body.sliced(StandardId.size());
        else if (marker == 0xE1 && body.startsWith(ExtensionId) && body.size() >= ExtensionId.size() + 40)
            pieces.append(body.sliced(ExtensionId.size()));
        at += 2 + length;
    }
    QList<QByteArray> values;
    CollectValues(standard, name, values);
    // The extension the standard packet names, put together from its pieces by their offsets.
    QList<QByteArray> guids;
    // Only the first HasExtendedXMP value is used; without one no piece is taken and the extension
    // stays empty.
    CollectValues(standard, "xmpNote:HasExtendedXMP", guids);
    QByteArray extension;
    for (const QByteArrayView piece : std::as_const(pieces)) {
        if (guids.isEmpty() || piece.first(32) != guids.first())
            continue;
        // The buffer is resized whenever a piece states a different size, and a piece whose data
        // would run past that size is dropped.
        const qsizetype size = BigEndian(piece, 32, 4), offset = BigEndian(piece, 36, 4);
        const QByteArrayView data = piece.sliced(40);
        if (extension.size() != size)
            extension.resize(size);
        if (offset + data.size() <= size)
            std::copy(data.begin(), data.end(), extension.begin() + offset);
    }
    // The standard packet's values come first in the list, then the extension's.
    CollectValues(extension, name, values);
    return values;
}
