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

namespace {
const char* const Words[] = {"harbour", "election", "storm", "festival", "market", "bridge", "river",
                             "parliament", "stadium", "protest", "concert", "harvest", "summit", "flood",
                             "marathon", "museum", "airport", "village", "mountain", "été", "Zürich"};
const char* const Cities[] = {"Lyon", "Genève", "Porto", "Gdańsk", "Oslo", "Napoli", "Québec", "Cork"};
const char* const Countries[] = {"France", "Switzerland", "Portugal", "Poland", "Norway", "Italy", "Canada", "Ireland"};
const char* const Names[] = {"A. Martin", "J. O'Neil", "M. Dubois", "K. Nowak", "L. Rossi", "S. Berg"};

template <std::size_t N>
QString pick(std::mt19937& rng, const char* const (&list)[N])
{
    return QString::fromUtf8(list[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)]);
}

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

QByteArray segment(int marker, const QByteArray& body)
{
    QByteArray out;
    out.append(char(0xFF));
    out.append(char(marker));
    appendBigEndian16(out, int(body.size()) + 2);
    return out + body;
}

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

QByteArray EncodeTestPicture(int width, int height, quint32 seed, int quality)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> frequency(0.002, 0.02);
    std::uniform_int_distribution<int> grain(-6, 6);
    const double fx[3] = {frequency(rng), frequency(rng), frequency(rng)};
    const double fy[3] = {frequency(rng), frequency(rng), frequency(rng)};
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels.data() + std::size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double wave = 127.5 + 100.0 * std::sin(x * fx[c] + y * fy[c] + c);
                row[x * 3 + c] = static_cast<unsigned char>(std::clamp(int(wave) + grain(rng), 0, 255));
            }
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    QByteArray out;
    if (encoder && tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420,
                               quality, 0) == 0)
        out = QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(size));
    tjFree(jpeg);
    if (encoder)
        tjDestroy(encoder);
    return out;
}

CorpusCaption MakeCaption(quint32 seed)
{
    std::mt19937 rng(seed);
    CorpusCaption caption;
    caption.city = pick(rng, Cities);
    caption.country = pick(rng, Countries);
    caption.byline = pick(rng, Names);
    caption.headline = pick(rng, Words) + QLatin1Char(' ') + pick(rng, Words) + QLatin1String(" in ") + caption.city;
    QStringList sentence;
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
    QByteArray body("Photoshop 3.0", 14);
    body.append("8BIM");
    appendBigEndian16(body, 0x0404);
    body.append(QByteArray(2, '\0')); // empty resource name, padded to even
    appendBigEndian32(body, quint32(iim.size()));
    body.append(iim);
    if (iim.size() % 2)
        body.append('\0');
    return segment(0xED, body);
}

QByteArray MakeXmpSegment(const QByteArray& packet)
{
    return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet);
}

QByteArray MakeXmpPacket(const CorpusCaption& caption)
{
    QByteArray keywords;
    for (const QString& k : caption.keywords)
        keywords += "<rdf:li>" + escapeXml(k) + "</rdf:li>";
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

QByteArray MakeCaptionedJpeg(const QByteArray& picture, const CorpusCaption& caption)
{
    QList<QPair<int, QByteArray>> datasets{{105, caption.headline.toUtf8()}, {120, caption.caption.toUtf8()},
                                           {80, caption.byline.toUtf8()},    {90, caption.city.toUtf8()},
                                           {101, caption.country.toUtf8()}};
    for (const QString& k : caption.keywords)
        datasets.append({25, k.toUtf8()});
    // The segments go right after the start-of-image marker.
    return picture.left(2) + MakeIimSegment(datasets) + MakeXmpSegment(MakeXmpPacket(caption)) + picture.mid(2);
}

QStringList GenerateJpegCorpus(const QString& folder, const CorpusOptions& options)
{
    QDir().mkpath(folder);
    // A mark beside the folder (not in it, where a scan would meet it) says which corpus is
    // complete, so a rerun neither encodes nor writes anything.
    const QString mark = QDir::cleanPath(folder) +
                         QStringLiteral(".complete-%1-%2x%3-s%4-d%5-q%6")
                             .arg(options.count)
                             .arg(options.width)
                             .arg(options.height)
                             .arg(options.seed)
                             .arg(options.distinctPictures)
                             .arg(options.quality);
    auto pathOf = [&](int i) { return QDir(folder).filePath(QStringLiteral("img%1.jpg").arg(i, 5, 10, QLatin1Char('0'))); };
    if (QFileInfo::exists(mark)) {
        QStringList paths;
        for (int i = 0; i < options.count; ++i)
            paths << pathOf(i);
        return paths;
    }
    const int distinct = std::max(1, options.distinctPictures);
    std::vector<QByteArray> pictures(static_cast<std::size_t>(distinct));
    QStringList paths;
    for (int i = 0; i < options.count; ++i) {
        QByteArray& picture = pictures[std::size_t(i % distinct)];
        if (picture.isEmpty())
            picture = EncodeTestPicture(options.width, options.height, options.seed * 7919u + quint32(i % distinct),
                                        options.quality);
        const QByteArray bytes = MakeCaptionedJpeg(picture, MakeCaption(options.seed * 104729u + quint32(i)));
        const QString path = pathOf(i);
        if (QFileInfo(path).size() != bytes.size()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        paths << path;
    }
    QFile(mark).open(QIODevice::WriteOnly);
    return paths;
}
