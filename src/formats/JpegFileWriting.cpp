// Shared pieces of the JPEG rewrites (see JpegFileWriting.h).
#include "formats/JpegFileWriting.h"

#include "common/LanguageTexts.h"
#include "formats/ExtendedXmp.h"
#include "formats/IimWriter.h"
#include "formats/MetadataReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray kPacketEnd("<?xpacket end=");

} // namespace

OldPhotoshopBlock FindOldPhotoshopBlock(const QByteArray& image, const QList<JpegSegment>& segments)
{
    static const QByteArray iimSignature("8BIM\x04\x04", 6);
    auto holdsIim = [](const QList<PhotoshopResource>& resources) {
        return std::any_of(resources.begin(), resources.end(), [](const PhotoshopResource& r) { return r.id == 0x0404; });
    };
    const ByteReader bytes(image);
    PhotoshopBlockWalk blocks(bytes, segments);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const JpegSegment& s = segments[i];
        if (s.marker != JpegApp13 || s.cut || s.length < 2 || !bytes.slice(s.payloadOffset, s.payloadSize).matches(0, "Photo"))
            continue;
        if (const qsizetype count = blocks.segmentCount(i); count > 1) {
            const JpegSegment& last = segments[i + count - 1];
            const QByteArray joined = JoinedPhotoshopPayload(bytes, segments, i, count);
            const auto resources = last.cut ? std::nullopt : ParsePhotoshopResources(joined);
            if (resources && holdsIim(*resources))
                return {{s.offset, last.offset + 2 + last.length - s.offset}, KeptPhotoshopResources(*resources),
                        IimBlockDeclaresUtf8(joined)};
            if (resources) {
                i += count - 1;
                continue;
            }
            // Segments that do not join into one block are taken one by one.
        }
        const QByteArray payload = image.mid(s.payloadOffset, s.payloadSize);
        const auto resources = ParsePhotoshopResources(payload);
        if (resources) {
            if (holdsIim(*resources))
                return {{s.offset, 2 + s.length}, KeptPhotoshopResources(*resources), IimBlockDeclaresUtf8(payload)};
        } else if (payload.contains(iimSignature)) {
            // A block that cannot be taken apart is replaced whole.
            return {{s.offset, 2 + s.length}, QByteArray(), IimBlockDeclaresUtf8(payload)};
        }
    }
    return {};
}

QString JpegRewriteRefusal(const QByteArray& image, const JpegLayout& layout)
{
    if (image.isEmpty())
        return QStringLiteral("The file is empty.");
    if (!HasJpegSignature(ByteReader(image)))
        return QStringLiteral("The file holds no JPEG image.");
    if (layout.end != JpegLayout::End::StartOfScan && layout.end != JpegLayout::End::EndOfImage)
        return QStringLiteral("The JPEG markers are damaged before the image data.");
    return QString();
}

OldXmpSegment FindOldXmpSegment(const QByteArray& image, const QList<JpegSegment>& segments)
{
    const ByteReader bytes(image);
    OldXmpSegment old;
    for (const JpegSegment& s : segments) {
        if (s.marker != JpegApp1 || s.cut || s.payloadSize < qint64(XmpSegmentIdentifier.size())
            || !IsXmpPayload(bytes.slice(s.payloadOffset, s.payloadSize), 0))
            continue;
        const qsizetype start = s.payloadOffset + qsizetype(XmpSegmentIdentifier.size());
        QByteArray packet = image.mid(start, s.payloadOffset + s.payloadSize - start);
        const qsizetype end = packet.lastIndexOf(kPacketEnd);
        if (end >= 0) {
            const qsizetype close = packet.indexOf("?>", end);
            if (close >= 0)
                packet.truncate(close + 2);
        }
        old.span = {s.offset, 2 + s.length};
        QByteArray guid;
        old.packet = XmpPacketWithExtension(packet, bytes, segments, &guid, &old.extensionUnreadable);
        // The segments of its extension go: the new packet no longer points to them. Those of
        // any other GUID are none of its business.
        if (guid.size() == 32)
            for (const JpegSegment& e : segments)
                if (IsXmpExtensionSegment(bytes, e, guid))
                    old.extensions.append({e.offset, 2 + e.length});
        break;
    }
    return old;
}

QString UnreadableXmpExtensionReason()
{
    return Txt(QStringLiteral("Messages/UnreadableXmpExtension"));
}

