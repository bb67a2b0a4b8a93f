// Pixel size and thumbnail of one scanned file. Without a thumbnail a JPEG is not opened again
// when the metadata reader found its frame header, and of other files only the image header is
// read; with one, JPEG content is decoded once at the smallest scale that still covers the
// 420-pixel thumbnail and reduced by area averaging; TIFF and PSD go through FreeImage.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

struct ScanImage {
    QString width;     // decimal; "0" when the file could not be decoded; "-" when not measured
    QString height;
    QImage thumbnail;  // at most thumbnailMaxPixels on its longer side; null when none was made
};

// supportIptc is the reader's "1", "2" or "0"; extension the upper-case text after the last ".".
// JPEG content is measured as JPEG whatever its name; "2" files only as TIFF or PSD; others not.
// jpegFrameSize is the size the metadata reader found in a JPEG's frame header: when valid it is
// the size stored, and without a thumbnail the image library is not asked at all (it would
// decode the Exif preview that camera files carry).
ScanImage MeasureScanImage(const QString& path, const QString& supportIptc, const QString& extension,
                           bool makeThumbnail, int thumbnailMaxPixels, const QSize& jpegFrameSize = QSize());
