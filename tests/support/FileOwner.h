// Owner, group and mode of a file, as the tests of the writers give and check them.
#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

// Compared field by field, so two owners are equal only when uid, gid and the masked mode all
// match.
struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Owner&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Owner& o)
{
    // The mode is printed in octal behind a 0, e.g. "1000:1000 0644"; std::dec puts the stream
    // back to decimal so later output is not octal.
    return out << o.uid << ':' << o.gid << " 0" << std::oct << o.mode << std::dec;
}

// A file that cannot be stat'ed gives uid and gid -1 and mode 0; the mask 07777 keeps the
// permission, setuid, setgid and sticky bits and drops the file-type bits.
inline Owner OwnerOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {uid_t(-1), gid_t(-1), 0};
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// The ASSERTs return from this helper only, so a failed chown or chmod does not stop the calling
// test. The chmod comes after the chown so the mode set is the one left.
inline void GiveTo(const QString& path, const Owner& owner)
{
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chown(name.constData(), owner.uid, owner.gid), 0);
    ASSERT_EQ(::chmod(name.constData(), owner.mode), 0);
}