#ifdef Q_OS_UNIX
namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The file a write of path replaces: a link is followed to its target (as far as 128 links), so
// that the link stays a link.
QString WriteTarget(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

// Gives the new file (fd) the owner, group and mode bits of the old one. Root keeps both;
// anyone else cannot give a file away and keeps the group when a member of it. When the group
// cannot be kept either, the new file's group is the writer's, which had only the rights of
// others: it keeps no more than those. A set-user or set-group bit goes with an owner or group
// that could not be kept.
bool KeepOwnerGroupAndMode(int fd, const struct stat& old, QString& reason)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    bool ownerKept = now.st_uid == old.st_uid, groupKept = now.st_gid == old.st_gid;
    if (!ownerKept || !groupKept) {
        if (::fchown(fd, old.st_uid, old.st_gid) == 0)
            ownerKept = groupKept = true;
        else if (!groupKept && ::fchown(fd, uid_t(-1), old.st_gid) == 0)
            groupKept = true;
    }
    mode_t mode = old.st_mode & 07777;
    if (!ownerKept)
        mode &= ~mode_t(S_ISUID);
    if (!groupKept)
        mode = (mode & ~mode_t(S_ISGID | S_IRWXG)) | (mode & S_IRWXG & ((mode & S_IRWXO) << 3));
    if (::fchmod(fd, mode) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
}

// Creates the temporary file beside target, only readable by its writer until it is complete.
// A new file (none to take the mode of) gets the mode a plain create would give it.
int CreateWriteTemporary(const QString& target, bool replacing, QString& temporary)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(target);
    const QString prefix = info.path() + u'/' + WriteTemporaryPrefix(info.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = prefix;
        for (int i = 0; i < 6; ++i)
            temporary += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, QByteArrayView piece)
{
    const char* at = piece.data();
    qsizetype left = piece.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

// The rename lives in the folder's own data: until that reaches the disk, a power cut can bring
// the old file back. A folder that cannot be flushed (some network file systems refuse it)
// leaves the write done all the same: the new file is in its place.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced && WriteHooks().folderSynced)
        WriteHooks().folderSynced(folder);
}

} // namespace

struct ReplacingFile::Private {
    QString path;
    QString target;
    QString temporary; // until it is renamed or removed
    struct stat old {};
    bool replacing = false;
    int fd = -1;

    void abandon()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!temporary.isEmpty())
            ::unlink(QFile::encodeName(temporary).constData());
        temporary.clear();
    }
};

ReplacingFile::ReplacingFile(const QString& path) : d_(std::make_unique<Private>())
{
    d_->path = path;
}

ReplacingFile::~ReplacingFile() { d_->abandon(); }

bool ReplacingFile::open(QString& reason)
{
    d_->target = WriteTarget(d_->path);
    const QFileInfo existing(d_->target);
    if (existing.isDir()) {
        reason = QStringLiteral("Filename refers to a directory");
        return false;
    }
    // Replacing the file needs only the right to write its folder: a file that this user may
    // not write stays as it is.
    if (existing.exists() && !existing.isWritable()) {
        reason = QStringLiteral("Existing file %1 is not writable").arg(d_->target);
        return false;
    }
    d_->replacing = ::stat(QFile::encodeName(d_->target).constData(), &d_->old) == 0;
    d_->fd = CreateWriteTemporary(d_->target, d_->replacing, d_->temporary);
    if (d_->fd < 0) {
        reason = SystemReason(errno);
        d_->temporary.clear();
        return false;
    }
    return true;
}

bool ReplacingFile::write(QByteArrayView piece, QString& reason)
{
    errno = d_->fd < 0 ? EBADF : 0;
    if (d_->fd >= 0 && WriteAll(d_->fd, piece))
        return true;
    reason = SystemReason(errno != 0 ? errno : ENOSPC);
    d_->abandon();
    return false;
}

bool ReplacingFile::commit(QString& reason)
{
    if (d_->fd < 0) {
        reason = SystemReason(EBADF);
        return false;
    }
    // The owner and mode are given last: a write by anyone but root clears the set-group bit.
    bool done = !d_->replacing || KeepOwnerGroupAndMode(d_->fd, d_->old, reason);
    if (done && ::fsync(d_->fd) != 0) {
        reason = SystemReason(errno);
        done = false;
    }
    if (::close(d_->fd) != 0 && done) {
        reason = SystemReason(errno);
        done = false;
    }
    d_->fd = -1;
    if (done && ::rename(QFile::encodeName(d_->temporary).constData(), QFile::encodeName(d_->target).constData()) != 0) {
        reason = SystemReason(errno);
        done = false;
    }
    if (!done) {
        d_->abandon();
        return false;
    }
    d_->temporary.clear();
    SyncFolder(QFileInfo(d_->target).absolutePath());
    return true;
}

AccessTimeKept::AccessTimeKept(const QString& path) : path_(QFile::encodeName(path))
{
    struct stat now {};
    known_ = ::stat(path_.constData(), &now) == 0;
    seconds_ = now.st_atim.tv_sec;
    nanoseconds_ = now.st_atim.tv_nsec;
}

AccessTimeKept::~AccessTimeKept()
{
    struct stat now {};
    if (!known_ || ::stat(path_.constData(), &now) != 0
        || (now.st_atim.tv_sec == seconds_ && now.st_atim.tv_nsec == nanoseconds_))
        return;
    struct timespec times[2] = {};
    times[0].tv_sec = time_t(seconds_);
    times[0].tv_nsec = nanoseconds_;
    times[1].tv_nsec = UTIME_OMIT;
    ::utimensat(AT_FDCWD, path_.constData(), times, 0);
}
#else
namespace {

// The system's reason for the last failure when it left one, else Qt's.
QString FailureReason(const QFileDevice& file, int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
}

} // namespace

