// The editor's save into a JPEG file: the bytes of the rewritten file, the side file, backups,
// thumbnails, file times, and what preview mode leaves alone.
#include "formats/IimWriter.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataReader.h"
#include "platform/Clock.h"
#include "platform/FileWriting.h"
#include "platform/ThumbStore.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "WriteTestHelpers.h"
#include "common/LanguageTexts.h"
#include "support/JpegBuilder.h"

using namespace WriteTest;

namespace {

// Each test gets a fresh program folder from ProgramFolderTest and a clock pinned to Paris time,
// so times typed without a zone take +01:00 in winter and +02:00 in summer; values, options and md
// live for the whole test, so a later write sees what an earlier one set.
class JpegWriteTest : public ProgramFolderTest {
protected:
    PinnedClock clock{QTimeZone("Europe/Paris")};
    ScriptedUi ui;
    ImageMetadata md;
    EditorFieldValues values;
    RewriteOptions options;

    void SetUp() override { Clock::install(&clock); }

    // Rewrites the file onto itself; flagWrite false is preview mode, which fills md but leaves
    // the file alone. The old XMP segment is read first because the rewrite replaces it, and an
    // unreadable file gives an empty one.
    bool write(const QString& path, bool flagWrite = true)
    {
        QFile file(path);
        const QByteArray before = file.open(QIODevice::ReadOnly) ? XmpSegmentOf(file.readAll()) : QByteArray();
        file.close();
        const bool written = RewriteJpegMetadata(path, path, flagWrite, values, options, md);
        // Only a real write is checked, comparing the old segment with md.XmpPacket through
        // NewUrisWithSeveralPrefixes and printing the packet on failure.
        if (written && flagWrite) {
            EXPECT_EQ(NewUrisWithSeveralPrefixes(before, md.XmpPacket), "") << md.XmpPacket.constData();
        }
        return written;
    }
    // Writes `input` as x.jpg, rewrites it, and gives the file's bytes afterwards.
    QByteArray rewrite(const QByteArray& input)
    {
        const QString path = folder.write("img/x.jpg", input);
        EXPECT_TRUE(write(path));
        return folder.read("img/x.jpg");
    }
};

} // namespace

TEST_F(JpegWriteTest, newSegmentsGoRightAfterTheStartOfImage)
{
    // JpegBuilder's default file puts the JFIF APP0 right after SOI, its marker at bytes 2 and 3.
    const QByteArray input = JpegBuilder().build(); // SOI, APP0, the image
    ASSERT_EQ(uchar(input[3]), 0xE0);
    values.texts[0] = "T";
    const QByteArray out = rewrite(input);

    // The expected APP13 for the one title value; the XMP APP1 must follow it directly.
    const QByteArray app13 = Hex("ffed0022 50686f746f73686f7020332e3000 3842494d 0404 0000 00000006 1c0205000154");
    ASSERT_TRUE(out.startsWith(Hex("ffd8") + app13));
    const qsizetype xmpAt = 2 + app13.size();
    EXPECT_EQ(out.mid(xmpAt, 2), Hex("ffe1"));
    // Segment lengths are big-endian and count the two length bytes but not the marker.
    const int length = (uchar(out[xmpAt + 2]) << 8) | uchar(out[xmpAt + 3]);
    EXPECT_EQ(out.mid(xmpAt + 4, 29), QByteArray("http://ns.adobe.com/xap/1.0/\0", 29));
    const QByteArray segment = out.mid(xmpAt, 2 + length);
    // The packet is what remains after the length field, the 29-byte XMP signature with its NUL,
    // and 2048 bytes of padding, so length = packet + 2 + 29 + 2048 = packet + 2079.
    const QByteArray packet = segment.mid(33, length - 2 - 29 - 2048);
    EXPECT_EQ(length, packet.size() + 2079);
    EXPECT_TRUE(packet.startsWith("<?xpacket begin="));
    EXPECT_TRUE(packet.endsWith("<?xpacket end='w'?>"));
    // Line ends in the written packet are bare LF; the preview further down shows CR LF instead.
    EXPECT_FALSE(packet.contains('\r'));
    EXPECT_TRUE(segment.endsWith(QByteArray(2048, ' ')));
    // Everything after the new segments is the input minus its SOI, so the old APP0 and the image
    // follow untouched.
    EXPECT_EQ(out.mid(xmpAt + 2 + length), input.mid(2));

    // "Advanced.xmp" holds the segment as written, then CR LF.
    EXPECT_EQ(folder.read("Advanced.xmp"), segment + "\r\n");
    // After a real write md.XmpPacket holds the whole segment, marker and padding included, not
    // only the packet.
    EXPECT_EQ(md.XmpPacket, segment);
    EXPECT_TRUE(ui.boxes().isEmpty());
}

