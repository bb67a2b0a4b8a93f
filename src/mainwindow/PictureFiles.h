// Reading the picture of an image file for the screen: TIFF and PSD files through FreeImage,
// every other format through Qt's image reader, a JPEG decoded at the smallest scale that still
// covers the size it is shown at. The result page and the preview window share it.
#pragma once

#include <QString>
#include <functional>

#include "formats/ExifOrientation.h"

// The picture upright and its upright size; null when the file gives no picture.
using PictureFileRead = UprightPicture;

// shownFor gives the size in pixels at which a picture of a natural size is shown; the picture
// is never decoded smaller than that.
PictureFileRead ReadPictureFile(const QString& path, const std::function<QSize(const QSize&)>& shownFor);
