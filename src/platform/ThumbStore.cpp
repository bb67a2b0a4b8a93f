// Thumbnails in the hidden folder beside their images, written through QSaveFile so a reader
// never sees half a thumbnail.
#include "platform/ThumbStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxBytes)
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bmpBytes) != bmpBytes.size())
        return false;
    return file.commit();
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
