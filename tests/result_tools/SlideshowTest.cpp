/*
 * Checks the full-screen slideshow: where a picture is placed in twips, when the countdown moves
 * to another result entry, and how keys, mouse buttons and edge strips set the next entry. It also
 * covers how a pause resumes at a typed number, how Exif orientation and unreadable files are
 * shown, and how marking from the show updates the catalogue and the result. The fixture pins the
 * screen at 1920 by 1080 pixels and switches to manual ticks, so each test calls Timer1_Timer
 * itself and every rectangle is fixed; the destructor undoes both. Entries count from 1, and the
 * screen is 28800 by 16200 twips at 15 twips per pixel.
 */
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ResultToolsFixture.h"
#include "platform/ThumbStore.h"
#include "support/JpegBuilder.h"
#include "tools/frmSlideshow.h"
#include "widgets/ClickLabel.h"
#include "widgets/cTooltip.h"

namespace {

class SlideshowTest : public ResultToolsTest {
protected:
    SlideshowTest()
    {
        frmSlideshow::SetScreenPixels(QSize(1920, 1080));
        frmSlideshow::SetManualTicks(true);
        pictures = folder.path() + "pictures/";
        QDir().mkpath(pictures);
    }
    ~SlideshowTest() override
    {
        // Later fixtures do not inherit this screen size or the manual ticks.
        frmSlideshow::SetScreenPixels(QSize());
        frmSlideshow::SetManualTicks(false);
    }

    // A result of these files in the pictures folder; each gets a catalogue row.
    void results(const QStringList& files, const QStringList& tooltips = {})
    {
        ResultSet& rs = CurrentSearch().results;
        rs.clear();
        for (const QString& file : files) {
            // An empty file name makes an entry with an empty folder and no catalogue row, which
            // later tests show as an emptied entry.
            rs.ResultFolders << (file.isEmpty() ? QString() : pictures);
            rs.ResultFiles << file;
            rs.ResultCheckMarks << QString();
            // value() gives an empty tooltip when fewer tooltips than files are passed.
            rs.ResultTooltips << tooltips.value(rs.ResultFiles.size() - 1);
            if (!file.isEmpty())
                addImage(pictures, file);
        }
        // The count includes the empty entries.
        rs.ResultCount = qint32(files.size());
    }
    // Writes a solid picture in the given format; the ASSERT leaves only this helper, so the
    // calling test goes on after a failed save.
    void picture(const QString& file, const QSize& size, const char* format = "JPEG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(pictures + file, format));
    }
    // The entry on the screen after each of n ticks.
    static QList<int> shownAfterTicks(frmSlideshow& show, int n)
    {
        // Element i is the entry on screen after tick i + 1.
        QList<int> shown;
        for (int i = 0; i < n; ++i) {
            show.Timer1_Timer();
            shown << show.ShownEntry();
        }
        return shown;
    }

    QString pictures;
};

} // namespace

TEST(SlidePicture, fitsALargerPictureAndCentresEveryPicture)
{
    const QSize screen(1920 * 15, 1080 * 15);
    // 3840 by 1080 pixels is 57600 by 16200 twips; the width ratio halves it to 28800 by 8100,
    // taking 200 off gives 28600 by 7900, and centring gives left 100 and top (16200 - 7900) / 2 =
    // 4150.
    EXPECT_EQ(SlidePictureTwips(QSize(3840, 1080) * 15, screen), QRect(100, 4150, 28600, 7900));
    // Smaller than the screen: kept at 9600 by 7200 and centred at (28800 - 9600) / 2 and (16200 -
    // 7200) / 2.
    EXPECT_EQ(SlidePictureTwips(QSize(640, 480) * 15, screen), QRect(9600, 4500, 9600, 7200));
    // Wider than the screen but not taller: scaled by the width ratio, 200 twips narrower.
    EXPECT_EQ(SlidePictureTwips(QSize(3840, 540) * 15, screen), QRect(100, 6175, 28600, 3850));
    // A picture exactly the screen's size fills it, with nothing taken off.
    EXPECT_EQ(SlidePictureTwips(QSize(1920, 1080) * 15, screen), QRect(0, 0, 28800, 16200));
    // A sliver keeps one pixel instead of a size below nothing.
    EXPECT_EQ(SlidePictureTwips(QSize(1, 200000) * 15, screen).width(), 15);
}

