// The editor's save when it cannot or must not write: the original stays byte-identical, the
// call reports failure, the user sees a box, and no temporary file is left behind.
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/MetadataReader.h"
#include "platform/Clock.h"
#include "support/JpegBuilder.h"
#include "support/SmallFileSystem.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include "WriteTestHelpers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class JpegWriteFailureTest : public ProgramFolderTest {
protected:
    PinnedClock clock;
    ScriptedUi ui;
    ImageMetadata md;
    EditorFieldValues values;
    RewriteOptions options;

    void SetUp() override
    {
        Clock::install(&clock);
        values.texts[0] = "Title";
        values.texts[30] = QString(4000, 'c');
    }
    // Expects a refused write: failure, one error box whose text starts as given, and the
    // folder holding exactly the original file, unchanged.
    void expectRefused(const QString& path, const QByteArray& original, const QString& boxStart)
    {
        ui.answerBox(MsgResult::Ok);
        EXPECT_FALSE(RewriteJpegMetadata(path, path, true, values, options, md));
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui.boxes()[0].text.startsWith(boxStart)) << ui.boxes()[0].text.toStdString();
        EXPECT_EQ(ReadFile(path), original);
        const QFileInfo info(path);
        QStringList expected;
        if (info.exists())
            expected << info.fileName();
        EXPECT_EQ(QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden), expected);
    }
};

} // namespace

TEST_F(JpegWriteFailureTest, missingFileIsReportedAsAReadError)
{
    const QString path = folder.file("img/gone.jpg");
    QDir().mkpath(folder.file("img"));
    expectRefused(path, QByteArray(), "Error reading file ...");
    EXPECT_EQ(ui.boxes()[0].title, "Marbotane");
    EXPECT_FALSE(QFileInfo::exists(folder.file("Advanced.xmp")));

    // A named pipe is no file to read, in preview mode too: opening it would wait for a writer.
    const QString pipe = folder.file("img/pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    EXPECT_FALSE(RewriteJpegMetadata(pipe, pipe, false, values, options, md));
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Error reading file ...");
}

TEST_F(JpegWriteFailureTest, fileWithoutJpegContentIsNeverWritten)
{
    for (const QByteArray& content : {QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p'), QByteArray()}) {
        ui.clearRecords();
        const QString path = folder.write("img/x.jpg", content);
        expectRefused(path, content, "Cannot write file '" + path + "'\r\n");
    }
}

TEST_F(JpegWriteFailureTest, readOnlyFolderLeavesTheOriginal)
{
    SmallFileSystem fs(folder.file("ro"), "1m");
    if (!fs.mounted())
        GTEST_SKIP() << "cannot mount a file system here";
    const QByteArray original = JpegBuilder().build();
    const QString path = folder.write("ro/x.jpg", original);
    ASSERT_TRUE(fs.makeReadOnly());
    expectRefused(path, original, "Cannot write file '" + path + "'\r\n");
}

TEST_F(JpegWriteFailureTest, fullDiskLeavesTheOriginalAndNoTemporaryFile)
{
    SmallFileSystem fs(folder.file("full"), "64k");
    if (!fs.mounted())
        GTEST_SKIP() << "cannot mount a file system here";
    // The original takes most of the space, so the new file cannot be written beside it.
    const QByteArray original = JpegBuilder().addSegment(0xE2, QByteArray(40000, 'x')).build();
    const QString path = folder.write("full/x.jpg", original);
    expectRefused(path, original, "Cannot write file '" + path + "'\r\n");
}

TEST_F(JpegWriteFailureTest, segmentsNeverOverflowTheirLength)
{
    const QByteArray original = JpegBuilder().build();
    const QString path = folder.write("img/x.jpg", original);

    // IIM: 300 keywords of 255 bytes.
    for (int i = 0; i < 300; ++i)
        values.keywords << QString(255, QChar('a' + i % 26));
    expectRefused(path, original, "Cannot write file '" + path + "'\r\n");

    // XMP: a user-defined value, which has no cut, beyond what one segment holds goes to the
    // extension segments, and the XMP segment keeps within its length.
    values.keywords.clear();
    options.panels.panelNames[1] = "Mine";
    options.panels.namespaces[1] = "http://example.com/my/";
    options.panels.prefixes[1] = "my";
    options.panels.propertyNames[1][1] = "Long";
    values.texts[101] = QString(65000, 'x');
    ui.clearRecords();
    ASSERT_TRUE(RewriteJpegMetadata(path, path, true, values, options, md));
    EXPECT_TRUE(ui.boxes().isEmpty());
    const QByteArray extended = ReadFile(path);
    EXPECT_EQ(WalkJpegSegments(ByteReader(extended)).end, JpegLayout::End::StartOfScan);
    EXPECT_FALSE(WriteTest::XmpSegmentOf(extended).contains(QByteArray(1000, 'x')));
    EXPECT_TRUE(extended.contains(QByteArray("http://ns.adobe.com/xmp/extension/\0", 35)));
    folder.write("img/x.jpg", original);

    // A packet that fits only with less padding is written with what room is left.
    values.texts[101] = QString(58800, 'x'); // with the caption: a packet of about 64,000 bytes
    ui.clearRecords();
    ASSERT_TRUE(RewriteJpegMetadata(path, path, true, values, options, md));
    EXPECT_TRUE(ui.boxes().isEmpty());
    const QByteArray xmp = WriteTest::XmpSegmentOf(ReadFile(path));
    ASSERT_EQ(xmp.size(), 2 + 0xFFFF);
    const qsizetype trailerEnd = xmp.lastIndexOf("<?xpacket end='w'?>") + 19;
    EXPECT_LT(xmp.size() - trailerEnd, 2048);
    EXPECT_EQ(xmp.mid(trailerEnd), QByteArray(xmp.size() - trailerEnd, ' '));
    ImageMetadata read;
    XmlDocument document;
    ReadImageMetadata(path, read, document);
    EXPECT_EQ(read.XmpObjectName, "Title");
}

TEST_F(JpegWriteFailureTest, failedBackupStopsTheWrite)
{
    const QByteArray original = JpegBuilder().build();
    const QString path = folder.write("img/x.jpg", original);
    options.saveOriginalFile = true;
    options.saveFirstVersion = false;
    options.saveFolder = folder.file("backup/");
    // A folder stands where the backup copy would go.
    ASSERT_TRUE(QDir().mkpath(BackupPathFor(options.saveFolder, path)));
    expectRefused(path, original, "Cannot write file '" + path + "'\r\n");
}

TEST_F(JpegWriteFailureTest, backupFolderThatHasGoneStopsTheWrite)
{
    const QByteArray original = JpegBuilder().build();
    const QString path = folder.write("img/x.jpg", original);
    options.saveOriginalFile = true;
    options.saveFolder = folder.file("gone/");
    expectRefused(path, original,
                  "Cannot write file '" + path + "'\r\nThe backup folder '" + options.saveFolder + "' does not exist");
}
