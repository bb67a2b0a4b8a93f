// The writer on damaged files: every prefix of a fixture file, and the files of the fuzz corpus.
// It never crashes, every file it writes is readable by exiftool, and it never loses a byte
// outside the segments it replaces.
#include "formats/ImageMetadata.h"
#include "formats/JpegFileWriting.h"
#include "formats/JpegRewrite.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataReader.h"
#include "platform/Clock.h"
#include "support/JpegBuilder.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include "WriteTestHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace WriteTest;

namespace {

// A file with every kind of segment the writer looks at or must leave alone.
QByteArray Fixture()
{
    return JpegBuilder()
        .addSegment(JpegApp1, QByteArray("Exif\0\0", 6) + QByteArray(40, 'e') + "8BIM\x04\x04")
        .addXmp(JpegBuilder::xmpPacket("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>old</rdf:li></rdf:Alt></dc:title>"
                                       "</rdf:Description>"))
        .addIim({{5, "old"}, {25, "k"}})
        .addSegment(JpegApp13, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x03ED, QByteArray(16, 'r'))))
        .build();
}

class MetadataWriteRobustness : public ProgramFolderTest {
protected:
    PinnedClock clock;
    EditorFieldValues values;
    RewriteOptions options;

    void SetUp() override
    {
        Clock::install(&clock);
        values.texts[0] = "New";
        values.texts[30] = QString::fromUtf8("Café");
        values.keywords = {"a", "b"};
    }

    // Writes `input` to a file of its own and rewrites it; gives the path when it was written.
    // A damaged packet that does not parse is kept as it was, so its values are only looked
    // for where the damage cannot reach the packet.
    QString rewrite(const QString& name, const QByteArray& input, bool packetIntact = true)
    {
        const QString path = folder.write("out/" + name, input);
        // Only a JPEG whose markers are whole up to its image data, and whose packet points to
        // no extension that it holds but cannot read, is written; any other is refused with a
        // box and left as it was.
        const bool jpeg = input.size() >= 2 && uchar(input[0]) == 0xFF && uchar(input[1]) == 0xD8;
        const JpegLayout layout = jpeg ? WalkJpegSegments(ByteReader(input)) : JpegLayout();
        const bool writable = (layout.end == JpegLayout::End::StartOfScan || layout.end == JpegLayout::End::EndOfImage)
                              && !FindOldXmpSegment(input, layout.segments).extensionUnreadable;
        ScriptedUi ui;
        if (!writable)
            ui.answerBox(MsgResult::Ok);
        ImageMetadata md;
        const bool written = RewriteJpegMetadata(path, path, true, values, options, md);
        EXPECT_EQ(written, writable) << name.toStdString();
        if (!written) {
            EXPECT_EQ(folder.read("out/" + name), input) << name.toStdString();
            return QString();
        }
        const QByteArray output = folder.read("out/" + name);
        EXPECT_TRUE(KeepsEveryOtherByte(input, output)) << name.toStdString();
        // Our own reader finds the new values.
        ImageMetadata read;
        XmlDocument document;
        ReadImageMetadataFromBytes(output, "JPG", read, document);
        EXPECT_EQ(read.ObjectName, "New") << name.toStdString();
        if (packetIntact) {
            EXPECT_EQ(read.XmpObjectName, "New") << name.toStdString();
            EXPECT_EQ(WriteTest::NewUrisWithSeveralPrefixes(WriteTest::XmpSegmentOf(input), md.XmpPacket), "") << name.toStdString();
        }
        return path;
    }

    // exiftool reads every file written, without an error. (The XMP segment of a file whose
    // input was cut short may not be read: exiftool stops at the damage that follows it.)
    void expectExiftoolReads(const QStringList& paths)
    {
        if (QStandardPaths::findExecutable("exiftool").isEmpty() || paths.isEmpty())
            return;
        QFile list(folder.file("list.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(paths.join('\n').toUtf8());
        list.close();
        QProcess p;
        p.start("exiftool", {"-j", "-q", "-q", "-Error", "-IPTC:ObjectName", "-@", list.fileName()});
        ASSERT_TRUE(p.waitForFinished(300000));
        const QJsonArray files = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        ASSERT_EQ(files.size(), paths.size());
        for (const QJsonValue& f : files) {
            const QJsonObject o = f.toObject();
            EXPECT_FALSE(o.contains("Error")) << o.value("SourceFile").toString().toStdString() << ": " << o.value("Error").toString().toStdString();
            EXPECT_EQ(o.value("ObjectName").toString(), "New") << o.value("SourceFile").toString().toStdString();
        }
    }
};

} // namespace

TEST_F(MetadataWriteRobustness, everyPrefixOfAFixtureFile)
{
    const QByteArray fixture = Fixture();
    QStringList written;
    for (qsizetype n = 0; n <= fixture.size(); ++n) {
        const QString path = rewrite(QString("p%1.jpg").arg(n), fixture.left(n));
        if (!path.isEmpty())
            written << path;
        if (HasFailure())
            break;
    }
    expectExiftoolReads(written);
}

TEST_F(MetadataWriteRobustness, damagedFilesAndTheFuzzCorpus)
{
    // The files of the fuzz corpus, and copies of the fixture with a few bytes changed.
    const QList<QByteArray> inputs = CorpusAndDamagedCopies(Fixture(), 300);
    QStringList written;
    for (int i = 0; i < inputs.size() && !HasFailure(); ++i) {
        const QString path = rewrite(QString("d%1.jpg").arg(i), inputs[i], false);
        if (!path.isEmpty())
            written << path;
    }
    expectExiftoolReads(written);
}
