// The trash of a volume other than the home's, on a file system of its own (a tmpfs in a private
// mount namespace, a camera card's FAT or exFAT): which folder takes the file as the freedesktop
// trash specification has it, which folders are refused whatever they point to, and the record
// that lets the desktop's trash put the file back.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/TextTable.h"
#include "platform/Trash.h"
#include "support/CameraCard.h"
#include "support/EnvironmentOverride.h"
#include "support/SmallFileSystem.h"
#include "support/TempProgramFolder.h"

namespace {

const uid_t AnotherUser = 4242;

// A folder with exactly this owner and mode (no umask taken from it).
void MakeFolder(const QString& path, mode_t mode, uid_t owner = ::getuid())
{
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkdir(name.constData(), 0700), 0) << name.constData();
    ASSERT_EQ(::chown(name.constData(), owner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(name.constData(), mode), 0);
}

void MakeLink(const QString& target, const QString& link) { ASSERT_TRUE(QFile::link(target, link)) << link.toStdString(); }

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Every entry below top with its owner and mode, links not followed: what a refused move must
// leave as it was.
QStringList Snapshot(const QString& top)
{
    QStringList entries;
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        entries << QStringLiteral("%1 %2 %3").arg(path.mid(top.size())).arg(info.st_uid).arg(info.st_mode, 0, 8);
    }
    entries.sort();
    return entries;
}

// For its life the calling thread meets modes and owners as an ordinary user does: the rights
// of root to pass over them are taken from it (the tests run as root in their containers).
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct fewer[2] = {saved_[0], saved_[1]};
        for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            fewer[right / 32].effective &= ~(1u << (right % 32));
        ok_ = ok_ && ::syscall(SYS_capset, &header_, fewer) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (ok_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool ok_ = false;
};

// The original path a trash record holds, decoded.
QString RecordedPath(const QString& record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no record>");
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() != 4 || lines[0] != "[Trash Info]" || !lines[1].startsWith("Path=")
        || !lines[2].startsWith("DeletionDate=") || !lines[3].isEmpty())
        return QStringLiteral("<bad record>");
    return QString::fromUtf8(QByteArray::fromPercentEncoding(lines[1].mid(5)));
}

class VolumeTrash : public ProgramFolderTest {
protected:
    VolumeTrash()
    {
        SetTableText(QStringLiteral("Messages/TrashFolderNotMade"), QStringLiteral("'%' cannot be created"));
        SetTableText(QStringLiteral("Messages/TrashFolderIsLink"), QStringLiteral("'%' is a link"));
        SetTableText(QStringLiteral("Messages/TrashFolderNotPrivate"), QStringLiteral("'%' is not private"));
        SetTableText(QStringLiteral("Messages/TrashFolderOfAnotherUser"), QStringLiteral("'%' belongs to another user"));
        // The home trash lies on another file system than the volume, and is never made.
        environment.set("HOME", QFile::encodeName(home.path()));
        environment.unset("XDG_DATA_HOME");
    }
    bool homeTrashMade() const { return QFileInfo::exists(home.path() + QStringLiteral("/.local/share/Trash")); }
    // A picture on the volume (folders made on the way); its path.
    static QString picture(const QString& top, const QString& relative, const QByteArray& bytes = "picture")
    {
        const QString path = top + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir home;
    EnvironmentOverride environment;
    const QString uid = QString::number(::getuid());
};

} // namespace

