// What tells one state of a file from another: its size, times to the nanosecond and identity,
// and, for a reader that must know later whether the file still holds what it read, a digest of
// its bytes. The settings engine keeps a parsed file while its stamp stays; the editor asks
// before its save writes over a file that another writer changed since it read it.
#pragma once

#include <QByteArray>
#include <QFile>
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

// The stamp of an opened file, taken from its descriptor: the file opened, even when another has
// been renamed over its name since. A network file system (NFS, CIFS) asks the server again when
// a file is opened, while a look by path may answer from what it cached up to a minute before:
// a reader that must see another workstation's change opens the file first.
std::optional<FileStamp> StampOf(const QFile& opened);

// The system clock now, in nanoseconds since the epoch: the time a reading is taken at.
qint64 NowNs();

// True when a reading taken at readAtNs came well after the change the file system stamped
// changeNs: a later change cannot carry the same time then. A change made in the same tick of
// the file system's clock as the reading may; times in whole seconds come from a file system
// that keeps no finer ones.
bool ReadWellAfterChange(qint64 changeNs, qint64 readAtNs);

// True when the file is still the one that gave `before`: the same size, modification time and
// inode on the same device. A file rewritten through a temporary file and a rename has another
// inode even when its size and kept times are the same; but a file rewritten in place, or through
// a rename that was given back the inode freed by an earlier one, keeps all four: only the
// status change time and the bytes tell it (see FileReading).
bool SameFileContent(const FileStamp& before, const FileStamp& now);

// A file as a reader found it: its stamp, taken before the bytes were read, a time no later
// than the stamp's (taken before the file was opened), and a digest of the bytes (empty when
// they could not be read). A reader that reads the file after taking this knows what it read if
// the file still holds these bytes: a change before the digest was taken is in both, a change
// after it makes the bytes differ.
struct FileReading {
    FileStamp stamp;
    qint64 takenAtNs = 0;
    QByteArray digest;
};

// The reading of the regular file at path now, stamp and bytes taken from the file as opened;
// nothing when it cannot be opened or is no regular file. The bytes are read once, in pieces, so
// a large file costs its reading and no more memory than a piece.
std::optional<FileReading> ReadingOf(const QString& path);
// The reading of an opened file (see OpenRegularFile), its bytes read from the start. It is taken
// at openedAtNs, a time taken before the file was opened: a network file system may give the
// descriptor's stamp as the open fetched it.
std::optional<FileReading> ReadingOf(QFile& opened, qint64 openedAtNs);

// True when the opened file, whose stamp is `now`, still holds the bytes of `known`. A different
// size, modification time or inode is a rewrite. When only the status change time differs (a
// change of mode, owner or times, or a rewrite in place that kept them), or when the reading came
// in the same tick as the change before it, the bytes decide: the opened file is read again from
// its start. A reading without a digest then counts as changed.
bool HoldsBytesOf(const FileReading& known, const FileStamp& now, QFile& opened);