TEST_F(SlideshowTest, theCountdownChangesThePictureEveryIntervalAndAtEveryTickBelowTwo)
{
    results({"a.jpg", "b.jpg", "c.jpg"});
    // With 30, entry 1 stays through tick 30, and the changes come on ticks 31 and 61.
    SlideshowTemporisation = 30;
    {
        frmSlideshow show;
        EXPECT_EQ(show.ShownEntry(), 1);
        const QList<int> shown = shownAfterTicks(show, 61);
        EXPECT_EQ(shown[29], 1);
        EXPECT_EQ(shown[30], 2); // tick 31
        EXPECT_EQ(shown[59], 2);
        EXPECT_EQ(shown[60], 3); // tick 61
    }
    // With 1 the first tick keeps entry 1 and each later one steps; with 0 every tick steps from
    // the first; after entry 3 the show wraps to 1.
    for (const auto& [interval, expected] : {std::pair{1, QList<int>{1, 2, 3, 1}}, std::pair{0, QList<int>{2, 3, 1, 2}}}) {
        SlideshowTemporisation = interval;
        frmSlideshow show;
        EXPECT_EQ(shownAfterTicks(show, 4), expected) << interval;
    }
}

TEST_F(SlideshowTest, keysAndButtonsMoveTheNextStep)
{
    results({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    SlideshowTemporisation = 30;
    // Each case starts on an entry, applies its inputs, then takes one tick; the entry after that
    // tick is the move the inputs set. Left on the first entry and Right on the last wrap around,
    // and a strip press keeps the entry.
    const struct {
        const char* what;
        int from;
        QList<int> keys; // Qt keys, or -1 / -2 for the left / right mouse button, -3 a strip
        int next;
    } cases[] = {{"Left on 1", 1, {Qt::Key_Left}, 5},         {"two Lefts on 5", 5, {Qt::Key_Left, Qt::Key_Left}, 2},
                 {"End then Home", 3, {Qt::Key_End, Qt::Key_Home}, 1}, {"Right on 5", 5, {Qt::Key_Right}, 1},
                 {"End", 2, {Qt::Key_End}, 5},                      {"right button", 3, {-2}, 2},
                 {"left button", 3, {-1}, 4},                       {"a strip", 3, {-3}, 3}};
    for (const auto& c : cases) {
        frmSlideshow show;
        // CurrentSlide counts from 0 while ShownEntry counts from 1.
        show.CurrentSlide = c.from - 1;
        show.ProcessImage();
        // A full countdown keeps the single tick below from stepping on its own, so only the
        // pending move shows.
        SlideshowCountdown = 30;
        for (int key : c.keys) {
            // -3 presses picTooltip[2], the right-hand strip by the geometry checked in the
            // placement test.
            if (key == -1 || key == -2)
                QTest::mousePress(show.DisplayedImage2, key == -1 ? Qt::LeftButton : Qt::RightButton);
            else if (key == -3)
                QTest::mousePress(show.picTooltip[2], Qt::LeftButton);
            else
                QTest::keyClick(&show, Qt::Key(key));
        }
        show.Timer1_Timer();
        EXPECT_EQ(show.ShownEntry(), c.next) << c.what;
    }
}

TEST_F(SlideshowTest, aPauseContinuesAtTheNumberTyped)
{
    results({"a.jpg", "b.jpg", "c.jpg"});
    SlideshowTemporisation = 30;
    // Fractions round half to even, 2.5 to 2 and 3.5 to 4, and only they are rewritten; past the
    // last entry goes to entry 1, zero or below to the last entry 3, and text that is no number
    // keeps entry 2.
    const struct {
        const char* typed;
        const char* rewritten;
        int next;
    } cases[] = {{"2.5", "2", 2},  {"3.5", "4", 1},  {"0", "0", 3},         {"99", "99", 1},
                 {"99999999999", "99999999999", 1}, {"-99999999999", "-99999999999", 3}, {"abc", "abc", 2}};
    for (const auto& c : cases) {
        frmSlideshow show;
        // The first tick keeps entry 1; a countdown of 0 makes the next one step to entry 2.
        show.Timer1_Timer();
        SlideshowCountdown = 0;
        show.Timer1_Timer(); // entry 2
        ASSERT_EQ(show.ShownEntry(), 2);
        // Scroll Lock stops the timer and puts the current entry number in the box.
        QTest::keyClick(&show, Qt::Key_ScrollLock);
        EXPECT_FALSE(show.TimerRunning());
        EXPECT_TRUE(show.Paused());
        EXPECT_EQ(show.txtNextImage->text(), "2");
        show.txtNextImage->setText(c.typed);
        // Keys go to the show first, even while the number box has the focus.
        QTest::keyClick(show.txtNextImage, Qt::Key_Return);
        EXPECT_EQ(show.txtNextImage->text(), c.rewritten) << c.typed;
        // Return restarts the timer and ends the pause.
        EXPECT_TRUE(show.TimerRunning());
        EXPECT_FALSE(show.Paused());
        show.Timer1_Timer();
        EXPECT_EQ(show.ShownEntry(), c.next) << c.typed;
    }
}

TEST_F(SlideshowTest, placesPictureMarkBoxAndStripsOnTheScreen)
{
    picture("wide.jpg", QSize(3840, 1080));
    picture("small.png", QSize(640, 480), "PNG");
    results({"wide.jpg", "small.png"}, {"", "Harbour\r\nat dawn"});
    frmSlideshow show;
    // The same placement as the first case of the SlidePicture test.
    EXPECT_EQ(show.PictureTwips(), QRect(100, 4150, 28600, 7900));
    EXPECT_EQ(show.DisplayedImage2->pixmap().size(), QSize(Twips(28600), Twips(7900)));
    // The mark box sits just right of the picture, at 100 + 28600 = 28700, level with its top.
    EXPECT_EQ(show.picCheckImage->geometry().topLeft(), QPoint(Twips(28700), Twips(4150)));
    EXPECT_TRUE(show.picCheckImage->isVisibleTo(&show));
    EXPECT_EQ(show.TooltipText(), "[1/2]   wide.jpg");
    // Strips 7 pixels thick run along the top, bottom, right and left edges: 1080 - 7 = 1073 and
    // 1920 - 7 = 1913.
    EXPECT_EQ(show.picTooltip[0]->geometry(), QRect(0, 0, 1920, 7));
    EXPECT_EQ(show.picTooltip[1]->geometry(), QRect(0, 1073, 1920, 7));
    EXPECT_EQ(show.picTooltip[2]->geometry(), QRect(1913, 0, 7, 1080));
    EXPECT_EQ(show.picTooltip[3]->geometry(), QRect(0, 0, 7, 1080));
    EXPECT_EQ(show.picTooltip[0]->frameShape(), QFrame::Box);

    // The key sets the move and the tick applies it.
    show.Form_KeyDown(Qt::Key_Right);
    show.Timer1_Timer();
    EXPECT_EQ(show.PictureTwips(), QRect(9600, 4500, 9600, 7200));
    // A tooltip from the result follows the name after a blank line.
    EXPECT_EQ(show.TooltipText(), "[2/2]   small.png\r\n\r\nHarbour\r\nat dawn");
}

// A picture the camera tagged as turned or mirrored stands as the camera was held, with the
// size and the corners of the upright picture; a tag in a damaged Exif directory turns nothing.
TEST_F(SlideshowTest, picturesStandAsTheCameraWasHeld)
{
    const JpegBuilder stored(JpegBuilder::fourQuarters(3000, 2000));
    // Lying: 3000 by 2000 pixels is 45000 by 30000 twips; the height ratio 16200 / 30000 = 0.54
    // gives 24300 by 16200, less 200 gives 24100 by 16000, centred at left 2350, top 100.
    // Standing: 2000 by 3000 gives 10800 by 16200, then 10600 by 16000 at left 9100.
    const QRect lying(2350, 100, 24100, 16000), standing(9100, 100, 10600, 16000);
    const struct {
        const char* file;
        QByteArray bytes;
        QRect place;
        const char* corners; // top left, top right, bottom left, bottom right: Red Green Blue Yellow
    } cases[] = {
        {"o1.jpg", JpegBuilder(stored).addExifOrientation(1).build(), lying, "RGBY"},
        {"o2.jpg", JpegBuilder(stored).addExifOrientation(2).build(), lying, "GRYB"},
        {"o3.jpg", JpegBuilder(stored).addExifOrientation(3).build(), lying, "YBGR"},
        {"o4.jpg", JpegBuilder(stored).addExifOrientation(4).build(), lying, "BYRG"},
        {"o5.jpg", JpegBuilder(stored).addExifOrientation(5).build(), standing, "RBGY"},
        {"o6.jpg", JpegBuilder(stored).addExifOrientation(6, false).build(), standing, "BRYG"},
        {"o7.jpg", JpegBuilder(stored).addExifOrientation(7).build(), standing, "YGBR"},
        {"o8.jpg", JpegBuilder(stored).addExifOrientation(8).build(), standing, "GYRB"},
        {"damaged.jpg", JpegBuilder(stored).addExifOrientation(6, true, 65535).build(), lying, "RGBY"},
    };
    QStringList files;
    for (const auto& c : cases) {
        folder.write(QStringLiteral("pictures/") + c.file, c.bytes);
        files << c.file;
    }
    results(files);
    SlideshowTemporisation = 0; // a step at every tick
    frmSlideshow show;
    // A colour gets a letter when its three channel differences add up to under 90; '?' matches no
    // expected letter, so an unrecognised corner fails the comparison.
    const auto colourName = [](const QColor& seen) {
        const char names[] = "RGBY";
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i)
            if (std::abs(seen.red() - colours[i].red()) + std::abs(seen.green() - colours[i].green())
                    + std::abs(seen.blue() - colours[i].blue()) < 90)
                return names[i];
        return '?';
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The tooltip's last word is the file name, which confirms the show is on this case's
        // entry before the picture is checked.
        ASSERT_EQ(show.TooltipText().section(QLatin1Char(' '), -1), c.file);
        EXPECT_EQ(show.PictureTwips(), c.place);
        const QImage shown = show.DisplayedImage2->pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(Twips(c.place.width()), Twips(c.place.height())));
        // Samples 3 pixels in from each edge of the shown pixmap.
        const int right = shown.width() - 4, bottom = shown.height() - 4;
        const std::string corners{colourName(shown.pixelColor(3, 3)), colourName(shown.pixelColor(right, 3)),
                                  colourName(shown.pixelColor(3, bottom)), colourName(shown.pixelColor(right, bottom))};
        EXPECT_EQ(corners, c.corners);
        // With an interval of 0 this steps to the next case's entry.
        show.Timer1_Timer();
    }
}

