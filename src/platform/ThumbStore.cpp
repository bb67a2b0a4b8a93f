// Thumbnails in the hidden folder beside their images, written to a temporary file and renamed
// into place, so a reader never sees half a thumbnail.
#include "platform/ThumbStore.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>

namespace {

QString folderOfThumb(const QString& thumbPath) { return thumbPath.left(thumbPath.lastIndexOf(QLatin1Char('/'))); }

bool makeFolderFor(const QString& thumbPath)
{
    const QString folder = folderOfThumb(thumbPath);
    return folder.isEmpty() || QDir().mkpath(folder);
}

// An emptied thumbnail folder goes too, so a folder whose images lost their thumbnails is clean.
void removeFolderIfEmpty(const QString& thumbPath)
{
    const QString folder = folderOfThumb(thumbPath);
    if (!folder.isEmpty())
        QDir().rmdir(folder);
}

} // namespace

QString ThumbStore::folderName() { return QStringLiteral(".marbotane-thumbs"); }

QString ThumbStore::thumbPath(const QString& imagePath)
{
    const qsizetype slash = imagePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = imagePath.left(slash + 1);
    const QString name = imagePath.mid(slash + 1);
    return folder + folderName() + QLatin1Char('/') + name + QStringLiteral(".bmp");
}

bool ThumbStore::exists(const QString& imagePath) { return QFile::exists(thumbPath(imagePath)); }

QByteArray ThumbStore::read(const QString& imagePath)
{
    QFile file(thumbPath(imagePath));
    if (!OpenRegularFile(file) || file.size() > MaxBytes)
        return QByteArray();
    return file.read(MaxBytes);
}

QImage ThumbStore::readImage(const QString& imagePath)
{
    return QImage::fromData(read(imagePath), "BMP");
}

bool ThumbStore::write(const QString& imagePath, const QByteArray& bmpBytes)
{
    const QString path = thumbPath(imagePath);
    if (!makeFolderFor(path))
        return false;
    // Not forced to disk (QSaveFile would sync every file, which costs a scan of thousands of
    // images more than the decoding): a thumbnail lost in a crash is simply made again.
    // A crash can leave this name behind: removeStaleTemporaries matches it.
    static std::atomic<quint32> counter{0};
    const QString temporary = path + QStringLiteral(".tmp-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(bmpBytes) == bmpBytes.size() && file.flush();
    file.close();
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool ThumbStore::write(const QString& imagePath, const QImage& image)
{
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 is what makes Qt's BMP writer use 24 bits a pixel.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return false;
    return write(imagePath, bytes);
}

bool ThumbStore::remove(const QString& imagePath)
{
    const QString path = thumbPath(imagePath);
    if (!QFile::exists(path))
        return true;
    if (!QFile::remove(path))
        return false;
    removeFolderIfEmpty(path);
    return true;
}

namespace {

enum class Move { Rename, Copy };

// The thumbnail goes with its image to the new path: whatever thumbnail stood there is removed
// first, so an image without a thumbnail takes none over.
bool carryThumb(const QString& fromImagePath, const QString& toImagePath, Move move)
{
    const QString from = ThumbStore::thumbPath(fromImagePath);
    const QString to = ThumbStore::thumbPath(toImagePath);
    if (from == to)
        return true;
    if (!ThumbStore::remove(toImagePath))
        return false;
    if (!QFile::exists(from))
        return true;
    if (!makeFolderFor(to))
        return false;
    if (move == Move::Copy)
        return QFile::copy(from, to);
    if (!QFile::rename(from, to))
        return false;
    removeFolderIfEmpty(from);
    return true;
}

} // namespace

bool ThumbStore::rename(const QString& fromImagePath, const QString& toImagePath)
{
    return carryThumb(fromImagePath, toImagePath, Move::Rename);
}

bool ThumbStore::copy(const QString& fromImagePath, const QString& toImagePath)
{
    return carryThumb(fromImagePath, toImagePath, Move::Copy);
}

void ThumbStore::removeStaleTemporaries(const QString& folder)
{
    const QDir thumbs(folder + folderName());
    if (!thumbs.exists())
        return;
    static const QRegularExpression temporaryName(QStringLiteral("^.+\\.bmp\\.tmp-[0-9]+-[0-9]+$"));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    bool removed = false;
    // Filtered by name first: a folder of thousands of thumbnails is not examined one by one.
    const QFileInfoList entries =
        thumbs.entryInfoList({QStringLiteral("*.bmp.tmp-*")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (temporaryName.match(entry.fileName()).hasMatch() && entry.lastModified().toUTC() < settled)
            removed = QFile::remove(entry.filePath()) || removed;
    }
    if (removed)
        QDir().rmdir(thumbs.path());
}