// QSaveFile writes a temporary file beside the target, flushes it to disk and renames it over
// the target on commit; the original is never removed first.
struct ReplacingFile::Private {
    explicit Private(const QString& path) : file(path) {}
    QSaveFile file;
};

ReplacingFile::ReplacingFile(const QString& path) : d_(std::make_unique<Private>(path)) {}

ReplacingFile::~ReplacingFile() = default;

bool ReplacingFile::open(QString& reason)
{
    d_->file.setDirectWriteFallback(false);
    errno = 0;
    if (d_->file.open(QIODevice::WriteOnly))
        return true;
    reason = FailureReason(d_->file, errno);
    return false;
}

bool ReplacingFile::write(QByteArrayView piece, QString& reason)
{
    errno = 0;
    if (d_->file.isOpen() && d_->file.write(piece.data(), piece.size()) == piece.size())
        return true;
    reason = FailureReason(d_->file, errno);
    d_->file.cancelWriting();
    return false;
}

bool ReplacingFile::commit(QString& reason)
{
    errno = 0;
    if (!d_->file.flush()) {
        reason = FailureReason(d_->file, errno);
        d_->file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!d_->file.commit()) {
        reason = FailureReason(d_->file, errno);
        return false;
    }
    return true;
}

AccessTimeKept::AccessTimeKept(const QString& path) : path_(QFile::encodeName(path)) {}

AccessTimeKept::~AccessTimeKept() = default;
#endif

bool WriteWholeFile(const QString& path, const QList<QByteArrayView>& pieces, QString& reason)
{
    ReplacingFile file(path);
    if (!file.open(reason))
        return false;
    for (const QByteArrayView piece : pieces)
        if (!file.write(piece, reason))
            return false;
    return file.commit(reason);
}

FileWriteHooks& WriteHooks()
{
    static FileWriteHooks hooks;
    return hooks;
}

QString WriteTemporaryPrefix(const QString& fileName)
{
    // A name is at most 255 bytes: the target's name is cut to leave room for the rest.
    constexpr qsizetype NameMax = 255;
    static const QString mark = QStringLiteral(".marbotane-");
    QString name = fileName;
    while (!name.isEmpty() && 1 + QFile::encodeName(name).size() + mark.size() + 6 > NameMax)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return u'.' + name + mark;
}

bool IsWriteTemporaryName(const QString& fileName)
{
    static const QRegularExpression temporaryName(QStringLiteral("^\\..+\\.marbotane-[A-Za-z0-9]{6}$"));
    return temporaryName.match(fileName).hasMatch();
}

bool MakeBackup(const QByteArray& original, const QString& imagePath, const RewriteOptions& options, QString& reason)
{
    if (!options.saveOriginalFile)
        return true;
    // The user asked for the original to be kept: without its folder there is no backup, and
    // writing anyway would lose the original for good.
    if (options.saveFolder.isEmpty() || !QFileInfo(options.saveFolder).isDir()) {
        reason = "The backup folder '" + options.saveFolder + "' does not exist";
        return false;
    }
    const QString backup = BackupPathFor(options.saveFolder, imagePath);
    if (options.saveFirstVersion && QFileInfo::exists(backup))
        return true;
    if (!QDir().mkpath(QFileInfo(backup).absolutePath())) {
        reason = "Cannot create the folder of the backup copy '" + backup + "'";
        return false;
    }
    QString why;
    if (!WriteWholeFile(backup, {original}, why)) {
        reason = "Cannot write the backup copy '" + backup + "': " + why;
        return false;
    }
    return true;
}

void RestoreFileTimes(const QString& path, const QDateTime& accessed, const QDateTime& modified)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    if (accessed.isValid())
        file.setFileTime(accessed, QFileDevice::FileAccessTime);
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QList<QByteArrayView> RewrittenJpegPieces(const QByteArray& image, const QByteArray& app13,
                                          const QByteArray& xmpSegments, const Span& oldBlock, const OldXmpSegment& oldXmp)
{
    QList<QByteArrayView> output;
    const QByteArrayView source(image);
    output << source.first(2) << QByteArrayView(app13);
    if (!oldXmp.span.found())
        output << QByteArrayView(xmpSegments);
    qsizetype at = 2;
    // The old segments, in file order.
    QList<Span> removed = oldXmp.extensions;
    if (oldBlock.found())
        removed << oldBlock;
    if (oldXmp.span.found())
        removed << oldXmp.span;
    std::sort(removed.begin(), removed.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
    for (const Span& s : removed) {
        output << source.sliced(at, s.offset - at);
        if (s.offset == oldXmp.span.offset)
            output << QByteArrayView(xmpSegments);
        at = s.offset + s.size;
    }
    output << source.sliced(at);
    return output;
}
