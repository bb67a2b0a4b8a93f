// Seeded corpus of captioned JPEG files for the benchmarks. Pictures are smooth patterns with a
// little grain, which compress like photographs; the caption of each file comes from small word
// lists drawn with the file's own seed.
#include "support/CorpusGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <random>
#include <turbojpeg.h>
#include <vector>

#include "platform/OnDemandLibrary.h"

namespace {
// TurboJPEG's encoder, loaded when a picture is first made: the start-up benchmark, which
// builds its catalogue from the captions alone, then starts the program without the library
// mapped, as a user's start is.
#define MB_TURBOJPEG_ENCODER_ENTRIES(X) X(tjInitCompress) X(tjCompress2) X(tjFree) X(tjDestroy)
// Each entry named in the list becomes a member of the library object and is filled in by the
// constructor.
struct TurboJpegEncoder : OnDemandLibrary {
    MB_TURBOJPEG_ENCODER_ENTRIES(MB_ON_DEMAND_MEMBER)
    TurboJpegEncoder() : OnDemandLibrary("turbojpeg", 0) { MB_TURBOJPEG_ENCODER_ENTRIES(MB_ON_DEMAND_RESOLVE) }
};
// EncodeTestPicture calls Encoder() only after its pixels are made, so code that uses just the
// caption functions never loads the library.
constexpr auto Encoder = RequiredEntries<TurboJpegEncoder>;

// The non-ASCII entries put multi-byte UTF-8 into the IIM and XMP values; a list's length sets
// pick's range, so editing a list changes what a given seed yields.
const char* const Words[] = {"harbour", "election", "storm", "festival", "market", "bridge", "river",
                             "parliament", "stadium", "protest", "concert", "harvest", "summit", "flood",
                             "marathon", "museum", "airport", "village", "mountain", "été", "Zürich"};
const char* const Cities[] = {"Lyon", "Genève", "Porto", "Gdańsk", "Oslo", "Napoli", "Québec", "Cork"};
const char* const Countries[] = {"France", "Switzerland", "Portugal", "Poland", "Norway", "Italy", "Canada", "Ireland"};
const char* const Names[] = {"A. Martin", "J. O'Neil", "M. Dubois", "K. Nowak", "L. Rossi", "S. Berg"};

template <std::size_t N>
QString pick(std::mt19937& rng, const char* const (&list)[N])
{
    // Draws an index in 0..N-1, advancing the shared generator by each call, and reads the entry
    // as UTF-8.
    return QString::fromUtf8(list[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)]);
}

// Only the low 16 bits are written, high byte first: 0x1234 gives 0x12 then 0x34.
void appendBigEndian16(QByteArray& out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

void appendBigEndian32(QByteArray& out, quint32 value)
{
    appendBigEndian16(out, int(value >> 16));
    appendBigEndian16(out, int(value & 0xFFFF));
}

// The length field counts its own two bytes and the body but not the marker: a 100-byte body gives
// FF, marker, 00 66.
QByteArray segment(int marker, const QByteArray& body)
{
    QByteArray out;
    out.append(char(0xFF));
    out.append(char(marker));
    appendBigEndian16(out, int(body.size()) + 2);
    return out + body;
}

// An IIM dataset is tag byte 0x1C, record, dataset number, a big-endian 16-bit length, then the
// value.
void appendDataset(QByteArray& out, int record, int number, const QByteArray& value)
{
    out.append(char(0x1C));
    out.append(char(record));
    out.append(char(number));
    appendBigEndian16(out, int(value.size()));
    out.append(value);
}

QByteArray escapeXml(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}
} // namespace

QByteArray EncodeTestPicture(int width, int height, quint32 seed, int quality, int grainSize)
{
    // Every frequency and grain value comes from this one generator, so a seed always yields the
    // same pixels.
    std::mt19937 rng(seed);
    // At 0.002 a wave repeats about every 3140 pixels, at 0.02 about every 314, which keeps the
    // picture smooth.
    std::uniform_real_distribution<double> frequency(0.002, 0.02);
    std::uniform_int_distribution<int> grain(-grainSize, grainSize);
    const double fx[3] = {frequency(rng), frequency(rng), frequency(rng)};
    const double fy[3] = {frequency(rng), frequency(rng), frequency(rng)};
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels.data() + std::size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The wave spans 27.5 to 227.5, and adding c shifts each channel's phase apart.
                const double wave = 127.5 + 100.0 * std::sin(x * fx[c] + y * fy[c] + c);
                // With grain 24, values stay within 3..251 and the clamp does not act; it only
                // matters once grainSize exceeds 27.
                row[x * 3 + c] = static_cast<unsigned char>(std::clamp(int(wave) + grain(rng), 0, 255));
            }
        }
    }
    const TurboJpegEncoder& turbo = Encoder();
    tjhandle encoder = turbo.tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    QByteArray out;
    // Pitch 0 means rows are packed at width*3 bytes, as the buffer is; on any failure out stays
    // empty.
    if (encoder && turbo.tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420,
                                     quality, 0) == 0)
        out = QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(size));
    // The encoder's buffer is freed only after out holds its own copy.
    turbo.tjFree(jpeg);
    if (encoder)
        turbo.tjDestroy(encoder);
    return out;
}

