// The folder scan engine on real folders and a real catalogue: which files become rows and with
// what values, thumbnails, rescans, stopping, links, quoting and damaged files.
#include <FreeImage.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <turbojpeg.h>
#include <vector>

#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "formats/ImageMetadata.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/ThumbStore.h"
#include "support/HeldLock.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

namespace {
// Builds a JPEG whose frame header gives the requested pixel size; the tests compare Width and
// Height in the catalogue against these numbers.
QByteArray jpeg(int width, int height) { return JpegBuilder(width, height).build(); }

// Stands in for the scan window: it supplies the folder rows to scan and records what the engine
// reports, so tests can check progress lines and preview boxes or act in the middle of a scan.
class TestView : public ScanView {
public:
    // The engine asks the view for its folder rows, so view.rows decides which folders are walked
    // and in what order.
    int folderRowCount() const override { return int(rows.size()); }
    ScanFolderRow folderRow(int index) const override { return rows.at(index); }
    // Called after each catalogued file with the whole list, newest line first. A line reads
    // "<full path> -> <running number>".
    void progressChanged(const QStringList& newestFirst) override
    {
        lines = newestFirst;
        // onProgress is given the newest line only. Tests use it to cancel, delete a file or take
        // a lock at a chosen file.
        if (onProgress && !newestFirst.isEmpty())
            onProgress(newestFirst.first());
    }
    // Only the box size in twips is kept; the thumbnail itself is checked through ThumbStore
    // instead.
    void showPreview(const QImage& thumbnail, const QSize& boxTwips) override { previews.append(boxTwips); }

    QList<ScanFolderRow> rows;
    QStringList lines;
    QList<QSize> previews;
    // Set by a test to act at a chosen point of the walk; left empty, progress is only recorded.
    std::function<void(const QString&)> onProgress;
};

// Fixture over a temporary program folder. It creates an empty catalogue database and a "root/"
// folder inside the program folder. Test files go into "root/", and each folder to scan gets both
// a Folders row and a view row.
class FolderScanTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Installing the pinned clock makes LastScan and revision stamps fixed texts that the
        // tests can compare.
        Clock::install(&clock);
        catalogue = folder.file("Images.db");
        CreateCatalogueDatabase(catalogue);
        root = folder.path() + "root/";
        QDir().mkpath(root);
    }
    // Relative paths may contain subfolders, such as "sub/d.jpg", and the returned path is the
    // written file.
    QString put(const QString& name, const QByteArray& bytes) { return folder.write("root/" + name, bytes); }
    // Each folder to scan needs a row in the Folders table, whose Files and LastScan columns the
    // scan fills, and a view row. ticked decides whether the engine walks it, and parentRow names
    // the view row whose Folders entry it counts toward.
    void listFolder(const QString& path, bool ticked = true, int parentRow = 0)
    {
        // The two columns after the path start empty, so a test can tell a folder the scan never
        // reached, because its Files stays "".
        sql("insert into Folders values(" + SqlQuoted(path) + ",'','');");
        view.rows.append({path, ticked, parentRow});
    }
    ScanOutcome scan(bool thumbnails = false, bool recreate = false)
    {
        // A fresh engine for each call, so no state carries over from one scan to the next.
        FolderScan engine(view);
        // cancelScan holds a reference to this local engine. It may only be called while run is
        // under way, for example from onProgress.
        cancelScan = [&engine] { engine.cancel(); };
        return engine.run({catalogue, thumbnails, recreate});
    }
    // Each call opens its own connection, like another program would. A non-zero result fails the
    // test and prints the database's error text.
    SqlResult sql(const QString& statement)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(catalogue, error);
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(db.get(), statement, r), 0) << r.DbErrorText.toStdString();
        return r;
    }
    // The rows of Images as "folder-relative path" -> the values of the named columns.
    QMap<QString, QStringList> images(const QString& columns = "SupportIPTC,Width,Height")
    {
        // Column 0 is the full path; the requested columns follow from column 1.
        const SqlResult r = sql("select Folder || File, " + columns + " from Images;");
        QMap<QString, QStringList> rows;
        // Rows start at 1 because index 0 of each result column holds the column name.
        for (int row = 1; row <= r.ResultRowCount; ++row) {
            QStringList values;
            for (int c = 1; c < r.ResultColCount; ++c)
                values << r.value(c, row);
            QString key = r.value(0, row);
            // Files under root are keyed relative to root. Other folders are keyed from the
            // program folder with "../", so "<program folder>/second/kept" becomes
            // "../second/kept".
            key = key.startsWith(root) ? key.mid(root.size()) : "../" + key.mid(folder.path().size());
            rows.insert(key, values);
        }
        return rows;
    }

    PinnedClock clock;
    ScriptedUi ui;
    QString catalogue;
    QString root;
    TestView view;
    // Set by scan() for the life of one run, so progress callbacks can stop the engine that is
    // running.
    std::function<void()> cancelScan;
};
} // namespace

