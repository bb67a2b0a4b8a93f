// FreeImage work of the scan. Every bitmap and memory stream is held by a unique_ptr so that
// each one is released as soon as the file is done, and memory stays flat over a long scan.
#include "catalogue/ScanImage.h"

#include <FreeImage.h>
#include <QFile>
#include <memory>

namespace {
struct BitmapUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
struct MemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnloader>;
using Memory = std::unique_ptr<FIMEMORY, MemoryCloser>;

// The size the JPEG had before a scaled decode, from the note the loader leaves on the bitmap.
unsigned originalJpegSide(FIBITMAP* bitmap, const char* key, unsigned decoded)
{
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_COMMENTS, bitmap, key, &tag) || !tag)
        return decoded;
    const char* text = static_cast<const char*>(FreeImage_GetTagValue(tag));
    bool ok = false;
    const unsigned value = QByteArray(text, int(qstrnlen(text, FreeImage_GetTagLength(tag)))).toUInt(&ok);
    return ok ? value : decoded;
}

QByteArray toBmp(FIBITMAP* bitmap)
{
    Memory memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(FIF_BMP, bitmap, memory.get(), BMP_DEFAULT))
        return QByteArray();
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}
} // namespace

ScanImage MeasureScanImage(const QString& path, const QString& supportIptc, const QString& extension,
                           bool makeThumbnail, int thumbnailMaxPixels)
{
    ScanImage image;
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    if (supportIptc == QLatin1String("1"))
        format = FIF_JPEG;
    else if (supportIptc == QLatin1String("2") && (extension == QLatin1String("TIF") || extension == QLatin1String("TIFF")))
        format = FIF_TIFF;
    else if (supportIptc == QLatin1String("2") && extension == QLatin1String("PSD"))
        format = FIF_PSD;
    if (format == FIF_UNKNOWN) {
        image.width = image.height = QStringLiteral("-");
        return image;
    }
    int flags = format == FIF_JPEG ? JPEG_ACCURATE : 0;
    if (!makeThumbnail && FreeImage_FIFSupportsNoPixels(format))
        flags |= FIF_LOAD_NOPIXELS;
    else if (makeThumbnail && format == FIF_JPEG)
        flags |= thumbnailMaxPixels << 16; // decode at the smallest scale that still covers the thumbnail
    const QByteArray fileName = QFile::encodeName(path);
    Bitmap bitmap(FreeImage_Load(format, fileName.constData(), flags));
    if (!bitmap) {
        image.width = image.height = QStringLiteral("0");
        return image;
    }
    const unsigned width = FreeImage_GetWidth(bitmap.get());
    const unsigned height = FreeImage_GetHeight(bitmap.get());
    image.width = QString::number(originalJpegSide(bitmap.get(), "OriginalJPEGWidth", width));
    image.height = QString::number(originalJpegSide(bitmap.get(), "OriginalJPEGHeight", height));
    if (makeThumbnail && FreeImage_HasPixels(bitmap.get())) {
        Bitmap thumbnail(FreeImage_MakeThumbnail(bitmap.get(), thumbnailMaxPixels, TRUE));
        if (thumbnail)
            image.thumbnailBmp = toBmp(thumbnail.get());
    }
    return image;
}
