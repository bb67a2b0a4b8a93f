// A file's access and modification times to the nanosecond, as the tests of "Keep the original
// date and time" give and check them (QFileInfo stops at the millisecond).
#pragma once

#include <QFile>
#include <QString>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>

struct NanosecondTimes {
    struct timespec accessed {};
    struct timespec modified {};
    bool operator==(const NanosecondTimes& o) const
    {
        return accessed.tv_sec == o.accessed.tv_sec && accessed.tv_nsec == o.accessed.tv_nsec
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

inline std::ostream& operator<<(std::ostream& out, const NanosecondTimes& t)
{
    return out << "accessed " << t.accessed.tv_sec << '.' << t.accessed.tv_nsec << ", modified " << t.modified.tv_sec
               << '.' << t.modified.tv_nsec;
}

// Times with a part below the millisecond, years in the past, the access after the change.
inline NanosecondTimes PastNanosecondTimes()
{
    NanosecondTimes t;
    t.modified = {1563114600, 250123457};
    t.accessed = {1563373800, 375987653};
    return t;
}

inline bool SetNanosecondTimes(const QString& path, const NanosecondTimes& t)
{
    const struct timespec times[2] = {t.accessed, t.modified};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

inline NanosecondTimes NanosecondTimesOf(const QString& path)
{
    struct stat info {};
    NanosecondTimes t;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        t.accessed = info.st_atim;
        t.modified = info.st_mtim;
    }
    return t;
}
