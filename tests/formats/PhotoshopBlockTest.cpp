// A Photoshop block over several APP13 segments: read as one stream, and rewritten by both writers
// with every resource but the IIM one kept whole and in order, split again as exiftool splits
// it. And both writers refusing a JPEG whose markers are damaged before the image data.
#include "formats/IimWriter.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataReader.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <string_view>

namespace {

QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + QLatin1String(name); }

const QByteArray kIdentifier("Photoshop 3.0\0", 14);
constexpr qsizetype kFullChunk = 0xFFFF - 2 - 14;

// The resources spread over APP13 segments cut at the given sizes, the rest in full segments,
// each segment starting with the identifier.
QByteArray SplitBlock(const QByteArray& resources, const QList<qsizetype>& cuts)
{
    QByteArray segments;
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        segments += JpegBuilder::segment(0xED, kIdentifier + resources.mid(at, cut));
        at += cut;
    }
    for (; at < resources.size(); at += kFullChunk)
        segments += JpegBuilder::segment(0xED, kIdentifier + resources.mid(at, kFullChunk));
    return segments;
}

// A Photoshop thumbnail resource's data: its 28-byte header, then a JPEG picture of noise large
// enough that the resource cannot fit one segment.
QByteArray LargeThumbnail(QByteArray& jpeg)
{
    QImage noise(420, 420, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(x, y, seed >> 8);
        }
    jpeg = JpegBuilder(noise).build();
    auto u32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const quint32 rowBytes = (420 * 24 + 31) / 32 * 4;
    return u32(1) + u32(420) + u32(420) + u32(rowBytes) + u32(rowBytes * 420) + u32(quint32(jpeg.size()))
        + QByteArray("\x00\x18\x00\x01", 4) + jpeg;
}

const QByteArray kResolution = QByteArray::fromHex("00480000000100010048000000010001");

// The resources of the first Photoshop block of a file, its continuation segments joined, and
// whether each of its segments starts with the identifier.
QList<PhotoshopResource> BlockResources(const QByteArray& file, bool& everySegmentMarked)
{
    QByteArray joined;
    everySegmentMarked = true;
    bool inBlock = false;
    for (const JpegSegment& s : WalkJpegSegments(ByteReader(file)).segments) {
        const QByteArray payload = file.mid(s.payloadOffset, s.payloadSize);
        if (s.marker != JpegApp13) {
            if (inBlock)
                break;
            continue;
        }
        everySegmentMarked = everySegmentMarked && payload.startsWith(kIdentifier);
        joined += inBlock ? payload.mid(14) : payload;
        inBlock = true;
    }
    return ParsePhotoshopResources(joined).value_or(QList<PhotoshopResource>());
}

struct Fixture {
    const char* name;
    QByteArray block;     // the APP13 segments
    QByteArray large;     // the raw bytes of the thumbnail resource
};

QList<Fixture> Fixtures(QByteArray& thumbnailJpeg)
{
    const QByteArray resolution = JpegBuilder::imageResource(0x03ED, kResolution);
    const QByteArray iim = JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{120, "Old caption"}, {25, "kept"}}));
    const QByteArray large = JpegBuilder::imageResource(0x040C, LargeThumbnail(thumbnailJpeg));
    const QByteArray small = JpegBuilder::imageResource(0x040C, LargeThumbnail(thumbnailJpeg).left(3000));
    return {
        // The thumbnail crosses the boundary, as exiftool splits it.
        {"crossing", SplitBlock(resolution + iim + large, {}), large},
        // The IIM resource itself crosses it.
        {"iim across", SplitBlock(resolution + iim + large, {resolution.size() + 7}), large},
        // Each segment holds whole resources.
        {"whole resources", SplitBlock(iim + resolution + small, {iim.size()}), small},
        // Two hundred small segments, the thumbnail crossing most of them.
        {"200 segments", SplitBlock(resolution + iim + large, QList<qsizetype>(198, 700)), large},
    };
}

class PhotoshopBlock : public ProgramFolderTest {
protected:
    // Gives the file the caption "New caption" through the editor's save (which writes the
    // keywords it is given) or through the template batch.
    void saveNewCaption(const QString& path, bool editor, const QByteArray& keywords = "[]")
    {
        ProgramRun r;
        if (editor) {
            folder.write("values.json", R"({"texts": {"30": "New caption"}, "keywords": )" + keywords + "}");
            r = RunProgram(Tool("metadata_write"), {path, folder.file("values.json")});
        } else {
            folder.write("template.json", R"({"Caption": "New caption"})");
            r = RunProgram(Tool("template_apply"), {"--mode", "1", folder.file("template.json"), path});
        }
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    }
};

// A JPEG file of APP13 segments holding these data after the identifier, or other segments.
QByteArray App13File(const QList<QByteArray>& data)
{
    QByteArray file("\xFF\xD8", 2);
    for (const QByteArray& d : data)
        file += d.startsWith("\xFF") ? d : JpegBuilder::segment(0xED, kIdentifier + d);
    return file + "\xFF\xD9";
}

} // namespace