// Custom rows go after all standard datasets, in row order with duplicates kept, so the tail reads
// 200, 150, 200, 24 and is not sorted.
TEST_F(JpegWriteTest, datasetsFollowTheirOrderAndCustomRowsComeLast)
{
    for (int i : {0, 1, 3, 5, 9, 10, 11, 12, 15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33})
        values.texts[i] = "v" + QString::number(i);
    LanguageTexts::setText("Interface/Field", "Field");
    values.texts[7] = "2011-12-24";
    // Dates and times typed in several forms are stored in IIM forms: "2011-12-24" becomes
    // 20111224 and "14:30" becomes 143000+0100, Paris being one hour ahead in December.
    values.texts[8] = "14:30";
    values.texts[13] = "12/24/2011";
    values.texts[14] = "14:30:00+01:00";
    values.texts[18] = "Smith, Jones; Smith";
    // urgencyPosition 4 comes out as "5" in 2:10, and objectCyclePosition 1 as "p" in 2:75.
    values.urgencyPosition = 4;
    values.objectCyclePosition = 1;
    values.keywords = {"k1", "k2"};
    values.subjectTerms = {"s1"};
    values.supplementalCategories = {"c1", "c2"};
    // Rows whose number is refused are left out and named in one warning after the write.
    LanguageTexts::setText("Messages/ForbiddenNumber", "Forbidden number:");
    // Only abc, 300 and 25 are named in the warning: an empty number and the row with an empty
    // value drop out silently, 200 may appear twice, and " 24.5" is taken as 24, its label reading
    // "Field 24".
    const char* rows[][2] = {{"200", "x"}, {"", "no number"}, {"abc", "not a number"}, {"300", "out of range"},
                             {"150", "y"}, {"7", ""}, {"200", "z"}, {"25", "keywords"}, {" 24.5", "half"}};
    for (int i = 0; i < 9; ++i) {
        values.customNumbers[i] = rows[i][0];
        values.customValues[i] = rows[i][1];
    }
    ui.answerBox(MsgResult::Ok);
    const QList<Dataset> datasets = IimDatasets(rewrite(JpegBuilder().build()));
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Warning);
    // The warning lists the refused rows in row order, joined by CR LF, in a single box.
    EXPECT_EQ(ui.boxes()[0].text, "Forbidden number: abc\r\nForbidden number: 300\r\nForbidden number: 25");

    QList<int> numbers;
    for (const Dataset& d : datasets)
        numbers << d.number;
    // 2:20 appears twice, once per supplemental category, and 2:25 three times, matching the three
    // entries of md.Keywords.
    EXPECT_EQ(numbers, QList<int>({5, 7, 10, 15, 20, 20, 22, 25, 25, 25, 30, 35, 40, 45, 47, 50, 55, 60, 65, 70, 75,
                                   80, 85, 90, 95, 100, 101, 103, 105, 110, 115, 116, 118, 120, 121, 122, 130, 200, 150, 200, 24}));
    auto value = [&](int number) {
        for (const Dataset& d : datasets)
            if (d.number == number)
                return d.value;
        return QByteArray();
    };
    EXPECT_EQ(value(10), "5");
    EXPECT_EQ(value(30), "20111224");
    EXPECT_EQ(value(35), "143000+0100");
    EXPECT_EQ(value(55), "20111224");
    EXPECT_EQ(value(60), "143000+0100");
    EXPECT_EQ(value(75), "p");
    // The byline is split at commas and semicolons, the repeat is dropped, and the rest is joined
    // with "; ".
    EXPECT_EQ(value(80), "Smith; Jones");
    EXPECT_EQ(md.Keywords, "k1; k2; s1");
    // md.Customized labels each written row with the Interface/Field text and its number, one row
    // per CR LF line.
    EXPECT_EQ(md.Customized, "Field 200: x\r\nField 150: y\r\nField 200: z\r\nField 24: half");
}

