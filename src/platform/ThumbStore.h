// ThumbStore: the thumbnail kept beside an image. The thumbnail of /x/a.jpg lies in
// /x/.marbotane-thumbs/a.jpg.bmp (a 24-bit BMP), a hidden folder that folder scans skip, so a
// thumbnail is never catalogued as an image. Every reader and writer of thumbnails goes through
// here, and whoever deletes, renames, copies or turns an image carries its thumbnail with it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class ThumbStore {
public:
    // The name of the hidden folder that holds the thumbnails of a folder's images.
    static QString folderName();
    static QString thumbPath(const QString& imagePath);

    static bool exists(const QString& imagePath);
    // Our thumbnails are a few hundred kilobytes; a larger file beside an image was not made
    // here and is not read.
    static constexpr qint64 MaxBytes = 8 * 1024 * 1024;
    // The stored bytes, empty when the image has no thumbnail or it is larger than MaxBytes.
    static QByteArray read(const QString& imagePath);
    static QImage readImage(const QString& imagePath);
    // Stores the thumbnail at once and whole, creating the hidden folder when needed.
    static bool write(const QString& imagePath, const QByteArray& bmpBytes);
    static bool write(const QString& imagePath, const QImage& image); // saved as a 24-bit BMP
    // True when the image has no thumbnail afterwards.
    static bool remove(const QString& imagePath);
    // The thumbnail follows its image to the new path; a thumbnail left at the new path by an
    // earlier image is replaced (or removed when the image had none).
    static bool rename(const QString& fromImagePath, const QString& toImagePath);
    static bool copy(const QString& fromImagePath, const QString& toImagePath);
    // Removes the temporary files that a write cut short by a crash left in the folder's
    // thumbnail folder ("a.jpg.bmp.tmp-PID-N"). One younger than a minute may be another
    // instance's write in progress and is left to it.
    static void removeStaleTemporaries(const QString& folder);
};