// One scan of a tree with text, JPEG, non-JPEG and hidden entries checks three things: which files
// become rows, the values stored for them, and the numbering of the progress lines.
TEST_F(FolderScanTest, catalogesEveryFileButNotDotFoldersWithSizesAndDates)
{
    // a.jpg carries both IIM and XMP blocks: an XMP Headline "X" with an empty XMP City, and IIM
    // values for the same fields.
    put("a.jpg", JpegBuilder()
                     .addIim({{90, "\x1B%G", 1}, {105, "I"}, {90, "l'Île"}})
                     .addXmp(JpegBuilder::xmpPacket(
                         "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                         "<photoshop:Headline>X</photoshop:Headline><photoshop:City></photoshop:City>"
                         "</rdf:Description>"))
                     .build());
    put("b.jpg", jpeg(1000, 500));
    put("c.txt", "text");
    put(".note.txt", "hidden on other systems");
    put("sub/d.jpg", jpeg(64, 32));
    // PNG signature bytes under a .jpg name. Below, SupportIPTC "2" and "-" sizes show that a
    // non-JPEG with a JPEG extension is not read as a JPEG.
    put("sub/e.jpg", QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Inside a dot-folder, so it must be missing from the expected rows, while the dot-file
    // .note.txt above is catalogued.
    put(".git/f.jpg", jpeg(8, 8));
    // An empty file is still catalogued, as a non-image with SupportIPTC "0".
    put("Z.txt", "");
    listFolder(root);

    EXPECT_EQ(scan(), ScanOutcome::Scanned);
    const QMap<QString, QStringList> expected{
        {".note.txt", {"0", "-", "-"}}, {"a.jpg", {"1", "16", "16"}}, {"b.jpg", {"1", "1000", "500"}}, {"c.txt", {"0", "-", "-"}},
        {"Z.txt", {"0", "-", "-"}},     {"sub/d.jpg", {"1", "64", "32"}}, {"sub/e.jpg", {"2", "-", "-"}}};
    EXPECT_EQ(images(), expected);
    // Thumbnails are only written when scan(true) asks for them.
    EXPECT_FALSE(ThumbStore::exists(root + "b.jpg")) << "thumbnails are off";
    EXPECT_EQ(images("Headline,City").value("a.jpg"), QStringList({"X", QStringLiteral("l'Île")}))
        << "a non-empty XMP value wins, an empty one leaves the IIM value";

    const QFileInfo b(root + "b.jpg");
    const QDateTime written = b.lastModified().toUTC();
    // Some file systems report no birth time; the creation date then falls back to the last-write
    // time, as the scan is expected to do.
    const QDateTime created = b.birthTime().isValid() ? b.birthTime().toUTC() : written;
    EXPECT_EQ(images("Folder,FileSize,FileCreationDate,FileCreationTime,FileLastWriteDate,FileLastWriteTime,"
                     "LastRevisionDate,LastRevisionTime,CheckMark")
                  .value("b.jpg"),
              QStringList({root, QString::number(b.size()), created.toString("yyyy/MM/dd"), created.toString("HH:mm:ss"),
                           written.toString("yyyy/MM/dd"), written.toString("HH:mm:ss"), "", "", ""}));

    // Files in name order without regard to case, then the subfolders.
    EXPECT_EQ(view.lines.size(), 7);
    // Lines are newest first, so the last line is the first file handled. The dot-file sorts
    // before "a.jpg" and takes number 1.
    EXPECT_EQ(view.lines.last(), root + ".note.txt -> 1");
    // Case-insensitive order puts Z.txt fifth, after .note.txt, a.jpg, b.jpg and c.txt. Counting
    // from the newest of seven lines, index 2 is that fifth file.
    EXPECT_EQ(view.lines.at(2), root + "Z.txt -> 5");
    // Subfolder files come after all of the folder's own files, so sub/e.jpg is the seventh and
    // newest line.
    EXPECT_EQ(view.lines.first(), root + "sub/e.jpg -> 7");

    const SqlResult folders = sql("select Files, LastScan from Folders;");
    EXPECT_EQ(folders.value(0, 1), "7");
    // LastScan is stamped from the pinned clock, which is why the expected text is fixed.
    EXPECT_EQ(folders.value(1, 1), "12/24/2011 12:00:00 PM");
    // A successful scan records the catalogue it used as the last database in the settings file.
    EXPECT_EQ(ProfileFile(ProgramPaths::settingsIniPath()).readString("Configuration", "LastDB"), catalogue);
}

// Covers thumbnail size limits, skipped non-images, damaged JPEGs, and whether an existing
// thumbnail is kept or rebuilt.
TEST_F(FolderScanTest, thumbnailsAreMadeKeptOrRemade)
{
    put("b.jpg", jpeg(1000, 500));
    put("small.jpg", jpeg(300, 200));
    put("e.jpg", "not a jpeg");
    // The JPEG is cut off after 300 bytes; it is only here to show that the scan carries on past
    // it.
    put("broken.jpg", jpeg(400, 300).left(300));
    listFolder(root);

    scan(true);
    // The longest side is reduced to 420 pixels: 1000x500 scaled by 420/1000 gives 420x210.
    EXPECT_EQ(ThumbStore::readImage(root + "b.jpg").size(), QSize(420, 210));
    // Pictures already within the limit are not enlarged, so 300x200 stays as it is.
    EXPECT_EQ(ThumbStore::readImage(root + "small.jpg").size(), QSize(300, 200));
    EXPECT_FALSE(ThumbStore::exists(root + "e.jpg"));
    EXPECT_EQ(images().value("b.jpg"), QStringList({"1", "1000", "500"})) << "the size before the reduced decode";
    // 420x210 pixels at 15 twips per pixel is 6300x3150 twips. Fitted into the 1800-twip-wide box,
    // that becomes 1800x900.
    EXPECT_EQ(view.previews.first(), QSize(1800, 900)) << "420 x 210 pixels keep their proportions";

    // An existing thumbnail stays as it is unless re-creation is on.
    ThumbStore::write(root + "b.jpg", QByteArray("kept"));
    // The bytes "kept" are not a valid image. Comparing the raw bytes proves that the file was
    // left untouched.
    scan(true, false);
    EXPECT_EQ(ThumbStore::read(root + "b.jpg"), QByteArray("kept"));
    // With re-creation on, the fake thumbnail is rebuilt from the picture.
    scan(true, true);
    EXPECT_EQ(ThumbStore::readImage(root + "b.jpg").size(), QSize(420, 210));
}

// Every kind of picture gives an undistorted thumbnail of its own colours: JPEGs in colour and in
// grey, a CMYK JPEG and a TIFF (both through the general image library).
TEST_F(FolderScanTest, thumbnailsShowThePictureWhateverItsKind)
{
    // Left half red, right half blue, or one grey level.
    auto picture = [](int width, int height, QImage::Format format) {
        // Red on the left and blue on the right lets the test detect a mirrored or turned
        // thumbnail, and not only a wrong colour.
        QImage image(width, height, format);
        if (format == QImage::Format_Grayscale8) {
            image.fill(QColor(200, 200, 200));
        } else {
            image.fill(QColor(0, 0, 255));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width / 2; ++x)
                    image.setPixel(x, y, qRgb(255, 0, 0));
        }
        return image;
    };
    // Writes the image at quality 95 through Qt's codecs. A failed save fails the test, but the
    // returned bytes are still used.
    auto encoded = [](const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format, 95));
        return bytes;
    };
    const QImage colour = picture(1200, 800, QImage::Format_RGB32);
    put("colour.jpg", encoded(colour, "JPG"));
    put("tall.jpg", encoded(picture(300, 1000, QImage::Format_RGB32), "JPG"));
    put("grey.jpg", encoded(picture(900, 900, QImage::Format_Grayscale8), "JPG"));
    {
        // CMYK as a YCCK JPEG, the form picture editors write, with inverted values as they
        // store them: 255 - C is the red level when there is no black.
        const QImage rgb = colour.convertToFormat(QImage::Format_RGB888);
        // Four samples per pixel, taken from red, green and blue with 255 as the fourth. Per the
        // comment above, this reads back as the same red and blue.
        std::vector<unsigned char> cmyk;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                cmyk.insert(cmyk.end(), {(unsigned char)qRed(p), (unsigned char)qGreen(p), (unsigned char)qBlue(p), 255});
            }
        tjhandle encoder = tjInitCompress();
        unsigned char* jpegBytes = nullptr;
        unsigned long jpegSize = 0;
        // A pitch of 0 lets the library compute the row length from the width. 4:4:4 sampling
        // keeps full colour resolution for the check.
        ASSERT_EQ(tjCompress2(encoder, cmyk.data(), rgb.width(), 0, rgb.height(), TJPF_CMYK, &jpegBytes, &jpegSize,
                              TJSAMP_444, 95, 0),
                  0);
        put("cmyk.jpg", QByteArray(reinterpret_cast<const char*>(jpegBytes), int(jpegSize)));
        tjFree(jpegBytes);
        tjDestroy(encoder);
    }
    {
        const QImage rgb = colour.convertToFormat(QImage::Format_RGB32);
        // 32-bit rows with explicit red, green and blue masks; TRUE gives top-down row order, so
        // the TIFF is not stored upside down.
        FIBITMAP* tiff = FreeImage_ConvertFromRawBits(const_cast<uchar*>(rgb.constBits()), rgb.width(), rgb.height(),
                                                      int(rgb.bytesPerLine()), 32, 0xFF0000, 0x00FF00, 0x0000FF, TRUE);
        ASSERT_TRUE(FreeImage_Save(FIF_TIFF, tiff, QFile::encodeName(root + "colour.tif").constData(), TIFF_DEFAULT));
        FreeImage_Unload(tiff);
    }
    listFolder(root);
    scan(true);

    struct Case {
        const char* file;
        QSize size;
        QList<std::pair<QPoint, QColor>> pixels;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // Each thumbnail must fit 420 pixels on its longest side with proportions kept. For tall.jpg,
    // 300x1000 scaled by 420/1000 gives 126x420, so x=30 lies in the red left half (0-62) and x=95
    // in the blue right half.
    const Case cases[] = {
        {"colour.jpg", {420, 280}, {{{100, 140}, red}, {{320, 140}, blue}}},
        {"tall.jpg", {126, 420}, {{{30, 200}, red}, {{95, 200}, blue}}},
        {"grey.jpg", {420, 420}, {{{210, 210}, QColor(200, 200, 200)}}},
        {"cmyk.jpg", {420, 280}, {{{100, 140}, red}, {{320, 140}, blue}}},
        {"colour.tif", {420, 280}, {{{100, 140}, red}, {{320, 140}, blue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage thumbnail = ThumbStore::readImage(root + c.file);
        // A wrong size would make the pixel positions meaningless, so the loop stops here for that
        // case.
        ASSERT_EQ(thumbnail.size(), c.size);
        for (const auto& [point, expected] : c.pixels) {
            const QColor seen = thumbnail.pixelColor(point);
            // JPEG compression shifts colours slightly. A total difference of up to 30 across the
            // three channels still counts as the expected colour.
            EXPECT_LE(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green()) +
                          std::abs(seen.blue() - expected.blue()),
                      30)
                << point.x() << "," << point.y() << " is " << seen.name().toStdString();
        }
    }
    // The CMYK JPEG still counts as a JPEG (SupportIPTC "1") with its full pixel size.
    EXPECT_EQ(images().value("cmyk.jpg"), QStringList({"1", "1200", "800"}));
    // The TIFF is catalogued with SupportIPTC "2" yet gets its pixel size through the general
    // image library.
    EXPECT_EQ(images().value("colour.tif"), QStringList({"2", "1200", "800"}));
}

// The pixel size of a JPEG is read from its frame header, not by the image library, and is the
// size the library reads, whatever the kind of JPEG and with or without thumbnails.
TEST_F(FolderScanTest, jpegSizesAreThoseTheImageLibraryReads)
{
    // 333x177 is odd in both directions, so any rounding to whole sampling blocks would show up as
    // a different size.
    const QImage colour = JpegBuilder::redAndBlueHalves(333, 177);
    // Encodes through libjpeg-turbo, so the progressive and CMYK variants come from a second
    // encoder. CMYK uses 4:4:4 sampling, the rest 4:2:0.
    const auto turbo = [](const QImage& image, int pixelFormat, int flags) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGBX8888);
        tjhandle encoder = tjInitCompress();
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
        EXPECT_EQ(tjCompress2(encoder, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), pixelFormat,
                              &bytes, &size, pixelFormat == TJPF_CMYK ? TJSAMP_444 : TJSAMP_420, 90, flags),
                  0);
        const QByteArray file(reinterpret_cast<const char*>(bytes), int(size));
        tjFree(bytes);
        tjDestroy(encoder);
        return file;
    };
    put("baseline.jpg", JpegBuilder(colour).build());
    put("progressive.jpg", turbo(colour, TJPF_RGBX, TJFLAG_PROGRESSIVE));
    // The frame header of this file has four components.
    put("cmyk.jpg", turbo(colour, TJPF_CMYK, 0)); // four bytes a pixel, read as C, M, Y, K
    put("grey.jpg", JpegBuilder(colour.convertToFormat(QImage::Format_Grayscale8)).build());
    // The Exif preview is 320x240 while the main picture is 64x48. The size must come from the
    // main frame, not from the embedded preview.
    put("preview.jpg", JpegBuilder(64, 48).addExifPreview(JpegBuilder(320, 240).image()).addIim({{105, "H"}}).build());
    put("named.jpeg", JpegBuilder(5, 3).build());
    listFolder(root);

    const QStringList files{"baseline.jpg", "progressive.jpg", "cmyk.jpg", "grey.jpg", "preview.jpg", "named.jpeg"};
    QMap<QString, QStringList> library;
    for (const QString& file : files) {
        // FIF_LOAD_NOPIXELS reads only the header, which gives the reference width and height each
        // file's row must match.
        FIBITMAP* header = FreeImage_Load(FIF_JPEG, QFile::encodeName(root + file).constData(),
                                          FIF_LOAD_NOPIXELS | JPEG_ACCURATE);
        ASSERT_TRUE(header) << file.toStdString();
        library.insert(file, {"1", QString::number(FreeImage_GetWidth(header)), QString::number(FreeImage_GetHeight(header))});
        FreeImage_Unload(header);
    }
    EXPECT_EQ(library.value("preview.jpg"), QStringList({"1", "64", "48"}));
    // Both paths must store the same sizes. Re-creation is on, so the run with thumbnails decodes
    // every picture again instead of keeping earlier thumbnails.
    for (bool thumbnails : {false, true}) {
        SCOPED_TRACE(thumbnails ? "with thumbnails" : "without thumbnails");
        scan(thumbnails, true);
        EXPECT_EQ(images(), library);
    }
}

