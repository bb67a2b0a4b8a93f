// Reading IPTC-IIM and XMP metadata from image files (see MetadataReader.h).
#include "formats/MetadataReader.h"

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "formats/ExtendedXmp.h"
#include "formats/IimWriter.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataField.h"
#include "formats/Utf8.h"
#include "formats/XmpDescriptions.h"
#include "formats/XmpNamespaces.h"
#include "platform/LargeBlocks.h"
#include "platform/RegularFile.h"
#include "platform/UiServices.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <functional>

QString NormalizeLineBreaks(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    const QStringView kept = QStringView(text).sliced(first, last - first);
    if (!kept.contains(u'\r') && !kept.contains(u'\n'))
        return kept.size() == text.size() ? text : kept.toString();
    QString out;
    out.reserve(last - first + 8);
    qsizetype i = first;
    while (i < last) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            ++i;
            continue;
        }
        // A run of breaks: CR becomes LF, pairs of LF fold into one, each LF is written CR LF.
        qsizetype breaks = 0;
        while (i < last && (text[i] == u'\r' || text[i] == u'\n')) {
            ++breaks;
            ++i;
        }
        for (qsizetype n = (breaks + 1) / 2; n > 0; --n)
            out += QStringLiteral("\r\n");
    }
    return out;
}

QString FileExtensionOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