// The release date and release time fields get the same text, so each case shows what one typed
// text gives as a date and as a time; the writes are previews, which still fill md.
TEST_F(JpegWriteTest, typedDatesAndTimesAreReadThroughTheLocale)
{
    // Dates read month first, so 07/01/2011 is 1 July and takes the summer zone +0200; a date
    // alone gives midnight, a time alone gives no date, and 20111332 or "tomorrow" give neither.
    const struct { const char* text; const char* date; const char* time; } cases[] = {
        // A time typed without a zone is local time: Paris is one hour ahead in December.
        {"12/24/2011", "20111224", "000000+0100"},
        {"2011-12-24", "20111224", "000000+0100"},
        {"Saturday, December 24, 2011", "20111224", "000000+0100"},
        {"12/24/2011 2:30 PM", "20111224", "143000+0100"},
        {"14:30", "", "143000+0100"},
        {"2:30:05 PM", "", "143005+0100"},
        {"20111224", "20111224", "000000+0100"},   // the IIM forms, as a file holds them
        {"143000", "", "143000+0100"},
        {"07/01/2011 14:30", "20110701", "143000+0200"},
        {"143000+0100", "", "143000+0100"},
        {"2:30 PM -05:00", "", "143000-0500"},
        {"20111332", "", ""},
        {"tomorrow", "", ""},
    };
    const QString path = folder.write("x.jpg", JpegBuilder().build());
    for (const auto& c : cases) {
        values.texts[7] = c.text;
        values.texts[8] = c.text;
        ASSERT_TRUE(write(path, false));
        EXPECT_EQ(md.ReleaseDate, c.date) << c.text;
        EXPECT_EQ(md.ReleaseTime, c.time) << c.text;
    }
    // The time created keeps the zone typed with it, else takes the local one, as 2:60 does.
    const struct { const char* text; const char* member; } created[] = {
        {"14:30:00+01:00", "14:30:00+01:00"}, {"143000-0500", "14:30:00-05:00"}, {"2:30 PM", "14:30:00+01:00"},
        {"14:30Z", "14:30:00+00:00"}, {"later", ""}};
    // Created times are kept as hh:mm:ss with a zone: "Z" becomes +00:00, a zone typed in IIM form
    // gains its colons, and text that is no time leaves the member empty.
    for (const auto& c : created) {
        values.texts[14] = c.text;
        ASSERT_TRUE(write(path, false));
        EXPECT_EQ(md.CreatedTime, c.member) << c.text;
    }
    // Times left as the editor showed them go back as the file held them.
    values.storedTimes = {{8, "143512+0100"}, {14, "101500-0500"}};
    // storedTimes is keyed by field index; the texts read "shown", yet the stored values are
    // written unchanged, the -0500 zone included, and md shows 2:60's value as 10:15:00-05:00.
    values.texts[8] = values.texts[14] = "shown";
    ASSERT_TRUE(write(path));
    EXPECT_EQ(md.ReleaseTime, "143512+0100");
    EXPECT_EQ(md.CreatedTime, "10:15:00-05:00");
    QList<QByteArray> times;
    for (const Dataset& d : IimDatasets(folder.read("x.jpg")))
        if (d.number == 35 || d.number == 60)
            times << d.value;
    // 2:35 comes before 2:60 in the block, following dataset order.
    EXPECT_EQ(times, QList<QByteArray>({"143512+0100", "101500-0500"}));
}

// Each IIM dataset has a byte limit: 255 for a keyword and the headline, 5000 for the caption, 512
// for 2:121.
TEST_F(JpegWriteTest, longValuesAreCutInTheIimBlockOnly)
{
    values.texts[25] = QString(256, 'h');
    values.texts[30] = QString(6000, 'c');
    values.texts[31] = QString(600, 'l');
    values.keywords = {QString(300, 'k')};
    const QByteArray out = rewrite(JpegBuilder().build());
    const QList<Dataset> datasets = IimDatasets(out);
    // Datasets come in number order, keyword 2:25, headline 2:105, caption 2:120, then 2:121, each
    // cut to its limit: 300 to 255, 256 to 255, 6000 to 5000 and 600 to 512.
    ASSERT_EQ(datasets.size(), 4);
    EXPECT_EQ(datasets[0].value.size(), 255); // 2:25
    EXPECT_EQ(datasets[1].value.size(), 255); // 2:105
    EXPECT_EQ(datasets[2].value.size(), 5000); // 2:120
    EXPECT_EQ(datasets[3].value.size(), 512); // 2:121
    // The value set, and so the packet and the catalogue, keep the whole texts.
    EXPECT_EQ(md.Headline.size(), 256);
    EXPECT_EQ(md.Caption.size(), 6000);
    EXPECT_EQ(md.LocalCaption.size(), 600);
    EXPECT_EQ(md.Keywords.size(), 300);
    // The XMP side carries the full 256-character headline and 6000-character caption.
    EXPECT_TRUE(out.contains("<photoshop:Headline>" + QByteArray(256, 'h') + "</photoshop:Headline>"));
    EXPECT_TRUE(out.contains(QByteArray(6000, 'c') + "</rdf:li>"));
}

// 0x0404 is the IIM resource; with no values set it is removed, and the other resources decide
// whether the APP13 remains: 0x03ED stays, while 0x0425 goes with the IIM block, leaving nothing
// to write.
TEST_F(JpegWriteTest, emptyValuesRemoveTheOldIimBlockAndKeepOtherResources)
{
    const QByteArray resolution = JpegBuilder::imageResource(0x03ED, Hex("0048000000010001"));
    const QByteArray iim = JpegBuilder::imageResource(0x0404, Hex("1c020500014100"));
    const QByteArray digest = JpegBuilder::imageResource(0x0425, QByteArray(16, 'd'));
    auto app13 = [](const QByteArray& resources) { return JpegBuilder::segment(JpegApp13, JpegBuilder::photoshopPayload(resources)); };
    const QByteArray onlyOthers = app13(resolution);
    const struct { QByteArray oldBlock; QByteArray newBlock; } cases[] = {
        {app13(iim), QByteArray()},                        // removed, nothing written
        {app13(iim + resolution), app13(resolution)},      // the other resource stays
        {app13(iim + digest), QByteArray()},               // the digest goes with the block
    };
    for (const auto& c : cases) {
        // mid(4) drops the marker and length that addSegment writes again itself; this first APP13
        // holds no IIM resource and stays where it was.
        const QByteArray input = JpegBuilder().addSegment(JpegApp13, onlyOthers.mid(4)).addRaw(c.oldBlock).build();
        const QList<QByteArray> before = Segments(input);
        const QList<QByteArray> after = Segments(rewrite(input));
        // SOI, what the old block kept, the new XMP, then every segment but the old block.
        QList<QByteArray> expected;
        if (!c.newBlock.isEmpty())
            expected << c.newBlock;
        expected << XmpSegmentOf(folder.read("img/x.jpg"));
        for (const QByteArray& s : before)
            if (s != c.oldBlock)
                expected << s;
        EXPECT_EQ(after, expected);
        // No IIM datasets remain, since every value is empty.
        EXPECT_TRUE(IimDatasets(folder.read("img/x.jpg")).isEmpty());
    }
}

