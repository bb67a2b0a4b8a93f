// The freedesktop trash, worked through descriptors: each folder of a trash is opened without
// following a link and checked on the opened descriptor, and the record and the file are put
// into the folders so opened, so that a link planted after a check is never followed. The home
// trash and a volume's trash differ only in where the trash lies, how its top folder is
// checked, and whether the record holds the whole path or the path from the volume's top.
#include "platform/Trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/Clock.h"
#include "platform/FileWriting.h"
#include "platform/TextTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A descriptor that closes with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; the error of the close (a write that a network file system could not keep).
    int close()
    {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// A folder of a trash is opened only as a folder, and never through a link.
constexpr int TrashFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString FolderText(const char* key, const QString& folder)
{
    return TableText(QLatin1String(key)).replace(QLatin1Char('%'), folder);
}

QString NotMadeReason(const QString& folder, int error)
{
    return FolderText("Messages/TrashFolderNotMade", folder) + QStringLiteral("\r\n") + SystemReason(error);
}

QString Joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Takes away a folder made for a trash that is then refused, so that a refusal leaves nothing
// behind on the volume: only the folder that was made, not an entry put in its place since;
// rmdir takes no link and no full folder.
void RemoveMadeFolder(int parent, const QByteArray& name, const struct stat& made)
{
    struct stat info {};
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == made.st_dev
        && info.st_ino == made.st_ino)
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

// The folders made for a trash: when a later folder of that trash is refused, they go again,
// the last made first.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders()
    {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            RemoveMadeFolder(it->parent.get(), it->name, it->info);
    }
    void add(int parent, const QByteArray& name, const struct stat& info)
    {
        made_.push_back({Descriptor(::fcntl(parent, F_DUPFD_CLOEXEC, 0)), name, info});
    }
    // The trash was taken: its folders stay.
    void keep() { made_.clear(); }

private:
    struct Made {
        Descriptor parent;
        QByteArray name;
        struct stat info;
    };
    std::vector<Made> made_;
};

// Whether the file system of an opened folder keeps the modes it is given. One that holds none
// (a camera card's FAT or exFAT) shows every folder with the mode its mount gives and lets a
// chmod change nothing, or refuses it. A folder made here was given 0700 already; another one
// is given 0700 for a moment, and its own mode back.
bool KeepsModes(int folder, const struct stat& info, bool made)
{
    if (made || ::fchmod(folder, 0700) != 0)
        return false;
    struct stat now {};
    const bool kept = ::fstat(folder, &now) == 0 && (now.st_mode & 07777) == 0700;
    if (kept)
        ::fchmod(folder, info.st_mode & 07777);
    return kept;
}

// What a folder of a trash must be besides no link. Every one is the user's own and open to no
// other user for writing. The top of a volume's trash ($topdir/.Trash/$uid, $topdir/.Trash-$uid),
// where other users may have made it first, is private: mode 0700; on a file system that holds
// no modes, the mode it shows, no more open than the folder of the picture.
struct TrashFolderRule {
    bool privateTop = false;
    mode_t pictureFolderMode = 0;
};

// The reason the opened folder may not take a file; empty when it may.
QString Refusal(int folder, const struct stat& info, bool made, const TrashFolderRule& rule, const QString& shown)
{
    if (info.st_uid != ::getuid())
        return FolderText("Messages/TrashFolderOfAnotherUser", shown);
    const mode_t mode = info.st_mode & 07777;
    const bool othersCannotWrite = (mode & (S_IWGRP | S_IWOTH)) == 0;
    const bool passes = !rule.privateTop ? othersCannotWrite
                                         : mode == 0700
                                               || (othersCannotWrite && (mode & 0777 & ~rule.pictureFolderMode) == 0
                                                   && !KeepsModes(folder, info, made));
    return passes ? QString() : FolderText("Messages/TrashFolderNotPrivate", shown);
}

