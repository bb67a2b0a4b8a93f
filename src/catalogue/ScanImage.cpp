// Image work of the scan. A JPEG thumbnail is the scan's costliest step, so JPEG content is
// decoded by TurboJPEG straight at a reduced scale into buffers kept from file to file, then
// reduced by area averaging; FreeImage serves TIFF, PSD, the header-only sizes of JPEGs whose
// frame header the metadata reader did not find, and the JPEGs that TurboJPEG leaves aside
// (CMYK, damaged headers, very large files). Every FreeImage bitmap and memory stream is held by
// a unique_ptr, so memory stays flat over a long scan.
#include "catalogue/ScanImage.h"

#include <FreeImage.h>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>
#include <memory>
#include <turbojpeg.h>
#include <vector>

#include "formats/ExifOrientation.h"
#include "formats/FreeImageHandles.h"
#include "formats/JpegSegments.h"
#include "platform/RegularFile.h"

namespace {
using Bitmap = FreeImageBitmap;
using Memory = FreeImageMemory;

// Larger files, and pictures that would need more memory even at the reduced scale (a header
// can claim any size), are left to FreeImage, which reads the file as a stream.
constexpr qint64 MaxJpegBytesInMemory = 256 * 1024 * 1024;
constexpr qint64 MaxDecodedBytes = 256 * 1024 * 1024;
// A buffer that one huge image grew beyond this is given back after that image.
constexpr std::size_t KeptBufferBytes = 32 * 1024 * 1024;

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

QImage toImage(FIBITMAP* bitmap)
{
    Memory memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(FIF_BMP, bitmap, memory.get(), BMP_DEFAULT))
        return QImage();
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size))
        return QImage();
    return QImage::fromData(data, int(size), "BMP");
}

// The thumbnail's size for a picture of that size: the longer side brought down to maxPixels,
// the other rounded (never below 1); a picture that fits already keeps its size.
QSize thumbnailSize(int width, int height, int maxPixels)
{
    if (width <= maxPixels && height <= maxPixels)
        return QSize(width, height);
    if (width > height)
        return QSize(maxPixels, std::max(1, int(double(height) * maxPixels / width + 0.5)));
    return QSize(std::max(1, int(double(width) * maxPixels / height + 0.5)), maxPixels);
}

// One TurboJPEG session with the file and pixel buffers that it reuses from file to file.
class JpegThumbnailDecoder {
public:
    JpegThumbnailDecoder() : handle_(tjInitDecompress()) {}
    ~JpegThumbnailDecoder()
    {
        if (handle_)
            tjDestroy(handle_);
    }
    JpegThumbnailDecoder(const JpegThumbnailDecoder&) = delete;
    JpegThumbnailDecoder& operator=(const JpegThumbnailDecoder&) = delete;

    // Fills the size and the thumbnail; false leaves the file to FreeImage.
    bool decode(const QString& path, int maxPixels, ScanImage& image)
    {
        const bool done = decodeInto(path, maxPixels, image);
        for (std::vector<unsigned char>* buffer : {&file_, &pixels_})
            if (buffer->capacity() > KeptBufferBytes)
                std::vector<unsigned char>().swap(*buffer);
        return done;
    }

private:
    bool readFile(const QString& path)
    {
        QFile file(path);
        if (!OpenRegularFile(file))
            return false;
        const qint64 size = file.size();
        if (size <= 0 || size > MaxJpegBytesInMemory)
            return false;
        file_.resize(std::size_t(size));
        return file.read(reinterpret_cast<char*>(file_.data()), size) == size;
    }

    // The smallest reduction that still gives maxPixels on the longer side; full size when even
    // that is smaller (a thumbnail is never enlarged).
    static tjscalingfactor scaleFor(int width, int height, int maxPixels)
    {
        tjscalingfactor best{1, 1};
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        const int longer = std::max(width, height);
        for (int i = 0; factors && i < count; ++i) {
            const tjscalingfactor f = factors[i];
            if (f.num > f.denom || TJSCALED(longer, f) < maxPixels)
                continue;
            if (qint64(f.num) * best.denom < qint64(best.num) * f.denom)
                best = f;
        }
        return best;
    }