// Only the APP13 holding IIM and the XMP APP1 are replaced: the new APP13 moves to the front, the
// new XMP takes the old one's place, and the lookalikes inside the Exif payload are not touched.
TEST_F(JpegWriteTest, onlyTheReplacedSegmentsChange)
{
    // An Exif segment that holds what looks like an IIM block and a packet, an old XMP segment,
    // a large segment, then the old APP13.
    const QByteArray exif = JpegBuilder::segment(JpegApp1, QByteArray("Exif\0\0", 6) + JpegBuilder::photoshopPayload(
        JpegBuilder::imageResource(0x0404, Hex("1c020500015800"))) + "<?xpacket begin='' id='x'?><x:xmpmeta/><?xpacket end='w'?>");
    const QByteArray oldXmp = JpegBuilder::segment(JpegApp1, JpegBuilder::xmpPayload(JpegBuilder::xmpPacket(
        "<rdf:Description rdf:about='' xmlns:foo='http://example.com/foo/'><foo:a>1</foo:a></rdf:Description>") + QByteArray(100, ' ')));
    const QByteArray big = JpegBuilder::segment(0xE2, QByteArray(60000, 'i'));
    const QByteArray oldIim = JpegBuilder::segment(JpegApp13, JpegBuilder::photoshopPayload(JpegBuilder::imageResource(0x0404, Hex("1c020500014100"))));
    const QByteArray input = JpegBuilder().addRaw(exif).addRaw(oldXmp).addRaw(big).addRaw(oldIim).build();
    values.texts[0] = "New";
    const QByteArray out = rewrite(input);

    const QList<QByteArray> segments = Segments(out);
    ASSERT_GE(segments.size(), 5);
    EXPECT_EQ(uchar(segments[0][1]), JpegApp13);
    EXPECT_EQ(segments[1], exif);
    EXPECT_EQ(segments[2], XmpSegmentOf(out));
    // The new packet keeps the old packet's foo property next to the new title.
    EXPECT_TRUE(segments[2].contains("<foo:a>1</foo:a>"));
    EXPECT_TRUE(segments[2].contains(">New</rdf:li>"));
    EXPECT_EQ(segments[3], big);
    // Everything after the old APP13 follows unchanged, the file's end included.
    const qsizetype rest = input.indexOf(oldIim) + oldIim.size();
    EXPECT_TRUE(out.endsWith(input.mid(rest)));
    // The output size is SOI, the new APP13, Exif, the new XMP, the large segment and the
    // unchanged tail, so the old XMP and the old APP13 left no bytes behind.
    EXPECT_EQ(out.size() - input.mid(rest).size(), 2 + segments[0].size() + exif.size() + segments[2].size() + big.size());
    // The IIM lookalike in the Exif payload is not read as a dataset; only the new title is.
    ASSERT_EQ(IimDatasets(out).size(), 1);
    EXPECT_EQ(IimDatasets(out)[0].value, "New");
}

// In preview mode the file, its modification time, the backup folder, the side file and the
// thumbnail store all stay untouched, although backups and thumbnails are switched on.
TEST_F(JpegWriteTest, previewLeavesTheFileAlone)
{
    const QByteArray input = JpegBuilder().build();
    const QString path = folder.write("img/x.jpg", input);
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    options.saveOriginalFile = true;
    options.saveFolder = folder.file("backup/");
    QDir().mkpath(options.saveFolder);
    options.createThumbnails = true;
    values.smallPicture = QImage(8, 8, QImage::Format_RGB32);
    values.texts[0] = "T";
    values.texts[30] = "a\r\nb";

    ASSERT_TRUE(write(path, false));
    EXPECT_EQ(folder.read("img/x.jpg"), input);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_TRUE(QDir(options.saveFolder).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.file("Advanced.xmp")));
    EXPECT_FALSE(ThumbStore::exists(path));
    // The preview's md.XmpPacket is the bare packet, not a segment, with CR LF line ends; removing
    // every CR LF leaves no lone LF.
    EXPECT_TRUE(md.XmpPacket.startsWith("<?xpacket begin="));
    EXPECT_TRUE(md.XmpPacket.contains("\r\n"));
    EXPECT_FALSE(QByteArray(md.XmpPacket).replace("\r\n", "").contains('\n'));
}

