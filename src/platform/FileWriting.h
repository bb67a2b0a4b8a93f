// How the program replaces a file it writes, whatever the file holds (an image, a backup copy,
// a sidecar, a copy of an image): a hidden temporary file beside it, flushed and renamed over
// it, the folder flushed after the rename, the old file's owner, group and mode kept; and the
// file's times given back when a write or a read of the program's own must not move them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Writes the pieces, in order, as the new content of path: a temporary file beside it is
// written, flushed and renamed over it, and the folder is flushed after the rename, so the old
// file stays whole until the new one is and a power cut cannot bring it back. The new file
// keeps the old one's owner, group and mode bits. A user who may not give it the old owner
// (anyone but root) becomes its owner and keeps the group when a member of it; one who may not
// keep the group either gives the new group no more rights than others had, so that nobody
// gains access. A link is followed: its target is replaced. On failure reason says why and no
// temporary file is left.
bool WriteWholeFile(const QString& path, const QList<QByteArrayView>& pieces, QString& reason);

// The same write for content that comes piece by piece (a copy of a large file): open, write
// as often as needed, commit. Until the commit the target is untouched; a write that is not
// committed (a failure, or the object destroyed first) removes its temporary file.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open(QString& reason);
    bool write(QByteArrayView piece, QString& reason);
    bool commit(QString& reason);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

// What the tests watch of every write: called with the folder of the written file once it has
// been flushed after the rename.
struct FileWriteHooks {
    std::function<void(const QString& folder)> folderSynced;
};
FileWriteHooks& WriteHooks();

// The system's text for an errno value, as a reason shown to the user.
QString SystemReason(int error);

#ifdef Q_OS_UNIX
// Writes the whole piece to the descriptor, again after an interruption. False when a write
// fails, errno then saying why (left as it was when the file system took no more).
bool WriteAll(int fd, QByteArrayView piece);
#endif

// The temporary file of such a write, beside its target: a hidden name that no user file takes,
// "." + the target's name + ".marbotane-" + six random letters or digits (".a.jpg.marbotane-Xy12Zq"
// for "a.jpg"); the target's name is cut when the whole would be too long for the file system.
// A crash before the rename leaves it behind, a copy of what was being written.
QString WriteTemporaryPrefix(const QString& fileName);
bool IsWriteTemporaryName(const QString& fileName);

// A file's access and modification times to the nanosecond, as they were before the program
// wrote or read it, so that "Keep the original date and time" gives back exactly what the file
// had; the birth time of a file cannot be set on Linux.
struct FileTimes {
    bool known = false;
    qint64 accessedSeconds = 0;
    qint64 accessedNanoseconds = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
};
// The times of the file at path (a link is followed); not known when it cannot be read.
FileTimes FileTimesOf(const QString& path);
// Gives the file at path its access and modification times back.
void RestoreFileTimes(const QString& path, const FileTimes& times);

// Keeps a file's access time, to the nanosecond, while the program reads back a file it has
// just written (the catalogue row of a save): a read of its own is no access, and a save that
// kept the file's times must not lose the access time to it.
class AccessTimeKept {
public:
    explicit AccessTimeKept(const QString& path);
    ~AccessTimeKept();
    AccessTimeKept(const AccessTimeKept&) = delete;
    AccessTimeKept& operator=(const AccessTimeKept&) = delete;

private:
    QString path_;
    FileTimes before_;
};
