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
    QByteArray stream;
    QString text = "Ab";
    AppendIIMDataset(stream, text, 255, 5);
    EXPECT_EQ(stream, Hex("1c0205000241 62"));
    EXPECT_EQ(BuildApp13Segment(stream).value(),
              Hex("ffed0024 50686f746f73686f7020332e3000 3842494d 0404 0000 00000008 1c02050002416200"));
}

TEST(IimWriter, datasetIsCutButTheCallersTextStaysWhole)
{
    const struct { int length; int cut; const char* lengthHex; } cases[] = {
        {256, 255, "00ff"}, {300, 255, "00ff"}, {6000, 5000, "1388"}, {600, 512, "0200"}, {10, 255, "000a"}};
    for (const auto& c : cases) {
        QByteArray stream;
        QString text(c.length, QChar('x'));
        AppendIIMDataset(stream, text, c.cut, 120);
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
        QByteArray stream;
        QString text = c.text;
        AppendIIMDataset(stream, text, 255, c.dataset);
        EXPECT_TRUE(stream.isEmpty()) << c.dataset;
    }
    EXPECT_TRUE(BuildApp13Segment(QByteArray()).value().isEmpty());
}

TEST(IimWriter, textIsWrittenInWindows1252WithQuestionMarksForTheRest)
{
    QByteArray stream;
    QString text = QString::fromUtf8("Café € \xe4\xb8\xad");
    AppendIIMDataset(stream, text, 255, 90);
    EXPECT_EQ(stream, Hex("1c025a0008") + QByteArray("Caf\xe9 \x80 ?"));
    EXPECT_EQ(text, QString::fromUtf8("Café € \xe4\xb8\xad")); // the value keeps its full text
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
    EXPECT_FALSE(BuildApp13Segment(QByteArray(100, 'x'), QByteArray(65500, 'k')).has_value());
}