namespace {

// The APP13 byte search of files without JPEG content looks only this far.
constexpr qint64 App13SearchLimit = 149998;
// JPEG content is read in pieces of this size until the walk reaches the start of scan.
constexpr qint64 JpegReadStep = 16 * 1024;
constexpr std::string_view PacketBegin = "<?xpacket begin=";
constexpr std::string_view PacketEnd = "<?xpacket end=";
constexpr std::string_view IimResource = "8BIM\x04\x04";

bool isReadableExtension(const QString& extension)
{
    return extension == u"JPG" || extension == u"JPEG" || extension == u"TIF" || extension == u"TIFF"
        || extension == u"PSD";
}

void resetForRead(ImageMetadata& md)
{
    const QByteArray packet = md.XmpPacket; // the writers' business, kept across a read
    md = ImageMetadata();
    md.XmpPacket = packet;
    md.CopyrightMarkedText = QStringLiteral("Unknown");
}

// ---------------------------------------------------------------- IIM

struct IimValue {
    int number;
    QByteArray bytes;
};

// The datasets of an IIM resource's data; record 1 dataset 90 holding ESC % G says that the
// record-2 values are UTF-8.
QList<IimValue> scanDatasets(const ByteReader& data, bool& utf8)
{
    QList<IimValue> values;
    qint64 k = 0;
    while (data.has(k, 3)) {
        if (data.u8(k) != 0x1C || !data.has(k, 5)) {
            ++k;
            continue;
        }
        const int record = data.u8(k + 1);
        const int number = data.u8(k + 2);
        const qint64 declared = data.u16(k + 3);
        // A value that runs past the resource is cut where the resource ends.
        const qint64 length = std::min(declared, data.size() - (k + 5));
        const QByteArray value = data.bytes(k + 5, length);
        if (record == 1 && number == 90)
            utf8 = value.startsWith("\x1B%G");
        else if (record == 2)
            values.append({number, value});
        k += 5 + declared;
    }
    return values;
}

void storeDataset(ImageMetadata& md, int number, const QByteArray& raw, bool utf8, int& customCount,
                  BatchRead* batch)
{
    QString value;
    if (batch && number == 0)
        return;
    if (number == 0) {
        // The record version: the decimal texts of its two bytes, side by side.
        for (qsizetype i = 0; i < std::min<qsizetype>(raw.size(), 2); ++i)
            value += QString::number(quint8(raw[i]));
    } else {
        const qsizetype zero = raw.indexOf('\0');
        const QByteArray bytes = zero < 0 ? raw : raw.left(zero);
        value = DecodeIimText(bytes, utf8);
    }
    // The template batch writes the values back as they stand, trimmed of spaces only.
    value = batch ? TrimBlanks(value) : NormalizeLineBreaks(value);

    if (number == 0) {
        md.RecordVersion = value;
        return;
    }
    if (const MetadataField* field = FieldByDataset(number)) {
        QString& member = md.*(field->ValueMember);
        if (field->Repeatable && !member.isEmpty())
            member += QStringLiteral("; ") + value;
        else
            member = value;
        if (batch) {
            if (number == 25)
                batch->keywords << value;
            else if (number == 20)
                batch->supplementalCategories << value;
            return;
        }
        if (number == 60 && member.size() >= 6)
            member = member.mid(0, 2) + u':' + member.mid(2, 2) + u':' + member.mid(4, 2);
        return;
    }
    if (customCount < CustomDatasetSlotCount) {
        md.CustomDatasetNumbers[customCount] = qint16(number);
        md.CustomDatasetValues[customCount] = value;
    } else if (batch) {
        batch->extraCustomDatasets.append({number, raw});
    }
    md.Customized += Txt(QStringLiteral("Interface/Field")) + u' ' + QString::number(number) + QStringLiteral(": ")
        + value + QStringLiteral("\r\n");
    ++customCount;
}

// The datasets of the IIM resource whose "8BIM" stands at `q` inside `region` (its segment, or
// the file), and whether they declared UTF-8.
QList<IimValue> iimResourceDatasets(const ByteReader& region, qint64 q, bool& utf8)
{
    utf8 = false;
    try {
        const qint64 nameLength = region.u8(q + 6);
        const qint64 nameField = (1 + nameLength) % 2 ? nameLength + 2 : nameLength + 1;
        const qint64 sizeOffset = q + 6 + nameField;
        const qint64 size = region.u32(sizeOffset);
        const qint64 data = sizeOffset + 4;
        const qint64 end = std::min(data + size, region.size());
        return scanDatasets(region.slice(data, end - data), utf8);
    } catch (const ByteRangeError&) {
        // A resource header cut by the end of its segment holds no datasets.
        return {};
    }
}

void readIimResource(const ByteReader& region, qint64 q, ImageMetadata& md, BatchRead* batch)
{
    bool utf8 = false;
    const QList<IimValue> values = iimResourceDatasets(region, q, utf8);
    md.IimUtf8 = utf8;
    int customCount = 0;
    for (const IimValue& v : values)
        storeDataset(md, v.number, v.bytes, utf8, customCount, batch);
}

// ---------------------------------------------------------------- XMP

// The packet is parsed one byte to a character, so a value's characters are the bytes of its
// UTF-8 (a value that another tool wrote in Windows-1252 is parsed as the UTF-8 of its letters,
// see ParserInput.h); libxml2 holds them as their own UTF-8, one or two bytes each. A character
// beyond one byte stands for itself.
QString decodeTreeText(const QList<QByteArrayView>& tree)
{
    // A text all of ASCII is its own bytes: decoded where it lies, without a copy of megabytes.
    if (tree.size() == 1 && std::all_of(tree.first().begin(), tree.first().end(), [](char c) { return uchar(c) < 0x80; }))
        return DecodeUtf8(QByteArray::fromRawData(tree.first().data(), tree.first().size()));
    qsizetype total = 0;
    for (const QByteArrayView piece : tree)
        total += piece.size();
    QString out;
    QByteArray bytes(total, Qt::Uninitialized); // never more bytes than the tree's
    qsizetype held = 0;
    for (const QByteArrayView piece : tree) {
        const auto* p = reinterpret_cast<const uchar*>(piece.data());
        const qsizetype size = piece.size();
        for (qsizetype i = 0; i < size;) {
            if (p[i] < 0x80) {
                qsizetype end = i + 1;
                while (end < size && p[end] < 0x80)
                    ++end;
                std::memcpy(bytes.data() + held, p + i, size_t(end - i));
                held += end - i;
                i = end;
            } else if ((p[i] == 0xC2 || p[i] == 0xC3) && i + 1 < size) {
                bytes[held++] = char(((p[i] & 0x03) << 6) | (p[i + 1] & 0x3F));
                i += 2;
            } else {
                qsizetype end = i + 1;
                while (end < size && (p[end] & 0xC0) == 0x80)
                    ++end;
                out += DecodeUtf8(bytes.first(held));
                held = 0;
                out += QString::fromUtf8(piece.sliced(i, end - i));
                i = end;
            }
        }
    }
    bytes.truncate(held);
    return out.isEmpty() ? DecodeUtf8(bytes) : out + DecodeUtf8(bytes);
}
QString decoded(const XmlNode& node) { return decodeTreeText(node.textPieces()); }
QString decodedAttribute(const XmlNode& element, const QString& uri, const QString& local)
{
    return decoded(element.attributeNodeNS(uri, local));
}

enum class Normalise { Both, AttributeOnly, No };

struct XmpRead {
    const QString& uri;
    const char* local;
    XmpKind kind;
    QString ImageMetadata::* member;
    Normalise normalise;
};

// The items of a list property (rdf:Seq or rdf:Bag) of one description.
QStringList listItems(const XmlNode& description, const QString& uri, const QString& local, const char* container)
{
    QStringList items;
    for (const XmlNode& property : description.childElements(uri, local))
        for (const XmlNode& list : property.childElements(XmpNs::Rdf, container))
            for (const XmlNode& li : list.childElements(XmpNs::Rdf, "li"))
                items << decoded(li);
    return items;
}

// Reads one property from the first description that holds it.
void readProperty(const QList<XmlNode>& descriptions, const XmpRead& p, ImageMetadata& md)
{
    const QString local = QString::fromLatin1(p.local);
    for (const XmlNode& d : descriptions) {
        if (p.kind == XmpKind::Seq || p.kind == XmpKind::Bag) {
            const QStringList items = listItems(d, p.uri, local, p.kind == XmpKind::Seq ? "Seq" : "Bag");
            if (items.isEmpty())
                continue;
            md.*p.member = items.join(QStringLiteral("; "));
            return;
        }
        const XmlNode element = p.kind == XmpKind::Alt ? XmpAltItem(d, p.uri, local) : d.firstChildElement(p.uri, local);
        if (element) {
            const QString value = decoded(element);
            md.*p.member = p.normalise == Normalise::Both ? NormalizeLineBreaks(value) : value;
            return;
        }
        if (d.hasAttributeNS(p.uri, local)) {
            const QString value = decodedAttribute(d, p.uri, local);
            md.*p.member = p.normalise == Normalise::No ? value : NormalizeLineBreaks(value);
            return;
        }
    }
}

void readCopyrightMarked(const QList<XmlNode>& descriptions, ImageMetadata& md)
{
    for (const XmlNode& d : descriptions) {
        QString text;
        if (const XmlNode element = d.firstChildElement(XmpNs::XapRights, "Marked"))
            text = element.text();
        else if (d.hasAttributeNS(XmpNs::XapRights, "Marked"))
            text = d.attributeNS(XmpNs::XapRights, "Marked");
        else
            continue;
        // "True" in any letter case is copyrighted; "False", and any other text, public domain.
        md.CopyrightMarked = text.compare(u"True", Qt::CaseInsensitive) == 0 ? 1 : 2;
        return;
    }
}

void readContact(const QList<XmlNode>& descriptions, ImageMetadata& md)
{
    static const std::pair<const char*, QString ImageMetadata::*> members[] = {
        {"CiAdrExtadr", &ImageMetadata::CoreCiAdrExtadr}, {"CiAdrCity", &ImageMetadata::CoreCiAdrCity},
        {"CiAdrRegion", &ImageMetadata::CoreCiAdrRegion}, {"CiAdrPcode", &ImageMetadata::CoreCiAdrPcode},
        {"CiAdrCtry", &ImageMetadata::CoreCiAdrCtry},     {"CiTelWork", &ImageMetadata::CoreCiTelWork},
        {"CiEmailWork", &ImageMetadata::CoreCiEmailWork}, {"CiUrlWork", &ImageMetadata::CoreCiUrlWork},
    };
    for (const XmlNode& d : descriptions) {
        const XmlNode contact = d.firstChildElement(XmpNs::Iptc4xmpCore, "CreatorContactInfo");
        if (!contact)
            continue;
        for (const auto& [local, member] : members) {
            const QString name = QString::fromLatin1(local);
            if (const XmlNode element = contact.firstChildElement(XmpNs::Iptc4xmpCore, name))
                md.*member = NormalizeLineBreaks(decoded(element));
            else
                md.*member = NormalizeLineBreaks(decodedAttribute(contact, XmpNs::Iptc4xmpCore, name));
        }
        return;
    }
}

void readUserFields(const QList<XmlNode>& descriptions, ImageMetadata& md, bool normalise)
{
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        const QString& prefix = XmpCustomPrefixes[p];
        const QString& uri = XmpCustomNamespaces[p];
        if (prefix.isEmpty() || uri.isEmpty())
            continue;
        for (int n = 1; n <= XmpCustomFieldCount; ++n) {
            const QString& name = XmpCustomNames[p][n];
            if (name.isEmpty())
                continue;
            for (const XmlNode& d : descriptions) {
                const XmlNode element = d.firstChildElement(uri, name);
                if (!element)
                    continue;
                const QString value = normalise ? NormalizeLineBreaks(decoded(element)) : decoded(element);
                md.XmpCustomValues[XmpCustomSlot(p, n)] = value;
                md.XMPCustomized = md.XMPCustomized.isEmpty() ? value : md.XMPCustomized + QStringLiteral("; ") + value;
                break;
            }
        }
    }
}

