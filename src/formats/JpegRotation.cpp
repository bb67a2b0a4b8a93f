// Quarter turns of JPEG files through TurboJPEG's lossless transform.
#include "formats/JpegRotation.h"

#include <QFile>
#include <memory>
#include <turbojpeg.h>

#include "formats/JpegFileWriting.h"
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
    return WriteWholeFile(path, {QByteArrayView(turned)}, reason);
}