    bool decodeInto(const QString& path, int maxPixels, ScanImage& image)
    {
        if (!handle_ || !readFile(path))
            return false;
        int width = 0, height = 0, subsampling = 0, colourSpace = 0;
        if (tjDecompressHeader3(handle_, file_.data(), static_cast<unsigned long>(file_.size()), &width, &height,
                                &subsampling, &colourSpace) != 0 ||
            width <= 0 || height <= 0 || colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK)
            return false;
        const tjscalingfactor scale = scaleFor(width, height, maxPixels);
        const int scaledWidth = TJSCALED(width, scale);
        const int scaledHeight = TJSCALED(height, scale);
        // Qt's RGB32 is 0xffRRGGBB in a native word; TurboJPEG fills the X byte with 0xff.
        const int pixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
        const int pitch = scaledWidth * tjPixelSize[pixelFormat];
        if (qint64(pitch) * scaledHeight > MaxDecodedBytes)
            return false;
        pixels_.resize(std::size_t(pitch) * std::size_t(scaledHeight));
        // Plain chroma upsampling: the picture is averaged down to the thumbnail right after, which
        // hides the difference, and the smooth kind costs a scan about a fifth of its time.
        if (tjDecompress2(handle_, file_.data(), static_cast<unsigned long>(file_.size()), pixels_.data(), scaledWidth,
                          pitch, scaledHeight, pixelFormat, TJFLAG_ACCURATEDCT | TJFLAG_FASTUPSAMPLE) != 0 &&
            tjGetErrorCode(handle_) != TJERR_WARNING) // a damaged end still gives the picture read so far
            return false;

        image.width = QString::number(width);
        image.height = QString::number(height);
        const QImage decoded(pixels_.data(), scaledWidth, scaledHeight, pitch, QImage::Format_RGB32);
        const QSize size = thumbnailSize(width, height, maxPixels);
        // The decoded picture lives in the reused buffer: the thumbnail is always a copy of it.
        image.thumbnail = size == decoded.size() ? decoded.copy()
                                                 : decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The thumbnail stands as the camera held it; Width and Height stay the stored size.
        image.thumbnail = OrientedImage(image.thumbnail,
                                        ExifOrientation(ByteReader(reinterpret_cast<const char*>(file_.data()),
                                                                   qint64(file_.size()))));
        return true;
    }

    tjhandle handle_;
    std::vector<unsigned char> file_;
    std::vector<unsigned char> pixels_;
};

JpegThumbnailDecoder& jpegThumbnailDecoder()
{
    static JpegThumbnailDecoder decoder;
    return decoder;
}

ScanImage measure(const QString& path, FREE_IMAGE_FORMAT format, bool makeThumbnail, int thumbnailMaxPixels)
{
    ScanImage image;
    if (makeThumbnail && format == FIF_JPEG && jpegThumbnailDecoder().decode(path, thumbnailMaxPixels, image))
        return image;

    int flags = format == FIF_JPEG ? JPEG_ACCURATE : 0;
    if (!makeThumbnail && FreeImage_FIFSupportsNoPixels(format))
        flags |= FIF_LOAD_NOPIXELS;
    else if (makeThumbnail && format == FIF_JPEG)
        flags |= thumbnailMaxPixels << 16; // decode at the smallest scale that still covers the thumbnail
    // The image library opens the file itself: what is no regular file is refused before.
    const QByteArray fileName = QFile::encodeName(path);
    Bitmap bitmap(QFileInfo(path).isFile() ? FreeImage_Load(format, fileName.constData(), flags) : nullptr);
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
            image.thumbnail = format == FIF_JPEG ? OrientedImage(toImage(thumbnail.get()), ReadExifOrientation(path))
                                                 : toImage(thumbnail.get());
    }
    return image;
}
} // namespace

ScanImage MeasureScanImage(const QString& path, const QString& supportIptc, const QString& extension,
                           bool makeThumbnail, int thumbnailMaxPixels, const QSize& jpegFrameSize)
{
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    if (supportIptc == QLatin1String("1"))
        format = FIF_JPEG;
    else if (supportIptc == QLatin1String("2") && (extension == QLatin1String("TIF") || extension == QLatin1String("TIFF")))
        format = FIF_TIFF;
    else if (supportIptc == QLatin1String("2") && extension == QLatin1String("PSD"))
        format = FIF_PSD;
    if (format == FIF_UNKNOWN) {
        ScanImage image;
        image.width = image.height = QStringLiteral("-");
        return image;
    }
    const bool framed = format == FIF_JPEG && jpegFrameSize.isValid() && !jpegFrameSize.isEmpty();
    ScanImage image;
    if (makeThumbnail || !framed)
        image = measure(path, format, makeThumbnail, thumbnailMaxPixels);
    if (framed) {
        // The same size whether or not a thumbnail was made, even of a file the decoder refuses.
        image.width = QString::number(jpegFrameSize.width());
        image.height = QString::number(jpegFrameSize.height());
    }
    return image;
}