// A camera held on its side tags the picture; the thumbnail stands as the camera was held, while
// the catalogue keeps the stored pixel size.
TEST_F(FolderScanTest, thumbnailsFollowTheExifOrientation)
{
    // A 3000x2000 picture, red on the left and blue on the right, is reused for every case; only
    // its Exif block differs.
    const JpegBuilder stored(JpegBuilder::redAndBlueHalves(3000, 2000));
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const struct {
        const char* file;
        int orientation; // 0: no Exif block; below 0: in a damaged directory
        QSize size;
        QPoint redAt, blueAt;
    } cases[] = {
        {"plain.jpg", 0, {420, 280}, {100, 140}, {320, 140}},
        {"turned180.jpg", 3, {420, 280}, {320, 140}, {100, 140}},
        {"turned90.jpg", 6, {280, 420}, {140, 100}, {140, 320}},
        {"turned270.jpg", 8, {280, 420}, {140, 320}, {140, 100}},
        // Tagged 6 in a directory that declares 65535 entries but holds one: as stored.
        {"damaged.jpg", -6, {420, 280}, {100, 140}, {320, 140}},
    };
    // A positive value adds an Exif orientation tag; a negative one adds the same tag inside a
    // directory that claims 65535 entries; zero writes the picture without Exif.
    for (const auto& c : cases)
        put(c.file, c.orientation > 0   ? JpegBuilder(stored).addExifOrientation(c.orientation).build()
                    : c.orientation < 0 ? JpegBuilder(stored).addExifOrientation(-c.orientation, true, 65535).build()
                                        : stored.build());
    listFolder(root);
    scan(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage thumbnail = ThumbStore::readImage(root + c.file);
        ASSERT_EQ(thumbnail.size(), c.size);
        // Orientation 6 turns the wide picture upright: 420x280 becomes 280x420, with red at the
        // top (y=100) and blue below (y=320). Orientation 8 turns it the other way, so the colours
        // swap.
        for (const auto& [point, expected] : {std::pair{c.redAt, red}, std::pair{c.blueAt, blue}}) {
            const QColor seen = thumbnail.pixelColor(point);
            EXPECT_LE(std::abs(seen.red() - expected.red()) + std::abs(seen.blue() - expected.blue()), 30)
                << point.x() << "," << point.y() << " is " << seen.name().toStdString();
        }
        // Width and height stay the stored 3000x2000 whatever the tag says.
        EXPECT_EQ(images().value(c.file), QStringList({"1", "3000", "2000"}));
    }
}

