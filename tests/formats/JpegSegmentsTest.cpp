// The checked byte reader and the JPEG segment walk, on files made by the test JPEG builder.
#include "formats/JpegSegments.h"
#include "support/JpegBuilder.h"

#include <QImage>
#include <gtest/gtest.h>

// Every accessor reads big-endian and throws ByteRangeError instead of reading past either end;
// the checks sit on both sides of each limit of a five-byte buffer.
TEST(ByteReader, refusesEveryReadOutsideItsBytes)
{
    const QByteArray data("\x01\x02\x03\x04\x05", 5);
    const ByteReader r(data);
    EXPECT_EQ(r.u8(4), 5);
    // u16(3) reads bytes 3 and 4, the last pair, while u16(4) below needs a byte 5 that is not
    // there.
    EXPECT_EQ(r.u16(3), 0x0405);
    EXPECT_EQ(r.u32(1), 0x02030405u);
    // A zero-length read at offset 5, the size itself, is allowed and gives an empty array.
    EXPECT_EQ(r.bytes(5, 0), QByteArray());
    EXPECT_THROW(r.u8(5), ByteRangeError);
    // A negative offset is refused the same way as one past the end.
    EXPECT_THROW(r.u8(-1), ByteRangeError);
    EXPECT_THROW(r.u16(4), ByteRangeError);
    EXPECT_THROW(r.u32(2), ByteRangeError);
    EXPECT_THROW(r.bytes(1, 5), ByteRangeError);
    // A negative length throws as well.
    EXPECT_THROW(r.slice(2, -1), ByteRangeError);
    // Lengths taken from a file may be huge: no sum may wrap around.
    EXPECT_FALSE(r.has(2, std::numeric_limits<qint64>::max()));
    // has() answers false instead of adding offset and length, since 2 + max and max + 1 both
    // exceed the largest qint64.
    EXPECT_FALSE(r.has(std::numeric_limits<qint64>::max(), 1));
    // A slice keeps its own bounds: slice(1, 2) holds the parent's bytes 1 and 2, so its offset 2
    // throws even though the parent has a byte 3 there.
    EXPECT_THROW(r.slice(1, 2).u8(2), ByteRangeError);
    EXPECT_TRUE(r.matches(1, "\x02\x03"));
    // matches() at offset 4 would need bytes 4 and 5; it gives false rather than throwing.
    EXPECT_FALSE(r.matches(4, "\x05\x06"));
    EXPECT_EQ(r.find("\x03\x04", 0, 5), 2);
    // A search starting at 3 misses the pair that starts at 2, so find gives -1.
    EXPECT_EQ(r.find("\x03\x04", 3, 5), -1);
    // An end of 10, past the five bytes, gives -1 and does not throw.
    EXPECT_EQ(r.find("\x05\x06", 0, 10), -1);
}

// Segment offsets point at the FF of the marker, and payloadSize counts only the bytes after the
// two-byte length field.
TEST(JpegSegments, listsTheSegmentsBeforeTheStartOfScan)
{
    JpegBuilder builder;
    // The first APP1 spans 2 marker bytes, 2 length bytes and 4000 of payload, so it ends at 2 + 4
    // + 4000 = 4006; the two fill bytes take 4006 and 4007, and the APP13 marker's own FF sits at
    // 4008.
    builder.addSegment(0xE1, QByteArray(4000, 'e'))
        .addRaw("\xFF\xFF") // fill bytes before the next marker
        .addIim({{25, "a"}})
        .addXmp("<?xpacket begin=''?>");
    const QByteArray file = builder.build();
    const JpegLayout layout = WalkJpegSegments(ByteReader(file));
    ASSERT_EQ(layout.end, JpegLayout::End::StartOfScan);
    // The list also holds the image's own segments before its scan, so only a lower bound is
    // fixed.
    ASSERT_GE(layout.segments.size(), 5);
    EXPECT_EQ(layout.segments[0].marker, 0xE1);
    EXPECT_EQ(layout.segments[0].offset, 2);
    EXPECT_EQ(layout.segments[0].payloadSize, 4000);
    EXPECT_EQ(layout.segments[1].marker, 0xED);
    EXPECT_EQ(layout.segments[1].offset, 2 + 4 + 4000 + 2); // the last FF before the marker
    EXPECT_EQ(layout.segments[2].marker, 0xE1);
    EXPECT_EQ(layout.segments[3].marker, 0xE0); // the image's own JFIF segment follows
    // endOffset is where the walk stopped: the FF of the start-of-scan marker, not the byte after
    // it.
    EXPECT_EQ(file.mid(layout.endOffset, 2), QByteArray("\xFF\xDA"));
    // Everything after the start of scan is image data.
    EXPECT_TRUE(QImage::fromData(file, "JPG").width() == 16);
}

