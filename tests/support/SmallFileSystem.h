// A small file system of its own (tmpfs) in a private mount namespace, so that a full disk
// and a read-only folder can be had for real in a test.
#pragma once

#include <QDir>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

// Mounts made in a private mount namespace of this process go away with the process, so a
// test that dies half-way (a sanitizer report, a time-out) leaves no mount behind, and tests
// running side by side never see each other's mounts.
inline bool PrivateMounts()
{
    static const bool ready = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ready;
}

// A small file system of its own, so that a full disk and a read-only folder can be had for
// real. Needs the right to mount (root, as in the test containers); tests skip otherwise.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& path, const char* size) : path_(path)
    {
        QDir().mkpath(path);
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = PrivateMounts()
            && ::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool makeReadOnly()
    {
        return ::mount(nullptr, path_.toLocal8Bit().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString path_;
    bool mounted_ = false;
};