// Method one of the specification (an administrator's sticky .Trash, never followed through a
// link, with a folder of the user's own in it) before method two (.Trash-$uid); each folder of
// the trash checked on what it is, not on what it points to.
TEST_F(VolumeTrash, theFileGoesOnlyIntoATrashFolderThatPassesTheChecks)
{
    const struct {
        const char* what;
        std::function<void(const QString& top, const QString& uid)> prepare;
        const char* trash;     // where the file goes, from the top; nullptr when refused
        const char* refusal;   // else the reason, "%" standing for the folder it names
        const char* named;     // that folder, from the top
        const char* untouched; // a folder that must stay empty, from the top
    } cases[] = {
        {"a sticky .Trash shared by every user",
         [](const QString& top, const QString&) { MakeFolder(top + "/.Trash", 01777); }, ".Trash/$uid", nullptr, nullptr,
         nullptr},
        {"a shared .Trash without the sticky bit",
         [](const QString& top, const QString&) { MakeFolder(top + "/.Trash", 0777); }, ".Trash-$uid", nullptr, nullptr,
         nullptr},
        {"a .Trash that is a link to a sticky folder",
         [](const QString& top, const QString&) {
             MakeFolder(top + "/shared", 01777);
             MakeLink(top + "/shared", top + "/.Trash");
         },
         ".Trash-$uid", nullptr, nullptr, "shared"},
        {"a .Trash/$uid made first by another user",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/.Trash", 01777);
             MakeFolder(top + "/.Trash/" + uid, 0700, AnotherUser);
         },
         ".Trash-$uid", nullptr, nullptr, ".Trash/$uid"},
        {"a .Trash/$uid that is a link to a folder of the user's own",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/.Trash", 01777);
             MakeFolder(top + "/elsewhere", 0700);
             MakeLink(top + "/elsewhere", top + "/.Trash/" + uid);
         },
         ".Trash-$uid", nullptr, nullptr, "elsewhere"},
        {"a .Trash-$uid of the user's own with its folders",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/.Trash-" + uid, 0700);
             MakeFolder(top + "/.Trash-" + uid + "/files", 0755);
             MakeFolder(top + "/.Trash-" + uid + "/info", 0755);
         },
         ".Trash-$uid", nullptr, nullptr, nullptr},
        {"a .Trash-$uid that is a link to a folder of the user's own",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/mine", 0700);
             MakeLink(top + "/mine", top + "/.Trash-" + uid);
         },
         nullptr, "'%' is a link", ".Trash-$uid", "mine"},
        {"a .Trash-$uid whose info is a link",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/.Trash-" + uid, 0700);
             MakeFolder(top + "/elsewhere", 0700);
             MakeLink(top + "/elsewhere", top + "/.Trash-" + uid + "/info");
         },
         nullptr, "'%' is a link", ".Trash-$uid/info", "elsewhere"},
        {"a .Trash-$uid that the group may enter",
         [](const QString& top, const QString& uid) { MakeFolder(top + "/.Trash-" + uid, 0750); }, nullptr,
         "'%' is not private", ".Trash-$uid", ".Trash-$uid"},
        {"a .Trash-$uid that others may read, where modes are kept",
         [](const QString& top, const QString& uid) { MakeFolder(top + "/.Trash-" + uid, 0755); }, nullptr,
         "'%' is not private", ".Trash-$uid", ".Trash-$uid"},
        {"another user's .Trash/$uid and .Trash-$uid",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/.Trash", 01777);
             MakeFolder(top + "/.Trash/" + uid, 0700, AnotherUser);
             MakeFolder(top + "/.Trash-" + uid, 0700, AnotherUser);
         },
         nullptr, "'%' belongs to another user", ".Trash-$uid", ".Trash-$uid"},
        {"a .Trash-$uid whose files is another user's",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/.Trash-" + uid, 0700);
             MakeFolder(top + "/.Trash-" + uid + "/files", 0700, AnotherUser);
         },
         nullptr, "'%' belongs to another user", ".Trash-$uid/files", ".Trash-$uid/files"},
        {"a .Trash-$uid whose info is open to everyone",
         [](const QString& top, const QString& uid) {
             MakeFolder(top + "/.Trash-" + uid, 0700);
             MakeFolder(top + "/.Trash-" + uid + "/info", 0777);
         },
         nullptr, "'%' is not private", ".Trash-$uid/info", ".Trash-$uid/info"},
        {"a .Trash-$uid that is a file",
         [](const QString& top, const QString& uid) {
             QFile file(top + "/.Trash-" + uid);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         nullptr, "'%' cannot be created\r\nNot a directory", ".Trash-$uid", nullptr},
    };
    // As root, the test containers' user, and as an ordinary user, who cannot enter another
    // user's private folder to look at it.
    for (const bool ordinaryUser : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(ordinaryUser ? "as an ordinary user" : "as root");
            SmallFileSystem volume(folder.file(QStringLiteral("volume")), "1m");
            if (!volume.mounted())
                GTEST_SKIP() << "a tmpfs cannot be mounted here (mounting needs root)";
            const QString top = QFileInfo(folder.file(QStringLiteral("volume"))).canonicalFilePath();
            const auto fromTop = [&](const char* relative) {
                return top + QLatin1Char('/') + QString::fromUtf8(relative).replace(QStringLiteral("$uid"), uid);
            };
            const QString path = picture(top, QStringLiteral("pictures/a.jpg"));
            c.prepare(top, uid);
            if (HasFatalFailure())
                return;
            const QStringList before = Snapshot(top);

            QString reason;
            bool moved = false;
            {
                const auto user = ordinaryUser ? std::make_unique<AsOrdinaryUser>() : nullptr;
                moved = MoveFileToTrash(path, reason);
            }

            EXPECT_FALSE(homeTrashMade());
            if (c.untouched) {
                EXPECT_EQ(Entries(fromTop(c.untouched)), QStringList());
            }
            if (c.trash) {
                ASSERT_TRUE(moved) << reason.toStdString();
                const QString trash = fromTop(c.trash);
                EXPECT_FALSE(QFileInfo::exists(path));
                EXPECT_EQ(bytesOf(trash + QStringLiteral("/files/a.jpg")), "picture");
                EXPECT_EQ(RecordedPath(trash + QStringLiteral("/info/a.jpg.trashinfo")), QStringLiteral("pictures/a.jpg"));
                struct stat info {};
                ASSERT_EQ(::lstat(QFile::encodeName(trash).constData(), &info), 0);
                EXPECT_EQ(info.st_uid, ::getuid());
                EXPECT_EQ(info.st_mode & 07777, 0700u);
            } else {
                EXPECT_FALSE(moved);
                EXPECT_EQ(reason, QString::fromUtf8(c.refusal).replace(QLatin1Char('%'), fromTop(c.named)));
                EXPECT_EQ(bytesOf(path), "picture");
                // Nothing made for the refused trash stays, and no mode looked at is changed.
                EXPECT_EQ(Snapshot(top), before);
            }
        }
    }
}