// neededSize is the file length the walk would have needed to go on, and 0 where more bytes would
// not help, as for NotJpeg, Damaged and EndOfImage; endOffset is where the walk stopped.
TEST(JpegSegments, stopsWhereTheBytesEndOrMakeNoSense)
{
    const QByteArray image = JpegBuilder().image();
    struct Case {
        const char* what;
        QByteArray bytes;
        JpegLayout::End end;
        qint64 endOffset;
        qint64 needed;
    };
    // app1 is 2 marker bytes, 2 length bytes and the seven bytes of "payload", 11 in all, so
    // left(8) keeps four payload bytes and the cut case needs 2 + 11 = 13 bytes.
    const QByteArray app1 = JpegBuilder::segment(0xE1, "payload");
    // FF D0 is a marker without a length, so the walk steps over it and stops at the FF D9 at
    // offset 4; a length below 2 cannot cover its own two bytes; a second start of image is
    // Damaged at offset 2.
    const Case cases[] = {
        {"not a JPEG", "\x89PNG\r\n", JpegLayout::End::NotJpeg, 0, 0},
        {"start of image alone", "\xFF\xD8", JpegLayout::End::EndOfData, 2, 4},
        {"marker cut", "\xFF\xD8\xFF", JpegLayout::End::EndOfData, 2, 4},
        {"length cut", "\xFF\xD8\xFF\xE1\x00", JpegLayout::End::EndOfData, 2, 6},
        {"segment cut", "\xFF\xD8" + app1.left(8), JpegLayout::End::EndOfData, 2, 2 + app1.size()},
        {"length below 2", QByteArray("\xFF\xD8\xFF\xE1\x00\x01", 6), JpegLayout::End::Damaged, 2, 0},
        {"no marker after a segment", "\xFF\xD8" + app1 + "junk", JpegLayout::End::Damaged, 2 + app1.size(), 0},
        {"end of image", QByteArray("\xFF\xD8\xFF\xD0\xFF\xD9", 6), JpegLayout::End::EndOfImage, 4, 0},
        {"second start of image", QByteArray("\xFF\xD8\xFF\xD8", 4), JpegLayout::End::Damaged, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JpegLayout layout = WalkJpegSegments(ByteReader(c.bytes));
        EXPECT_EQ(layout.end, c.end);
        EXPECT_EQ(layout.endOffset, c.endOffset);
        EXPECT_EQ(layout.neededSize, c.needed);
    }
    // A cut segment is listed with the payload that is there.
    const JpegLayout cut = WalkJpegSegments(ByteReader("\xFF\xD8" + app1.left(8)));
    ASSERT_EQ(cut.segments.size(), 1);
    EXPECT_TRUE(cut.segments[0].cut);
    // The four payload bytes the file holds are counted, not the seven the length field promised.
    EXPECT_EQ(cut.segments[0].payloadSize, 4);
    // Every prefix of a real file walks without reading outside it.
    for (qsizetype n = 0; n <= image.size(); ++n)
        WalkJpegSegments(ByteReader(image.constData(), n));
}

// JpegFrameSize gives width by height from the single frame segment the walk saw before the scan;
// anything ambiguous, zero or inconsistent gives an empty QSize.
TEST(JpegSegments, frameSizeComesFromTheOneFrameHeaderBeforeTheScan)
{
    // A frame header: precision, height, width, components (id, sampling, table each).
    const auto frame = [](quint8 marker, int height, int width, int components = 1, int extraLength = 0) {
        QByteArray p;
        p += char(8);
        // Height and width are written big-endian, so 65535 becomes FF FF; each component adds
        // three bytes, giving a length field of 2 + 6 + 3n for n components, a sum that
        // extraLength breaks.
        p += char(height >> 8), p += char(height & 0xFF), p += char(width >> 8), p += char(width & 0xFF);
        p += char(components);
        for (int c = 0; c < components; ++c)
            p += QByteArray("\x01\x11\x00", 3);
        return JpegBuilder::segment(marker, p + QByteArray(extraLength, '\0'));
    };
    // A minimal start-of-scan segment ends each walk built here.
    const QByteArray soi("\xFF\xD8", 2), sos("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    // The preview's frame header sits inside an Exif APP1 payload, so the walk sees only an APP1
    // segment and must not take 640 by 480 from it.
    const QByteArray exifPreview = JpegBuilder::segment(0xE1, QByteArray("Exif\0\0", 6) + frame(0xC0, 480, 640));
    struct Case {
        const char* what;
        QByteArray bytes;
        QSize size;
    };
    // C4 holds Huffman tables, not a frame; two frames, a zero height left for a later DNL
    // segment, a zero width, no component, a length other than 2 + 6 + 3n, or no scan after the
    // frame all give no size.
    const Case cases[] = {
        {"baseline", soi + frame(0xC0, 100, 200) + sos, {200, 100}},
        {"progressive, three components", soi + frame(0xC2, 2000, 3000, 3) + sos, {3000, 2000}},
        {"lossless", soi + frame(0xC3, 7, 9) + sos, {9, 7}},
        {"arithmetic, extended", soi + frame(0xC9, 1, 65535) + sos, {65535, 1}},
        {"a frame inside the Exif block is no frame", soi + exifPreview + frame(0xC1, 30, 40) + sos, {40, 30}},
        {"only the Exif block's", soi + exifPreview + sos, QSize()},
        {"Huffman tables are no frame", soi + JpegBuilder::segment(0xC4, QByteArray(20, '\x01')) + sos, QSize()},
        {"two frames", soi + frame(0xC0, 1, 1) + frame(0xC2, 2, 2) + sos, QSize()},
        {"height given later (DNL)", soi + frame(0xC0, 0, 50) + sos, QSize()},
        {"no width", soi + frame(0xC0, 50, 0) + sos, QSize()},
        {"no component", soi + frame(0xC0, 5, 5, 0) + sos, QSize()},
        {"length disagrees with the components", soi + frame(0xC0, 5, 5, 1, 2) + sos, QSize()},
        {"cut header", soi + JpegBuilder::segment(0xC0, "\x08\x00\x05") + sos, QSize()},
        {"no start of scan", soi + frame(0xC0, 5, 5), QSize()},
        {"a real file", JpegBuilder(37, 21).build(), {37, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ByteReader bytes(c.bytes);
        // QSize is width first, so {200, 100} is the 200-wide baseline frame with a height of 100.
        EXPECT_EQ(JpegFrameSize(bytes, WalkJpegSegments(bytes)), c.size);
    }
}