// A file that is no JPEG still previews: the packet is built from a skeleton carrying its toolkit
// text, the new title is applied, and md marks the file as not JPEG.
TEST_F(JpegWriteTest, previewOfAFileWithoutJpegContentShowsTheSkeletonBroughtUpToDate)
{
    const QString path = folder.write("x.tif", QByteArray("II*\0", 4) + QByteArray(100, '\0'));
    values.texts[0] = "T";
    ASSERT_TRUE(write(path, false));
    EXPECT_TRUE(md.XmpPacket.contains("XMP toolkit 3.0-29, framework 1.6"));
    EXPECT_TRUE(md.XmpPacket.contains(">T</rdf:li>"));
    EXPECT_FALSE(md.IsJpegFile);
}

// Two files named x.jpg in different folders get different backup paths inside saveFolder; with
// saveFirstVersion the second write of a/x.jpg leaves its backup holding the first content a, not
// the rewritten file.
TEST_F(JpegWriteTest, backupKeepsTheFirstVersionAndNeverMixesTwoFolders)
{
    options.saveOriginalFile = true;
    options.saveFirstVersion = true;
    options.saveFolder = folder.file("backup/");
    QDir().mkpath(options.saveFolder);
    const QByteArray a = JpegBuilder().build();
    const QByteArray b = JpegBuilder().addSegment(0xE2, "other").build();
    const QString pathA = folder.write("a/x.jpg", a);
    const QString pathB = folder.write("b/x.jpg", b);
    values.texts[0] = "first";
    ASSERT_TRUE(write(pathA));
    ASSERT_TRUE(write(pathB));
    values.texts[0] = "second";
    ASSERT_TRUE(write(pathA));

    const QString backupA = BackupPathFor(options.saveFolder, pathA);
    const QString backupB = BackupPathFor(options.saveFolder, pathB);
    EXPECT_NE(backupA, backupB);
    EXPECT_TRUE(backupA.startsWith(options.saveFolder));
    auto read = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read(backupA), a);
    EXPECT_EQ(read(backupB), b);

    // Without SaveFirstVersion the backup follows the file.
    options.saveFirstVersion = false;
    // With saveFirstVersion off the backup is refreshed to the content just before the write.
    const QByteArray beforeThird = read(pathA);
    ASSERT_TRUE(write(pathA));
    EXPECT_EQ(read(backupA), beforeThird);
}

// The ARGB picture is stored in ThumbStore as a BMP; offset 28 of a BMP is the bits-per-pixel
// field of its info header, so 24 means no alpha channel.
TEST_F(JpegWriteTest, thumbnailGoesToTheThumbnailStoreAsA24BitBitmap)
{
    const QString path = folder.write("img/x.jpg", JpegBuilder().build());
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    values.smallPicture = picture;
    options.createThumbnails = true;
    ASSERT_TRUE(write(path));
    const QByteArray bmp = ThumbStore::read(path);
    ASSERT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(uchar(bmp[28]), 24); // bits per pixel
    EXPECT_EQ(ThumbStore::readImage(path).size(), QSize(12, 8));
    // Neither a :thumb path nor any other file appears beside the image.
    EXPECT_FALSE(QFileInfo::exists(path + ":thumb"));
    EXPECT_EQ(QDir(folder.file("img")).entryList(QDir::Files), QStringList({"x.jpg"}));
}

// With the default options the rewrite keeps the modification time and the permission bits; with
// keepCreationDate off the modification time moves past the old one.
TEST_F(JpegWriteTest, fileKeepsItsTimesAndPermissions)
{
    const QString path = folder.write("x.jpg", JpegBuilder().build());
    const QDateTime modified = QDateTime(QDate(2010, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileAccessTime));
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    }
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    values.texts[0] = "T";
    ASSERT_TRUE(write(path));
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), modified);
    EXPECT_EQ(QFileInfo(path).permissions(), permissions);
    // Others have no read bit here, so keeping the permissions is a real check.
    EXPECT_FALSE(permissions & QFileDevice::ReadOther);

    options.keepCreationDate = false;
    ASSERT_TRUE(write(path));
    EXPECT_GT(QFileInfo(path).lastModified().toUTC(), modified);
}

