// The pieces that every rewrite of a JPEG file shares, whether the editor saves one image or a
// template batch rewrites many: finding the old IPTC-IIM block and XMP segment among the marker
// segments, the backup copy, replacing the file through a flushed temporary file, and giving
// the file back its times.
#pragma once

#include "formats/JpegRewrite.h"
#include "formats/JpegSegments.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Where a segment lies in the file image: from its marker to its last byte.
struct Span {
    qsizetype offset = -1;
    qsizetype size = 0;
    bool found() const { return offset >= 0; }
};

// The old Photoshop block: the first top-level APP13 "Photoshop 3.0" block that holds the IIM
// resource 0x0404, with the APP13 segments that continue it (see PhotoshopBlockWalk)
// when they join into one well-formed block; else the first such segment alone. Its other
// resources are carried over, whole and in order, when they parse cleanly.
struct OldPhotoshopBlock {
    Span span;
    QByteArray keptResources;
    // Its record-2 values were declared UTF-8, so the new block is written in UTF-8 too.
    bool utf8 = false;
};
OldPhotoshopBlock FindOldPhotoshopBlock(const QByteArray& image, const QList<JpegSegment>& segments);

// Why the bytes of a file cannot be rewritten, or an empty text when they can (layout: the walk
// of its markers). Both writers keep what follows the metadata as it is, so they take only a
// JPEG image whose marker segments are whole up to its image data.
QString JpegRewriteRefusal(const QByteArray& image, const JpegLayout& layout);

// The old XMP segment: the first top-level APP1 that holds an XMP packet, wrapped or not (an
// extended-XMP segment is none; see IsXmpPayload). Gives the packet up to its trailer ("?>"
// after the last "<?xpacket end="), or to the end of the segment when it has none, with the
// extension it points to merged in; and the segments of that extension, which the rewrite
// replaces by the new extension, if any. When the file holds segments of that extension that
// cannot be read, the rewrite would drop what it could not read: the writers refuse the file
// (UnreadableXmpExtensionReason).
struct OldXmpSegment {
    Span span;
    QByteArray packet;
    QList<Span> extensions;
    bool extensionUnreadable = false;
};
OldXmpSegment FindOldXmpSegment(const QByteArray& image, const QList<JpegSegment>& segments);
QString UnreadableXmpExtensionReason();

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

// The temporary file of such a write, beside its target: a hidden name that no user file takes,
// "." + the target's name + ".marbotane-" + six random letters or digits (".a.jpg.marbotane-Xy12Zq"
// for "a.jpg"); the target's name is cut when the whole would be too long for the file system.
// A crash before the rename leaves it behind, a copy of what was being written.
QString WriteTemporaryPrefix(const QString& fileName);
bool IsWriteTemporaryName(const QString& fileName);

// The backup copy of an image about to be rewritten, as the options ask (BackupPathFor). True
// when no copy is wanted, one is kept from before (SaveFirstVersion) or it was written; false
// with the reason when it was wanted and cannot be made, and the image must then stay as it is.
bool MakeBackup(const QByteArray& original, const QString& imagePath, const RewriteOptions& options, QString& reason);

// Access and modification times; the birth time of a file cannot be set on Linux.
void RestoreFileTimes(const QString& path, const QDateTime& accessed, const QDateTime& modified);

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
    QByteArray path_;
    bool known_ = false;
    long long seconds_ = 0;
    long nanoseconds_ = 0;
};

// The new file as pieces that point into image and the new segments (none is copied): the
// first two bytes, app13 (may be empty), xmpSegments when the file had no XMP segment, then the
// rest of the image without the old block and the old XMP and extension segments, xmpSegments
// (the XMP segment and those of its extension) standing where the old XMP segment stood.
QList<QByteArrayView> RewrittenJpegPieces(const QByteArray& image, const QByteArray& app13,
                                          const QByteArray& xmpSegments, const Span& oldBlock, const OldXmpSegment& oldXmp);