CorpusCaption MakeCaption(quint32 seed)
{
    // The draws come in a fixed order, so reordering the lines below changes every caption for the
    // same seed.
    std::mt19937 rng(seed);
    CorpusCaption caption;
    caption.city = pick(rng, Cities);
    caption.country = pick(rng, Countries);
    caption.byline = pick(rng, Names);
    caption.headline = pick(rng, Words) + QLatin1Char(' ') + pick(rng, Words) + QLatin1String(" in ") + caption.city;
    QStringList sentence;
    // Twenty to sixty words inclusive, drawn independently, so repeats are possible; keywords can
    // repeat likewise.
    const int words = std::uniform_int_distribution<int>(20, 60)(rng);
    for (int i = 0; i < words; ++i)
        sentence << pick(rng, Words);
    caption.caption = sentence.join(QLatin1Char(' ')) + QLatin1Char('.');
    const int keywords = std::uniform_int_distribution<int>(3, 8)(rng);
    for (int i = 0; i < keywords; ++i)
        caption.keywords << pick(rng, Words);
    return caption;
}

QByteArray MakeIimSegment(const QList<QPair<int, QByteArray>>& datasets)
{
    QByteArray iim;
    appendDataset(iim, 1, 90, QByteArray("\x1B%G", 3)); // values are UTF-8
    appendDataset(iim, 2, 0, QByteArray("\x00\x04", 2));
    for (const auto& [number, value] : datasets)
        appendDataset(iim, 2, number, value.left(32767));
    // The 14 bytes include the NUL after the 13-character signature.
    QByteArray body("Photoshop 3.0", 14);
    body.append("8BIM");
    appendBigEndian16(body, 0x0404);
    body.append(QByteArray(2, '\0')); // empty resource name, padded to even
    // The size counts the IIM data without its padding byte.
    appendBigEndian32(body, quint32(iim.size()));
    body.append(iim);
    // Resource data is padded to even length: a 101-byte IIM block gets one zero byte after it.
    if (iim.size() % 2)
        body.append('\0');
    return segment(0xED, body);
}

QByteArray MakeXmpSegment(const QByteArray& packet)
{
    // The 29 bytes include the NUL after the 28-character namespace, which separates it from the
    // packet.
    return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet);
}

QByteArray MakeXmpExtensionSegments(const QByteArray& extension, const QByteArray& guid, qsizetype chunk)
{
    QByteArray out;
    // chunk must be above zero, or the loop never advances; 150000 bytes with chunk 65400 gives
    // offsets 0, 65400 and 130800, the last piece 19200 bytes; an empty extension gives no
    // segments.
    for (qsizetype at = 0; at < extension.size(); at += chunk) {
        // The 35 bytes include the namespace's NUL; the GUID is appended exactly as given.
        QByteArray body = QByteArray("http://ns.adobe.com/xmp/extension/", 35) + guid;
        appendBigEndian32(body, quint32(extension.size()));
        appendBigEndian32(body, quint32(at));
        out += segment(0xE1, body + extension.mid(at, chunk));
    }
    return out;
}

QByteArray MakeXmpPacket(const CorpusCaption& caption)
{
    QByteArray keywords;
    for (const QString& k : caption.keywords)
        keywords += "<rdf:li>" + escapeXml(k) + "</rdf:li>";
    // Every caption value passes through escapeXml; the surrounding markup is fixed text.
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
           "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
           "<photoshop:Headline>" + escapeXml(caption.headline) + "</photoshop:Headline>"
           "<photoshop:City>" + escapeXml(caption.city) + "</photoshop:City>"
           "<photoshop:Country>" + escapeXml(caption.country) + "</photoshop:Country>"
           "<dc:creator><rdf:Seq><rdf:li>" + escapeXml(caption.byline) + "</rdf:li></rdf:Seq></dc:creator>"
           "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + escapeXml(caption.caption) +
           "</rdf:li></rdf:Alt></dc:description>"
           "<dc:subject><rdf:Bag>" + keywords + "</rdf:Bag></dc:subject>"
           "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
}