// A camera card mounted for its user by the desktop (FAT or exFAT, mask 0022) shows every folder
// as the user's own with mode 0755, and a chmod changes nothing there: its .Trash-$uid is taken
// as the card shows it, when made and when found. A card mounted for another user, or open to
// everyone, is refused with the reason and keeps nothing of the attempt.
TEST_F(VolumeTrash, aCameraCardsTrashIsTakenAsTheCardShowsIt)
{
    const struct {
        const char* what;
        bool forTheUser;
        mode_t folderMask;
        const char* refusal; // nullptr: trashed
    } cases[] = {
        {"a card mounted for the user", true, 022, nullptr},
        {"a card mounted for another user", false, 022, "'%' belongs to another user"},
        {"a card mounted open to everyone", true, 0, "'%' is not private"},
    };
    for (const CameraCard::Format format : {CameraCard::Format::Fat, CameraCard::Format::ExFat}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(CameraCard::name(format));
            CameraCard card(folder.file(QStringLiteral("card")), format, c.forTheUser ? ::getuid() : AnotherUser,
                            c.folderMask);
            if (!card.mounted())
                GTEST_SKIP() << card.whyNot().toStdString();
            const QString top = QFileInfo(folder.file(QStringLiteral("card"))).canonicalFilePath();
            const QString trash = top + QStringLiteral("/.Trash-") + uid;
            const QString first = picture(top, QStringLiteral("DCIM/100MARBO/a.jpg"), "first");
            const QStringList before = Snapshot(top);

            QString reason;
            const bool moved = MoveFileToTrash(first, reason);

            EXPECT_FALSE(homeTrashMade());
            if (c.refusal) {
                EXPECT_FALSE(moved);
                EXPECT_EQ(reason, QString::fromUtf8(c.refusal).replace(QLatin1Char('%'), trash));
                EXPECT_EQ(bytesOf(first), "first");
                EXPECT_EQ(Snapshot(top), before);
                continue;
            }
            ASSERT_TRUE(moved) << reason.toStdString();
            EXPECT_FALSE(QFileInfo::exists(first));
            EXPECT_EQ(bytesOf(trash + QStringLiteral("/files/a.jpg")), "first");
            EXPECT_EQ(RecordedPath(trash + QStringLiteral("/info/a.jpg.trashinfo")), QStringLiteral("DCIM/100MARBO/a.jpg"));
            for (const QString& made : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
                struct stat info {};
                ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &info), 0) << made.toStdString();
                EXPECT_TRUE(S_ISDIR(info.st_mode)) << made.toStdString();
                EXPECT_EQ(info.st_uid, ::getuid()) << made.toStdString();
                EXPECT_EQ(info.st_mode & 07777, 0755u) << made.toStdString() << ": as the card shows every folder";
            }
            // The trash made by the first move is found by the next one as it is.
            const QString second = picture(top, QStringLiteral("DCIM/100MARBO/b.jpg"), "second");
            ASSERT_TRUE(MoveFileToTrash(second, reason)) << reason.toStdString();
            EXPECT_EQ(bytesOf(trash + QStringLiteral("/files/b.jpg")), "second");
            EXPECT_EQ(RecordedPath(trash + QStringLiteral("/info/b.jpg.trashinfo")), QStringLiteral("DCIM/100MARBO/b.jpg"));
        }
    }
}

