// The preview window: the clicked image's picture at its size or reduced to two thirds of the
// screen, its caption, and the memory of its place in the settings file.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ResultsFixture.h"
#include "mainwindow/frmDisplayImage.h"
#include "support/JpegBuilder.h"
#include "widgets/WindowKit.h"

TEST_F(ResultsFixture, previewShowsThePictureAndRemembersItsPlace)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Wider than two thirds of the screen, not taller.
    const QSize picture(screen.width() * 2, screen.height() / 4);
    writeJpeg(QStringLiteral("e1.jpg"), picture, QColor(10, 120, 10));
    fillResults(1);
    page->ShowResultsPage();
    DisplayImageOption = true;
    page->ImageThumb_Click(0);

    frmDisplayImage* preview = page->PreviewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("e1.jpg"));
    const double ratio = (screen.width() / 1.5) / picture.width();
    EXPECT_NEAR(preview->DisplayedImage->width(), picture.width() * ratio, 1.5);
    EXPECT_NEAR(preview->DisplayedImage->height(), picture.height() * ratio, 1.5);

    preview->showMinimized();
    preview->close();
    EXPECT_EQ(setting(QStringLiteral("DisplayWindow"), QStringLiteral("Left")), QString()) << "minimized: nothing written";

    page->ImageThumb_Click(0);
    ASSERT_TRUE(preview->isVisible());
    preview->move(120, 90);
    preview->close();
    EXPECT_EQ(setting(QStringLiteral("DisplayWindow"), QStringLiteral("Left")), QString::number(PixelsToTwips(preview->frameGeometry().x())));
    EXPECT_EQ(setting(QStringLiteral("DisplayWindow"), QStringLiteral("Top")), QString::number(PixelsToTwips(preview->frameGeometry().y())));
    EXPECT_FALSE(setting(QStringLiteral("DisplayWindow"), QStringLiteral("Width")).isEmpty());
    EXPECT_FALSE(setting(QStringLiteral("DisplayWindow"), QStringLiteral("Height")).isEmpty());
}

TEST_F(ResultsFixture, previewOpensAtItsStoredPlace)
{
    ProfileFile ini(folder.file(QStringLiteral("Marbotane.ini")));
    ini.writeString(QStringLiteral("DisplayWindow"), QStringLiteral("Left"), QStringLiteral("abc"));
    ini.writeString(QStringLiteral("DisplayWindow"), QStringLiteral("Top"), QStringLiteral("1500"));
    frmDisplayImage preview(w.get());
    EXPECT_EQ(preview.pos(), QPoint(0, 100)) << "a stored Left without a number counts 0";
}

TEST_F(ResultsFixture, previewFirstOpensBesideTheMainWindowAndStaysOnTheScreen)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    w->resize(room.width() / 2, 200);
    w->move(room.topLeft());
    w->show();
    frmDisplayImage preview(w.get());
    EXPECT_EQ(preview.pos(), QPoint(w->frameGeometry().right() + 1, w->frameGeometry().top()));

    // A picture wider than the room left there moves the window back onto the screen.
    const QString wide = writeJpeg(QStringLiteral("wide.jpg"), QSize(room.width() * 3 / 5, 50), QColor(10, 10, 10));
    preview.ShowImage(wide, QStringLiteral("wide.jpg"));
    EXPECT_EQ(preview.DisplayedImage->width(), room.width() * 3 / 5);
    EXPECT_EQ(preview.frameGeometry().right(), room.right());
}

// A picture the camera tagged as turned is drawn upright in its slot and in the preview; one
// without an Exif block is drawn as stored.
TEST_F(ResultsFixture, picturesStandAsTheCameraWasHeld)
{
    const JpegBuilder stored(JpegBuilder::redAndBlueHalves(3000, 2000));
    folder.write(QStringLiteral("e1.jpg"), JpegBuilder(stored).addExifOrientation(6).build());
    folder.write(QStringLiteral("e2.jpg"), stored.build());
    fillResults(2);
    page->ShowResultsPage();
    DisplayImageOption = true;

    // The colour at a fraction of a picture's width and height.
    const auto colourAt = [](const QPixmap& shown, double x, double y) {
        const QImage image = shown.toImage();
        return image.pixelColor(int(x * (image.width() - 1)), int(y * (image.height() - 1)));
    };
    const QPixmap turned = w->ImageThumb[0]->pixmap();
    EXPECT_LT(turned.width(), turned.height()) << "portrait in its slot";
    EXPECT_GT(colourAt(turned, 0.5, 0.2).red(), 200) << "the left of the stored picture is on top";
    const QPixmap plain = w->ImageThumb[1]->pixmap();
    EXPECT_GT(plain.width(), plain.height());
    EXPECT_GT(colourAt(plain, 0.2, 0.5).red(), 200);

    page->ImageThumb_Click(0);
    ASSERT_NE(page->PreviewWindow(), nullptr);
    const QPixmap previewed = page->PreviewWindow()->DisplayedImage->pixmap();
    EXPECT_LT(previewed.width(), previewed.height()) << "portrait in the preview";
    EXPECT_GT(colourAt(previewed, 0.5, 0.2).red(), 200);
    EXPECT_GT(colourAt(previewed, 0.5, 0.8).blue(), 200);
}
