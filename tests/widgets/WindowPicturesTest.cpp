// The built-in pictures, read when asked for or decoded ahead on a thread of their own.
#include <gtest/gtest.h>

#include <QImage>

#include "widgets/WindowPictures.h"

TEST(WindowPictures, picturesDecodedAheadAreTheSameAsPicturesReadWhenAskedFor)
{
    QImage erase;
    {
        static const char* const names[] = {"Erase", "NoSuchPicture", "CheckOn"};
        const PictureReadAhead ahead(names);
        erase = QImage(QStringLiteral(":/pictures/Erase.png"));
        const QImage checkOn(QStringLiteral(":/pictures/CheckOn.png"));
        ASSERT_FALSE(erase.isNull());
        EXPECT_EQ(WindowPicture("Erase").toImage(), erase.convertToFormat(WindowPicture("Erase").toImage().format()));
        EXPECT_TRUE(WindowPicture("NoSuchPicture").isNull());
        EXPECT_EQ(MarkPicture(true).toImage(), checkOn.convertToFormat(MarkPicture(true).toImage().format()));
        // A picture not read ahead is read when asked for.
        EXPECT_EQ(WindowPicture("Search").size(), QSize(32, 32));
    }
    { const PictureReadAhead unused(std::span<const char* const>{}); }
    EXPECT_EQ(WindowPicture("Erase").size(), erase.size());
}
