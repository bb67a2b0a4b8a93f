/*
 * Mounts a freshly formatted 8 MiB FAT or exFAT image through a FUSE driver at a given mount
 * point, for tests that need a card's file system. The constructor finds the format tool and
 * driver, creates and formats the image beside the mount point, attaches a loop device for exFAT,
 * then starts the driver as a foreground child and polls until the mount point's device differs
 * from its parent folder's. Any failure ends setup early and leaves the reason in whyNot_. The
 * destructor unmounts, waits for or kills the driver, closes the loop descriptor and deletes the
 * image.
 */
#include "support/CameraCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "support/SmallFileSystem.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// Searches only these system folders and gives an empty string when the tool is absent.
QString Tool(const QString& name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Four octal digits, e.g. 022 gives "0022".
QString Octal(mode_t mode) { return QStringLiteral("%1").arg(uint(mode), 4, 8, QLatin1Char('0')); }

// A free loop device that carries image and goes away with its last user; its descriptor, and
// its path in device.
int AttachLoop(const QString& image, QString& device, QString& whyNot)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int backing = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
    int loop = -1;
    // Other test programs running side by side may take the same free device first.
    for (int attempt = 0; control >= 0 && backing >= 0 && loop < 0 && attempt < 20; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0)
            break;
        loop = ::open(QByteArray("/dev/loop" + QByteArray::number(number)).constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0)
            break;
        loop_config config {};
        config.fd = unsigned(backing);
        // Autoclear releases the device once its last descriptor is closed, which is why the
        // destructor only closes loop_.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
            ::close(loop);
            loop = -1;
            if (errno != EBUSY)
                break;
        }
        device = QStringLiteral("/dev/loop") + QString::number(number);
    }
    if (loop < 0)
        whyNot = QStringLiteral("no loop device for the exFAT image: ") + QString::fromLocal8Bit(std::strerror(errno));
    // The configured loop device keeps its own reference to the image, so both descriptors can be
    // closed here.
    if (backing >= 0)
        ::close(backing);
    if (control >= 0)
        ::close(control);
    return loop;
}

} // namespace

CameraCard::CameraCard(const QString& mountPoint, Format format, uid_t owner, mode_t folderMask)
    : mountPoint_(mountPoint), image_(QDir::cleanPath(mountPoint) + QStringLiteral(".img"))
{
    const bool fat = format == Format::Fat;
    const QString mkfs = Tool(fat ? QStringLiteral("mkfs.vfat") : QStringLiteral("mkfs.exfat"));
    const QString driver = Tool(fat ? QStringLiteral("fusefat") : QStringLiteral("mount.exfat-fuse"));
    if (mkfs.isEmpty() || driver.isEmpty()) {
        whyNot_ = QStringLiteral("no %1 tools (dosfstools and fusefat, exfatprogs and exfat-fuse)").arg(name(format));
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0 || !PrivateMounts()) {
        whyNot_ = QStringLiteral("no FUSE mount here (it needs /dev/fuse and the right to mount)");
        return;
    }
    QDir().mkpath(mountPoint);
    {
        QFile image(image_);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(8 << 20)) {
            whyNot_ = QStringLiteral("no room for the card's image");
            return;
        }
    }
    QProcess formatting;
    formatting.start(mkfs, {image_});
    if (!formatting.waitForFinished(30000) || formatting.exitStatus() != QProcess::NormalExit
        || formatting.exitCode() != 0) {
        whyNot_ = mkfs + QStringLiteral(" could not format the image");
        return;
    }
    // exfat-fuse run by root wants a block device; fusefat reads the image itself.
    QString device = image_;
    if (!fat) {
        loop_ = AttachLoop(image_, device, whyNot_);
        if (loop_ < 0)
            return;
    }
    const QString ids = QStringLiteral("uid=%1,gid=%2").arg(owner).arg(::getgid());
    // FAT takes one umask for everything; exFAT takes folderMask for folders and 0133 for files,
    // giving files rw-r--r--.
    const QString options = fat ? QStringLiteral("rw+,") + ids + QStringLiteral(",umask=") + Octal(folderMask)
                                : ids + QStringLiteral(",dmask=") + Octal(folderMask) + QStringLiteral(",fmask=0133");
    // The driver stays in the foreground (fusefat -f; exfat-fuse has only -d for it) so that it
    // is a child of this process: it ends with the test, which then leaves no mount behind.
    const QStringList arguments = fat ? QStringList{QStringLiteral("-f"), QStringLiteral("-o"), options, device, mountPoint}
                                      : QStringList{QStringLiteral("-d"), QStringLiteral("-o"), options, device, mountPoint};
    // The argument bytes are built before fork and stay alive in bytes until execv, so the child
    // runs no Qt code between fork and exec.
    std::vector<QByteArray> bytes{QFile::encodeName(driver)};
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    struct stat above {};
    ::stat(QFile::encodeName(QFileInfo(mountPoint).absolutePath()).constData(), &above);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) {
        whyNot_ = QStringLiteral("no process for the driver");
        return;
    }
    // Up to 1000 polls of 10 ms, about ten seconds.
    for (int waited = 0; waited < 1000; ++waited) {
        int status = 0;
        // A driver that has already exited never mounted the card.
        if (::waitpid(child, &status, WNOHANG) == child) {
            whyNot_ = driver + QStringLiteral(" could not mount the card (exit %1)").arg(WEXITSTATUS(status));
            return;
        }
        struct stat now {};
        if (::stat(QFile::encodeName(mountPoint).constData(), &now) == 0 && now.st_dev != above.st_dev) {
            driver_ = child;
            return;
        }
        QThread::msleep(10);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    whyNot_ = driver + QStringLiteral(" did not mount the card in time");
}

CameraCard::~CameraCard()
{
    if (driver_ > 0) {
        const QByteArray point = QFile::encodeName(mountPoint_);
        // A plain unmount first; if it fails, for instance while busy, a lazy detach.
        if (::umount2(point.constData(), 0) != 0)
            ::umount2(point.constData(), MNT_DETACH);
        // The driver ends once the card is unmounted; one that hangs is ended.
        int waited = 0;
        // After 500 polls of 10 ms the driver is killed once; the loop then goes on until the
        // child is reaped.
        while (::waitpid(driver_, nullptr, WNOHANG) == 0) {
            if (++waited == 500)
                ::kill(driver_, SIGKILL);
            QThread::msleep(10);
        }
    }
    if (loop_ >= 0)
        ::close(loop_);
    // Removed last, after the driver and loop device have let go of it.
    QFile::remove(image_);
}