// The rows of the rescanned folder are deleted and rebuilt. Rows of other folders stay, even when
// their paths resemble the scanned one.
TEST_F(FolderScanTest, rescanReplacesOnlyThatFoldersRows)
{
    // Folders whose paths would match the scanned one as LIKE patterns or as a substring.
    const QString scanned = folder.path() + "p/a_b/";
    // "_" in the scanned path would match "X" as a LIKE wildcard, the second path contains the
    // scanned path as a substring, and the third has a literal "%".
    const QString others[] = {folder.path() + "p/aXb/", folder.path() + "q" + scanned, folder.path() + "p/a_b%/"};
    folder.write("p/a_b/one.txt", "1");
    listFolder(scanned);
    for (const QString& other : others)
        listFolder(other, false);
    // The first scan leaves exactly one row, so the rows inserted next are the only ones from
    // other folders.
    scan();
    ASSERT_EQ(sql("select count(*) from Images;").value(0, 1), "1");
    sql("insert into Images(Folder,File,CheckMark,LastRevisionDate) values"
        "('" + others[0] + "','x','mark','2011/01/01'),('" + others[1] + "','y','mark','2011/01/01'),"
        "('" + others[2] + "','z','mark','2011/01/01');");
    // This marks every row, including the scanned folder's own, so the next scan must visibly
    // reset it.
    sql("update Images set CheckMark='mark', LastRevisionDate='2011/01/01';");

    scan();
    // The rescanned file's row is rebuilt, so its mark and revision date are empty again.
    EXPECT_EQ(images("CheckMark,LastRevisionDate").value("../p/a_b/one.txt"), QStringList({"", ""}));
    // The three other folders' rows keep their marks; none was touched by the rescan.
    EXPECT_EQ(sql("select count(*) from Images where CheckMark='mark';").value(0, 1), "3");
    EXPECT_EQ(sql("select Files from Folders where Folder=" + SqlQuoted(scanned) + ";").value(0, 1), "1");
}

TEST_F(FolderScanTest, subfolderRowIsCountedAndDatedAsItsParent)
{
    put("top.txt", "t");
    put("sub/inner.txt", "i");
    listFolder(root);
    scan();
    view.rows.clear();
    view.rows.append({root, false, 0});
    // A view row that points to parent row 1 stands for a subfolder. Its files are counted and
    // dated under the parent's Folders entry, since the subfolder has none of its own.
    view.rows.append({root + "sub/", true, 1}); // a temporary row: not in Folders
    put("sub/new.txt", "n");
    scan();
    // The rescan of sub/ adds new.txt and keeps inner.txt, while top.txt stays from the first scan
    // because the root row is unticked.
    EXPECT_EQ(images("SupportIPTC").keys(), QStringList({"sub/inner.txt", "sub/new.txt", "top.txt"}));
    // The result is column by column with the name first. Folders still holds only root, now
    // counting 3: top.txt plus both subfolder files.
    EXPECT_EQ(sql("select Folder, Files from Folders;").ResultTable,
              (QList<QStringList>{{"Folder", root}, {"Files", "3"}}));
}

// A cancel requested mid-scan keeps the rows already written and the counts so far, and leaves
// later folders untouched.
TEST_F(FolderScanTest, stoppingKeepsWhatWasDoneAndLaterFoldersAlone)
{
    const QString second = folder.path() + "second/";
    for (const char* name : {"1.txt", "2.txt", "3.txt", "sub/4.txt"})
        put(name, "x");
    listFolder(root, false);
    listFolder(second, false);
    // A row that exists only in the catalogue. It must survive because the second folder is never
    // reached.
    sql("insert into Images(Folder,File) values(" + SqlQuoted(second) + ",'kept');");
    view.rows[0].ticked = true;
    view.rows[1].ticked = true;

    // Cancels as soon as the second file is reported, so 3.txt and sub/4.txt are never catalogued.
    view.onProgress = [this](const QString& line) {
        if (line.endsWith(" -> 2"))
            cancelScan();
    };
    // A stopped scan still ends as Scanned, not Failed.
    EXPECT_EQ(scan(), ScanOutcome::Scanned);
    EXPECT_EQ(images("SupportIPTC").keys(), QStringList({"../second/kept", "1.txt", "2.txt"}));
    // Files counts only the two files handled before the stop.
    EXPECT_EQ(sql("select Files from Folders where Folder=" + SqlQuoted(root) + ";").value(0, 1), "2");
    // The second folder was never scanned, so its Files stays at the empty value listFolder gave
    // it.
    EXPECT_EQ(sql("select Files from Folders where Folder=" + SqlQuoted(second) + ";").value(0, 1), "");
}

// A link to a folder is not walked, while a link to a file is catalogued like a file.
TEST_F(FolderScanTest, linkedFoldersAreNotFollowed)
{
    put("a.txt", "a");
    put("sub/b.txt", "b");
    // A link back to root; following it would walk the tree without end.
    ASSERT_TRUE(QFile::link(root, root + "sub/loop"));
    // This linked file must appear as a row of its own under sub/.
    ASSERT_TRUE(QFile::link(root + "a.txt", root + "sub/linked.txt"));
    listFolder(root);
    scan();
    EXPECT_EQ(images("SupportIPTC").keys(), QStringList({"a.txt", "sub/b.txt", "sub/linked.txt"}));
}

// Quotes in folder and file names are stored as written, with no doubled apostrophe left in the
// catalogue.
TEST_F(FolderScanTest, apostrophesAreStoredOnce)
{
    const QString odd = folder.path() + "l'été/";
    folder.write("l'été/o'neil.jpg", jpeg(16, 16));
    listFolder(odd);
    scan();
    const SqlResult r = sql("select Folder, File, Width from Images;");
    // The stored folder equals the path with one apostrophe; a doubled quote would make this
    // differ.
    EXPECT_EQ(r.value(0, 1), odd);
    EXPECT_EQ(r.value(1, 1), "o'neil.jpg");
    EXPECT_EQ(r.value(2, 1), "16");
    // The Folders lookup uses SqlQuoted, so the apostrophe is quoted there as well.
    EXPECT_EQ(sql("select Files from Folders where Folder=" + SqlQuoted(odd) + ";").value(0, 1), "1");
}