// The folder name of parent (shown to the user as shown), made with mode 0700 when missing. A
// link is refused, whatever it points to, and so is a folder that does not pass the rule: one
// made here is then taken away again, one that passes is listed in madeFolders.
Descriptor OpenTrashFolder(int parent, const QString& shown, const QByteArray& name, const TrashFolderRule& rule,
                           MadeFolders& madeFolders, QString& reason)
{
    bool made = false;
    Descriptor folder(::openat(parent, name.constData(), TrashFolderFlags));
    if (!folder && errno == ENOENT) {
        if (::mkdirat(parent, name.constData(), 0700) == 0)
            made = true;
        else if (errno != EEXIST) {
            reason = NotMadeReason(shown, errno);
            return Descriptor();
        }
        folder = Descriptor(::openat(parent, name.constData(), TrashFolderFlags));
    }
    struct stat info {};
    if (!folder) {
        // Another user's folder that only its owner may enter cannot be opened to be checked.
        const int error = errno;
        const bool found = ::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (found && S_ISLNK(info.st_mode))
            reason = FolderText("Messages/TrashFolderIsLink", shown);
        else if (found && S_ISDIR(info.st_mode) && info.st_uid != ::getuid())
            reason = FolderText("Messages/TrashFolderOfAnotherUser", shown);
        else
            reason = NotMadeReason(shown, error);
        return Descriptor();
    }
    // The user's umask may have taken bits from the mode a new folder was asked with.
    if (made)
        ::fchmod(folder.get(), 0700);
    if (::fstat(folder.get(), &info) != 0) {
        reason = NotMadeReason(shown, errno);
        return Descriptor();
    }
    reason = Refusal(folder.get(), info, made, rule, shown);
    if (!reason.isEmpty()) {
        if (made)
            RemoveMadeFolder(parent, name, info);
        return Descriptor();
    }
    if (made)
        madeFolders.add(parent, name, info);
    return folder;
}

// The two folders of a trash: the trashed files and a record of each.
struct TrashFolders {
    Descriptor files;
    Descriptor info;
};

bool OpenTrashFolders(int trash, const QString& shown, TrashFolders& folders, MadeFolders& made, QString& reason)
{
    const TrashFolderRule part;
    folders.files = OpenTrashFolder(trash, Joined(shown, QStringLiteral("files")), "files", part, made, reason);
    if (folders.files)
        folders.info = OpenTrashFolder(trash, Joined(shown, QStringLiteral("info")), "info", part, made, reason);
    return folders.files && folders.info;
}

QString HomeTrashPath()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Trash"));
}

// Whether a file on device goes to the home trash: the trash specification keeps the home
// trash for the files of its own file system. A home trash yet to be made will be made on the
// device of the nearest folder above it that exists.
bool OnHomeTrashDevice(dev_t device)
{
    for (QString folder = HomeTrashPath();; folder = QFileInfo(folder).path()) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0)
            return info.st_dev == device;
        if (!QDir::isAbsolutePath(folder) || folder == QDir::rootPath())
            return true;
    }
}

// The home trash of the freedesktop trash specification: $XDG_DATA_HOME/Trash (by default
// $HOME/.local/share/Trash), each missing folder on the way made with mode 0700, then its
// files/ and info/. Trash itself and its folders are checked as every trash folder is.
bool OpenHomeTrash(TrashFolders& folders, QString& reason)
{
    const QString trash = HomeTrashPath();
    const QString parent = QFileInfo(trash).path();
    QStringList chain;
    for (QString folder = parent; QDir::isAbsolutePath(folder) && folder != QDir::rootPath();
         folder = QFileInfo(folder).path())
        chain.prepend(folder);
    for (const QString& folder : chain) {
        const QByteArray name = QFile::encodeName(folder);
        struct stat info {};
        int error = 0;
        if (::stat(name.constData(), &info) == 0)
            error = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        else if (errno != ENOENT || ::mkdir(name.constData(), 0700) != 0)
            error = errno;
        if (error != 0) {
            reason = NotMadeReason(folder, error);
            return false;
        }
    }
    const Descriptor above(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!above) {
        reason = NotMadeReason(parent, errno);
        return false;
    }
    MadeFolders made;
    const Descriptor top =
        OpenTrashFolder(above.get(), trash, QFile::encodeName(QFileInfo(trash).fileName()), {}, made, reason);
    if (!top || !OpenTrashFolders(top.get(), trash, folders, made, reason))
        return false;
    made.keep();
    return true;
}

