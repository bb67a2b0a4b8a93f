// What tells one state of a file from another without reading it: its size, times to the
// nanosecond and identity. The settings engine keeps a parsed file while its stamp stays; the
// editor asks before its save writes over a file that another writer changed since it read it.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;  // the status change: any write, rename or change of mode or times
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at path (a link is followed); nothing when there is none there,
// errno then saying why. Where the system has no inodes, times come in milliseconds.
std::optional<FileStamp> StampOf(const QString& path);

// True when the file is still the one that gave `before`: the same size, modification time and
// inode on the same device. A file rewritten through a temporary file and a rename has another
// inode even when its size and kept times are the same. The status change time is left out:
// giving a file its times or its mode back changes it without changing what the file holds.
bool SameFileContent(const FileStamp& before, const FileStamp& now);
