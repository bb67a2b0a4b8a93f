// The IPTC-IIM dataset stream and the APP13 segment around it, checked byte for byte.
#include "formats/IimWriter.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// One Photoshop resource with an empty name.
QByteArray Resource(quint16 id, const QByteArray& data)
{
    QByteArray r("8BIM");
    r.append(char(id >> 8)).append(char(id & 0xFF)).append(2, '\0');
    r.append(2, '\0').append(WordToBytes(qint32(data.size()))).append(data);
    if (data.size() & 1)
        r.append('\0');
    return r;
}

} // namespace

TEST(IimWriter, wordToBytesWritesHighByteFirst)
{
    const struct { qint32 value; const char* hex; } cases[] = {
        {0, "0000"}, {255, "00ff"}, {256, "0100"}, {5000, "1388"}, {65535, "ffff"}};
    for (const auto& c : cases)
        EXPECT_EQ(WordToBytes(c.value), Hex(c.hex)) << c.value;
}

TEST(IimWriter, oneShortDatasetGivesTheExactSegment)
{
    IimDatasetList datasets;
    QString text = "Ab";
    AppendIIMDataset(datasets, text, 255, 5);
    EXPECT_EQ(datasets.stream(), Hex("1c0205000241 62"));
    EXPECT_EQ(BuildApp13Segment(datasets.stream()).value(),
              Hex("ffed0024 50686f746f73686f7020332e3000 3842494d 0404 0000 00000008 1c02050002416200"));
}

TEST(IimWriter, datasetIsCutButTheCallersTextStaysWhole)
{
    const struct { int length; int cut; const char* lengthHex; } cases[] = {
        {256, 255, "00ff"}, {300, 255, "00ff"}, {6000, 5000, "1388"}, {600, 512, "0200"}, {10, 255, "000a"}};
    for (const auto& c : cases) {
        IimDatasetList datasets;
        QString text(c.length, QChar('x'));
        AppendIIMDataset(datasets, text, c.cut, 120);
        const QByteArray stream = datasets.stream();
        const int written = std::min(c.length, c.cut);
        EXPECT_EQ(text.size(), c.length);
        EXPECT_EQ(stream.mid(3, 2), Hex(c.lengthHex));
        EXPECT_EQ(stream.size(), 5 + written);
    }
}

TEST(IimWriter, emptyTextOrBadDatasetNumberWritesNothing)
{
    const struct { const char* text; qint32 dataset; } cases[] = {{"", 5}, {"v", -1}, {"v", 256}, {"v", 300}};
    for (const auto& c : cases) {
        IimDatasetList datasets(true);
        QString text = c.text;
        AppendIIMDataset(datasets, text, 255, c.dataset);
        // Not even the UTF-8 declaration stands alone.
        EXPECT_TRUE(datasets.stream().isEmpty()) << c.dataset;
    }
    EXPECT_TRUE(BuildApp13Segment(QByteArray()).value().isEmpty());
}

TEST(IimWriter, windows1252TextIsWrittenAsBeforeWithoutRecordOne)
{
    IimDatasetList datasets;
    AppendIIMDataset(datasets, QString::fromUtf8("Café crème €"), 255, 120);
    AppendIIMDataset(datasets, QStringLiteral("Paris"), 255, 90);
    EXPECT_EQ(datasets.charset(), IimCharset::Windows1252);
    EXPECT_EQ(datasets.stream(), Hex("1c0278000c") + QByteArray("Caf\xe9 cr\xe8me \x80") + Hex("1c025a0005") + "Paris");
}

TEST(IimWriter, oneLetterBeyondWindows1252PutsTheWholeRecordInUtf8AfterTheDeclaration)
{
    IimDatasetList datasets;
    AppendIIMDataset(datasets, QString::fromUtf8("Café"), 255, 105);
    AppendIIMDataset(datasets, QString::fromUtf8("Łódź"), 255, 90);
    EXPECT_EQ(datasets.charset(), IimCharset::Utf8);
    EXPECT_EQ(datasets.stream(), Hex("1c015a00031b2547") + Hex("1c02690005436166c3a9") + Hex("1c025a0007c581c3b364c5ba"));
}

TEST(IimWriter, oldBlockInUtf8KeepsUtf8AndItsKeptBytes)
{
    const QByteArray greek = QString::fromUtf8("Ελλάδα").toUtf8();
    IimDatasetList utf8Block(true);
    AppendIIMDataset(utf8Block, QStringLiteral("Paris"), 255, 90);
    utf8Block.appendKept(240, greek);
    EXPECT_EQ(utf8Block.stream(), Hex("1c015a00031b2547 1c025a0005") + "Paris" + Hex("1c02f0000c") + greek);
    // Windows-1252 bytes kept from a block that declared UTF-8 all the same are written as UTF-8.
    utf8Block.appendKept(241, QByteArray("Z\xfcrich"));
    EXPECT_TRUE(utf8Block.stream().endsWith(Hex("1c02f10007") + QString::fromUtf8("Zürich").toUtf8()));

    // Kept Windows-1252 bytes follow the record into UTF-8; left alone otherwise.
    IimDatasetList changing;
    changing.appendKept(240, QByteArray("caf\xe9"));
    EXPECT_EQ(changing.stream(), Hex("1c02f00004") + QByteArray("caf\xe9"));
    AppendIIMDataset(changing, QString::fromUtf8("日本"), 255, 25);
    EXPECT_EQ(changing.stream(), Hex("1c015a00031b2547 1c02f00005636166c3a9 1c021900 06e697a5e69cac"));
}