TEST_F(SlideshowTest, unreadablePicturesFallBackToTheThumbnailThenToTheNoImagePicture)
{
    // A TIFF file is not one the standard loader reads.
    ASSERT_FALSE(folder.write("pictures/with.tif", QByteArray("II*\0\x08\0\0\0", 8)).isEmpty());
    ASSERT_FALSE(folder.write("pictures/without.tif", QByteArray("II*\0\x08\0\0\0", 8)).isEmpty());
    // Only with.tif gets a stored thumbnail, 120 by 80 pixels.
    QImage thumb(120, 80, QImage::Format_RGB32);
    thumb.fill(Qt::yellow);
    ASSERT_TRUE(ThumbStore::write(pictures + "with.tif", thumb));
    results({"with.tif", "without.tif", "missing.jpg", ""});
    SlideshowTemporisation = 0;
    frmSlideshow show;
    // The thumbnail is shown at its own size, 1800 by 1200 twips, centred.
    EXPECT_EQ(show.PictureTwips(), QRect((28800 - 1800) / 2, (16200 - 1200) / 2, 1800, 1200));
    // The no-image picture is 300 by 300 twips, centred; without.tif has no thumbnail, and
    // missing.jpg has a catalogue row but no file.
    const QRect noImage((28800 - 300) / 2, (16200 - 300) / 2, 300, 300);
    show.Timer1_Timer();
    EXPECT_EQ(show.PictureTwips(), noImage);
    show.Timer1_Timer();
    EXPECT_EQ(show.PictureTwips(), noImage);
    EXPECT_EQ(show.TooltipText(), "[3/4]   missing.jpg");
    show.Timer1_Timer(); // an entry deleted since the search is still shown
    EXPECT_EQ(show.ShownEntry(), 4);
    EXPECT_EQ(show.PictureTwips(), noImage);
}

