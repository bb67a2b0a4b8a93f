// The orientation that a camera records in the Exif block of a JPEG file (tag 0x0112 of the
// first image directory, 1 to 8), and a picture turned upright by it. The stored pixels never
// change; only what is drawn follows the tag. An absent or damaged block means 1, as stored.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class ByteReader;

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