// A power cut after a save must not bring the old file back: every writer flushes the folder
// once the new file stands under its name, and no sooner.
TEST_F(JpegWriteTest, everyWriterFlushesTheFolderAfterTheRename)
{
    // Runs every writer that InPlaceWriters gives on a fresh file, recording each folder flush
    // through the folderSynced hook: the folder, the file's content and the folder's entries at
    // that moment.
    values.texts[25] = "Floods";
    const QList<InPlaceWriter> writers = InPlaceWriters(values, options, md);
    for (const auto& [name, writer] : writers) {
        const QByteArray before = JpegBuilder(64, 48).build();
        const QString path = folder.write("pictures/a.jpg", before);
        struct Flush {
            QString folder;
            QByteArray content;
            QStringList entries;
        };
        QList<Flush> flushes;
        WriteHooks().folderSynced = [&](const QString& synced) {
            flushes.append({synced, folder.read("pictures/a.jpg"),
                            QDir(synced).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)});
        };
        const bool written = writer(path);
        // The hook is cleared before any ASSERT, which would return while the hook still captured
        // this iteration's locals by reference.
        WriteHooks().folderSynced = nullptr;
        ASSERT_TRUE(written) << name;
        ASSERT_EQ(flushes.size(), 1) << name;
        EXPECT_EQ(flushes[0].folder, folder.file("pictures")) << name;
        // Content already new at flush time shows the rename came first; a single entry shows the
        // temporary file was gone by then.
        EXPECT_NE(flushes[0].content, before) << name << ": flushed before the rename";
        EXPECT_EQ(flushes[0].content, folder.read("pictures/a.jpg")) << name;
        EXPECT_EQ(flushes[0].entries, QStringList{"a.jpg"}) << name;
    }
}

// Each value is read back on the IIM side and the XMP side: the byline loses its repeat, the
// caption's CR LF survives both, and the IIM time has no zone while the XMP one keeps +01:00.
TEST_F(JpegWriteTest, ourReaderReadsBackWhatWasWritten)
{
    values.texts[0] = "Title";
    values.texts[18] = "Smith, Jones; Smith";
    values.texts[20] = QString::fromUtf8("Zürich");
    values.texts[30] = QString::fromUtf8("Café\r\nline 2");
    values.texts[13] = "2011-12-24";
    values.texts[14] = "14:30:00+01:00";
    values.texts[38] = "Bern";
    values.texts[57] = "CHE";
    values.keywords = {"a", "b"};
    values.copyrightStatusPosition = 2;
    values.readOnlyMetadata = true;
    const QString path = folder.write("x.jpg", JpegBuilder().build());
    ASSERT_TRUE(write(path));

    ImageMetadata read;
    XmlDocument document;
    ReadImageMetadata(path, read, document);
    const struct { QString got; QString expected; } cases[] = {
        {read.ObjectName, "Title"}, {read.XmpObjectName, "Title"},
        {read.Byline, "Smith; Jones"}, {read.XmpByline, "Smith; Jones"},
        {read.City, QString::fromUtf8("Zürich")}, {read.XmpCity, QString::fromUtf8("Zürich")},
        {read.Caption, QString::fromUtf8("Café\r\nline 2")}, {read.XmpCaption, QString::fromUtf8("Café\r\nline 2")},
        {read.Keywords, "a; b"}, {read.XmpKeywords, "a; b"},
        {read.CreatedDate, "20111224"}, {read.CreatedTime, "14:30:00"},
        {read.XmpCreatedDate, "2011-12-24"}, {read.XmpCreatedTime, "14:30:00+01:00"},
        {read.CoreCiAdrCity, "Bern"}, {read.CoreCountryCode, "CHE"},
        {read.CopyrightMarkedText, "Public Domain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
    EXPECT_TRUE(read.ReadOnlyMetadata);
}

// An XMP segment holding x:xmpmeta without the xpacket wrapper is rewritten where it stood, after
// Exif and the extended XMP segment, which both stay byte for byte; the new segment gains the
// wrapper and 2048 bytes of padding and keeps dc:format.
TEST_F(JpegWriteTest, packetWithoutWrapperIsUpdatedInItsOwnSegmentAndExtendedXmpStays)
{
    const QByteArray exif = JpegBuilder::segment(0xE1, QByteArray("Exif\0\0", 6) + Hex("4d4d002a000000080000"));
    const QByteArray extended = JpegBuilder::segment(0xE1, QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) + QByteArray(32, 'A')
                                                               + Hex("0000000c00000000") + "<x:xmpmeta/>");
    const QByteArray bare = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                            "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/jpeg</dc:format>"
                            "</rdf:Description></rdf:RDF></x:xmpmeta>";
    const QByteArray input = JpegBuilder().addRaw(exif + extended).addXmp(bare + QByteArray(300, ' ')).build();
    values.texts[0] = "T";
    const QByteArray out = rewrite(input);

    const QList<QByteArray> segments = Segments(out);
    ASSERT_GE(segments.size(), 4);
    EXPECT_EQ(segments[1], exif);
    EXPECT_EQ(segments[2], extended);
    const QByteArray xmp = segments[3]; // where the old packet stood
    EXPECT_EQ(xmp, XmpSegmentOf(out));
    // Exactly one main XMP signature remains, so no second XMP segment was added.
    EXPECT_EQ(out.count(QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)), 1);
    EXPECT_TRUE(xmp.mid(33).startsWith("<?xpacket begin="));
    EXPECT_TRUE(xmp.endsWith("<?xpacket end='w'?>" + QByteArray(2048, ' ')));
    EXPECT_TRUE(xmp.contains("<dc:format>image/jpeg</dc:format>"));

    ImageMetadata read;
    XmlDocument document;
    ReadImageMetadataFromBytes(out, "JPG", read, document);
    EXPECT_EQ(read.XmpObjectName, "T");
}

