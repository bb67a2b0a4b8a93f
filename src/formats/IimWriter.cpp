// Record-2 datasets and the APP13 "Photoshop 3.0" segment that wraps them.
#include "formats/IimWriter.h"

#include "formats/ImageMetadata.h"
#include "formats/MetadataField.h"
#include "formats/Utf8.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>

namespace {

// PhotoshopIdentifier copied with its explicit size, so the trailing NUL is one of the 14 bytes
// matched by startsWith and written after each marker.
const QByteArray kPhotoshopId(PhotoshopIdentifier.data(), qsizetype(PhotoshopIdentifier.size()));
const QByteArray kResourceSignature("8BIM");
// Resource ids are compared with the id read big-endian from each resource, and WordToBytes writes
// them.
constexpr quint16 kIimResource = 0x0404;
constexpr quint16 kIptcDigestResource = 0x0425;

// The caller must have checked that at + 4 lies within bytes. Example: 00 01 00 02 gives 65538.
quint32 BigEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

} // namespace

// Only the low 16 bits are written, so 0x1234 gives 12 34 and 70000 (0x11170) gives 11 70.
QByteArray WordToBytes(qint32 value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char((value >> 8) & 0xFF);
    bytes[1] = char(value & 0xFF);
    return bytes;
}

// A character with a negative Cp1252Code is enough to need UTF-8; an empty text never does.
bool NeedsUtf8InIim(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return Cp1252Code(c) < 0; });
}