// The items of the first description's non-empty Bag property.
QStringList bagItems(const QList<XmlNode>& descriptions, const QString& uri, const QString& local)
{
    for (const XmlNode& d : descriptions) {
        const QStringList items = listItems(d, uri, local, "Bag");
        if (!items.isEmpty())
            return items;
    }
    return {};
}

// merged, when it holds a tree, is packet's as the merge with its extension made it.
void readPacket(QByteArray packet, ImageMetadata& md, XmlDocument& document, BatchRead* batch, XmlDocument* merged = nullptr)
{
    const qsizetype whole = packet.size();
    // The packet ends with the first "?>" after the last "<?xpacket end=", however the
    // trailer's attribute is quoted or spaced. A merged tree given without its bytes ends so.
    const bool treeAlone = packet.isNull() && merged && merged->documentElement();
    bool cutAtTrailer = treeAlone;
    const qsizetype trailer = packet.lastIndexOf(QByteArrayView(PacketEnd.data(), qsizetype(PacketEnd.size())));
    if (trailer >= 0) {
        const qsizetype close = packet.indexOf("?>", trailer + qsizetype(PacketEnd.size()));
        if (close >= 0) {
            packet.truncate(close + 2);
            cutAtTrailer = true;
        }
    }
    bool parsed = false;
    if (treeAlone || (merged && merged->documentElement() && packet.size() == whole)) {
        // The tree is taken; the prefixes the caller bound for its selections stay.
        const QString selection = document.selectionNamespaces();
        document = std::move(*merged);
        document.setSelectionNamespaces(selection);
        parsed = true;
    } else {
        parsed = document.loadBytes(packet, XmlLimits::FileBounded);
    }
    md.XmpFound = true;
    if (batch) {
        batch->packetParsed = parsed;
        if (parsed)
            batch->parsedPacket = packet;
    }

    const XmlNode root = document.documentElement();
    if (!root)
        return;
    const XmlNode last = document.lastChild();
    md.ReadOnlyMetadata = cutAtTrailer && last.type() == XmlNodeType::ProcessingInstruction
        && last.baseName() == u"xpacket" && last.text().contains(u'r');

    // A namespace is recognised by its URI wherever it is declared, and each property is
    // taken from the first description that holds it.
    const QList<XmlNode> descriptions = XmpDescriptions(root);

    using M = ImageMetadata;
    using K = XmpKind;
    using N = Normalise;
    const XmpRead properties[] = {
        {XmpNs::Dc, "title", K::Alt, &M::XmpObjectName, N::AttributeOnly},
        {XmpNs::Dc, "creator", K::Seq, &M::XmpByline, N::No},
        {XmpNs::Dc, "description", K::Alt, &M::XmpCaption, N::Both},
        {XmpNs::Dc, "rights", K::Alt, &M::XmpCopyright, N::Both},
        {XmpNs::Dc, "subject", K::Bag, &M::XmpKeywords, N::No},
        {XmpNs::Photoshop, "CaptionWriter", K::Simple, &M::XmpCaptionWriter, N::Both},
        {XmpNs::Photoshop, "Category", K::Simple, &M::XmpCategory, N::AttributeOnly},
        {XmpNs::Photoshop, "DateCreated", K::Simple, &M::XmpCreatedDate, N::AttributeOnly},
        {XmpNs::Photoshop, "City", K::Simple, &M::XmpCity, N::Both},
        {XmpNs::Photoshop, "State", K::Simple, &M::XmpProvinceState, N::Both},
        {XmpNs::Photoshop, "Country", K::Simple, &M::XmpCountry, N::Both},
        {XmpNs::Photoshop, "Credit", K::Simple, &M::XmpCredit, N::Both},
        {XmpNs::Photoshop, "Source", K::Simple, &M::XmpSource, N::Both},
        {XmpNs::Photoshop, "Headline", K::Simple, &M::XmpHeadline, N::Both},
        {XmpNs::Photoshop, "Instructions", K::Simple, &M::XmpSpecialInstructions, N::Both},
        {XmpNs::Photoshop, "TransmissionReference", K::Simple, &M::XmpOriginalTransmissionReference, N::Both},
        {XmpNs::Photoshop, "Urgency", K::Simple, &M::XmpUrgency, N::AttributeOnly},
        {XmpNs::Photoshop, "AuthorsPosition", K::Simple, &M::XmpBylineTitle, N::Both},
        {XmpNs::Photoshop, "SupplementalCategories", K::Bag, &M::XmpSupplementalCategory, N::No},
        {XmpNs::Photoshop, "History", K::Simple, &M::XmpHistory, N::Both},
        {XmpNs::XapRights, "WebStatement", K::Simple, &M::XMPWebStatement, N::Both},
        {XmpNs::XapRights, "UsageTerms", K::Alt, &M::XMPUsageTerms, N::Both},
        {XmpNs::Iptc4xmpCore, "SubjectCode", K::Bag, &M::CoreSubjectCode, N::No},
        {XmpNs::Iptc4xmpCore, "IntellectualGenre", K::Simple, &M::CoreIntellectualGenre, N::AttributeOnly},
        {XmpNs::Iptc4xmpCore, "Scene", K::Bag, &M::CoreScene, N::No},
        {XmpNs::Iptc4xmpCore, "Location", K::Simple, &M::CoreLocation, N::Both},
        {XmpNs::Iptc4xmpCore, "CountryCode", K::Simple, &M::CoreCountryCode, N::AttributeOnly},
    };
    for (const XmpRead& p : properties)
        readProperty(descriptions, p, md);

    // photoshop:DateCreated holds the date before the first "T" and the time (with its zone) after.
    const qsizetype t = md.XmpCreatedDate.indexOf(u'T');
    if (t >= 0) {
        md.XmpCreatedTime = md.XmpCreatedDate.mid(t + 1);
        md.XmpCreatedDate.truncate(t);
    }
    readCopyrightMarked(descriptions, md);
    readContact(descriptions, md);
    readUserFields(descriptions, md, !batch);
    if (batch) {
        batch->xmpKeywords = bagItems(descriptions, XmpNs::Dc, QStringLiteral("subject"));
        batch->xmpSupplementalCategories = bagItems(descriptions, XmpNs::Photoshop, QStringLiteral("SupplementalCategories"));
    }
}

