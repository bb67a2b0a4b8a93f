// Pixel size and thumbnail of one scanned file through FreeImage. Without a thumbnail only the
// image header is read; with one the JPEG is decoded once at the smallest scale that still
// gives a 420-pixel thumbnail.
#pragma once

#include <QByteArray>
#include <QString>

struct ScanImage {
    QString width;          // decimal; "0" when the file could not be decoded; "-" when not measured
    QString height;
    QByteArray thumbnailBmp; // the thumbnail as a BMP file, empty when none was made
};

// supportIptc is the reader's "1", "2" or "0"; extension the upper-case text after the last ".".
// JPEG content is measured as JPEG whatever its name; "2" files only as TIFF or PSD; others not.
ScanImage MeasureScanImage(const QString& path, const QString& supportIptc, const QString& extension,
                           bool makeThumbnail, int thumbnailMaxPixels);