TEST_F(SlideshowTest, sMarksTheImageShownInTheCatalogueAndTheResultAndSAgainUnmarks)
{
    // The apostrophes here and in it's.jpg put quotes into the SQL that stores the mark.
    pictures = folder.path() + "O'Brien/";
    results({"a.jpg", "it's.jpg", "c.jpg"});
    SlideshowTemporisation = 0;
    frmSlideshow show;
    show.Timer1_Timer(); // entry 2
    show.Form_KeyDown(Qt::Key_Right); // a pending move does not change the entry marked
    QTest::keyClick(&show, Qt::Key_S);
    // The mark is the clock's current date-time text.
    const QString now = Clock::instance().dateTimeText(clock.now());
    ASSERT_FALSE(now.isEmpty());
    // Rows are folder|file|mark; only it's.jpg, the entry shown, is marked.
    EXPECT_EQ(imageMarks(), QStringList({pictures + "|a.jpg|", pictures + "|c.jpg|", pictures + "|it's.jpg|" + now}));
    EXPECT_EQ(CurrentSearch().results.ResultCheckMarks, QStringList({"", now, ""}));
    EXPECT_EQ(show.picCheckImage->toolTip(), now);
    // One mark notice for the shown file and one count of 1 marked image.
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].file, "it's.jpg");
    EXPECT_EQ(marks[0].mark, now);
    EXPECT_EQ(counts, QList<qint32>({1}));

    // Pause takes the mark off again and reports a count of 0.
    QTest::keyClick(&show, Qt::Key_Pause);
    EXPECT_EQ(imageMarks()[2], pictures + "|it's.jpg|");
    EXPECT_EQ(show.picCheckImage->toolTip(), "");
    EXPECT_EQ(counts, QList<qint32>({1, 0}));
}