// The record is made as a new file before the move and names the file taken in the trash: a
// name already taken there, by a file or by a record alone, gets a number, and what lies in the
// trash stays as it was. A picture at the volume's top is recorded by its bare name.
TEST_F(VolumeTrash, aNameTakenInTheTrashGetsANumberAndNothingThereIsReplaced)
{
    SmallFileSystem volume(folder.file(QStringLiteral("volume")), "1m");
    if (!volume.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (mounting needs root)";
    const QString top = QFileInfo(folder.file(QStringLiteral("volume"))).canonicalFilePath();
    const QString trash = top + QStringLiteral("/.Trash-") + uid;
    MakeFolder(trash, 0700);
    MakeFolder(trash + QStringLiteral("/files"), 0700);
    MakeFolder(trash + QStringLiteral("/info"), 0700);
    // A record left without its file, and a file left without its record.
    picture(trash, QStringLiteral("info/c.jpg.trashinfo"), "stale record");
    picture(trash, QStringLiteral("files/d.jpg"), "stale file");

    const struct {
        const char* picture;
        const char* trashed;
    } cases[] = {
        {"a.jpg", "a.jpg"},
        {"pictures/a.jpg", "a.2.jpg"},
        {"other/a.jpg", "a.3.jpg"},
        {"pictures/no extension", "no extension"},
        {"other/no extension", "no extension.2"},
        {"pictures/c.jpg", "c.2.jpg"},
        {"pictures/d.jpg", "d.2.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const QString relative = QString::fromUtf8(c.picture);
        const QString path = picture(top, relative, c.picture);
        QString reason;
        ASSERT_TRUE(MoveFileToTrash(path, reason)) << reason.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        const QString trashed = QString::fromUtf8(c.trashed);
        EXPECT_EQ(bytesOf(trash + QStringLiteral("/files/") + trashed), c.picture);
        EXPECT_EQ(RecordedPath(trash + QStringLiteral("/info/") + trashed + QStringLiteral(".trashinfo")), relative);
    }
    EXPECT_EQ(bytesOf(trash + QStringLiteral("/info/c.jpg.trashinfo")), "stale record");
    EXPECT_EQ(bytesOf(trash + QStringLiteral("/files/d.jpg")), "stale file");
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/info/d.jpg.trashinfo")));
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/files/c.jpg")));
    EXPECT_EQ(Entries(trash + QStringLiteral("/files")).size(), 8);
    EXPECT_EQ(Entries(trash + QStringLiteral("/info")).size(), 8);
    EXPECT_FALSE(homeTrashMade());
}
