// Who a rewritten file belongs to: every writer (the editor's rewrite, the rotation, the plain
// whole-file write of the .xmp save and the backups) gives the new file the old one's owner,
// group and mode. Root keeps both; another user keeps the group when a member of it, and gives
// no more rights to a group it could not keep. The other users are played by a child process
// that gives up root, so these tests run only as root.
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/JpegRotation.h"
#include "platform/Clock.h"
#include "platform/FileWriting.h"
#include "support/FileOwner.h"
#include "support/JpegBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include "WriteTestHelpers.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs write in a child process as user `uid` with primary group `uid` and the supplementary
// groups given; true when it succeeded.
bool WritesAs(uid_t uid, const std::vector<gid_t>& groups, const std::function<bool()>& write)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool switched = ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
        ::_exit(switched ? (write() ? 0 : 1) : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the child could not become user " << uid;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QStringList Entries(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

class FileOwnership : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give files to other users";
        Clock::install(&clock);
    }
    PinnedClock clock;
    ScriptedUi ui;
};

} // namespace

TEST_F(FileOwnership, rootKeepsOwnerGroupAndModeThroughEveryWriter)
{
    const Owner owner{1234, 4321, 0640};
    ImageMetadata md;
    EditorFieldValues values;
    values.texts[25] = "Floods";
    const RewriteOptions options;
    const QList<WriteTest::InPlaceWriter> writers = WriteTest::InPlaceWriters(values, options, md);
    for (const auto& [name, write] : writers) {
        const QByteArray before = JpegBuilder(64, 48).build();
        const QString path = folder.write("pictures/a.jpg", before);
        GiveTo(path, owner);
        EXPECT_TRUE(write(path)) << name;
        EXPECT_NE(folder.read("pictures/a.jpg"), before) << name;
        EXPECT_EQ(OwnerOf(path), owner) << name;
        EXPECT_EQ(Entries(folder.file("pictures")), QStringList{"a.jpg"}) << name;
    }
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(FileOwnership, anotherUserKeepsTheGroupOrGivesItNoMoreRightsThanOthersHad)
{
    constexpr uid_t Saver = 5555;
    struct Case {
        const char* name;
        Owner folder, file;
        std::vector<gid_t> saverGroups;
        bool written;
        Owner after;
    };
    const Case cases[] = {
        // A shared folder of the group, without its set-group bit.
        {"member of the file's group", {1234, 4321, 0775}, {1234, 4321, 0664}, {4321}, true, {Saver, 4321, 0664}},
        // The saver owns the file but has left its group: the new file is in the saver's own
        // group, whose members had only the rights of others.
        {"owner outside the file's group", {Saver, Saver, 0755}, {Saver, 4321, 0660}, {}, true, {Saver, Saver, 0600}},
        {"member who may not write the file", {1234, 4321, 0775}, {1234, 4321, 0644}, {4321}, false, {1234, 4321, 0644}},
    };
    // The other user must reach the folders (a temporary folder is its creator's alone).
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    for (const Case& c : cases) {
        const QString shared = folder.file(QStringLiteral("shared-") + QString::number(&c - cases) + u'/');
        ASSERT_TRUE(QDir().mkpath(shared));
        GiveTo(shared, c.folder);
        const QString path = shared + "a.jpg";
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        GiveTo(path, c.file);
        const bool written = WritesAs(Saver, c.saverGroups, [&path] {
            QString reason;
            return WriteWholeFile(path, {QByteArrayView("new")}, reason);
        });
        EXPECT_EQ(written, c.written) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.written ? "new" : "old") << c.name;
        EXPECT_EQ(OwnerOf(path), c.after) << c.name;
        EXPECT_EQ(Entries(shared), QStringList{"a.jpg"}) << c.name;
    }
}

TEST(WriteTemporaryName, isHiddenMarkedAndNeverTooLong)
{
    EXPECT_EQ(WriteTemporaryPrefix("photo.jpg"), ".photo.jpg.marbotane-");
    const QString longName = QString(120, QChar(0x00E9)) + ".jpg"; // 244 bytes
    const QString prefix = WriteTemporaryPrefix(longName);
    EXPECT_LE(QFile::encodeName(prefix).size() + 6, 255);
    EXPECT_GE(QFile::encodeName(prefix).size() + 6, 254); // no more cut than needed, é being two bytes
    EXPECT_TRUE(longName.startsWith(prefix.mid(1, prefix.size() - 12)));
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {".photo.jpg.marbotane-Xy12Zq", true}, {".a.marbotane-000000", true},
        {"photo.jpg.Xy12Zq", false},            {"photo.jpg.backup", false},
        {".photo.jpg.marbotane-Xy12Z", false},  {".photo.jpg.marbotane-Xy-2Zq", false},
        {"photo.jpg.marbotane-Xy12Zq", false},  {".marbotane-Xy12Zq", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWriteTemporaryName(QString::fromUtf8(c.name)), c.temporary) << c.name;
}
