// Quarter turns of JPEG files: the pixels move without loss, every metadata segment written by
// another program stays byte for byte, the files read cleanly in exiftool and exiv2, and a file
// that cannot be turned or written stays exactly as it was with no temporary file beside it.
#include "formats/JpegRotation.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/SmallFileSystem.h"
#include "support/TempProgramFolder.h"

#include "WriteTestHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Sha256(const QString& path) { return QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256); }

// The payloads of the APP1 and APP13 segments, in file order.
QList<QByteArray> MetadataPayloads(const QByteArray& file)
{
    QList<QByteArray> payloads;
    for (const QByteArray& segment : WriteTest::Segments(file))
        if (uchar(segment[1]) == JpegApp1 || uchar(segment[1]) == JpegApp13)
            payloads << segment.mid(4);
    return payloads;
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class JpegRotation : public ProgramFolderTest {
protected:
    // A 64 x 48 picture with IIM and XMP written by exiftool.
    QString taggedJpeg(const QString& name)
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                picture.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
        const QString path = folder.file(name);
        EXPECT_TRUE(picture.save(path, "JPG", 90));
        const ProgramRun r = RunProgram("exiftool", {"-q", "-overwrite_original", "-IPTC:City=Paris",
                                                     "-IPTC:Keywords=harbour", "-XMP-dc:Title=Quay at dawn",
                                                     "-XMP-photoshop:Headline=Boats", path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return path;
    }
};

} // namespace

TEST_F(JpegRotation, turnsWithoutLossAndKeepsEveryMetadataSegment)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    SKIP_UNLESS_INSTALLED("djpeg");
    const QString path = taggedJpeg(QStringLiteral("quay.jpg"));
    const QString original = folder.file(QStringLiteral("original.jpg"));
    ASSERT_TRUE(QFile::copy(path, original));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions permissions = QFile::permissions(path);

    QSize size;
    QString reason;
    ASSERT_TRUE(RotateJpegFile(path, QuarterTurn::Clockwise, size, reason)) << reason.toStdString();
    EXPECT_EQ(size, QSize(48, 64));
    EXPECT_EQ(QImage(path).size(), QSize(48, 64));
    const QList<QByteArray> before = MetadataPayloads(ReadAll(original));
    ASSERT_EQ(before.size(), 2); // the IIM block and the XMP packet
    EXPECT_EQ(MetadataPayloads(ReadAll(path)), before);
    EXPECT_EQ(QFile::permissions(path), permissions);
    ExpectExiftoolValidates(path);
    if (!QStandardPaths::findExecutable("exiv2").isEmpty()) {
        const ProgramRun exiv2 = RunProgram("exiv2", {"-Pkv", path});
        EXPECT_EQ(exiv2.exitCode, 0);
        EXPECT_TRUE(exiv2.err.isEmpty()) << exiv2.err.constData();
        EXPECT_TRUE(exiv2.out.contains("Iptc.Application2.City")) << exiv2.out.constData();
        EXPECT_TRUE(exiv2.out.contains("Quay at dawn")) << exiv2.out.constData();
    }

    // Turned back, the pixels are the original ones (64 x 48 is whole 16-pixel blocks).
    ASSERT_TRUE(RotateJpegFile(path, QuarterTurn::Anticlockwise, size, reason));
    EXPECT_EQ(size, QSize(64, 48));
    ExpectSamePixels(original, path);
    EXPECT_EQ(FolderEntries(folder.path()), QStringList({"original.jpg", "quay.jpg"}));
}

TEST_F(JpegRotation, dropsThePartialEdgeBlockOfAnOddSize)
{
    const QString path = folder.write(QStringLiteral("odd.jpg"), JpegBuilder(37, 21).build());
    QSize size;
    QString reason;
    ASSERT_TRUE(RotateJpegFile(path, QuarterTurn::Anticlockwise, size, reason)) << reason.toStdString();
    // The first edge to turn loses its partial block (8 pixels here: 37 -> 32).
    EXPECT_EQ(size, QImage(path).size());
    EXPECT_EQ(size.width(), 21);
    EXPECT_EQ(size.height() % 8, 0);
}