namespace {
// One directory of a little-endian TIFF structure, laid out at a known offset: its entries, the
// offset of the next directory, then the values longer than four bytes.
class TiffDirectory {
public:
    // A tag given again replaces its value (offsets are set once the layout is known).
    void add(quint16 tag, quint16 type, quint32 count, const QByteArray& value)
    {
        // A replaced entry keeps its place, and a value of the same size leaves every offset of
        // the layout unchanged.
        for (Entry& e : entries_)
            if (e.tag == tag) {
                e = {tag, type, count, value};
                return;
            }
        entries_.append({tag, type, count, value});
    }
    // The count includes the terminating NUL.
    void ascii(quint16 tag, const QByteArray& text) { add(tag, 2, quint32(text.size() + 1), text + '\0'); }
    void shortValue(quint16 tag, quint16 v) { add(tag, 3, 1, little(v, 2)); }
    void longValue(quint16 tag, quint32 v) { add(tag, 4, 1, little(v, 4)); }
    void rational(quint16 tag, quint32 numerator, quint32 denominator)
    {
        add(tag, 5, 1, little(numerator, 4) + little(denominator, 4));
    }
    // start and next only change offset values, never lengths, so the size can be measured before
    // the layout is known.
    qsizetype size() const { return bytes(0, 0).size(); }
    QByteArray bytes(quint32 start, quint32 next) const
    {
        QByteArray out = little(quint32(entries_.size()), 2);
        QByteArray data;
        // Values longer than four bytes start after the 2-byte count, 12 bytes per entry and the
        // 4-byte next offset: at 8 with 9 entries, at 122.
        const quint32 dataStart = start + 2 + 12 * quint32(entries_.size()) + 4;
        for (const Entry& e : entries_) {
            out += little(e.tag, 2) + little(e.type, 2) + little(e.count, 4);
            // Values of up to four bytes sit in the entry itself, left-aligned and zero-padded.
            if (e.value.size() <= 4) {
                out += e.value + QByteArray(4 - e.value.size(), '\0');
            } else {
                out += little(dataStart + quint32(data.size()), 4);
                data += e.value;
                // Each long value is padded so the next one starts at an even offset.
                if (data.size() % 2)
                    data += '\0';
            }
        }
        return out + little(next, 4) + data;
    }
    // Least significant byte first: 0x1234 with two bytes gives 0x34, 0x12.
    static QByteArray little(quint32 v, int bytes)
    {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    }

private:
    struct Entry {
        quint16 tag, type;
        quint32 count;
        QByteArray value;
    };
    QList<Entry> entries_;
};
} // namespace