// ---------------------------------------------------------------- the file

// The bytes of a file, read as far as the reader needs them.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    virtual qint64 size() const = 0;
    // The first min(n, size) bytes (or more).
    virtual ByteReader prefix(qint64 n) = 0;
};

class MemoryBytes : public FileBytes {
public:
    explicit MemoryBytes(const QByteArray& bytes) : bytes_(bytes) {}
    qint64 size() const override { return bytes_.size(); }
    ByteReader prefix(qint64) override { return ByteReader(bytes_); }

private:
    const QByteArray& bytes_;
};

class DiskBytes : public FileBytes {
public:
    explicit DiskBytes(QFile& file) : file_(file), size_(file.size()) {}
    ~DiskBytes() override
    {
        if (map_)
            file_.unmap(map_);
    }
    qint64 size() const override { return size_; }
    ByteReader prefix(qint64 n) override
    {
        n = std::min(n, size_);
        if (!map_ && n == size_ && size_ > 1024 * 1024) {
            // Large TIFF and PSD files are searched whole: map them rather than copy them.
            map_ = file_.map(0, size_);
            if (map_)
                buffer_.clear();
        }
        if (map_)
            return ByteReader(reinterpret_cast<const char*>(map_), size_);
        if (buffer_.size() < n && !readError_) {
            // Read straight into the buffer: the header of a large JPEG file is read in pieces
            // that double, and each piece is copied only once.
            const qint64 have = buffer_.size();
            if (n >= qint64(LargeBlockSize) && buffer_.capacity() < n) {
                // A fresh block advised before the bytes come in, not a realloc that copies first.
                QByteArray grown = LargeBytes(n);
                std::memcpy(grown.data(), buffer_.constData(), size_t(have));
                buffer_ = std::move(grown);
            } else {
                buffer_.resize(n);
            }
            const qint64 got = file_.read(buffer_.data() + have, n - have);
            buffer_.resize(have + std::max<qint64>(got, 0));
            if (got != n - have) {
                readError_ = true;
                ShowMessage(QStringLiteral("Error reading file ..."), MsgIcon::Error);
            }
        }
        return ByteReader(buffer_);
    }

private:
    QFile& file_;
    qint64 size_;
    QByteArray buffer_;
    uchar* map_ = nullptr;
    bool readError_ = false;
};