// A block without the declaration whose kept values some program wrote in UTF-8: each is written
// in the charset the record takes, and a value beyond Windows-1252 takes the record to UTF-8.
TEST(IimWriter, keptUtf8OfAnUndeclaredBlockIsWrittenInTheCharsetOfTheRecord)
{
    const QByteArray utf8 = QString::fromUtf8("château").toUtf8();
    IimDatasetList latin;
    latin.appendKept(240, utf8);
    latin.appendKept(241, QByteArray("caf\xe9"));
    EXPECT_EQ(latin.charset(), IimCharset::Windows1252);
    EXPECT_EQ(latin.stream(), Hex("1c02f00007") + QByteArray("ch\xe2teau") + Hex("1c02f10004") + QByteArray("caf\xe9"));

    IimDatasetList beyond;
    beyond.appendKept(240, QString::fromUtf8("日本").toUtf8());
    beyond.appendKept(241, QByteArray("caf\xe9"));
    EXPECT_EQ(beyond.stream(), Hex("1c015a00031b2547 1c02f00006e697a5e69cac 1c02f10005636166c3a9"));
}

TEST(IimWriter, utf8CutCountsBytesAndNeverSplitsACharacter)
{
    const struct {
        const char* text;
        int cut;
        const char* written;
    } cases[] = {
        {"日日日", 8, "日日"},       // 3 bytes each: 9 > 8, the third is left out whole
        {"日日日", 9, "日日日"},
        {"aé日", 3, "aé"},           // 1 + 2 + 3 bytes
        {"a😀b", 4, "a"},            // a 4-byte character is never halved
        {"a😀b", 5, "a😀"},
        {"日", 2, ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IimValueBytes(text, c.cut, IimCharset::Utf8), QByteArray(c.written)) << c.text << " " << c.cut;
    }
    // A caption of 1700 "日" (5100 bytes) is written as 1666 of them, 4998 bytes.
    IimDatasetList datasets;
    const QString caption(1700, QChar(0x65E5));
    AppendIIMDataset(datasets, caption, 5000, 120);
    const QByteArray stream = datasets.stream();
    EXPECT_EQ(stream.mid(8, 5), Hex("1c02781386"));
    EXPECT_EQ(QString::fromUtf8(stream.mid(13)), caption.left(1666));
    EXPECT_EQ(caption.size(), 1700);
}

TEST(IimWriter, otherResourcesAreKeptAfterTheNewIimResource)
{
    const QByteArray resolution = Resource(0x03ED, Hex("0048000000010001"));
    const QByteArray odd = Resource(0x0422, Hex("010203"));
    const QByteArray payload = QByteArray("Photoshop 3.0\0", 14) + Resource(0x0404, Hex("1c020500014100"))
        + resolution + Resource(0x0425, QByteArray(16, 'd')) + odd;
    const auto resources = ParsePhotoshopResources(payload);
    ASSERT_TRUE(resources.has_value());
    ASSERT_EQ(resources->size(), 4);
    const QByteArray kept = KeptPhotoshopResources(*resources);
    EXPECT_EQ(kept, resolution + odd);

    const QByteArray segment = BuildApp13Segment(Hex("1c0205000142"), kept).value();
    EXPECT_EQ(segment.mid(4), QByteArray("Photoshop 3.0\0", 14) + Resource(0x0404, Hex("1c0205000142")) + resolution + odd);
    EXPECT_EQ(segment.size(), 2 + ((uchar(segment[2]) << 8) | uchar(segment[3])));

    // With no datasets, the kept resources still get a segment of their own.
    EXPECT_EQ(BuildApp13Segment(QByteArray(), kept).value().mid(4), QByteArray("Photoshop 3.0\0", 14) + kept);
}

TEST(IimWriter, malformedResourceBlocksAreNotParsed)
{
    const QByteArray id("Photoshop 3.0\0", 14);
    const QByteArray good = Resource(0x03ED, Hex("0048000000010001"));
    const QByteArray cases[] = {
        QByteArray("Photoshop 2.5\0", 14) + good,  // another identifier
        id + good.left(good.size() - 1),           // data runs past the end
        id + good + "XXXX",                        // foreign bytes after a resource
        id + QByteArray("8BIM\x04\x04", 6),        // cut inside the header
    };
    for (const QByteArray& payload : cases)
        EXPECT_FALSE(ParsePhotoshopResources(payload).has_value()) << payload.toHex().constData();
    EXPECT_TRUE(ParsePhotoshopResources(id + good + QByteArray(3, '\0')).has_value());
}

TEST(IimWriter, segmentThatWouldWrapItsLengthIsRefused)
{
    const auto largest = BuildApp13Segment(QByteArray(MaxIimStreamLength, 'x'));
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->mid(2, 2), Hex("fffe"));
    EXPECT_FALSE(BuildApp13Segment(QByteArray(MaxIimStreamLength + 1, 'x')).has_value());
    // Kept resources beside the IIM that outgrow one segment go on in a second one.
    const auto split = BuildApp13Segment(QByteArray(100, 'x'), QByteArray(65500, 'k'));
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->mid(2, 2), Hex("ffff"));
    const QByteArray second = split->mid(2 + 0xFFFF);
    EXPECT_EQ(second.left(2), Hex("ffed"));
    EXPECT_TRUE(second.mid(4).startsWith(QByteArray("Photoshop 3.0\0", 14)));
}
