// Replacing a file through a flushed temporary file, and keeping its times (see FileWriting.h).
#include "platform/FileWriting.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

#ifdef Q_OS_UNIX
namespace {


// The file a write of path replaces: a link is followed to its target (as far as 128 links), so
// that the link stays a link.
QString WriteTarget(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

// Gives the new file (fd) the owner, group and mode bits of the old one. Root keeps both;
// anyone else cannot give a file away and keeps the group when a member of it. When the group
// cannot be kept either, the new file's group is the writer's, which had only the rights of
// others: it keeps no more than those. A set-user or set-group bit goes with an owner or group
// that could not be kept.
bool KeepOwnerGroupAndMode(int fd, const struct stat& old, QString& reason)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    bool ownerKept = now.st_uid == old.st_uid, groupKept = now.st_gid == old.st_gid;
    if (!ownerKept || !groupKept) {
        if (::fchown(fd, old.st_uid, old.st_gid) == 0)
            ownerKept = groupKept = true;
        else if (!groupKept && ::fchown(fd, uid_t(-1), old.st_gid) == 0)
            groupKept = true;
    }
    mode_t mode = old.st_mode & 07777;
    if (!ownerKept)
        mode &= ~mode_t(S_ISUID);
    if (!groupKept)
        mode = (mode & ~mode_t(S_ISGID | S_IRWXG)) | (mode & S_IRWXG & ((mode & S_IRWXO) << 3));
    if (::fchmod(fd, mode) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
}

// Creates the temporary file beside target, only readable by its writer until it is complete.
// A new file (none to take the mode of) gets the mode a plain create would give it.
int CreateWriteTemporary(const QString& target, bool replacing, QString& temporary)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(target);
    const QString prefix = info.path() + u'/' + WriteTemporaryPrefix(info.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = prefix;
        for (int i = 0; i < 6; ++i)
            temporary += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool WriteAll(int fd, QByteArrayView piece)
{
    const char* at = piece.data();
    qsizetype left = piece.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

namespace {

// The rename lives in the folder's own data: until that reaches the disk, a power cut can bring
// the old file back. A folder that cannot be flushed (some network file systems refuse it)
// leaves the write done all the same: the new file is in its place.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced && WriteHooks().folderSynced)
        WriteHooks().folderSynced(folder);
}

} // namespace

struct ReplacingFile::Private {
    QString path;
    QString target;
    QString temporary; // until it is renamed or removed
    struct stat old {};
    bool replacing = false;
    int fd = -1;

    void abandon()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!temporary.isEmpty())
            ::unlink(QFile::encodeName(temporary).constData());
        temporary.clear();
    }
};

ReplacingFile::ReplacingFile(const QString& path) : d_(std::make_unique<Private>())
{
    d_->path = path;
}

ReplacingFile::~ReplacingFile() { d_->abandon(); }

bool ReplacingFile::open(QString& reason)
{
    d_->target = WriteTarget(d_->path);
    const QFileInfo existing(d_->target);
    if (existing.isDir()) {
        reason = QStringLiteral("Filename refers to a directory");
        return false;
    }
    // Replacing the file needs only the right to write its folder: a file that this user may
    // not write stays as it is.
    if (existing.exists() && !existing.isWritable()) {
        reason = QStringLiteral("Existing file %1 is not writable").arg(d_->target);
        return false;
    }
    d_->replacing = ::stat(QFile::encodeName(d_->target).constData(), &d_->old) == 0;
    d_->fd = CreateWriteTemporary(d_->target, d_->replacing, d_->temporary);
    if (d_->fd < 0) {
        reason = SystemReason(errno);
        d_->temporary.clear();
        return false;
    }
    return true;
}

bool ReplacingFile::write(QByteArrayView piece, QString& reason)
{
    errno = d_->fd < 0 ? EBADF : 0;
    if (d_->fd >= 0 && WriteAll(d_->fd, piece))
        return true;
    reason = SystemReason(errno != 0 ? errno : ENOSPC);
    d_->abandon();
    return false;
}

bool ReplacingFile::commit(QString& reason)
{
    if (d_->fd < 0) {
        reason = SystemReason(EBADF);
        return false;
    }
    // The owner and mode are given last: a write by anyone but root clears the set-group bit.
    bool done = !d_->replacing || KeepOwnerGroupAndMode(d_->fd, d_->old, reason);
    if (done && ::fsync(d_->fd) != 0) {
        reason = SystemReason(errno);
        done = false;
    }
    if (::close(d_->fd) != 0 && done) {
        reason = SystemReason(errno);
        done = false;
    }
    d_->fd = -1;
    if (done && ::rename(QFile::encodeName(d_->temporary).constData(), QFile::encodeName(d_->target).constData()) != 0) {
        reason = SystemReason(errno);
        done = false;
    }
    if (!done) {
        d_->abandon();
        return false;
    }
    d_->temporary.clear();
    SyncFolder(QFileInfo(d_->target).absolutePath());
    return true;
}

FileTimes FileTimesOf(const QString& path)
{
    FileTimes times;
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &now) != 0)
        return times;
    times.known = true;
    times.accessedSeconds = now.st_atim.tv_sec;
    times.accessedNanoseconds = now.st_atim.tv_nsec;
    times.modifiedSeconds = now.st_mtim.tv_sec;
    times.modifiedNanoseconds = now.st_mtim.tv_nsec;
    return times;
}

