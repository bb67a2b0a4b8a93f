// File stamps and readings (see FileStamp.h).
#include "platform/FileStamp.h"

#include "platform/RegularFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A detector of changes, not a guard against forgery: a colleague's rewrite does not aim at
// a collision.
constexpr QCryptographicHash::Algorithm DigestAlgorithm = QCryptographicHash::Sha1;

// The digest of the opened file's bytes from its start; empty when they cannot all be read.
QByteArray DigestOf(QFile& file)
{
    if (!file.seek(0))
        return {};
    constexpr qint64 PieceSize = 1 << 20;
    const std::unique_ptr<char[]> piece(new char[PieceSize]);
    QCryptographicHash hash(DigestAlgorithm);
    for (;;) {
        const qint64 got = file.read(piece.get(), PieceSize);
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.addData(QByteArrayView(piece.get(), got));
    }
    return hash.result();
}

#ifdef Q_OS_UNIX
std::optional<FileStamp> StampOfStatus(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino), quint64(st.st_dev)};
}
#else
std::optional<FileStamp> StampOfInfo(const QFileInfo& info)
{
    if (!info.isFile())
        return std::nullopt;
    return FileStamp{info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000,
                     info.metadataChangeTime().toMSecsSinceEpoch() * 1000000, 0, 0};
}
#endif

} // namespace

std::optional<FileStamp> StampOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return StampOfStatus(st);
#else
    return StampOfInfo(QFileInfo(path));
#endif
}

std::optional<FileStamp> StampOf(const QFile& opened)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (opened.handle() < 0 || ::fstat(opened.handle(), &st) != 0)
        return std::nullopt;
    return StampOfStatus(st);
#else
    // No descriptor to ask: the name stands for the file opened.
    if (!opened.isOpen())
        return std::nullopt;
    return StampOfInfo(QFileInfo(opened.fileName()));
#endif
}

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool ReadWellAfterChange(qint64 changeNs, qint64 readAtNs)
{
    const qint64 margin = changeNs % 1000000000 == 0 ? qint64(2000000000) : qint64(100000000);
    return changeNs + margin < readAtNs;
}

bool SameFileContent(const FileStamp& before, const FileStamp& now)
{
    return before.size == now.size && before.modifiedNs == now.modifiedNs && before.inode == now.inode &&
           before.device == now.device;
}

std::optional<FileReading> ReadingOf(const QString& path)
{
    const qint64 openedAt = NowNs();
    QFile file(path);
    if (!OpenRegularFile(file, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    return ReadingOf(file, openedAt);
}

std::optional<FileReading> ReadingOf(QFile& opened, qint64 openedAtNs)
{
    const std::optional<FileStamp> stamp = StampOf(opened);
    if (!stamp)
        return std::nullopt;
    return FileReading{*stamp, openedAtNs, DigestOf(opened)};
}

bool HoldsBytesOf(const FileReading& known, const FileStamp& now, QFile& opened)
{
    if (!SameFileContent(known.stamp, now))
        return false;
    // Every change after a settled reading moves the status change time: an equal one spares
    // reading the file.
    if (now.changedNs == known.stamp.changedNs && ReadWellAfterChange(known.stamp.changedNs, known.takenAtNs))
        return true;
    return !known.digest.isEmpty() && DigestOf(opened) == known.digest;
}
