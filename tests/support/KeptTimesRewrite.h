// Another writer's save that keeps the file's times, in its most hidden form: the bytes are
// rewritten in place (the inode stays) and the access and modification times are given back.
// It is what a rewrite through a rename leaves when the file system hands the rename the inode
// an earlier one freed, as ext4 does on every second save of the same file.
#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

inline void RewriteKeepingInodeAndTimes(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.resize(bytes.size()));
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}
