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

// The folder name of parent (shown to the user as shown), made with mode 0700 when missing. A
// link is refused, whatever it points to. A private folder must also be the user's own with mode
// 0700: it is the top of a volume's trash, where other users may have made it first.
Descriptor OpenTrashFolder(int parent, const QString& shown, const QByteArray& name, bool privateFolder,
                           QString& reason)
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
        const int error = errno;
        if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            reason = FolderText("Messages/TrashFolderIsLink", shown);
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
    if (privateFolder && (info.st_uid != ::getuid() || (info.st_mode & 07777) != 0700)) {
        reason = FolderText("Messages/TrashFolderNotPrivate", shown);
        return Descriptor();
    }
    return folder;
}

// The two folders of a trash: the trashed files and a record of each.
struct TrashFolders {
    Descriptor files;
    Descriptor info;
};

bool OpenTrashFolders(int trash, const QString& shown, TrashFolders& folders, QString& reason)
{
    folders.files = OpenTrashFolder(trash, Joined(shown, QStringLiteral("files")), "files", false, reason);
    if (folders.files)
        folders.info = OpenTrashFolder(trash, Joined(shown, QStringLiteral("info")), "info", false, reason);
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
// files/ and info/.
bool OpenHomeTrash(TrashFolders& folders, QString& reason)
{
    const QString trash = HomeTrashPath();
    QStringList chain;
    for (QString folder = trash; QDir::isAbsolutePath(folder) && folder != QDir::rootPath();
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
    const Descriptor top(::open(QFile::encodeName(trash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top) {
        reason = NotMadeReason(trash, errno);
        return false;
    }
    return OpenTrashFolders(top.get(), trash, folders, reason);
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
bool OpenVolumeTrash(const QString& folderPath, const QString& fileName, dev_t device, TrashFolders& folders,
                     QString& relative, QString& reason)
{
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
    Descriptor trash;
    QString shown;
    const Descriptor shared(::openat(topFolder.get(), ".Trash", TrashFolderFlags));
    if (shared && ::fstat(shared.get(), &info) == 0 && (info.st_mode & S_ISVTX) != 0) {
        shown = Joined(top, QStringLiteral(".Trash/") + QString::fromLatin1(uid));
        trash = OpenTrashFolder(shared.get(), shown, uid, true, reason);
    }
    if (!trash) {
        const QByteArray own = ".Trash-" + uid;
        shown = Joined(top, QString::fromLatin1(own));
        trash = OpenTrashFolder(topFolder.get(), shown, own, true, reason);
    }
    return trash && OpenTrashFolders(trash.get(), shown, folders, reason);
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
                                         : !OpenVolumeTrash(folderPath, file.fileName(), folder.st_dev, trash,
                                                            recordedPath, reason))
        return false;
    return MoveIntoTrash(source.get(), QFile::encodeName(file.fileName()), trash, recordedPath, reason);
}