TEST(PhotoshopBlockWalk, joinsTheFewestSegmentsThatMakeEveryResourceWhole)
{
    const QByteArray r100 = JpegBuilder::imageResource(0x0409, QByteArray(100, 'r'));
    const QByteArray r10 = JpegBuilder::imageResource(0x0409, QByteArray(10, 's'));
    const QByteArray odd = JpegBuilder::imageResource(0x0409, QByteArray(11, 'o'));
    QByteArray endless = JpegBuilder::imageResource(0x0409, QByteArray(30, 'e'));
    endless.replace(8, 4, QByteArray::fromHex("7ffffff0")); // claims more than any file holds
    const QByteArray app1 = JpegBuilder::segment(0xE1, "other");
    const struct {
        const char* name;
        QList<QByteArray> data;
        QList<qsizetype> counts; // from each segment on
    } cases[] = {
        {"whole resources", {r10, r10}, {1, 1}},
        {"one crossing", {r100.left(50), r100.mid(50)}, {2, 1}},
        {"one crossing three", {r100.left(20), r100.mid(20, 40), r100.mid(60)}, {3, 1, 1}},
        {"an empty segment inside", {r100.left(50), {}, r100.mid(50)}, {3, 1, 1}},
        {"signature cut", {r10 + r10.left(2), r10.mid(2)}, {2, 1}},
        {"size cut", {r10.left(9), r10.mid(9) + r10}, {2, 1}},
        {"zeros after the last", {r100.left(50), r100.mid(50) + QByteArray(3, '\0')}, {2, 1}},
        {"odd, its pad byte in the next", {odd.left(odd.size() - 1), odd.right(1) + r10}, {1, 1}},
        {"garbage after the last", {r100.left(50), r100.mid(50) + "junk"}, {1, 1}},
        {"another segment between", {r100.left(50), app1, r100.mid(50)}, {1, 1, 1}},
        {"more than the file holds", {endless, QByteArray(40, 'x'), r10}, {1, 1, 1}},
        {"cannot be whole, then a crossing", {endless, r100.left(50), r100.mid(50)}, {1, 2, 1}},
    };
    for (const auto& c : cases) {
        const QByteArray file = App13File(c.data);
        const ByteReader bytes(file);
        const QList<JpegSegment> segments = WalkJpegSegments(bytes).segments;
        ASSERT_EQ(segments.size(), c.counts.size()) << c.name;
        // Asked in file order, as the readers ask, and each from a walk of its own.
        PhotoshopBlockWalk walk(bytes, segments);
        for (qsizetype i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(walk.segmentCount(i), c.counts[i]) << c.name << " from " << i;
            EXPECT_EQ(PhotoshopBlockWalk(bytes, segments).segmentCount(i), c.counts[i]) << c.name << " alone from " << i;
        }
    }
}

// Many segments after a resource that claims more bytes than the file holds: each is read and
// kept on its own, and the IIM block among them is the one read and replaced.
TEST_F(PhotoshopBlock, aResourceThatCannotBeWholeLeavesTheSegmentsAfterItAsTheyWere)
{
    QByteArray endless = JpegBuilder::imageResource(0x0409, QByteArray(300, 'e'));
    endless.replace(8, 4, QByteArray::fromHex("7ffffff0"));
    QByteArray others;
    for (int i = 0; i < 300; ++i)
        others += JpegBuilder::segment(0xED, kIdentifier + QByteArray(300, char('a' + i % 26)));
    const QByteArray iim = JpegBuilder::segment(
        0xED, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, JpegBuilder::iimBlock({{120, "Old caption"}}))));
    const QByteArray kept = JpegBuilder::segment(0xED, kIdentifier + endless) + others;
    const QByteArray input = JpegBuilder().addRaw(kept + iim).build();

    ImageMetadata md;
    XmlDocument document;
    ReadImageMetadataFromBytes(input, "JPG", md, document);
    EXPECT_EQ(md.Caption, "Old caption");
    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor" : "batch");
        saveNewCaption(folder.write("x.jpg", input), editor);
        if (HasFatalFailure())
            return;
        const QByteArray output = folder.read("x.jpg");
        EXPECT_TRUE(output.contains(kept));
        EXPECT_FALSE(output.contains(iim));
        ReadImageMetadataFromBytes(output, "JPG", md, document);
        EXPECT_EQ(md.Caption, "New caption");
    }
}

TEST_F(PhotoshopBlock, aBlockOverSeveralSegmentsIsReadAsOne)
{
    QByteArray jpeg;
    for (const Fixture& f : Fixtures(jpeg)) {
        ImageMetadata md;
        XmlDocument document;
        ReadImageMetadataFromBytes(JpegBuilder().addRaw(f.block).build(), "JPG", md, document);
        EXPECT_EQ(md.Caption, "Old caption") << f.name;
        EXPECT_EQ(md.Keywords, "kept") << f.name;
    }
}

