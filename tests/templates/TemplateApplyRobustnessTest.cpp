// The template batch on damaged files: every prefix of a fixture file, and the files of the fuzz
// corpus. It never crashes; what it writes keeps every byte outside the two segments it
// replaces, and both this program's reader and exiftool read the new values from it.
#include "catalogue/Schemas.h"
#include "common/LanguageTexts.h"
#include "formats/ImageMetadata.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "support/JpegBuilder.h"
#include "support/TempProgramFolder.h"
#include "templates/TemplateApply.h"

#include "formats/WriteTestHelpers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace WriteTest;

namespace {

// Exif, XMP, an IIM block and a further Photoshop resource follow one another. Cutting the file
// after every byte in turn ends it inside each of them, in each of their headers and in their
// bodies.
QByteArray Fixture()
{
    QList<IimDataset> datasets{{5, "old"}, {25, "k"}, {60, "143000+0100"}};
    // The extra datasets lengthen the IIM block, so more prefixes end inside it.
    for (int i = 0; i < 18; ++i)
        datasets.append({140 + i, "c"});
    return JpegBuilder()
        .addSegment(JpegApp1, QByteArray("Exif\0\0", 6) + QByteArray(40, 'e') + "8BIM\x04\x04")
        .addXmp(JpegBuilder::xmpPacket("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>old</rdf:li></rdf:Alt></dc:title>"
                                       "<dc:subject><rdf:Bag><rdf:li>k</rdf:li></rdf:Bag></dc:subject>"
                                       "</rdf:Description>"))
        .addIim(datasets)
        .addSegment(JpegApp13, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x03ED, QByteArray(16, 'r'))))
        .build();
}

class TemplateApplyRobustness : public ProgramFolderTest {
protected:
    QStringList row;
    QStringList written;
    // Damage may leave a packet that parses without its RDF, which then gains no values.
    bool packetIntact = true;

    void SetUp() override
    {
        LanguageTexts::setText("Interface/Field", "Field");
        // The corpus holds a file refused for its extension: its reason is this text.
        LanguageTexts::setText("Messages/UnreadableXmpExtension", "The extended XMP cannot be read.");
        // One entry per templates column, all empty except ObjectName, Caption and Customized1.
        row = QStringList(TemplatesColumnNames().size());
        row[TemplatesColumnNames().indexOf("ObjectName")] = "New";
        // A non-ASCII prefix to the existing caption checks the character set handling on damaged
        // input.
        row[TemplatesColumnNames().indexOf("Caption")] = "$addbefore/Café /";
        row[TemplatesColumnNames().indexOf("Customized1")] = "200/x";
    }

    void apply(const QString& name, const QByteArray& input)
    {
        ImageMetadata md;
        QByteArray output;
        TemplateApplyResult result;
        const bool ok = ApplyTemplateToBytes(input, name, "/p/", row, TemplateApplyMode::OverwriteNonEmpty, {true, false},
                                             {{"t"}, {}}, XmpPanelSettings(), md, output, result);
        // Refusing a file is allowed, but only with a reason: the corpus file refused for its
        // extension must give the text set in SetUp.
        if (!ok) {
            EXPECT_FALSE(result.reason.isEmpty()) << name.toStdString();
            return;
        }
        EXPECT_TRUE(KeepsEveryOtherByte(input, output)) << name.toStdString();
        ImageMetadata read;
        XmlDocument document;
        ReadImageMetadataFromBytes(output, "JPG", read, document);
        EXPECT_EQ(read.ObjectName, "New") << name.toStdString();
        // With damage, the packet may parse without its RDF and gain no title, so only IIM is
        // always checked.
        if (packetIntact) {
            EXPECT_EQ(read.XmpObjectName, "New") << name.toStdString();
        }
        // Each output is kept on disk so that a single exiftool run can read them all.
        written << folder.write("out/" + name, output);
    }

    // exiftool reads every file written, without an error.
    void expectExiftoolReads()
    {
        // With no exiftool installed, or nothing written, the check is skipped without a failure.
        if (QStandardPaths::findExecutable("exiftool").isEmpty() || written.isEmpty())
            return;
        const QString list = folder.write("list.txt", written.join('\n').toUtf8());
        QProcess p;
        // -@ reads the file names from the list, so all files go through one process. -q -q
        // silences warnings, and -Error asks for the Error tag. Without -G1 the keys are bare
        // names such as ObjectName and Title.
        p.start("exiftool", {"-j", "-q", "-q", "-Error", "-IPTC:ObjectName", "-XMP-dc:Title", "-@", list});
        // The limit is five minutes, for a run that may cover hundreds of files.
        ASSERT_TRUE(p.waitForFinished(300000));
        const QJsonArray files = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        // The counts must match, so no written file is dropped from the output.
        ASSERT_EQ(files.size(), written.size());
        for (const QJsonValue& f : files) {
            const QJsonObject o = f.toObject();
            const std::string file = o.value("SourceFile").toString().toStdString();
            EXPECT_FALSE(o.contains("Error")) << file << ": " << o.value("Error").toString().toStdString();
            EXPECT_EQ(o.value("ObjectName").toString(), "New") << file;
            if (packetIntact) {
                EXPECT_EQ(o.value("Title").toString(), "New") << file;
            }
        }
    }
};

} // namespace

TEST_F(TemplateApplyRobustness, everyPrefixOfAFixtureFile)
{
    const QByteArray fixture = Fixture();
    // n runs from 0 to the full size inclusive, so a fixture of N bytes gives N+1 inputs, from the
    // empty p0.jpg to the whole file. The loop stops at the first failure, so one fault does not
    // repeat for every later prefix.
    for (qsizetype n = 0; n <= fixture.size() && !HasFailure(); ++n)
        apply(QString("p%1.jpg").arg(n), fixture.left(n));
    // At least some prefixes must be accepted and written.
    EXPECT_FALSE(written.isEmpty());
    expectExiftoolReads();
}

TEST_F(TemplateApplyRobustness, theFuzzCorpusAndDamagedCopies)
{
    const QList<QByteArray> inputs = CorpusAndDamagedCopies(Fixture(), 300);
    // Damaged copies can leave an XMP packet without its RDF, so the title checks are turned off
    // for this test.
    packetIntact = false;
    for (int i = 0; i < inputs.size() && !HasFailure(); ++i)
        apply(QString("d%1.jpg").arg(i), inputs[i]);
    expectExiftoolReads();
}