// The IIM block is written in Windows-1252 unless a value needs a character outside it or the old
// block declared UTF-8; only then is the 1:90 dataset with the ESC % G declaration written.
TEST_F(JpegWriteTest, iimTurnsToUtf8OnlyWhenAValueOrTheOldBlockNeedsIt)
{
    const QByteArray utf8Declaration = Hex("1b2547");
    const QByteArray greek = QString::fromUtf8("Ελλάδα").toUtf8(), japan = QString::fromUtf8("日本").toUtf8();
    const QByteArray utf8Block = JpegBuilder().addIim({{90, "\x1B%G", 1}, {25, greek}, {25, japan}, {120, "Old"}}).build();
    const struct {
        const char* name;
        QByteArray input;
        QString caption;
        QStringList keywords;
        bool utf8;
        QList<QByteArray> written; // 2:25 then 2:120
    } cases[] = {
        {"Windows-1252 enough", JpegBuilder().build(), QString::fromUtf8("Café crème"), {}, false, {"Caf\xE9 cr\xE8me"}},
        {"a letter beyond it", JpegBuilder().build(), QString::fromUtf8("Łódź"), {}, true, {"\xC5\x81\xC3\xB3\x64\xC5\xBA"}},
        {"the old block in UTF-8", utf8Block, QString::fromUtf8("Café"), {QString::fromUtf8("Ελλάδα"), QString::fromUtf8("日本")},
         true, {greek, japan, "Caf\xC3\xA9"}},
    };
    // In the third case the old block's UTF-8 declaration keeps the block in UTF-8, although Café
    // alone fits Windows-1252.
    for (const auto& c : cases) {
        values.texts[30] = c.caption;
        values.keywords = c.keywords;
        const QByteArray out = rewrite(c.input);
        QList<QByteArray> written;
        for (const Dataset& d : IimDatasets(out))
            written << d.value;
        EXPECT_EQ(written, c.written) << c.name;
        const QList<Dataset> envelope = IimRecord(out, 1);
        if (c.utf8) {
            ASSERT_EQ(envelope.size(), 1) << c.name;
            EXPECT_EQ(envelope[0].number, 90);
            EXPECT_EQ(envelope[0].value, utf8Declaration);
        } else {
            EXPECT_TRUE(envelope.isEmpty()) << c.name;
        }
        // The reader gives back what was typed, on both sides.
        ImageMetadata read;
        XmlDocument document;
        ReadImageMetadataFromBytes(out, "JPG", read, document);
        EXPECT_EQ(read.Caption, c.caption) << c.name;
        EXPECT_EQ(read.XmpCaption, c.caption) << c.name;
        EXPECT_EQ(read.Keywords, c.keywords.join("; ")) << c.name;
    }
    // Windows-1252 values give the very segment earlier versions wrote.
    values.texts[30] = QString::fromUtf8("Café crème");
    values.keywords.clear();
    const QByteArray out = rewrite(JpegBuilder().build());
    // The whole first segment must equal what BuildApp13Segment makes from the single caption
    // dataset.
    EXPECT_EQ(Segments(out).at(0), BuildApp13Segment(Hex("1c0278000a") + "Caf\xE9 cr\xE8me").value());
}

// U+65E5 takes three bytes in UTF-8; the caption's 5000 bytes hold 1666 of them, 4998 bytes, since
// 1667 would need 5001, and the headline's 255 hold exactly 85. Cuts fall between characters, and
// XMP and md keep the whole text.
TEST_F(JpegWriteTest, utf8ValueIsCutWithinItsLimitAtACharacterAndKeptWholeInTheTwin)
{
    const QString caption(1700, QChar(0x65E5)); // 5100 bytes
    values.texts[30] = caption;
    values.texts[25] = QString(100, QChar(0x65E5)); // 300 bytes, 255 allowed
    const QByteArray out = rewrite(JpegBuilder().build());
    const QList<Dataset> datasets = IimDatasets(out);
    ASSERT_EQ(datasets.size(), 2);
    EXPECT_EQ(datasets[0].value, QString(85, QChar(0x65E5)).toUtf8()); // 2:105, 255 bytes
    EXPECT_EQ(datasets[1].value, caption.left(1666).toUtf8());        // 2:120, 4998 bytes
    EXPECT_EQ(md.Caption, caption);
    ImageMetadata read;
    XmlDocument document;
    ReadImageMetadataFromBytes(out, "JPG", read, document);
    EXPECT_EQ(read.XmpCaption, caption);
    // The IIM side reads back the cut caption.
    EXPECT_EQ(read.Caption, caption.left(1666));
}