QByteArray MakeExifSegment(const QByteArray& previewJpeg, int width, int height, quint32 seed)
{
    // Month 1 to 12, day 1 to 28, hour 0 to 23 and minute 0 to 59, each taken from the seed by
    // remainder.
    const QByteArray date = QStringLiteral("2024:%1:%2 %3:%4:00")
                                .arg(1 + seed % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + seed % 28, 2, 10, QLatin1Char('0'))
                                .arg(seed % 24, 2, 10, QLatin1Char('0'))
                                .arg(seed % 60, 2, 10, QLatin1Char('0'))
                                .toLatin1();
    TiffDirectory main, exif, thumbnail;
    main.ascii(0x010F, "Camera Maker");
    main.ascii(0x0110, "Model 6");
    main.shortValue(0x0112, 1); // orientation: as stored
    main.rational(0x011A, 300, 1);
    main.rational(0x011B, 300, 1);
    main.shortValue(0x0128, 2); // inches
    main.ascii(0x0132, date);
    main.shortValue(0x0213, 1); // centred chroma
    // The placeholder is counted by size() below, so setting the real offset later keeps the
    // layout.
    main.longValue(0x8769, 0); // the Exif directory's offset, set below
    // The exposure runs from 1/250 to 1/999 as the seed varies.
    exif.rational(0x829A, 1, 250 + seed % 750);
    exif.rational(0x829D, 56, 10);
    // The value runs from 100 to 1600 in steps of 100.
    exif.shortValue(0x8827, quint16(100 * (1 + seed % 16)));
    exif.add(0x9000, 7, 4, "0230");
    exif.ascii(0x9003, date);
    exif.ascii(0x9004, date);
    exif.add(0x9101, 7, 4, QByteArray("\x01\x02\x03\x00", 4)); // Y Cb Cr
    exif.add(0xA000, 7, 4, "0100");
    exif.shortValue(0xA001, 1); // sRGB
    exif.longValue(0xA002, quint32(width));
    exif.longValue(0xA003, quint32(height));
    thumbnail.shortValue(0x0103, 6); // JPEG
    thumbnail.rational(0x011A, 72, 1);
    thumbnail.rational(0x011B, 72, 1);
    thumbnail.shortValue(0x0128, 2);
    thumbnail.longValue(0x0201, 0);  // the preview's offset, set below
    thumbnail.longValue(0x0202, quint32(previewJpeg.size()));

    // Offsets count from the start of the TIFF header, which takes the first 8 bytes.
    const quint32 mainAt = 8;
    const quint32 exifAt = mainAt + quint32(main.size());
    const quint32 thumbnailAt = exifAt + quint32(exif.size());
    const quint32 previewAt = thumbnailAt + quint32(thumbnail.size());
    main.longValue(0x8769, exifAt);
    thumbnail.longValue(0x0201, previewAt);
    QByteArray tiff("II\x2A\x00", 4);
    tiff += TiffDirectory::little(mainAt, 4);
    // The main directory's next offset chains the thumbnail directory after it; the Exif directory
    // ends its own chain with 0, and the preview follows the thumbnail directory at previewAt.
    tiff += main.bytes(mainAt, thumbnailAt) + exif.bytes(exifAt, 0) + thumbnail.bytes(thumbnailAt, 0) + previewJpeg;
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray MakeCaptionedJpeg(const QByteArray& picture, const CorpusCaption& caption, const QByteArray& exifSegment)
{
    // Each caption field is paired with its dataset number, and every keyword gets a dataset 25 of
    // its own.
    QList<QPair<int, QByteArray>> datasets{{105, caption.headline.toUtf8()}, {120, caption.caption.toUtf8()},
                                           {80, caption.byline.toUtf8()},    {90, caption.city.toUtf8()},
                                           {101, caption.country.toUtf8()}};
    for (const QString& k : caption.keywords)
        datasets.append({25, k.toUtf8()});
    // The segments go right after the start-of-image marker.
    return picture.left(2) + exifSegment + MakeIimSegment(datasets) + MakeXmpSegment(MakeXmpPacket(caption)) +
           picture.mid(2);
}

// Width, height, seed and distinct pictures keep their defaults.
CorpusOptions CameraLikeCorpus(int count)
{
    CorpusOptions options;
    options.count = count;
    options.quality = 90;
    options.grain = 24;
    options.exifPreview = true;
    return options;
}

QStringList GenerateJpegCorpus(const QString& folder, const CorpusOptions& options)
{
    QDir().mkpath(folder);
    // A mark beside the folder (not in it, where a scan would meet it) says which corpus is
    // complete, so a rerun neither encodes nor writes anything.
    QString mark = QDir::cleanPath(folder) +
                   QStringLiteral(".complete-%1-%2x%3-s%4-d%5-q%6")
                       .arg(options.count)
                       .arg(options.width)
                       .arg(options.height)
                       .arg(options.seed)
                       .arg(options.distinctPictures)
                       .arg(options.quality);
    // The suffix is added only for a non-default grain or an Exif preview, so default options
    // mark, for folder /tmp/c, "/tmp/c.complete-100-3000x2000-s1-d8-q85".
    if (options.grain != CorpusOptions().grain || options.exifPreview)
        mark += QStringLiteral("-g%1%2").arg(options.grain).arg(options.exifPreview ? "-exif" : "");
    // Index 42 gives img00042.jpg.
    auto pathOf = [&](int i) { return QDir(folder).filePath(QStringLiteral("img%1.jpg").arg(i, 5, 10, QLatin1Char('0'))); };
    // With the mark present, the paths are rebuilt without reading or checking the files.
    if (QFileInfo::exists(mark)) {
        QStringList paths;
        for (int i = 0; i < options.count; ++i)
            paths << pathOf(i);
        return paths;
    }
    // At least one slot, so the modulo is defined: with seed 1 and 8 slots, file 10 uses slot 2,
    // encoded with seed 7921.
    const int distinct = std::max(1, options.distinctPictures);
    std::vector<QByteArray> pictures(static_cast<std::size_t>(distinct));
    QStringList paths;
    for (int i = 0; i < options.count; ++i) {
        // A slot is encoded on first use and shared by every later file with the same remainder.
        QByteArray& picture = pictures[std::size_t(i % distinct)];
        if (picture.isEmpty())
            picture = EncodeTestPicture(options.width, options.height, options.seed * 7919u + quint32(i % distinct),
                                        options.quality, options.grain);
        QByteArray exif;
        // The preview and Exif seeds follow the file index, so previews and camera tags differ
        // even where pictures are shared.
        if (options.exifPreview)
            exif = MakeExifSegment(EncodeTestPicture(160, 120, options.seed * 31u + quint32(i), 80), options.width,
                                   options.height, options.seed * 131u + quint32(i));
        const QByteArray bytes = MakeCaptionedJpeg(picture, MakeCaption(options.seed * 104729u + quint32(i)), exif);
        const QString path = pathOf(i);
        // A file already of the same size is left in place; a missing file has size 0 and is
        // always written.
        if (QFileInfo(path).size() != bytes.size()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        paths << path;
    }
    // The empty mark is made only after every file, so an interrupted run has no mark and is
    // redone next time.
    QFile(mark).open(QIODevice::WriteOnly);
    return paths;
}
