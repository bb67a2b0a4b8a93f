// The editor's picture boxes and picture buttons show pictures of their own, inside their
// controls, and the disabled spelling picture is told apart from the enabled one.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QToolButton>

#include "editor/EditorPictures.h"
#include "editor/frmEditIPTC.h"

namespace {

int OpaquePixels(const QPixmap& pixmap)
{
    // Converting to ARGB32 lets qAlpha read a real alpha from each pixel, whatever format the
    // pixmap held.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Counts pixels whose alpha is above 128, so faint edge pixels do not make a blank picture
    // pass.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    return opaque;
}

} // namespace

TEST(EditorPictures, everyPictureIsDrawnAndEveryPictureControlShowsOne)
{
    // At 18x16 a picture has 288 pixels, and each one must have more than 18 opaque ones; the enum
    // value names a failure.
    for (EditorPicture picture : {EditorPicture::Iim, EditorPicture::Xmp, EditorPicture::SpellingEnabled,
                                  EditorPicture::SpellingDisabled, EditorPicture::ValueList})
        EXPECT_GT(OpaquePixels(DrawEditorPicture(picture, QSize(18, 16))), 18) << int(picture);
    // The comparison uses QImage, which compares pixel contents.
    EXPECT_NE(DrawEditorPicture(EditorPicture::SpellingEnabled, QSize(18, 16)).toImage(),
              DrawEditorPicture(EditorPicture::SpellingDisabled, QSize(18, 16)).toImage());

    frmEditIPTC w;
    for (const QLabel* box : {w.ImageIPTC, w.ImageXMP, w.picSpellCheckerEnabled, w.picSpellCheckerDisabled}) {
        EXPECT_FALSE(box->pixmap().isNull()) << box->objectName().toStdString();
        // The pixmap must match the label's own size, so the picture fills the box exactly.
        EXPECT_EQ(box->pixmap().size(), box->size()) << box->objectName().toStdString();
    }
    QList<QToolButton*> buttons{w.cmdSpellCheckerKeywordsList, w.cmdSpellCheckerAll};
    // The arrays are walked by the indexes they report, and their buttons join the two single
    // buttons.
    for (const ControlArray<QToolButton>* array : {&w.cmdSpellChecker, &w.cmdSpellCheckerCustomized, &w.cmdPopupList})
        for (int i : array->indexes())
            buttons << (*array)[i];
    for (const QToolButton* button : buttons) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        // Each button's icon size must fit inside the button in both width and height.
        EXPECT_LE(button->iconSize().width(), button->width()) << button->objectName().toStdString();
        EXPECT_LE(button->iconSize().height(), button->height()) << button->objectName().toStdString();
    }
}