void readJpeg(FileBytes& file, ImageMetadata& md, XmlDocument& document, BatchRead* batch)
{
    ByteReader bytes = file.prefix(JpegReadStep);
    JpegLayout layout = WalkJpegSegments(bytes);
    while (layout.end == JpegLayout::End::EndOfData && bytes.size() < file.size()) {
        const qint64 before = bytes.size();
        bytes = file.prefix(std::max(layout.neededSize + JpegReadStep, bytes.size() * 2));
        if (bytes.size() == before)
            break;
        layout = WalkJpegSegments(bytes);
    }
    md.JpegFrameSize = JpegFrameSize(bytes, layout);

    bool iimRead = false;
    PhotoshopBlockWalk blocks(bytes, layout.segments);
    for (qsizetype i = 0; i < layout.segments.size() && !iimRead; ++i) {
        const JpegSegment& s = layout.segments[i];
        if (s.marker != JpegApp13 || !bytes.slice(s.payloadOffset, s.payloadSize).matches(0, "Photo"))
            continue;
        // A block over several segments is read joined; one segment where it lies.
        const qsizetype count = blocks.segmentCount(i);
        const QByteArray joined = count > 1 ? JoinedPhotoshopPayload(bytes, layout.segments, i, count) : QByteArray();
        const ByteReader block = count > 1 ? ByteReader(joined) : bytes.slice(s.payloadOffset, s.payloadSize);
        const qint64 q = block.find(IimResource, 0, block.size());
        if (q >= 0) {
            readIimResource(block, q, md, batch);
            iimRead = true;
        }
        i += count - 1;
    }

    for (const JpegSegment& s : layout.segments) {
        if (s.marker != JpegApp1)
            continue;
        // A length of 0 stands for 2048 bytes of packet.
        qint64 end = s.offset + 2 + (s.length == 0 ? 2048 : s.length);
        if (end > bytes.size())
            bytes = file.prefix(end);
        end = std::min(end, bytes.size());
        const qint64 start = s.payloadOffset + qint64(XmpSegmentIdentifier.size());
        if (start > end || !IsXmpPayload(bytes.slice(0, end), s.payloadOffset))
            continue;
        // The extension that the packet points to is read with it.
        XmlDocument tree;
        if (!batch) {
            const QByteArray packet = XmpPacketWithExtension(bytes.bytes(start, end - start), bytes, layout.segments, nullptr,
                                                             nullptr, &tree, MergedBytes::TreeWhenItEnds);
            readPacket(packet, md, document, batch, &tree);
            break;
        }
        MergedXmpPacket& merged = batch->mergedXmp;
        merged.segmentOffset = s.offset;
        merged.standard = bytes.bytes(start, end - start);
        merged.packet = XmpPacketWithExtension(merged.standard, bytes, layout.segments, &merged.guid, &merged.unreadable, &tree);
        readPacket(merged.packet, md, document, batch, &tree);
        break;
    }
}

