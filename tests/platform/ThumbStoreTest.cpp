// Thumbnails beside their images, checked on the files a user would find in the folder.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>

#include "platform/ThumbStore.h"
#include "support/TempProgramFolder.h"

namespace {

// TearDown runs after each fixture test, failed or not, and walks every entry below the folder,
// hidden ones and subfolders included; it tests the whole path, so the folder's own path must hold
// no colon.
class ThumbStoreTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        // Whatever happened, no Windows stream name may appear as a file of its own.
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_FALSE(it.next().contains(QLatin1Char(':'))) << it.filePath().toStdString();
    }
    QString image(const QString& relative) const { return folder.file(relative); }
};

} // namespace

// The thumbnail path is the image's folder, then .marbotane-thumbs, then the image's whole name
// with its case and spaces kept and .bmp added; a bare relative name stays relative.
TEST(ThumbStore, thumbnailLiesInTheHiddenFolderBesideTheImage)
{
    const struct { const char* image; const char* thumb; } cases[] = {
        {"/x/a.jpg", "/x/.marbotane-thumbs/a.jpg.bmp"},
        {"/x/y/b c.JPG", "/x/y/.marbotane-thumbs/b c.JPG.bmp"},
        {"a.jpg", ".marbotane-thumbs/a.jpg.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbStore::thumbPath(QString::fromUtf8(c.image)), QString::fromUtf8(c.thumb));
}

TEST_F(ThumbStoreTest, writeReadExistsAndRemoveGoThroughTheThumbFile)
{
    const QString a = image(QStringLiteral("x/a.jpg"));
    EXPECT_FALSE(ThumbStore::exists(a));
    EXPECT_TRUE(ThumbStore::read(a).isEmpty());

    // Raw bytes are stored as given, with no check that they form a bitmap.
    ASSERT_TRUE(ThumbStore::write(a, QByteArray("BMbytes")));
    EXPECT_EQ(folder.read(QStringLiteral("x/.marbotane-thumbs/a.jpg.bmp")), QByteArray("BMbytes"));
    EXPECT_TRUE(ThumbStore::exists(a));
    EXPECT_EQ(ThumbStore::read(a), QByteArray("BMbytes"));

    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    // An image is written as BMP: bytes 28 and 29 of its headers hold the bits per pixel, hence
    // the size of at least 30. The value 24 means the alpha channel is dropped, which loses
    // nothing for this opaque fill.
    ASSERT_TRUE(ThumbStore::write(a, picture));
    const QByteArray bmp = folder.read(QStringLiteral("x/.marbotane-thumbs/a.jpg.bmp"));
    ASSERT_GE(bmp.size(), 30);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24) << "bits per pixel";
    const QImage back = ThumbStore::readImage(a);
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(3, 2), QColor(10, 20, 30));

    // A file far larger than any thumbnail is not taken in.
    ASSERT_TRUE(ThumbStore::write(a, QByteArray(ThumbStore::MaxBytes + 1, 'B')));
    EXPECT_TRUE(ThumbStore::read(a).isEmpty());
    EXPECT_TRUE(ThumbStore::readImage(a).isNull());

    // Removing the last thumbnail also removes the hidden folder.
    EXPECT_TRUE(ThumbStore::remove(a));
    EXPECT_FALSE(ThumbStore::exists(a));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("x/.marbotane-thumbs"))));
    EXPECT_TRUE(ThumbStore::remove(a)) << "nothing to remove is no failure";
}

TEST_F(ThumbStoreTest, renameAndCopyCarryTheThumbnailWithTheImage)
{
    const QString a = image(QStringLiteral("x/a.jpg"));
    const QString b = image(QStringLiteral("x/b.jpg"));
    const QString elsewhere = image(QStringLiteral("y/a.jpg"));
    ASSERT_TRUE(ThumbStore::write(a, QByteArray("A")));
    ASSERT_TRUE(ThumbStore::write(b, QByteArray("stale")));

    // rename replaces b's stale thumbnail with a's.
    ASSERT_TRUE(ThumbStore::rename(a, b));
    EXPECT_FALSE(ThumbStore::exists(a));
    EXPECT_EQ(folder.read(QStringLiteral("x/.marbotane-thumbs/b.jpg.bmp")), QByteArray("A"));

    ASSERT_TRUE(ThumbStore::copy(b, elsewhere));
    EXPECT_EQ(folder.read(QStringLiteral("y/.marbotane-thumbs/a.jpg.bmp")), QByteArray("A"));
    EXPECT_EQ(ThumbStore::read(b), QByteArray("A"));

    // An image without a thumbnail takes no stale one over at its new path.
    const QString bare = image(QStringLiteral("x/bare.jpg"));
    // elsewhere had a thumbnail from the copy above and b had a's; both are gone afterwards, so a
    // move or copy from an image with no thumbnail removes the one at the destination.
    ASSERT_TRUE(ThumbStore::rename(bare, elsewhere));
    EXPECT_FALSE(ThumbStore::exists(elsewhere));
    ASSERT_TRUE(ThumbStore::copy(bare, b));
    EXPECT_FALSE(ThumbStore::exists(b));
}