// Empty, cut-off, header-only, vanished, unreadable and non-regular entries must each be handled
// without ending the scan.
TEST_F(FolderScanTest, damagedFilesAndFoldersDoNotStopTheScan)
{
    put("empty.jpg", "");
    // Only the first 600 bytes of a 200x100 JPEG. The test asserts only that it is still read as a
    // JPEG.
    put("truncated.jpg", jpeg(200, 100).left(600));
    // Only the first three bytes of a JPEG. The row below shows it is taken as a JPEG with sizes 0
    // and 0.
    put("header.jpg", QByteArray("\xFF\xD8\xFF", 3));
    put("gone.txt", "removed before its turn");
    put("locked/inside.txt", "unreadable folder");
    // Reading a pipe would wait for a writer for ever: it is no file to catalogue.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "pipe.jpg").constData(), 0600), 0);
    // With only the write bit left, the folder cannot be listed.
    QFile::setPermissions(root + "locked", QFileDevice::WriteOwner);
    // An account that can read any folder still sees the folder's contents, so the check on
    // locked/inside.txt only runs when the lock really took effect.
    const bool locked = !QDir(root + "locked").isReadable();
    listFolder(root);
    // empty.jpg sorts before gone.txt, so this removes gone.txt after the folder was listed but
    // before its turn.
    view.onProgress = [this](const QString& line) {
        if (line.contains("empty.jpg"))
            QFile::remove(root + "gone.txt");
    };
    EXPECT_EQ(scan(true), ScanOutcome::Scanned);
    // Restores the permissions so the temporary folder can be removed after the test.
    QFile::setPermissions(root + "locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QMap<QString, QStringList> rows = images();
    EXPECT_EQ(rows.value("empty.jpg"), QStringList({"2", "-", "-"}));
    EXPECT_EQ(rows.value("header.jpg"), QStringList({"1", "0", "0"}));
    EXPECT_EQ(rows.value("truncated.jpg").first(), "1");
    // The row comes from what the folder listing showed when the walk began, even though the file
    // is gone by its turn.
    EXPECT_TRUE(rows.contains("gone.txt")) << "a file listed is catalogued from its listing";
    EXPECT_FALSE(rows.contains("pipe.jpg"));
    // Only checked when the permissions actually denied reading; see above.
    if (locked) {
        EXPECT_FALSE(rows.contains("locked/inside.txt"));
    }
}

// What a crash leaves behind: the writer's temporary file beside its image is not catalogued, and
// thumbnail temporaries of the scanned folders go unless a write may still be under way.
// Only the hidden, marked name of the program's own temporary files is passed over: user files
// named like other temporary files are catalogued. One left by a write cut short more than an
// hour ago is removed and counted; a younger one may be a write going on.
TEST_F(FolderScanTest, onlyTheWritersOwnTemporaryFilesAreLeftOutAndOldOnesRemoved)
{
    // Two hours back, well past the one-hour age that marks a leftover as old.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-7200);
    auto age = [&](const QString& path) {
        QFile file(root + path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    };
    // Each of these names resembles a temporary file, but none has the exact hidden marked form,
    // so each must be catalogued. ".photo.jpg.marbotane-Xy12Z" has five characters after the dash,
    // not six.
    for (const char* name : {"photo.jpg", "photo.jpg.backup", "photo.jpg.edited", "notes", "notes.backup", "a.jpg.Xy12Zq",
                             ".photo.jpg.marbotane-Xy12Z", "sub/b.xmp"})
        put(name, jpeg(8, 8));
    // Marked and young, so it counts as a write still going on: not catalogued, and not removed.
    put(".photo.jpg.marbotane-Xy12Zq", jpeg(8, 8));     // a write going on
    // Marked and aged below, so it counts as a leftover from a cut-short write, and both the
    // leftovers below are removed.
    put("sub/.b.xmp.marbotane-abcDEF", "x");            // cut short long ago
    age("sub/.b.xmp.marbotane-abcDEF");
    put(".notes.marbotane-A1b2C3", "x");
    age(".notes.marbotane-A1b2C3");
    // Thumbnail temporaries live in the thumbnail folder of each scanned folder.
    const QString thumbs = root + ThumbStore::folderName() + "/";
    auto thumb = [&](const QString& path, bool stale) {
        put(path, "BM");
        if (stale)
            age(path);
    };
    // Digits in both fields and old, so it is removed.
    thumb(ThumbStore::folderName() + "/x.bmp.tmp-1-1", true);
    // A finished thumbnail, not a temporary; it stays whatever its age.
    thumb(ThumbStore::folderName() + "/a.jpg.bmp", true);
    // Same form, but young, so it stays as a write that may be going on.
    thumb(ThumbStore::folderName() + "/y.bmp.tmp-2-3", false);
    // Old, but with a letter where digits are expected, so it is not taken for a thumbnail
    // temporary and stays.
    thumb(ThumbStore::folderName() + "/w.bmp.tmp-a-1", true);
    // Old and the only file in sub's thumbnail folder. Removing it empties the folder, which then
    // goes too.
    thumb("sub/" + ThumbStore::folderName() + "/b.xmp.bmp.tmp-40-7", true);
    listFolder(root);
    // "#" in the message is replaced by the number of leftovers removed.
    LanguageTexts::setText("Messages/LeftoversRemoved", "leftovers removed: #");

    FolderScan engine(view);
    EXPECT_EQ(engine.run({catalogue, false, false}), ScanOutcome::Scanned);
    // The young marked file is neither catalogued nor deleted; all look-alike user files are
    // catalogued.
    EXPECT_EQ(images().keys(), QStringList({".photo.jpg.marbotane-Xy12Z", "a.jpg.Xy12Zq", "notes", "notes.backup", "photo.jpg",
                                            "photo.jpg.backup", "photo.jpg.edited", "sub/b.xmp"}));
    EXPECT_TRUE(QFile::exists(root + ".photo.jpg.marbotane-Xy12Zq"));
    EXPECT_FALSE(QFile::exists(root + "sub/.b.xmp.marbotane-abcDEF"));
    EXPECT_FALSE(QFile::exists(root + ".notes.marbotane-A1b2C3"));
    // Only the two old marked files count; thumbnail temporaries do not add to this number.
    EXPECT_EQ(engine.removedLeftoverCount(), 2);
    // With two leftovers removed, the message is appended to the elapsed-time text after " - ".
    EXPECT_TRUE(engine.elapsedText().endsWith(" - leftovers removed: 2")) << engine.elapsedText().toStdString();
    // Hidden is included so a thumbnail temporary could not escape the check by being a hidden
    // file.
    EXPECT_EQ(QDir(thumbs).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a.jpg.bmp", "w.bmp.tmp-a-1", "y.bmp.tmp-2-3"}));
    EXPECT_FALSE(QDir(root + "sub/" + ThumbStore::folderName()).exists()) << "the emptied thumbnail folder goes too";
}

// Names in Latin-1 bytes, from an archive of another system, cannot be reached through Qt's
// UTF-8 file names: they are counted and the first is named in the closing status, also by the
// command-line tool on its standard error.
TEST_F(FolderScanTest, namesThatAreNotUtf8AreCountedAndTheFirstNamed)
{
    // The same name as one created below in Latin-1 bytes, but written in UTF-8, so it can be
    // reached and catalogued.
    put(QStringLiteral("café.jpg"), jpeg(8, 8));
    put("z.jpg", jpeg(8, 8));
    // Native bytes of root, so raw byte names can be appended below through POSIX calls, which
    // bypass Qt's name encoding.
    const QByteArray native = QFile::encodeName(root);
    // Two regular files with non-UTF-8 names; both are counted and neither is catalogued.
    for (const QByteArray& name : {QByteArray("caf\xE9.jpg"), QByteArray("\xE9t\xE9.txt")}) {
        const int fd = ::open((native + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    }
    // A folder with a non-UTF-8 name is the third counted name. It sorts after "caf" but before
    // the name that starts with a non-ASCII byte, so the first name stays café's.
    ASSERT_EQ(::mkdir((native + "h\xF4tel").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((native + ".\xE9").constData(), 0755), 0); // a dot-folder is never walked
    ASSERT_EQ(::mkfifo((native + "f\xEF" "fo").constData(), 0600), 0); // nor catalogued: no file
    listFolder(root);
    // "#" becomes the count and "%" the first unreadable name.
    LanguageTexts::setText("Messages/UnreadableNames", "# not UTF-8, first %");

    FolderScan engine(view);
    EXPECT_EQ(engine.run({catalogue, false, false}), ScanOutcome::Scanned);
    EXPECT_EQ(images().keys(), QStringList({QStringLiteral("café.jpg"), "z.jpg"}));
    // Two files and one folder. The dot-folder and the pipe are not counted.
    EXPECT_EQ(engine.unreachableNameCount(), 3);
    // Bytes that are not UTF-8 show as U+FFFD, and the elapsed text names only the file.
    EXPECT_TRUE(engine.elapsedText().endsWith(QStringLiteral(" - 3 not UTF-8, first caf\uFFFD.jpg")))
        << engine.elapsedText().toStdString();
    // This text names the first unreadable entry by its full path.
    EXPECT_EQ(engine.unreachableNamesText(), "3 not UTF-8, first " + root + QStringLiteral("caf\uFFFD.jpg"));

    // The command-line scanner on the same catalogue and folder must report the same count and
    // name on standard error while still exiting with 0.
    const ProgramRun tool = RunProgram(QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/scan_folder"), {catalogue, root});
    EXPECT_EQ(tool.exitCode, 0) << tool.err.constData();
    EXPECT_TRUE(tool.err.contains(QByteArray("3 names not in UTF-8 left out")) &&
                tool.err.contains((root + QStringLiteral("caf\uFFFD.jpg")).toUtf8()))
        << tool.err.constData();
}

// A statement the database refuses produces a message box; the scan then goes on with the next
// file or folder.
TEST_F(FolderScanTest, failedStatementsAreReportedAndTheScanGoesOn)
{
    const QString guarded = folder.path() + "guarded/";
    const QString last = folder.path() + "last/";
    put("bad.txt", "refused");
    put("good.txt", "kept");
    folder.write("guarded/new.txt", "never walked");
    folder.write("last/z.txt", "z");
    listFolder(root);
    listFolder(guarded);
    listFolder(last);
    // The triggers make the database refuse one insert and one delete, so both error paths can be
    // hit on demand.
    sql("insert into Images(Folder,File) values(" + SqlQuoted(guarded) + ",'old');"
        "create trigger noinsert before insert on Images when new.File='bad.txt' begin select raise(abort,'no insert'); end;"
        "create trigger nodelete before delete on Images when old.File='old' begin select raise(abort,'no delete'); end;");
    // One OK answer queued for each of the two expected boxes.
    ui.answerBox(MsgResult::Ok).answerBox(MsgResult::Ok);
    EXPECT_EQ(scan(), ScanOutcome::Scanned);
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot add data\r\nno insert");
    // The guarded folder's old rows could not be removed. Its row survives and its new file is
    // never walked, yet the next folder is still scanned.
    EXPECT_EQ(ui.boxes()[1].text, "Cannot remove data\r\nno delete");
    // bad.txt is missing, while good.txt and last/z.txt went in after the refusals.
    EXPECT_EQ(images("SupportIPTC").keys(), QStringList({"../guarded/old", "../last/z.txt", "good.txt"}));
    // The Files column in Folders order: root counts only good.txt, guarded is never counted, and
    // last counts one.
    EXPECT_EQ(sql("select Files from Folders order by rowid;").ResultTable.value(0),
              QStringList({"Files", "1", "", "1"}));
}

// Another workstation reading the catalogue when the scan stores its rows: the scan waits for
// it; a hold longer than the wait fails the scan in one box that names the catalogue, and the
// catalogue keeps what it held before.
TEST_F(FolderScanTest, anotherInstanceReadingDuringTheCommitIsWaitedForOrFailsTheScanInOneBox)
{
    // Another connection holds a read lock over the commit. The scan first outwaits a hold of 3 s,
    // then fails in one box when the wait is shortened below a 1.5 s hold.
    put("a.txt", "a");
    put("b.txt", "b");
    listFolder(root);
    sql("insert into Images(Folder,File) values(" + SqlQuoted(root) + ",'old.txt');");
    LanguageTexts::setText("Messages/ScanFailed", "Scan failed.");
    // Taken inside the progress callback, so it holds the catalogue while the scan's transaction
    // is still open.
    std::unique_ptr<HeldLock> reader;
    view.onProgress = [&](const QString& line) {
        if (line.startsWith(root + "b.txt")) {
            // Taken when b.txt is reported, so the lock is held as the scan commits and the engine
            // must wait up to 3000 ms for it.
            reader = std::make_unique<HeldLock>(catalogue, HeldLock::Read, std::chrono::milliseconds(3000));
            ASSERT_TRUE(reader->taken());
        }
    };
    // The scan outwaits the reader and commits: no box, and no failure word in the elapsed text.
    FolderScan waiting(view);
    EXPECT_EQ(waiting.run({catalogue, false, false}), ScanOutcome::Scanned);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(waiting.elapsedText().contains("Scan failed."));
    reader.reset();
    EXPECT_EQ(images().keys(), QStringList({"a.txt", "b.txt"}));

    put("c.txt", "c");
    // Shortens the engine's wait for a lock below the 1500 ms hold that follows.
    ShortBusyTimeout shortWait;
    view.onProgress = [&](const QString& line) {
        if (line.startsWith(root + "c.txt"))
            reader = std::make_unique<HeldLock>(catalogue, HeldLock::Read, std::chrono::milliseconds(1500));
    };
    ui.answerBox(MsgResult::Ok);
    FolderScan failing(view);
    // The commit gives up while the reader still holds the catalogue, so the run ends as Failed.
    EXPECT_EQ(failing.run({catalogue, false, false}), ScanOutcome::Failed);
    ASSERT_EQ(ui.boxes().size(), 1);
    // The box names the transaction and the catalogue, followed by the database error.
    EXPECT_EQ(ui.boxes()[0].text, "Cannot end transaction SCAN '" + catalogue + "'\r\ndatabase is locked (" + catalogue + ")");
    // The failure word leads the elapsed text instead of being appended.
    EXPECT_TRUE(failing.elapsedText().startsWith(" Scan failed. ")) << failing.elapsedText().toStdString();
    reader.reset();
    // The failed transaction left no trace: c.txt is absent and a.txt and b.txt are still the
    // rows.
    EXPECT_EQ(images().keys(), QStringList({"a.txt", "b.txt"})) << "the failed scan stored nothing";
    // Files for the folder also keeps the count of the earlier, successful scan.
    EXPECT_EQ(sql("select Files from Folders;").value(0, 1), "2");
}

// Whatever failed, the scan lets the catalogue go before its box shows: another workstation can
// read and write it while the box waits for an answer.
TEST_F(FolderScanTest, anotherWorkstationCanReadAndWriteWhileAFailedScansBoxShows)
{
    // Whatever fails, the catalogue is released before the box shows: once after a refused commit
    // and once after a refused insert.
    put("a.txt", "a");
    put("bad.txt", "b");
    listFolder(root);
    // The wait must be shorter than the 1500 ms reader below, so the commit fails.
    ShortBusyTimeout shortWait;
    std::unique_ptr<HeldLock> reader;
    QStringList whileShown;
    // Runs just before each message box. It probes the catalogue from other connections at the
    // moment the box would wait for an answer.
    const BeforeMessageBox probe([&] {
        // Ends the reading that made the commit fail, so any lock still in place would be the
        // scan's own.
        reader.reset(); // the reading that refused the commit ends meanwhile
        whileShown << ReadFromAnotherConnection(catalogue) + " | " + WriteFromAnotherConnection(catalogue);
    });
    // The commit refused for another workstation's reading: the scan fails.
    view.onProgress = [&](const QString& line) {
        if (line.startsWith(root + "bad.txt"))
            reader = std::make_unique<HeldLock>(catalogue, HeldLock::Read, std::chrono::milliseconds(1500));
    };
    ui.answerBox(MsgResult::Ok);
    // The first scan fails at its commit, producing the first box.
    EXPECT_EQ(scan(), ScanOutcome::Failed);
    // A file refused by the catalogue: the scan goes on and stores the others.
    view.onProgress = nullptr;
    // The second scan meets a refused insert instead. Its box must also leave the catalogue free.
    sql("create trigger noinsert before insert on Images when new.File='bad.txt' "
        "begin select raise(abort,'no insert'); end;");
    ui.answerBox(MsgResult::Ok);
    EXPECT_EQ(scan(), ScanOutcome::Scanned);
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot end transaction SCAN")) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(ui.boxes()[1].text, "Cannot add data\r\nno insert");
    // One probe for each box; both must give the same result.
    EXPECT_EQ(whileShown, QStringList({" | ", " | "}));
    // a.txt is stored, and bad.txt is left out.
    EXPECT_EQ(images().keys(), QStringList{"a.txt"});
}

// A write lock that outlasts the wait before the scan's first statement: one box, no walk.
TEST_F(FolderScanTest, catalogueLockedForLongEndsTheScanAtItsFirstStatement)
{
    put("a.txt", "a");
    put("b.txt", "b");
    listFolder(root);
    // A second folder that is never reached: the failure ends the whole scan, not just one folder.
    listFolder(folder.path());
    ShortBusyTimeout shortWait;
    // A write lock held far longer than the shortened wait, so the scan's first statement cannot
    // proceed.
    HeldLock writer(catalogue, HeldLock::Write, std::chrono::seconds(60));
    ASSERT_TRUE(writer.taken());
    ui.answerBox(MsgResult::Ok);
    // A single box and no progress lines: the scan stops before walking any folder.
    EXPECT_EQ(scan(), ScanOutcome::Failed);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.endsWith("database is locked (" + catalogue + ")")) << ui.boxes()[0].text.toStdString();
    EXPECT_TRUE(view.lines.isEmpty());
}

// Progress numbering continues from one folder to the next, and only the newest 100 lines are
// kept.
TEST_F(FolderScanTest, progressKeepsTheNewestHundredNumberedAcrossFolders)
{
    const QString second = folder.path() + "second/";
    // Zero-padded names keep the order of the walk equal to the number order.
    for (int i = 0; i < 60; ++i) {
        put(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "");
        folder.write(QStringLiteral("second/g%1.txt").arg(i, 2, 10, QLatin1Char('0')), "");
    }
    listFolder(root);
    listFolder(second);
    scan();
    // 120 files in all; the list is cut to the newest 100.
    ASSERT_EQ(view.lines.size(), 100);
    // The second folder's last file is the 120th, since numbering carries on from 60.
    EXPECT_EQ(view.lines.first(), second + "g59.txt -> 120");
    // The oldest line kept is number 21 (120 - 100 + 1), that is f20 with numbering from zero.
    EXPECT_EQ(view.lines.last(), root + "f20.txt -> 21");
}

// A missing catalogue or another program activity under way stops the scan before any rows are
// written.
TEST_F(FolderScanTest, missingCatalogueOrBusyProgramScansNothing)
{
    put("a.txt", "a");
    listFolder(root);
    LanguageTexts::setText("Messages/UnknownDatabase", "Unknown catalogue");
    LanguageTexts::setText("Messages/ChangeDatabase", "Choose another");
    const QString missing = folder.file("gone.db");
    ui.answerBox(MsgResult::Ok);
    FolderScan engine(view);
    // The engine reports the unknown catalogue and does not create the file.
    EXPECT_EQ(engine.run({missing, false, false}), ScanOutcome::UnknownCatalogue);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Unknown catalogue\r\n" + missing + "\r\n\r\nChoose another");
    // Opening a missing catalogue must not create an empty one.
    EXPECT_FALSE(QFile::exists(missing));

    {
        // While this guard is held, the program counts as busy; the scan refuses with a beep and
        // no box.
        BusyGuard other;
        EXPECT_EQ(scan(), ScanOutcome::Busy);
        EXPECT_EQ(ui.beeps(), 1);
    }
    // Neither attempt wrote rows into the real catalogue.
    EXPECT_EQ(sql("select count(*) from Images;").value(0, 1), "0");
}

// Builds one Images row from file facts and metadata, without any folder or scan.
TEST(FolderScanRow, xmpValueWinsWhenNotEmpty)
{
    PinnedClock clock;
    Clock::install(&clock);
    ImageMetadata m;
    m.Headline = "I";
    m.XmpHeadline = "X";
    m.City = "iim city";
    m.EditStatus = "edit";
    m.CopyrightMarked = 2;
    m.SupportIptcValue = "1";
    // 5'000'000'000 bytes exceeds the 32-bit range, so the size text shows whether the full 64-bit
    // value is kept.
    const ScannedFile file{"/f/", "a.jpg", QDateTime(QDate(2011, 12, 5), QTime(9, 4), QTimeZone::utc()),
                           QDateTime(QDate(2012, 1, 2), QTime(23, 0, 1), QTimeZone::utc()), 5'000'000'000};
    const QStringList values = ImagesRowValues(file, m, "10", "20");
    // One value for each column of ImagesColumnNames, in the same order. The `at` lookup below
    // relies on that order.
    ASSERT_EQ(values.size(), 65);
    const QStringList& columns = ImagesColumnNames();
    auto at = [&](const char* column) { return values.at(columns.indexOf(column)); };
    EXPECT_EQ(at("Folder"), "/f/");
    EXPECT_EQ(at("Headline"), "X");
    EXPECT_EQ(at("City"), "iim city");
    EXPECT_EQ(at("EditStatus"), "edit");
    // A mark of 2 gives "2".
    EXPECT_EQ(at("XMPCopyrightStatus"), "2");
    EXPECT_EQ(at("FileCreationDate"), "2011/12/05");
    EXPECT_EQ(at("FileCreationTime"), "09:04:00");
    EXPECT_EQ(at("FileLastWriteTime"), "23:00:01");
    // The full 64-bit size, with no wrap.
    EXPECT_EQ(at("FileSize"), "5000000000");
    EXPECT_EQ(at("SupportIPTC"), "1");
    EXPECT_EQ(at("Height"), "20");
    m.CopyrightMarked = 0;
    // "-" sizes stand for a non-picture. The mark 0 gives an empty XMPCopyrightStatus.
    EXPECT_EQ(ImagesRowValues(file, m, "-", "-").at(columns.indexOf("XMPCopyrightStatus")), "");
}

// The update a writer gives the row of the file it wrote: every column of the scan's row in the
// table's order, quoted; the revision stamped or left; the mark always left.
TEST(FolderScanRow, updateStatementGivesEveryColumnButTheMark)
{
    // Checks the text of the SQL update built from a row's values and an optional revision stamp.
    PinnedClock clock;
    Clock::install(&clock);
    ImageMetadata m;
    // Apostrophes here and in the path must come out doubled in the SQL text.
    m.ObjectName = "O'Brien";
    m.ImageType = "2A";
    m.Customized = "Field 200: it's";
    m.XMPWebStatement = "a'b";
    m.XMPCustomized = "one; three";
    m.CopyrightMarked = 1;
    m.SupportIptcValue = "1";
    const ScannedFile file{"/tmp/a'b/", "c'd.jpg", QDateTime(QDate(2011, 12, 5), QTime(9, 4), QTimeZone::utc()),
                           QDateTime(QDate(2012, 1, 2), QTime(23, 0, 1), QTimeZone::utc()), 3302};
    const QStringList values = ImagesRowValues(file, m, "640", "480");

    // The revision stamp fills LastRevisionDate and LastRevisionTime from the given pair.
    const QString stamped = ImagesRowUpdateStatement(values, RowRevision{"2011/12/24", "12:00:00 PM"});
    EXPECT_TRUE(stamped.startsWith("update Images set ObjectName='O''Brien',EditStatus='',Urgency='',")) << stamped.toStdString();
    EXPECT_TRUE(stamped.contains(",ImageType='2A',Customized='Field 200: it''s',XMPCopyrightStatus='1',XMPWebStatement='a''b',"
                                 "XMPUsageTerms='',CoreCiAdrExtadr=''"));
    EXPECT_TRUE(stamped.contains(",CoreCountryCode='',XMPCustomized='one; three',FileCreationDate='2011/12/05',"
                                 "FileCreationTime='09:04:00',FileLastWriteDate='2012/01/02',FileLastWriteTime='23:00:01',"
                                 "FileSize='3302',LastRevisionDate='2011/12/24',LastRevisionTime='12:00:00 PM',"
                                 "SupportIPTC='1',Width='640',Height='480' where (Folder='/tmp/a''b/') and (File='c''d.jpg');"))
        << stamped.toStdString();
    // Each column is set except Folder, File and the mark (columns - 3), plus two "='" in the
    // where clause on Folder and File.
    EXPECT_EQ(stamped.count("='"), ImagesColumnNames().size() - 3 + 2) << "every column but Folder, File and the mark; the condition";

    // Without a revision, both LastRevision columns are left out of the set list.
    const QString unstamped = ImagesRowUpdateStatement(values, std::nullopt);
    EXPECT_TRUE(unstamped.contains(",FileSize='3302',SupportIPTC='1',")) << unstamped.toStdString();
    // With no stamp, the revision columns are not set, and the mark is never set.
    EXPECT_FALSE(unstamped.contains("LastRevision"));
    EXPECT_FALSE(unstamped.contains("CheckMark"));
}

// The editor's save gives the row its values bound, not quoted: the engine stores the same
// texts, whatever their letters, and an empty value as empty text, never as NULL.
TEST_F(FolderScanTest, aBoundUpdateStoresTheRowTheQuotedOneStores)
{
    // The same row changes, applied once by quoted SQL text and once by a statement with bound
    // parameters, must leave identical rows.
    ImageMetadata before;
    before.City = "Lyon";
    before.Caption = "Old caption";
    before.SupportIptcValue = "1";
    ImageMetadata after;
    // A character outside the Basic Multilingual Plane checks that bound text keeps surrogate
    // pairs intact.
    after.City = QStringLiteral("Z\u00FCrich \u20AC \U0001F600");
    after.ObjectName = "O'Brien";
    after.SupportIptcValue = "1";
    const ScannedFile file{root, "a.jpg", QDateTime(QDate(2011, 12, 5), QTime(9, 4), QTimeZone::utc()),
                           QDateTime(QDate(2012, 1, 2), QTime(23, 0, 1), QTimeZone::utc()), 3302};
    const RowRevision revision{"2011/12/24", "12:00:00 PM"};
    // typeof shows whether an empty value was stored as text or as NULL.
    const QString everything = "select *, typeof(Caption), typeof(City) from Images;";

    // First the quoted path: insert the old row, then update it.
    sql(ImagesInsertStatement(ImagesRowValues(file, before, "640", "480")));
    sql(ImagesRowUpdateStatement(ImagesRowValues(file, after, "640", "480"), revision));
    const SqlResult quoted = sql(everything);

    // Reset to the same starting row so only the update path differs.
    sql("delete from Images;");
    sql(ImagesInsertStatement(ImagesRowValues(file, before, "640", "480")));
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(catalogue, error);
        // The bound update carries the SQL and its values apart. ExecuteBoundReporting takes
        // ownership of the values and shows "Cannot set data" if the statement fails.
        BoundStatement update = ImagesRowUpdate(ImagesRowValues(file, after, "640", "480"), revision);
        SqlResult r;
        EXPECT_TRUE(ExecuteBoundReporting(db.get(), update.sql, std::move(update.values), r, "Cannot set data"));
    }
    const SqlResult bound = sql(everything);

    ASSERT_EQ(bound.ResultRowCount, 1);
    // Every column must match, not just the changed ones.
    EXPECT_EQ(bound.ResultTable, quoted.ResultTable);
    const int columns = bound.ResultColCount;
    // Caption became empty in the change, yet it is stored as text, not NULL.
    EXPECT_EQ(bound.value(columns - 2, 1), "text");
    EXPECT_EQ(bound.value(columns - 1, 1), "text");
    // The mixed-script City value is stored exactly as given.
    EXPECT_EQ(bound.value(int(ImagesColumnNames().indexOf("City")), 1), after.City);
}

// Formatting of the elapsed-time text and fitting of the preview box, given in twips.
TEST(FolderScanText, elapsedTimeAndPreviewBox)
{
    TempProgramFolder folder;
    LanguageTexts::setText("Messages/ElapsedTime", "Elapsed time:");
    // Hours are not folded into days: 90061 s is 25 h (90000 s), 1 min and 1 s.
    const std::pair<qint64, const char*> times[] = {{0, " Elapsed time: 0 h 0 min 0 s"},
                                                    {59, " Elapsed time: 0 h 0 min 59 s"},
                                                    {3599, " Elapsed time: 0 h 59 min 59 s"},
                                                    {3600, " Elapsed time: 1 h 0 min 0 s"},
                                                    {90061, " Elapsed time: 25 h 1 min 1 s"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(ElapsedTimeText(seconds), text);

    // The box is at most 1800x1200 twips and keeps the picture's proportions. 4500x3000 becomes
    // 1800x1200 (both divided by 2.5). For 3000x2250 the height limits: 1200, and 3000x1200/2250
    // gives a width of 1600. 1801x100 shrinks to 1800 wide and stays 100 high after rounding.
    // Pictures that already fit, such as 1000x1100, are kept as they are.
    const std::pair<QSize, QSize> boxes[] = {{{4500, 3000}, {1800, 1200}}, // 300 x 200 pixels, wide
                                             {{1800, 1200}, {1800, 1200}},
                                             {{1000, 1100}, {1000, 1100}},
                                             {{3000, 2250}, {1600, 1200}},
                                             {{6300, 6300}, {1200, 1200}},
                                             {{1801, 100}, {1800, 100}}};
    for (const auto& [picture, box] : boxes)
        EXPECT_EQ(StretchImageThumb(picture), box) << picture.width() << "x" << picture.height();
}
