// The regular-file open: on Unix the file is opened without waiting (O_NONBLOCK), checked with
// fstat and only then handed to QFile; elsewhere the check comes just before the open.
#include "platform/RegularFile.h"

#include <QFileInfo>

#include "platform/LargeBlocks.h"
#include "platform/TextTable.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString NotRegularFileReason() { return TableText(QStringLiteral("Messages/NotRegularFile")); }

bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode, QString& reason)
{
#ifdef Q_OS_UNIX
    // Only what the readers and rewriters ask for: reading, or reading and writing an existing
    // file in place. Anything else has no need of the check.
    const bool write = mode.testFlag(QIODevice::WriteOnly);
    if (write && !mode.testFlag(QIODevice::ExistingOnly)) {
        if (file.open(mode))
            return true;
        reason = file.errorString();
        return false;
    }
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = NotRegularFileReason();
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        reason = file.errorString();
        return false;
    }
    return true;
#else
    if (!QFileInfo(file.fileName()).isFile()) {
        reason = NotRegularFileReason();
        return false;
    }
    if (file.open(mode))
        return true;
    reason = file.errorString();
    return false;
#endif
}

bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode)
{
    QString reason;
    return OpenRegularFile(file, mode, reason);
}

bool ReadWholeFile(QFile& file, QByteArray& bytes)
{
    const qint64 size = file.size();
    if (bytes.isDetached() && bytes.capacity() >= size) {
        bytes.resize(qsizetype(size));
    } else {
        // The old bytes are not wanted: freed before the new block is taken, not copied into it.
        bytes = QByteArray();
        bytes = LargeBytes(qsizetype(size));
    }
    char more = 0;
    if (file.read(bytes.data(), size) != size || file.read(&more, 1) != 0) {
        bytes.resize(0);
        return false;
    }
    return true;
}
