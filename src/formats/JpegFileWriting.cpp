// Shared pieces of the JPEG rewrites (see JpegFileWriting.h).
#include "formats/JpegFileWriting.h"

#include "formats/IimWriter.h"
#include "formats/MetadataReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QByteArray kPacketEnd("<?xpacket end=");

// The system's reason for the last failure when it left one, else Qt's.
QString FailureReason(const QFileDevice& file, int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
}

} // namespace

OldPhotoshopBlock FindOldPhotoshopBlock(const QByteArray& image, const QList<JpegSegment>& segments)
{
    static const QByteArray iimSignature("8BIM\x04\x04", 6);
    for (const JpegSegment& s : segments) {
        if (s.marker != JpegApp13 || s.cut || s.length < 2)
            continue;
        const QByteArray payload = image.mid(s.payloadOffset, s.payloadSize);
        if (!payload.startsWith("Photo"))
            continue;
        const auto resources = ParsePhotoshopResources(payload);
        if (resources) {
            const bool holdsIim = std::any_of(resources->begin(), resources->end(),
                                              [](const PhotoshopResource& r) { return r.id == 0x0404; });
            if (holdsIim)
                return {{s.offset, 2 + s.length}, KeptPhotoshopResources(*resources), IimBlockDeclaresUtf8(payload)};
        } else if (payload.contains(iimSignature)) {
            // A block that cannot be taken apart is replaced whole.
            return {{s.offset, 2 + s.length}, QByteArray(), IimBlockDeclaresUtf8(payload)};
        }
    }
    return {};
}

OldXmpSegment FindOldXmpSegment(const QByteArray& image, const QList<JpegSegment>& segments)
{
    const ByteReader bytes(image);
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
        return {{s.offset, 2 + s.length}, packet};
    }
    return {};
}

bool WriteWholeFile(const QString& path, const QList<QByteArrayView>& pieces, QString& reason)
{
    // QSaveFile writes a temporary file beside the target, flushes it to disk and renames it
    // over the target on commit, keeping the target's permissions; the original is never
    // removed first.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // QSaveFile copies the permissions as Qt sees them for the running user, which turns a
    // read-only file that this user may write anyway (root) into a writable one: the new file
    // gets the old one's mode bits exactly instead, before it takes the old one's place.
#ifdef Q_OS_UNIX
    struct stat old {};
    const bool existing = ::stat(QFile::encodeName(path).constData(), &old) == 0;
#endif
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = FailureReason(file, errno);
        return false;
    }
#ifdef Q_OS_UNIX
    if (existing && ::fchmod(file.handle(), old.st_mode & 07777) != 0) {
        reason = FailureReason(file, errno);
        file.cancelWriting();
        return false;
    }
#endif
    errno = 0;
    bool written = true;
    for (const QByteArrayView piece : pieces)
        written = written && file.write(piece.data(), piece.size()) == piece.size();
    if (!written || !file.flush()) {
        reason = FailureReason(file, errno);
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        reason = FailureReason(file, errno);
        return false;
    }
    return true;
}

QString WriteTemporaryTarget(const QString& fileName)
{
    // QSaveFile names its temporary file after the target with the six-character template of
    // QTemporaryFile.
    static const QRegularExpression temporaryName(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temporaryName.match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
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
                                          const QByteArray& xmpSegment, const Span& oldBlock, const Span& oldXmp)
{
    QList<QByteArrayView> output;
    const QByteArrayView source(image);
    output << source.first(2) << QByteArrayView(app13);
    if (!oldXmp.found())
        output << QByteArrayView(xmpSegment);
    qsizetype at = 2;
    // The two old segments, in file order.
    QList<Span> removed;
    if (oldBlock.found())
        removed << oldBlock;
    if (oldXmp.found())
        removed << oldXmp;
    std::sort(removed.begin(), removed.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
    for (const Span& s : removed) {
        output << source.sliced(at, s.offset - at);
        if (s.offset == oldXmp.offset)
            output << QByteArrayView(xmpSegment);
        at = s.offset + s.size;
    }
    output << source.sliced(at);
    return output;
}