void readOther(FileBytes& file, ImageMetadata& md, XmlDocument& document, BatchRead* batch)
{
    const ByteReader bytes = file.prefix(file.size());
    const qint64 n = bytes.size();

    // The first "FF ED ... Photo" within the search limit; its IIM resource may lie anywhere
    // after it. A later candidate would only search a part of the same bytes.
    const qint64 lastStart = std::min(n - 10, App13SearchLimit);
    for (qint64 o = bytes.find("\xFF\xED", 0, lastStart + 1); o >= 0; o = bytes.find("\xFF\xED", o + 1, lastStart + 1)) {
        if (!bytes.matches(o + 4, "Photo"))
            continue;
        const qint64 q = bytes.find(IimResource, o + 4, n);
        if (q >= 0)
            readIimResource(bytes, q, md, batch);
        break;
    }

    // The packet may lie anywhere; it runs to the file's last four bytes at most, and ends at
    // its trailer (see readPacket). Only that much is copied out of a large mapped file.
    const qint64 begin = bytes.find(PacketBegin, 33, n);
    if (begin >= 0 && begin + qint64(PacketBegin.size()) < n && n - 4 > begin) {
        const std::string_view text(bytes.data() + begin, size_t(n - 4 - begin));
        qint64 length = qint64(text.size());
        if (const size_t trailer = text.rfind(PacketEnd); trailer != std::string_view::npos)
            if (const size_t close = text.find("?>", trailer + PacketEnd.size()); close != std::string_view::npos)
                length = qint64(close + 2);
        readPacket(bytes.bytes(begin, length), md, document, batch);
    }
}

