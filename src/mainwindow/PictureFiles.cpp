// Picture reading for the result page and the preview window.
#include "mainwindow/PictureFiles.h"

#include <FreeImage.h>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <memory>

#include "formats/ExifOrientation.h"
#include "formats/FreeImageHandles.h"

namespace {

using Bitmap = FreeImageBitmap;

QImage ReadWithFreeImage(const QString& path, FREE_IMAGE_FORMAT format)
{
    const QByteArray name = QFile::encodeName(path);
    Bitmap bitmap(FreeImage_Load(format, name.constData(), 0));
    if (!bitmap || !FreeImage_HasPixels(bitmap.get()))
        return QImage();
    Bitmap rgba(FreeImage_ConvertTo32Bits(bitmap.get()));
    if (!rgba)
        return QImage();
    const int width = int(FreeImage_GetWidth(rgba.get()));
    const int height = int(FreeImage_GetHeight(rgba.get()));
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    // FreeImage keeps its rows bottom-up, in the same BGRA byte order as ARGB32 on little-endian.
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), FreeImage_GetScanLine(rgba.get(), height - 1 - y), size_t(width) * 4);
    return image;
}

} // namespace

PictureFileRead ReadPictureFile(const QString& path, const std::function<QSize(const QSize&)>& shownFor)
{
    PictureFileRead read;
    // Both readers below open the file themselves: a named pipe would hold them for ever.
    if (!QFileInfo(path).isFile())
        return read;
    const QByteArray name = QFile::encodeName(path);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.constData(), 0);
    if (format == FIF_TIFF || format == FIF_PSD) {
        read.image = ReadWithFreeImage(path, format);
        read.natural = read.image.size();
        return read;
    }
    QImageReader reader(path);
    return ReadUprightPicture(reader, shownFor);
}