QByteArray IimValueBytes(const QString& text, qint32 maxBytes, IimCharset charset)
{
    // In Windows-1252 the cut counts QChars before encoding: left(maxBytes) keeps the first
    // maxBytes of them.
    if (charset == IimCharset::Windows1252)
        return TextToCp1252(text.size() > maxBytes ? text.left(maxBytes) : text);
    QByteArray bytes = EncodeUtf8(text);
    if (bytes.size() <= maxBytes)
        return bytes;
    // Back to the start of the character that the limit cuts: continuation bytes are 10xxxxxx.
    qsizetype end = std::max<qsizetype>(maxBytes, 0);
    // The walk starts at the first byte past the limit, which exists because bytes is longer than
    // maxBytes. Example: "a€" is 61 E2 82 AC; with maxBytes 3, bytes[3] and bytes[2] are
    // continuation bytes and bytes[1] is E2, so the result is the single byte 61. A negative
    // maxBytes starts at 0 and gives nothing.
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

IimCharset IimCharsetFor(const QStringList& texts, bool oldBlockUtf8)
{
    // An old block that declared UTF-8 keeps the new block in UTF-8 even when every value fits
    // Windows-1252.
    if (oldBlockUtf8 || std::any_of(texts.begin(), texts.end(), NeedsUtf8InIim))
        return IimCharset::Utf8;
    return IimCharset::Windows1252;
}

QByteArray IimUtf8Declaration() { return QByteArray("\x1C\x01\x5A\x00\x03\x1B%G", 8); }

// Dataset numbers outside 0..255 are dropped because stream() writes the number as one byte.
// maxLength is applied only when the stream is built.
void IimDatasetList::append(const QString& text, qint32 maxLength, qint32 dataset)
{
    if (text.isEmpty() || dataset < 0 || dataset > 255)
        return;
    entries_.append({dataset, text, maxLength, QByteArray(), false});
}

// Unlike append, this does not drop an empty value.
void IimDatasetList::appendKept(qint32 dataset, const QByteArray& bytes)
{
    if (dataset < 0 || dataset > 255)
        return;
    entries_.append({dataset, QString(), 0, bytes, true});
}

// Kept bytes are decoded as the old block's declaration reads them. A kept value with characters
// outside Windows-1252 then turns the whole record into UTF-8, the same as a new value.
IimCharset IimDatasetList::charset() const
{
    QStringList texts;
    for (const Entry& e : entries_)
        texts << (e.isKept ? DecodeIimText(e.kept, oldBlockUtf8_) : e.text);
    return IimCharsetFor(texts, oldBlockUtf8_);
}

QByteArray IimDatasetList::stream() const
{
    if (entries_.isEmpty())
        return QByteArray();
    // Decided once over every entry before anything is written: 1:90 must come first, and every
    // value is encoded in this one charset.
    const IimCharset set = charset();
    QByteArray stream;
    if (set == IimCharset::Utf8)
        stream = IimUtf8Declaration();
    for (const Entry& e : entries_) {
        // Kept bytes are read as the old block's values are read and written in the record's
        // charset: the bytes they were, unless the charset changed under them.
        const QByteArray bytes = e.isKept ? IimValueBytes(DecodeIimText(e.kept, oldBlockUtf8_), 0xFFFF, set)
                                          : IimValueBytes(e.text, e.maxLength, set);
        // Each dataset is the tag 1C, record 2, the one-byte dataset number, a big-endian length
        // word and the value.
        stream.append(char(0x1C));
        stream.append(char(0x02));
        stream.append(char(e.dataset));
        stream.append(WordToBytes(qint32(bytes.size())));
        stream.append(bytes);
    }
    return stream;
}

void AppendIIMDataset(IimDatasetList& datasets, const QString& text, qint32 maxLength, qint32 dataset)
{
    datasets.append(text, maxLength, dataset);
}

void AppendFieldDatasets(IimDatasetList& datasets, const ImageMetadata& md, const QStringList& keywords,
                         const QStringList& categories, const QString& createdTimeIim,
                         const QList<CustomDataset>& custom)
{
    using M = ImageMetadata;
    // Row indices are sorted by DatasetNumber on the first call and reused by every later call;
    // C++ runs this static initialisation once, even across threads.
    static const auto rows = [] {
        std::array<int, IimFieldCount> order{};
        for (int i = 0; i < IimFieldCount; ++i)
            order[std::size_t(i)] = i;
        std::sort(order.begin(), order.end(), [](int a, int b) { return FieldAt(a).DatasetNumber < FieldAt(b).DatasetNumber; });
        return order;
    }();
    for (const int row : rows) {
        const MetadataField& field = FieldAt(row);
        // Keywords and supplemental categories give one dataset per list item, each cut on its
        // own; the value set's own members for these two are not read.
        if (field.ValueMember == &M::Keywords || field.ValueMember == &M::SupplementalCategory) {
            for (const QString& item : field.ValueMember == &M::Keywords ? keywords : categories)
                AppendIIMDataset(datasets, item, field.WriteCut, field.DatasetNumber);
        } else {
            // Every other row reads its QString member through the pointer to member; empty values
            // are dropped by append.
            const QString& value = field.ValueMember == &M::CreatedTime ? createdTimeIim : md.*(field.ValueMember);
            AppendIIMDataset(datasets, value, field.WriteCut, field.DatasetNumber);
        }
    }
    // Custom datasets follow all table rows in the caller's order, each cut to the WriteCut of
    // CustomizedRow.
    const int customCut = FieldAt(CustomizedRow).WriteCut;
    for (const CustomDataset& dataset : custom)
        AppendIIMDataset(datasets, dataset.value, customCut, dataset.number);
}

// The first pass goes backward so that a joinable segment can take runLast from the one after it;
// the second lays out stream offsets forward. Example: segments 2, 3 and 4 joinable, 5 not, each
// payload 100 bytes. runLast is 4 for all three, their parts span [0,86), [86,172) and [172,258),
// and every other part is empty at its offset.
PhotoshopBlockWalk::PhotoshopBlockWalk(const ByteReader& bytes, const QList<JpegSegment>& segments)
    : bytes_(bytes), segments_(segments), parts_(segments.size())
{
    const qint64 identifier = qint64(PhotoshopIdentifier.size());
    qint64 stream = 0;
    for (qsizetype i = segments.size() - 1; i >= 0; --i) {
        const JpegSegment& s = segments[i];
        Part& part = parts_[i];
        part.joinable = s.marker == JpegApp13 && !s.cut && bytes.slice(s.payloadOffset, s.payloadSize).matches(0, PhotoshopIdentifier);
        if (part.joinable)
            part.runLast = i + 1 < segments.size() && parts_[i + 1].joinable ? parts_[i + 1].runLast : i;
    }
    for (qsizetype i = 0; i < segments.size(); ++i) {
        Part& part = parts_[i];
        part.start = part.end = stream;
        if (part.joinable)
            part.end = stream += segments[i].payloadSize - identifier;
    }
}

// Part ends never decrease along parts_, so upper_bound finds the part by binary search, skipping
// empty parts that end at or before `at`. An `at` at or past parts_[last].end gives last + 1, so
// callers keep `at` inside the run.
qsizetype PhotoshopBlockWalk::partHolding(qint64 at, qsizetype from, qsizetype last) const
{
    // The first part of the run that ends after `at`; parts of no data end where they start.
    const auto it = std::upper_bound(parts_.begin() + from, parts_.begin() + last + 1, at,
                                     [](qint64 offset, const Part& part) { return offset < part.end; });
    return qsizetype(it - parts_.begin());
}

// Example: with the parts above, stream offset 100 lies in segment 3, at payload byte 14 + (100 -
// 86) = 28.
quint8 PhotoshopBlockWalk::byteAt(qint64 at, qsizetype from, qsizetype last) const
{
    const qsizetype i = partHolding(at, from, last);
    const JpegSegment& s = segments_[i];
    return bytes_.u8(s.payloadOffset + qint64(PhotoshopIdentifier.size()) + at - parts_[i].start);
}

// True when no byte from `from` on is non-zero in the parts that overlap [from, to). Each part's
// last non-zero byte is found once, scanning back from its end, and cached in lastNonZero, so
// later checks over the same segments scan nothing again.
bool PhotoshopBlockWalk::zerosOnly(qint64 from, qint64 to, qsizetype first, qsizetype last)
{
    for (qsizetype i = partHolding(from, first, last); i <= last && parts_[i].start < to; ++i) {
        Part& part = parts_[i];
        if (part.lastNonZero == -2) {
            const JpegSegment& s = segments_[i];
            const qint64 data = s.payloadOffset + qint64(PhotoshopIdentifier.size());
            qint64 at = part.end - part.start;
            while (at > 0 && bytes_.u8(data + at - 1) == 0)
                --at;
            part.lastNonZero = at > 0 ? part.start + at - 1 : -1;
        }
        if (part.lastNonZero >= from)
            return false;
    }
    return true;
}

// Walks resources from the start of segments[first]'s data, with k the last segment of the block
// taken so far. The block is found when a resource ends exactly at the end of segment k's data, or
// when only zero bytes follow up to it.
qsizetype PhotoshopBlockWalk::segmentCount(qsizetype first)
{
    if (first < 0 || first >= parts_.size() || !parts_[first].joinable)
        return 1;
    const qsizetype last = parts_[first].runLast;
    const qint64 runEnd = parts_[last].end;
    // The block taken as the segments first..k, grown to the fewest that hold `needed` bytes of
    // the stream; false when the run ends before.
    qsizetype k = first;
    // k only moves forward, since the search starts at k and is bounded by the run's last segment.
    auto grow = [&](qint64 needed) {
        if (needed > runEnd)
            return false;
        k = partHolding(needed - 1, k, last);
        return true;
    };
    // Each step checks what ParsePhotoshopResources checks, over the data the block holds so
    // far; what it needs beyond it grows the block, which never makes it shorter.
    QList<qint64> walked;
    qsizetype blockLast = -1;
    qint64 at = parts_[first].start;
    for (;;) {
        // This closes the block at k even when more segments of the run follow.
        if (at == parts_[k].end) {
            blockLast = k;
            break;
        }
        if (at != parts_[first].start) {
            // From a resource start the walk goes on the same whichever segment it began in.
            if (!leadsNowhere_.isEmpty() && leadsNowhere_.testBit(at))
                break;
            walked.append(at);
        }
        bool whole = false, nowhere = false;
        while (!whole && !nowhere) {
            const qint64 held = parts_[k].end - at;
            // With fewer than four bytes held, byteAt is not reached: the bytes held are first
            // tested as padding, then the block grows to read a signature. Four or more bytes that
            // are neither 8BIM nor zeros up to k's end leave no block.
            if (held < 4 || byteAt(at, first, last) != '8' || byteAt(at + 1, first, last) != 'B'
                || byteAt(at + 2, first, last) != 'I' || byteAt(at + 3, first, last) != 'M') {
                // Some writers pad the segment with zero bytes after the last resource.
                if (zerosOnly(at, parts_[k].end, first, last)) {
                    blockLast = k;
                    break;
                }
                nowhere = held >= 4 || !grow(at + 4);
                continue;
            }
            // Seven bytes reach the signature, the two-byte id and the name's length byte.
            if (held < 7) {
                nowhere = !grow(at + 7);
                continue;
            }
            // The name field is the length byte plus the name, padded to even: length 0 gives 2
            // bytes, 3 gives 4, 4 gives 6.
            qint64 nameField = 1 + byteAt(at + 6, first, last);
            nameField += nameField & 1;
            const qint64 sizeAt = at + 6 + nameField;
            if (parts_[k].end - sizeAt < 4) {
                nowhere = !grow(sizeAt + 4);
                continue;
            }
            const quint32 size = quint32(byteAt(sizeAt, first, last)) << 24 | quint32(byteAt(sizeAt + 1, first, last)) << 16
                | quint32(byteAt(sizeAt + 2, first, last)) << 8 | quint32(byteAt(sizeAt + 3, first, last));
            const qint64 dataAt = sizeAt + 4;
            // The 32-bit size is compared in qint64, so it cannot wrap.
            if (qint64(size) > parts_[k].end - dataAt) {
                // A resource that claims more than the run holds cannot be whole.
                nowhere = !grow(dataAt + qint64(size));
                continue;
            }
            at = dataAt + qint64(size);
            if ((size & 1) && at < parts_[k].end)
                ++at; // pad byte; a last resource may lack it
            whole = true;
        }
        // Reached either with nowhere set or after the zero padding closed the block; the walk is
        // over both ways.
        if (!whole)
            break;
    }
    if (blockLast < 0 && !walked.isEmpty()) {
        if (leadsNowhere_.isEmpty())
            leadsNowhere_.resize(parts_.last().end + 1);
        for (const qint64 offset : std::as_const(walked))
            leadsNowhere_.setBit(offset);
    }
    // Example: a run starting at segment 3 whose last resource ends inside segment 5, followed by
    // zeros to its end, gives 5 - 3 + 1 = 3.
    return blockLast < 0 ? 1 : blockLast - first + 1;
}

// first + count must not exceed segments.size(), and each following payload must hold the
// identifier; segmentCount joins only segments of one run, where both hold.
QByteArray JoinedPhotoshopPayload(const ByteReader& bytes, const QList<JpegSegment>& segments, qsizetype first,
                                  qsizetype count)
{
    const qint64 skip = qint64(PhotoshopIdentifier.size());
    QList<ByteReader> pieces{bytes.slice(segments[first].payloadOffset, segments[first].payloadSize)};
    qsizetype size = pieces.first().size();
    for (qsizetype i = first + 1; i < first + count; ++i) {
        pieces.append(bytes.slice(segments[i].payloadOffset + skip, segments[i].payloadSize - skip));
        size += pieces.last().size();
    }
    // Copied once into a stream of its final size: a block may run over a thousand segments.
    QByteArray payload;
    // Example: three segments with payloads of 100 bytes give 100 + 86 + 86 = 272 bytes.
    payload.reserve(size);
    for (const ByteReader& piece : std::as_const(pieces))
        payload.append(piece.data(), piece.size());
    return payload;
}

// The same checks segmentCount makes, here on joined bytes. A payload of the identifier alone
// gives an empty list.
std::optional<QList<PhotoshopResource>> ParsePhotoshopResources(const QByteArray& payload)
{
    if (!payload.startsWith(kPhotoshopId))
        return std::nullopt;
    QList<PhotoshopResource> resources;
    qsizetype at = kPhotoshopId.size();
    const qsizetype end = payload.size();
    while (at < end) {
        if (end - at < 4 || payload.mid(at, 4) != kResourceSignature) {
            // Some writers pad the segment with zero bytes after the last resource.
            for (qsizetype i = at; i < end; ++i)
                if (payload[i] != '\0')
                    return std::nullopt;
            break;
        }
        if (end - at < 7)
            return std::nullopt;
        const auto* b = reinterpret_cast<const uchar*>(payload.constData());
        // The id is big-endian; KeptPhotoshopResources compares it with 0x0404 and 0x0425.
        const quint16 id = quint16((b[at + 4] << 8) | b[at + 5]);
        qsizetype nameField = 1 + b[at + 6];
        nameField += nameField & 1;
        const qsizetype sizeAt = at + 6 + nameField;
        if (end - sizeAt < 4)
            return std::nullopt;
        const quint32 size = BigEndian32(payload, sizeAt);
        const qsizetype dataAt = sizeAt + 4;
        // Compared as unsigned 64-bit so a size near 4 GiB cannot wrap; end - dataAt is not
        // negative after the check above.
        if (quint64(size) > quint64(end - dataAt))
            return std::nullopt;
        qsizetype next = dataAt + qsizetype(size);
        if ((size & 1) && next < end)
            ++next; // pad byte; a last resource may lack it
        // raw runs from the signature through the pad byte, so raw values written back to back
        // reproduce the resources.
        resources.append({id, payload.mid(at, next - at)});
        at = next;
    }
    return resources;
}

QByteArray KeptPhotoshopResources(const QList<PhotoshopResource>& resources)
{
    QByteArray kept;
    for (const PhotoshopResource& r : resources) {
        // Both ids are dropped wherever they stand; every other resource keeps its order.
        if (r.id == kIimResource || r.id == kIptcDigestResource)
            continue;
        kept.append(r.raw);
        if (r.raw.size() & 1)
            kept.append('\0'); // keep every resource at an even offset
    }
    return kept;
}

std::optional<QByteArray> BuildApp13Segment(const QByteArray& datasets, const QByteArray& keptResources)
{
    if (datasets.isEmpty() && keptResources.isEmpty())
        return QByteArray();
    QByteArray resources;
    if (!datasets.isEmpty()) {
        const qsizetype padded = datasets.size() + (datasets.size() & 1);
        // 65506 is the largest even size whose resource, with its 12 header bytes, fits the 65519
        // bytes one segment holds.
        if (padded > MaxIimStreamLength)
            return std::nullopt;
        // The header is 8BIM, the id, an empty name with its pad byte, then a 32-bit size whose
        // high half is zero because padded is at most 65506.
        resources.append(kResourceSignature);
        resources.append(WordToBytes(kIimResource));
        resources.append(2, '\0'); // empty name and its pad byte
        resources.append(2, '\0'); // high half of the 32-bit size
        resources.append(WordToBytes(qint32(padded)));
        resources.append(datasets);
        if (datasets.size() & 1)
            resources.append('\0');
    }
    resources.append(keptResources);
    // Each segment holds at most what its 16-bit length leaves beside the identifier.
    constexpr qsizetype chunkMax = 0xFFFF - 2 - qsizetype(PhotoshopIdentifier.size());
    QByteArray segments;
    // Each segment adds 18 bytes (marker, length word and identifier); the + 1 covers the last,
    // partial segment.
    segments.reserve(resources.size() + (resources.size() / chunkMax + 1) * (4 + kPhotoshopId.size()));
    for (qsizetype at = 0; at < resources.size(); at += chunkMax) {
        const qsizetype chunk = std::min(chunkMax, resources.size() - at);
        segments.append(char(0xFF));
        segments.append(char(0xED));
        // The length counts itself and the identifier but not the marker, so a full chunk gives 2
        // + 14 + 65519 = 65535. Example: 70000 bytes of resources make chunks of 65519 and 4481
        // bytes, with lengths 65535 and 4497.
        segments.append(WordToBytes(qint32(2 + kPhotoshopId.size() + chunk)));
        segments.append(kPhotoshopId);
        segments.append(resources.constData() + at, chunk);
    }
    return segments;
}