void read(FileBytes& file, const QString& extension, ImageMetadata& md, XmlDocument& document, BatchRead* batch)
{
    resetForRead(md);
    if (batch)
        *batch = BatchRead();
    const bool readableName = isReadableExtension(extension);
    md.IsJpegFile = readableName;
    md.SupportIptcValue = readableName ? QStringLiteral("2") : QStringLiteral("0");
    if (file.size() < 1)
        return;
    const ByteReader head = file.prefix(2);
    if (HasJpegSignature(head)) {
        md.IsJpegFile = true;
        md.SupportIptcValue = QStringLiteral("1");
        readJpeg(file, md, document, batch);
    } else if (readableName) {
        readOther(file, md, document, batch);
    } else {
        return;
    }
    // Earlier versions wrote midnight into the XMP date of a date without a time. Beside a 2:55
    // without 2:60, that midnight was never given, and reading it would claim it.
    if (!md.CreatedDate.isEmpty() && md.CreatedTime.isEmpty() && IsLegacyMidnight(md.XmpCreatedTime))
        md.XmpCreatedTime.clear();
    static const QString markedTexts[] = {QStringLiteral("Unknown"), QStringLiteral("Copyrighted"),
                                          QStringLiteral("Public Domain")};
    md.CopyrightMarkedText = markedTexts[std::clamp<int>(md.CopyrightMarked, 0, 2)];
}

} // namespace

void ReadImageMetadata(const QString& path, ImageMetadata& metadata, XmlDocument& document)
{
    QFile file(path);
    const QString extension = FileExtensionOf(path);
    if (!OpenRegularFile(file)) {
        QByteArray none;
        MemoryBytes empty(none);
        read(empty, extension, metadata, document, nullptr);
        return;
    }
    DiskBytes bytes(file);
    read(bytes, extension, metadata, document, nullptr);
}

void ReadImageMetadataFromBytes(const QByteArray& bytes, const QString& fileExtension, ImageMetadata& metadata,
                                XmlDocument& document, BatchRead* batch)
{
    MemoryBytes memory(bytes);
    read(memory, fileExtension, metadata, document, batch);
}

bool IimBlockDeclaresUtf8(const QByteArray& app13Payload)
{
    const ByteReader segment(app13Payload);
    const qint64 q = segment.find(IimResource, 0, segment.size());
    bool utf8 = false;
    if (q >= 0)
        iimResourceDatasets(segment, q, utf8);
    return utf8;
}