namespace {

// Sets the times that are known and differ from the file's; omitAccess or omitModified leave
// that time alone.
void SetFileTimes(const QString& path, const FileTimes& times, bool omitAccess, bool omitModified)
{
    const FileTimes now = FileTimesOf(path);
    if (!times.known || !now.known)
        return;
    omitAccess = omitAccess
                 || (now.accessedSeconds == times.accessedSeconds && now.accessedNanoseconds == times.accessedNanoseconds);
    omitModified = omitModified
                   || (now.modifiedSeconds == times.modifiedSeconds && now.modifiedNanoseconds == times.modifiedNanoseconds);
    if (omitAccess && omitModified)
        return;
    struct timespec set[2] = {};
    set[0].tv_sec = time_t(times.accessedSeconds);
    set[0].tv_nsec = omitAccess ? UTIME_OMIT : long(times.accessedNanoseconds);
    set[1].tv_sec = time_t(times.modifiedSeconds);
    set[1].tv_nsec = omitModified ? UTIME_OMIT : long(times.modifiedNanoseconds);
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), set, 0);
}

} // namespace

void RestoreFileTimes(const QString& path, const FileTimes& times) { SetFileTimes(path, times, false, false); }

AccessTimeKept::AccessTimeKept(const QString& path) : path_(path), before_(FileTimesOf(path)) {}

AccessTimeKept::~AccessTimeKept() { SetFileTimes(path_, before_, false, true); }
#else
namespace {

// The system's reason for the last failure when it left one, else Qt's.
QString FailureReason(const QFileDevice& file, int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
}

} // namespace

// QSaveFile writes a temporary file beside the target, flushes it to disk and renames it over
// the target on commit; the original is never removed first.
struct ReplacingFile::Private {
    explicit Private(const QString& path) : file(path) {}
    QSaveFile file;
};

ReplacingFile::ReplacingFile(const QString& path) : d_(std::make_unique<Private>(path)) {}

ReplacingFile::~ReplacingFile() = default;

bool ReplacingFile::open(QString& reason)
{
    d_->file.setDirectWriteFallback(false);
    errno = 0;
    if (d_->file.open(QIODevice::WriteOnly))
        return true;
    reason = FailureReason(d_->file, errno);
    return false;
}

bool ReplacingFile::write(QByteArrayView piece, QString& reason)
{
    errno = 0;
    if (d_->file.isOpen() && d_->file.write(piece.data(), piece.size()) == piece.size())
        return true;
    reason = FailureReason(d_->file, errno);
    d_->file.cancelWriting();
    return false;
}

bool ReplacingFile::commit(QString& reason)
{
    errno = 0;
    if (!d_->file.flush()) {
        reason = FailureReason(d_->file, errno);
        d_->file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!d_->file.commit()) {
        reason = FailureReason(d_->file, errno);
        return false;
    }
    return true;
}

FileTimes FileTimesOf(const QString& path)
{
    const QFileInfo info(path);
    FileTimes times;
    times.known = info.exists();
    const qint64 accessed = info.fileTime(QFileDevice::FileAccessTime).toMSecsSinceEpoch();
    const qint64 modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    times.accessedSeconds = accessed / 1000;
    times.accessedNanoseconds = accessed % 1000 * 1000000;
    times.modifiedSeconds = modified / 1000;
    times.modifiedNanoseconds = modified % 1000 * 1000000;
    return times;
}

void RestoreFileTimes(const QString& path, const FileTimes& times)
{
    QFile file(path);
    if (!times.known || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(times.accessedSeconds * 1000 + times.accessedNanoseconds / 1000000),
                     QFileDevice::FileAccessTime);
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(times.modifiedSeconds * 1000 + times.modifiedNanoseconds / 1000000),
                     QFileDevice::FileModificationTime);
}

AccessTimeKept::AccessTimeKept(const QString& path) : path_(path) {}

AccessTimeKept::~AccessTimeKept() = default;
#endif

bool WriteWholeFile(const QString& path, const QList<QByteArrayView>& pieces, QString& reason)
{
    ReplacingFile file(path);
    if (!file.open(reason))
        return false;
    for (const QByteArrayView piece : pieces)
        if (!file.write(piece, reason))
            return false;
    return file.commit(reason);
}

FileWriteHooks& WriteHooks()
{
    static FileWriteHooks hooks;
    return hooks;
}

QString WriteTemporaryPrefix(const QString& fileName)
{
    // A name is at most 255 bytes: the target's name is cut to leave room for the rest.
    constexpr qsizetype NameMax = 255;
    static const QString mark = QStringLiteral(".marbotane-");
    QString name = fileName;
    while (!name.isEmpty() && 1 + QFile::encodeName(name).size() + mark.size() + 6 > NameMax)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return u'.' + name + mark;
}

bool IsWriteTemporaryName(const QString& fileName)
{
    static const QRegularExpression temporaryName(QStringLiteral("^\\..+\\.marbotane-[A-Za-z0-9]{6}$"));
    return temporaryName.match(fileName).hasMatch();
}