TEST_F(SlideshowTest, theMarkStaysAsItWasWhenItCannotBeToggled)
{
    results({"a.jpg", ""});
    SlideshowTemporisation = 0;
    {
        // With selection off the mark box is hidden, and neither S nor a click on the box changes
        // anything.
        SlideshowSelection = false;
        frmSlideshow show;
        EXPECT_FALSE(show.picCheckImage->isVisibleTo(&show));
        QTest::keyClick(&show, Qt::Key_S);
        show.picCheckImage_Click();
        EXPECT_EQ(CurrentSearch().results.ResultCheckMarks[0], "");
        SlideshowSelection = true;
        show.Timer1_Timer(); // the emptied entry
        // S on an entry with no file does nothing.
        QTest::keyClick(&show, Qt::Key_S);
        EXPECT_EQ(CurrentSearch().results.ResultCheckMarks, QStringList({"", ""}));
    }
    {
        // A catalogue that refuses the write: the box, and nothing changed.
        exec("create trigger refuse before update on Images begin select raise(abort, 'read-only'); end;");
        frmSlideshow show;
        ui.answerBox(MsgResult::Ok);
        show.picCheckImage_Click();
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, "Cannot set data\r\nread-only");
        EXPECT_EQ(CurrentSearch().results.ResultCheckMarks[0], "");
        EXPECT_EQ(show.picCheckImage->toolTip(), "");
        EXPECT_TRUE(marks.isEmpty());
    }
    {
        // An empty result shows entry 0, S does nothing, and Escape closes the show.
        CurrentSearch().results.clear();
        frmSlideshow show;
        show.show();
        show.Timer1_Timer();
        EXPECT_EQ(show.ShownEntry(), 0);
        QTest::keyClick(&show, Qt::Key_S);
        QTest::keyClick(&show, Qt::Key_Escape);
        EXPECT_FALSE(show.isVisible());
    }
    // No case changed a mark, so no count was ever reported.
    EXPECT_TRUE(counts.isEmpty());
}