// The top of the volume that holds folder (a path without links): the highest folder above it
// still on its device, where the volume is mounted.
QString VolumeTop(const QString& folder, dev_t device)
{
    QString top = folder;
    while (top != QDir::rootPath()) {
        const QString up = QFileInfo(top).path();
        struct stat info {};
        if (::stat(QFile::encodeName(up).constData(), &info) != 0 || info.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// The trash of the volume below folderPath, which lies on device: $topdir/.Trash/$uid when
// $topdir/.Trash is a sticky folder and no link (an administrator's, shared by every user),
// else $topdir/.Trash-$uid. relative is then the file's path from $topdir, as the record of a
// volume's trash holds it.
bool OpenVolumeTrash(const QString& folderPath, const QString& fileName, const struct stat& folder,
                     TrashFolders& folders, QString& relative, QString& reason)
{
    const dev_t device = folder.st_dev;
    const QString canonical = QFileInfo(folderPath).canonicalFilePath();
    const QString top = canonical.isEmpty() ? canonical : VolumeTop(canonical, device);
    Descriptor topFolder(top.isEmpty() ? -1 : ::open(QFile::encodeName(top).constData(), TrashFolderFlags));
    struct stat info {};
    if (!topFolder || ::fstat(topFolder.get(), &info) != 0 || info.st_dev != device) {
        // The folder was moved or replaced meanwhile.
        reason = SystemReason(topFolder || top.isEmpty() ? ENOENT : errno);
        return false;
    }
    relative = canonical.mid(top.size());
    if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    relative = relative.isEmpty() ? fileName : relative + QLatin1Char('/') + fileName;

    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    const TrashFolderRule privateTop{true, folder.st_mode};
    MadeFolders made;
    Descriptor trash;
    QString shown;
    const Descriptor shared(::openat(topFolder.get(), ".Trash", TrashFolderFlags));
    if (shared && ::fstat(shared.get(), &info) == 0 && (info.st_mode & S_ISVTX) != 0) {
        shown = Joined(top, QStringLiteral(".Trash/") + QString::fromLatin1(uid));
        trash = OpenTrashFolder(shared.get(), shown, uid, privateTop, made, reason);
    }
    if (!trash) {
        const QByteArray own = ".Trash-" + uid;
        shown = Joined(top, QString::fromLatin1(own));
        trash = OpenTrashFolder(topFolder.get(), shown, own, privateTop, made, reason);
    }
    if (!trash || !OpenTrashFolders(trash.get(), shown, folders, made, reason))
        return false;
    made.keep();
    return true;
}

// The name of the file in the trash: its own, else with a number before its extension
// ("a.2.jpg"), for a file of that name that lies in the trash already.
QByteArray TrashedName(const QByteArray& name, int number)
{
    if (number == 1)
        return name;
    const QByteArray mark = '.' + QByteArray::number(number);
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) + mark + name.mid(dot) : name + mark;
}

// Renames without replacing; 0 or the error. A file system without the no-replace rename gets
// a plain rename after a look, the trash being a folder only the user writes in.
int RenameNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
{
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat info {};
    if (::fstatat(toFolder, to.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0 ? 0 : errno;
}

// Moves the entry name of sourceFolder into the trash. As the trash specification asks, the
// record is made first, as a new file, which reserves the name; the file follows, and a move
// that fails takes its record away again. The record holds the path percent-encoded as in a
// URI (each byte but the unreserved ones and "/"), so that a "%" or a line break of a name reads
// back as it was.
bool MoveIntoTrash(int sourceFolder, const QByteArray& name, const TrashFolders& trash, const QString& recordedPath,
                   QString& reason)
{
    const QByteArray record = "[Trash Info]\nPath=" + QFile::encodeName(recordedPath).toPercentEncoding("/")
                              + "\nDeletionDate="
                              + Clock::instance().now().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() + '\n';
    for (int number = 1; number < 10000; ++number) {
        const QByteArray trashed = TrashedName(name, number);
        const QByteArray recordName = trashed + ".trashinfo";
        Descriptor out(::openat(trash.info.get(), recordName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out && errno == EEXIST)
            continue;
        int error = out ? 0 : errno;
        if (out) {
            errno = 0;
            if (!WriteAll(out.get(), record))
                error = errno != 0 ? errno : ENOSPC;
            const int closed = out.close();
            error = error != 0 ? error : closed;
            if (error == 0)
                error = RenameNoReplace(sourceFolder, name, trash.files.get(), trashed);
            if (error != 0)
                ::unlinkat(trash.info.get(), recordName.constData(), 0);
        }
        if (error == 0)
            return true;
        if (error != EEXIST) {
            reason = SystemReason(error);
            return false;
        }
    }
    reason = SystemReason(EEXIST);
    return false;
}

} // namespace

bool MoveFileToTrash(const QString& path, QString& reason)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists() || file.isDir()) {
        reason = TableText(path.isEmpty() ? QStringLiteral("Messages/NoFileNamed")
                           : file.isDir() ? QStringLiteral("Messages/FolderNotTrashed")
                                          : QStringLiteral("Messages/FileDoesNotExist"));
        return false;
    }
    // The file is moved as an entry of its folder (a link is moved, not what it points to).
    const QString folderPath = file.absolutePath();
    const Descriptor source(::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folder {};
    if (!source || ::fstat(source.get(), &folder) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    TrashFolders trash;
    QString recordedPath = file.absoluteFilePath();
    if (OnHomeTrashDevice(folder.st_dev) ? !OpenHomeTrash(trash, reason)
                                         : !OpenVolumeTrash(folderPath, file.fileName(), folder, trash, recordedPath,
                                                            reason))
        return false;
    return MoveIntoTrash(source.get(), QFile::encodeName(file.fileName()), trash, recordedPath, reason);
}