// A created date without a time writes a date-only DateCreated and leaves md.CreatedTime empty;
// saving the empty time read back writes no 2:60; typing 14:30 gives 143000+0100, 5 March being
// winter in Paris, and XMP carries date and time as one value.
TEST_F(JpegWriteTest, createdDateWithoutTimeStaysADateAndATimeCarriesTheZoneOf2_60)
{
    const QString path = folder.write("x.jpg", JpegBuilder().build());
    auto reopen = [&] {
        ImageMetadata read;
        XmlDocument document;
        ReadImageMetadata(path, read, document);
        return read;
    };
    values.texts[13] = "2011-03-05";
    ASSERT_TRUE(write(path));
    QByteArray file = folder.read("x.jpg");
    EXPECT_TRUE(XmpSegmentOf(file).contains("<photoshop:DateCreated>2011-03-05</photoshop:DateCreated>"));
    EXPECT_TRUE(md.CreatedTime.isEmpty());
    ImageMetadata read = reopen();
    EXPECT_EQ(read.XmpCreatedDate, "2011-03-05");
    EXPECT_TRUE(read.XmpCreatedTime.isEmpty());

    // Saved again as the editor shows it: still no time anywhere.
    values.texts[14] = read.XmpCreatedTime;
    ASSERT_TRUE(write(path));
    for (const Dataset& d : IimDatasets(folder.read("x.jpg")))
        EXPECT_NE(d.number, 60);
    EXPECT_TRUE(md.CreatedTime.isEmpty());

    // A time typed in Paris in winter: one instant on both sides.
    values.texts[14] = "14:30";
    ASSERT_TRUE(write(path));
    file = folder.read("x.jpg");
    QByteArray timeCreated;
    for (const Dataset& d : IimDatasets(file))
        if (d.number == 60)
            timeCreated = d.value;
    EXPECT_EQ(timeCreated, "143000+0100");
    EXPECT_TRUE(XmpSegmentOf(file).contains("<photoshop:DateCreated>2011-03-05T14:30:00+01:00</photoshop:DateCreated>"));
    EXPECT_EQ(md.CreatedTime, "14:30:00+01:00");
}

// A DateCreated at exactly midnight reads as no time when IIM has 2:55 but no 2:60, whatever the
// zone; a 2:60 given, one second past midnight, or no IIM at all keep the time.
TEST_F(JpegWriteTest, midnightThatEarlierVersionsWroteForADateAloneReadsAsNoTime)
{
    const struct {
        QList<IimDataset> iim;
        const char* xmpDate;
        const char* time;
    } cases[] = {
        {{{55, "20110305"}}, "2011-03-05T00:00:00+01:00", ""},
        {{{55, "20110305"}}, "2011-03-05T00:00:00Z", ""},
        {{{55, "20110305"}, {60, "000000+0100"}}, "2011-03-05T00:00:00+01:00", "00:00:00+01:00"}, // a midnight given
        {{{55, "20110305"}}, "2011-03-05T00:00:01+01:00", "00:00:01+01:00"},
        {{}, "2011-03-05T00:00:00+01:00", "00:00:00+01:00"}, // no IIM to tell
    };
    for (const auto& c : cases) {
        JpegBuilder jpeg;
        if (!c.iim.isEmpty())
            jpeg.addIim(c.iim);
        jpeg.addXmp(JpegBuilder::xmpPacket("<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                                           "<photoshop:DateCreated>" + QByteArray(c.xmpDate) + "</photoshop:DateCreated></rdf:Description>"));
        ImageMetadata read;
        XmlDocument document;
        ReadImageMetadataFromBytes(jpeg.build(), "JPG", read, document);
        EXPECT_EQ(read.XmpCreatedTime, c.time) << c.xmpDate;
        EXPECT_EQ(read.XmpCreatedDate, "2011-03-05");
    }
}

// Each mode, setgid bit included, must come out bit for bit; a mode the running user may not write
// makes the save fail with an error box, answered OK ahead of time, and leaves the bytes as they
// were.
TEST_F(JpegWriteTest, rewriteKeepsTheFileModeBitsExactly)
{
    const QString path = folder.write("x.jpg", JpegBuilder().build());
    const QByteArray name = QFile::encodeName(path);
    values.texts[0] = "T";
    for (const mode_t mode : {0444, 0400, 0600, 0640, 0604, 0755, 02644}) {
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        const QByteArray before = folder.read("x.jpg");
        // Writability is asked of the file system, so the expected outcome follows the user
        // running the test.
        const bool mayWrite = QFileInfo(path).isWritable();
        if (!mayWrite)
            ui.answerBox(MsgResult::Ok);
        EXPECT_EQ(write(path), mayWrite) << std::oct << mode;
        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        if (!mayWrite) { // refused, as for any user who may not write the file
            EXPECT_EQ(folder.read("x.jpg"), before);
        }
    }
}