TEST_F(JpegRotation, aFileThatCannotBeTurnedOrWrittenStaysAsItWas)
{
    const QByteArray jpeg = JpegBuilder(64, 48).build();
    SmallFileSystem small(folder.file(QStringLiteral("small")), "12k");
    struct Case {
        const char* name;
        QString path;
    };
    QList<Case> cases{
        {"truncated", folder.write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() - 40))},
        {"not a JPEG", folder.write(QStringLiteral("text.jpg"), "not a picture")},
        {"missing", folder.file(QStringLiteral("gone.jpg"))},
    };
    if (small.mounted()) {
        // The file fills most of the small disk, so its turned copy cannot be written beside it.
        QByteArray big = JpegBuilder(64, 48).addSegment(0xE2, QByteArray(7000, 'x')).build();
        cases.append({"full disk", folder.write(QStringLiteral("small/full.jpg"), big)});
    }
    for (const Case& c : cases) {
        const QByteArray hash = Sha256(c.path);
        const QStringList entries = FolderEntries(QFileInfo(c.path).absolutePath());
        QSize size;
        QString reason;
        EXPECT_FALSE(RotateJpegFile(c.path, QuarterTurn::Clockwise, size, reason)) << c.name;
        EXPECT_FALSE(reason.isEmpty()) << c.name;
        EXPECT_EQ(Sha256(c.path), hash) << c.name;
        EXPECT_EQ(FolderEntries(QFileInfo(c.path).absolutePath()), entries) << c.name << ": a temporary file was left";
    }
    if (!small.mounted())
        GTEST_SKIP() << "no right to mount a small file system: the full disk was not tried";
}

TEST_F(JpegRotation, theCommandLineToolTurnsAsTheWindowDoes)
{
    const QString tool = QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/rotate_jpeg");
    const QString path = folder.write(QStringLiteral("a b.jpg"), JpegBuilder(64, 48).build());
    const ProgramRun turned = RunProgram(tool, {path, "+90"});
    EXPECT_EQ(turned.exitCode, 0) << turned.err.constData();
    EXPECT_EQ(turned.out, QByteArray("48 64\n"));
    EXPECT_EQ(QImage(folder.file(QStringLiteral(".marbotane-thumbs/a b.jpg.bmp"))).size(), QSize(48, 64));

    const QString bad = folder.write(QStringLiteral("bad.jpg"), "not a picture");
    const ProgramRun refused = RunProgram(tool, {bad, "-90"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Cannot rotate '" + bad.toUtf8() + "'")) << refused.err.constData();
    EXPECT_EQ(RunProgram(tool, {path, "180"}).exitCode, 2);

    // A named pipe called like a picture is refused at once, not read until a writer comes.
    const QString pipe = folder.file(QStringLiteral("x.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess rotate;
    rotate.start(tool, {pipe, "+90"});
    const bool ended = rotate.waitForFinished(30000);
    if (!ended)
        rotate.kill();
    ASSERT_TRUE(ended) << "rotate_jpeg waits on the pipe";
    EXPECT_EQ(rotate.exitCode(), 1);
    EXPECT_TRUE(rotate.readAllStandardError().contains("not a regular file"));
}

// Bytes after the end of the image (a second picture, a vendor's trailer, a video) stay byte for
// byte, in baseline and in progressive images with restart markers, through the tool as through
// the function.
TEST_F(JpegRotation, bytesAfterTheEndOfTheImageAreKept)
{
    // 5,183 bytes that look like JPEG data themselves: another whole picture, then filler.
    QByteArray trailer = JpegBuilder(16, 16).build();
    while (trailer.size() < 5183)
        trailer.append(char(trailer.size() % 251));
    trailer.truncate(5183);
    const QString baseline = folder.write(QStringLiteral("baseline.jpg"), JpegBuilder(64, 48).build() + trailer);
    QStringList paths{baseline};
    if (!QStandardPaths::findExecutable("jpegtran").isEmpty()) {
        const QString plain = folder.write(QStringLiteral("plain.jpg"), JpegBuilder(64, 48).build());
        const QString progressive = folder.file(QStringLiteral("progressive.jpg"));
        const ProgramRun made = RunProgram("jpegtran", {"-progressive", "-restart", "1", "-outfile", progressive, plain});
        ASSERT_EQ(made.exitCode, 0) << made.err.constData();
        folder.write(QStringLiteral("progressive.jpg"), ReadAll(progressive) + trailer);
        paths << progressive;
    }
    const QString tool = QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/rotate_jpeg");
    for (const QString& path : paths) {
        const QByteArray before = ReadAll(path);
        const ProgramRun turned = RunProgram(tool, {path, "+90"});
        ASSERT_EQ(turned.exitCode, 0) << turned.err.constData();
        QByteArray after = ReadAll(path);
        EXPECT_TRUE(after.endsWith(trailer)) << path.toStdString();
        EXPECT_EQ(QImage::fromData(after.left(after.size() - trailer.size())).size(), QSize(48, 64));

        QSize size;
        QString reason;
        ASSERT_TRUE(RotateJpegFile(path, QuarterTurn::Anticlockwise, size, reason)) << reason.toStdString();
        after = ReadAll(path);
        EXPECT_TRUE(after.endsWith(trailer)) << path.toStdString();
        const QImage original = QImage::fromData(before.left(before.size() - trailer.size()));
        EXPECT_FALSE(original.isNull());
        EXPECT_TRUE(QImage::fromData(after.left(after.size() - trailer.size())) == original) << "turned back";
    }
}
