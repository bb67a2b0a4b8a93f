// Quarter turns of JPEG files through TurboJPEG's lossless transform.
#include "formats/JpegRotation.h"

#include <QFile>
#include <cstring>
#include <memory>
#include <turbojpeg.h>

#include "formats/JpegSegments.h"
#include "platform/FileWriting.h"
#include "platform/RegularFile.h"

namespace {

struct TransformerCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Transformer = std::unique_ptr<void, TransformerCloser>;

struct TurboBufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TurboBuffer = std::unique_ptr<unsigned char, TurboBufferFree>;

// The offset just past the end-of-image marker that closes the image's data, or -1 when none
// is found. After the header segments come the scans, each a start-of-scan segment followed by
// entropy-coded data (where FF is followed by 00, a restart marker or another FF), with
// further table segments between the scans of a progressive image.
qint64 ImageDataEnd(const QByteArray& jpeg)
{
    const ByteReader bytes(jpeg);
    const JpegLayout layout = WalkJpegSegments(bytes);
    if (layout.end != JpegLayout::End::StartOfScan)
        return -1;
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    qint64 at = layout.endOffset;
    for (;;) {
        // A marker at `at`, fill bytes perhaps before it.
        while (bytes.has(at + 1, 1) && bytes.u8(at + 1) == 0xFF)
            ++at;
        if (!bytes.has(at, 2) || bytes.u8(at) != 0xFF)
            return -1;
        const quint8 marker = bytes.u8(at + 1);
        if (marker == 0xD9)
            return at + 2;
        if (marker == 0x00 || marker == 0xD8)
            return -1;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
        } else {
            if (!bytes.has(at + 2, 2) || bytes.u16(at + 2) < 2 || !bytes.has(at + 2, bytes.u16(at + 2)))
                return -1;
            at += 2 + bytes.u16(at + 2);
            if (marker != 0xDA)
                continue;
        }
        // Entropy-coded data (after a scan header or a restart marker) up to the next marker.
        for (;;) {
            const void* found = bytes.has(at, 1) ? std::memchr(data + at, 0xFF, size_t(bytes.size() - at)) : nullptr;
            if (!found)
                return -1;
            at = static_cast<const unsigned char*>(found) - data;
            if (!bytes.has(at + 1, 1))
                return -1;
            const quint8 next = bytes.u8(at + 1);
            if (next == 0x00)
                at += 2;
            else if (next == 0xFF)
                ++at;
            else if (next >= 0xD0 && next <= 0xD7)
                at += 2;
            else
                break;
        }
    }
}

} // namespace

QByteArray TurnedJpeg(const QByteArray& jpeg, QuarterTurn turn, QSize& turnedSize, QString& reason)
{
    Transformer handle(tjInitTransform());
    if (!handle) {
        reason = QString::fromLocal8Bit(tjGetErrorStr2(nullptr));
        return QByteArray();
    }
    tjtransform transform{};
    transform.op = turn == QuarterTurn::Clockwise ? TJXOP_ROT90 : TJXOP_ROT270;
    // Markers are copied by default; a partial edge block cannot turn and is dropped.
    transform.options = TJXOPT_TRIM;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const int status = tjTransform(handle.get(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                   static_cast<unsigned long>(jpeg.size()), 1, &output, &outputSize, &transform, 0);
    TurboBuffer owned(output);
    // A warning (a truncated or damaged file) fails too: a file turned from damaged data would
    // replace the original with less than it held.
    if (status != 0 || !output || outputSize == 0) {
        reason = QString::fromLocal8Bit(tjGetErrorStr2(handle.get()));
        return QByteArray();
    }
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), output, outputSize, &width, &height, &subsampling, &colourspace) != 0) {
        reason = QString::fromLocal8Bit(tjGetErrorStr2(handle.get()));
        return QByteArray();
    }
    turnedSize = QSize(width, height);
    return QByteArray(reinterpret_cast<const char*>(output), qsizetype(outputSize));
}

bool RotateJpegFile(const QString& path, QuarterTurn turn, QSize& turnedSize, QString& reason)
{
    QFile file(path);
    if (!OpenRegularFile(file, QIODevice::ReadOnly, reason))
        return false;
    const QByteArray original = file.readAll();
    file.close();
    if (original.isEmpty()) {
        reason = QStringLiteral("The file is empty or cannot be read");
        return false;
    }
    const QByteArray turned = TurnedJpeg(original, turn, turnedSize, reason);
    if (turned.isEmpty())
        return false;
    // What follows the image (a second picture, a vendor's trailer, a video) is no part of it:
    // the transform ends the new file where the image ends, and the rest is carried over as it is.
    const qint64 imageEnd = ImageDataEnd(original);
    if (imageEnd < 0) {
        reason = QStringLiteral("The end of the image data cannot be found");
        return false;
    }
    return WriteWholeFile(path, {QByteArrayView(turned), QByteArrayView(original).sliced(imageEnd)}, reason);
}
