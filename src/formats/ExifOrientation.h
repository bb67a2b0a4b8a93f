// The orientation that a camera records in the Exif block of a JPEG file (tag 0x0112 of the
// first image directory, 1 to 8), and a picture turned upright by it. The stored pixels never
// change; only what is drawn follows the tag. An absent or damaged block means 1, as stored.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class ByteReader;
class QImageReader;

// The orientation from the first bytes of a JPEG file (up to its start of scan at most).
int ExifOrientation(const ByteReader& jpeg);
// The orientation of a file; 1 for a file that is no JPEG or cannot be read.
int ReadExifOrientation(const QString& path);

// True for the four orientations (5 to 8) that turn the picture a quarter, so that its width
// and height change places.
bool OrientationSwapsSides(int orientation);
// The size of a stored picture once upright.
QSize OrientedSize(const QSize& stored, int orientation);
// The stored picture turned and mirrored upright.
QImage OrientedImage(const QImage& stored, int orientation);

// A picture read for the screen, upright, and its upright size in pixels (image null when the
// reader gives no picture).
struct UprightPicture {
    QImage image;
    QSize natural;
};
// Reads the reader's picture and turns it upright by the Exif orientation of a JPEG. shownFor
// gives the size in pixels at which a picture of an upright size is shown; a JPEG is decoded at
// the smallest scale that still covers it. Every window that draws a picture file reads it here.
UprightPicture ReadUprightPicture(QImageReader& reader, const std::function<QSize(const QSize&)>& shownFor);
