// The Exif orientation read from a JPEG's first bytes, in either byte order, and damaged blocks
// taken as none; and pictures turned upright by each of the eight orientations.
#include <QImage>
#include <gtest/gtest.h>

#include "formats/ExifOrientation.h"
#include "formats/JpegSegments.h"
#include "support/JpegBuilder.h"
#include "support/TempProgramFolder.h"

namespace {
int OrientationOf(const QByteArray& file) { return ExifOrientation(ByteReader(file)); }

// A payload whose bytes from `at` on are replaced.
QByteArray Patched(QByteArray payload, int at, const QByteArray& bytes)
{
    payload.replace(at, bytes.size(), bytes);
    return payload;
}
} // namespace

TEST(ExifOrientation, isReadInBothByteOrders)
{
    for (int orientation = 1; orientation <= 8; ++orientation) {
        EXPECT_EQ(OrientationOf(JpegBuilder().addExifOrientation(orientation, true).build()), orientation);
        EXPECT_EQ(OrientationOf(JpegBuilder().addExifOrientation(orientation, false).build()), orientation);
    }
}

TEST(ExifOrientation, anAbsentOrDamagedBlockMeansAsStored)
{
    const QByteArray good = JpegBuilder::exifOrientationPayload(6, true);
    // Offsets into the payload: 6 TIFF header, 10 directory offset, 14 entry count, 16 tag,
    // 18 type, 20 count, 24 value.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"no Exif block", JpegBuilder().build()},
        {"not a JPEG", QByteArray("II*\0\x08\0\0\0", 8)},
        {"unknown byte order", JpegBuilder().addSegment(0xE1, Patched(good, 6, "XX")).build()},
        {"directory beyond the block", JpegBuilder().addSegment(0xE1, Patched(good, 10, QByteArray("\xF0\xFF\0\0", 4))).build()},
        {"more entries than bytes",
            JpegBuilder().addSegment(0xE1, Patched(Patched(good, 14, QByteArray("\xFF\xFF", 2)), 16, "\x10\x01")).build()},
        // The one entry held is the orientation itself, whole and in range.
        {"65535 entries declared, one held", JpegBuilder().addExifOrientation(6, true, 65535).build()},
        {"two entries declared, one held", JpegBuilder().addExifOrientation(6, false, 2).build()},
        {"value not a SHORT", JpegBuilder().addSegment(0xE1, Patched(good, 18, QByteArray("\x04\0", 2))).build()},
        {"value out of range", JpegBuilder().addSegment(0xE1, Patched(good, 24, QByteArray("\x09\0", 2))).build()},
        {"block cut short", JpegBuilder().addSegment(0xE1, good.left(20)).build()},
        {"file ends inside the block", JpegBuilder().addExifOrientation(6).build().left(30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrientationOf(c.file), 1) << c.what;
}

TEST(ExifOrientation, isReadFromAFileWhoseFirstSegmentsAreLarge)
{
    TempProgramFolder folder;
    // A large comment before the Exif block makes the reader read on.
    const QString path = folder.write(QStringLiteral("late.jpg"), JpegBuilder()
                                                                      .addSegment(0xFE, QByteArray(65000, 'c'))
                                                                      .addSegment(0xFE, QByteArray(65000, 'd'))
                                                                      .addExifOrientation(8)
                                                                      .build());
    EXPECT_EQ(ReadExifOrientation(path), 8);
    EXPECT_EQ(ReadExifOrientation(folder.file(QStringLiteral("missing.jpg"))), 1);
}

TEST(ExifOrientation, turnsThePictureUpright)
{
    // 3 x 2 stored; the top-left pixel is marked.
    QImage stored(3, 2, QImage::Format_RGB32);
    stored.fill(Qt::white);
    stored.setPixel(0, 0, qRgb(255, 0, 0));
    const struct {
        int orientation;
        QSize size;
        QPoint marked;
    } cases[] = {
        {1, {3, 2}, {0, 0}}, {2, {3, 2}, {2, 0}}, {3, {3, 2}, {2, 1}}, {4, {3, 2}, {0, 1}},
        {5, {2, 3}, {0, 0}}, {6, {2, 3}, {1, 0}}, {7, {2, 3}, {1, 2}}, {8, {2, 3}, {0, 2}},
    };
    for (const auto& c : cases) {
        const QImage upright = OrientedImage(stored, c.orientation);
        ASSERT_EQ(upright.size(), c.size) << c.orientation;
        EXPECT_EQ(OrientedSize(stored.size(), c.orientation), c.size) << c.orientation;
        EXPECT_EQ(upright.pixel(c.marked), qRgb(255, 0, 0)) << c.orientation;
    }
}
