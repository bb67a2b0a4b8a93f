// File readings: whether a file still holds the bytes a reader read, checked on real files.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileStamp.h"
#include "platform/RegularFile.h"
#include "support/KeptTimesRewrite.h"
#include "support/TempProgramFolder.h"

namespace {

const QByteArray kPhoto = "\xFF\xD8 caption: desk \xFF\xD9";

} // namespace

// A change of the status alone (mode, owner, times given back) leaves the bytes, whatever the
// status change time says; a rewrite leaves them not, even one that keeps size, times and inode.
TEST(FileReading, tellsARewriteFromAChangeOfStatusAlone)
{
    const struct {
        const char* change;
        std::function<void(const QString&)> make;
        bool holds;
        bool sameInodeSizeAndTimes = true; // so that only the status change time tells
    } cases[] = {
        {"nothing", [](const QString&) {}, true},
        {"mode", [](const QString& p) { ASSERT_TRUE(QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ReadOther)); },
         true},
        {"owner given again",
         [](const QString& p) { ASSERT_EQ(::chown(QFile::encodeName(p).constData(), ::geteuid(), ::getegid()), 0); }, true},
        {"times given back",
         [](const QString& p) {
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0), 0);
         },
         true},
        {"rewritten twice in place, size and times kept",
         [](const QString& p) {
             RewriteKeepingInodeAndTimes(p, QByteArray(kPhoto).replace("desk", "dusk"));
             RewriteKeepingInodeAndTimes(p, QByteArray(kPhoto).replace("desk", "disk"));
         },
         false},
        {"the same bytes renamed over it",
         [](const QString& p) {
             QFile copy(p + ".new");
             ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
             ASSERT_EQ(copy.write(kPhoto), kPhoto.size());
             copy.close();
             ASSERT_EQ(::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(p).constData()), 0);
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        TempProgramFolder folder;
        const QString path = folder.write("photo.jpg", kPhoto);
        const std::optional<FileReading> known = ReadingOf(path);
        ASSERT_TRUE(known);
        c.make(path);
        QFile file(path);
        ASSERT_TRUE(OpenRegularFile(file));
        const std::optional<FileStamp> now = StampOf(file);
        ASSERT_TRUE(now);
        EXPECT_EQ(SameFileContent(known->stamp, *now), c.sameInodeSizeAndTimes);
        EXPECT_EQ(HoldsBytesOf(*known, *now, file), c.holds);
    }
}

// What the file system's clock cannot tell: a change in the same tick as the change before the
// reading keeps every field of the stamp, so the bytes decide, and without a digest the file
// counts as changed. Long after the last change, an equal stamp is proof enough.
TEST(FileReading, anEqualStampProvesNothingWhenTheReadingCameInTheTickOfTheLastChange)
{
    TempProgramFolder folder;
    const QString path = folder.write("photo.jpg", kPhoto);
    const std::optional<FileReading> taken = ReadingOf(path);
    ASSERT_TRUE(taken);
    // The file as another writer left it in the tick of the reading, whose stamp it still has.
    folder.write("photo.jpg", QByteArray(kPhoto).replace("desk", "dusk"));
    const std::optional<FileStamp> now = StampOf(path);
    ASSERT_TRUE(now);
    const struct {
        qint64 takenAtNs;
        QByteArray digest;
        bool holds;
    } cases[] = {
        {now->changedNs, taken->digest, false},
        {now->changedNs, QByteArray(), false},
        {now->changedNs, ReadingOf(path)->digest, true},
        {now->changedNs + 60'000'000'000, taken->digest, true},
    };
    QFile file(path);
    ASSERT_TRUE(OpenRegularFile(file));
    for (const auto& c : cases)
        EXPECT_EQ(HoldsBytesOf(FileReading{*now, c.takenAtNs, c.digest}, *now, file), c.holds) << c.takenAtNs;
}

// What the stamp and the bytes of an opened file tell is the file opened, even when another
// writer's save has since renamed a new file over its name: the stamp that decides and the bytes
// that back it never come from two different files. A second look reads from the start again.
TEST(FileReading, anOpenedFileIsStampedAndReadAsOpenedWhenAnotherTakesItsName)
{
    TempProgramFolder folder;
    const QString path = folder.write("photo.jpg", kPhoto);
    const std::optional<FileReading> known = ReadingOf(path);
    ASSERT_TRUE(known);
    const qint64 openedAt = NowNs();
    QFile opened(path);
    ASSERT_TRUE(OpenRegularFile(opened, QIODevice::ReadOnly | QIODevice::Unbuffered));
    const QString renamed = folder.write("photo.jpg.new", QByteArray(kPhoto).replace("desk", "dusk"));
    ASSERT_EQ(::rename(QFile::encodeName(renamed).constData(), QFile::encodeName(path).constData()), 0);

    const std::optional<FileStamp> ofOpened = StampOf(opened);
    const std::optional<FileStamp> ofName = StampOf(path);
    ASSERT_TRUE(ofOpened && ofName);
    EXPECT_TRUE(SameFileContent(known->stamp, *ofOpened));
    EXPECT_FALSE(SameFileContent(known->stamp, *ofName));
    // Read in the tick of its writing, or changed since by the loss of its name: its bytes decide.
    EXPECT_TRUE(HoldsBytesOf(*known, *ofOpened, opened));
    const std::optional<FileReading> again = ReadingOf(opened, openedAt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->stamp, *ofOpened);
    EXPECT_EQ(again->digest, known->digest);
    EXPECT_NE(ReadingOf(path)->digest, known->digest);
}