TEST_F(PhotoshopBlock, bothWritersKeepEveryOtherResourceWholeAndInOrder)
{
    QByteArray thumbnailJpeg;
    for (const Fixture& f : Fixtures(thumbnailJpeg)) {
        for (const bool editor : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (editor ? " editor" : " batch"));
            const QByteArray input = JpegBuilder().addRaw(f.block).build();
            const QString path = folder.write("x.jpg", input);
            saveNewCaption(path, editor, R"(["kept"])");
            if (HasFatalFailure())
                return;
            const QByteArray output = folder.read("x.jpg");

            if (std::string_view(f.name) == "whole resources") {
                // Segments whose resources are each whole stay blocks of their own, as such files
                // have always been kept: the IIM is replaced, the other segment kept byte for byte.
                const qsizetype firstLength = (uchar(f.block[2]) << 8) | uchar(f.block[3]);
                EXPECT_TRUE(output.contains(f.block.mid(2 + firstLength)));
                ImageMetadata md;
                XmlDocument document;
                ReadImageMetadataFromBytes(output, "JPG", md, document);
                EXPECT_EQ(md.Caption, "New caption");
                if (!QStandardPaths::findExecutable("exiftool").isEmpty())
                    ExpectExiftoolValidates(path);
                continue;
            }

            bool marked = false;
            const QList<PhotoshopResource> resources = BlockResources(output, marked);
            EXPECT_TRUE(marked);
            ASSERT_EQ(resources.size(), 3);
            EXPECT_EQ(resources[0].id, 0x0404);
            EXPECT_EQ(resources[1].raw, JpegBuilder::imageResource(0x03ED, kResolution));
            EXPECT_EQ(resources[2].raw, f.large);
            ImageMetadata md;
            XmlDocument document;
            ReadImageMetadataFromBytes(output, "JPG", md, document);
            EXPECT_EQ(md.Caption, "New caption");
            EXPECT_EQ(md.Keywords, "kept");
            // The image data, from the start of scan on, is untouched.
            const JpegLayout layout = WalkJpegSegments(ByteReader(input));
            EXPECT_TRUE(output.endsWith(input.mid(layout.endOffset)));

            if (!QStandardPaths::findExecutable("exiftool").isEmpty()) {
                ExpectExiftoolValidates(path);
                const ProgramRun caption = RunProgram("exiftool", {"-s3", "-IPTC:Caption-Abstract", "-Photoshop:XResolution", path});
                EXPECT_EQ(caption.out, "New caption\n72\n");
                if (f.large.size() > kFullChunk) {
                    const ProgramRun thumbnail = RunProgram("exiftool", {"-b", "-PhotoshopThumbnail", path});
                    EXPECT_EQ(thumbnail.out, thumbnailJpeg);
                }
            }
        }
    }
}

TEST_F(PhotoshopBlock, aBlockTooLargeForOneSegmentIsWrittenOverAsManyAsItNeeds)
{
    const QByteArray kept = JpegBuilder::imageResource(0x0409, QByteArray(3 * kFullChunk, 'p'));
    const std::optional<QByteArray> written = BuildApp13Segment(JpegBuilder::iimBlock({{5, "T"}}), kept);
    ASSERT_TRUE(written);
    const QList<JpegSegment> segments = WalkJpegSegments(ByteReader("\xFF\xD8" + *written + "\xFF\xD9")).segments;
    ASSERT_EQ(segments.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(segments[i].marker, JpegApp13);
        EXPECT_EQ(written->mid(segments[i].payloadOffset - 2, 14), kIdentifier);
        if (i < 3) {
            EXPECT_EQ(segments[i].length, 0xFFFF);
        }
    }
}

TEST_F(PhotoshopBlock, bothWritersRefuseMarkersDamagedBeforeTheImageData)
{
    const QByteArray whole = JpegBuilder().addXmp(JpegBuilder::xmpPacket("")).build();
    const qsizetype xmpAt = whole.indexOf("\xFF\xE1");
    const QByteArray app13PastTheData = JpegBuilder().build().left(2) + QByteArray::fromHex("ffed7000") + kIdentifier;
    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"cut inside its XMP segment", whole.left(xmpAt + 40)},
        {"SOI alone", QByteArray("\xFF\xD8", 2)},
        {"APP13 running past the data", app13PastTheData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write("x.jpg", c.bytes);
        folder.write("values.json", R"({"texts": {"30": "New caption"}})");
        const ProgramRun editor = RunProgram(Tool("metadata_write"), {path, folder.file("values.json")});
        EXPECT_EQ(editor.exitCode, 1);
        EXPECT_TRUE(editor.out.contains("The JPEG markers are damaged before the image data.")
                    || editor.err.contains("The JPEG markers are damaged before the image data."))
            << editor.out.constData() << editor.err.constData();
        EXPECT_EQ(folder.read("x.jpg"), c.bytes);

        folder.write("template.json", R"({"Caption": "New caption"})");
        const ProgramRun batch = RunProgram(Tool("template_apply"), {"--mode", "1", folder.file("template.json"), path});
        EXPECT_TRUE(batch.out.contains("The JPEG markers are damaged before the image data.")
                    || batch.err.contains("The JPEG markers are damaged before the image data."))
            << batch.out.constData() << batch.err.constData();
        EXPECT_EQ(folder.read("x.jpg"), c.bytes);
    }
}
