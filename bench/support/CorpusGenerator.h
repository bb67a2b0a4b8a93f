// A seeded generator of JPEG files carrying an IPTC-IIM block (APP13) and an XMP packet (APP1),
// for the benchmarks: the same seed always gives the same bytes, so figures of different runs and
// programs are measured on the same files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

struct CorpusOptions {
    int count = 100;
    int width = 3000;             // 6 megapixels by default
    int height = 2000;
    quint32 seed = 1;
    int distinctPictures = 8;     // pictures encoded once and shared by the files (metadata differs)
    int quality = 85;
    int grain = 6;                // largest pixel noise: more noise, larger files
    bool exifPreview = false;     // an Exif block with camera tags and a 160 x 120 preview first
};

// Files as a camera and a captioning desk leave them: 6 megapixels in about 2.5 MB, an Exif block
// with a 160 x 120 preview, then IIM and XMP.
CorpusOptions CameraLikeCorpus(int count);

// The caption values written into one file, as text.
struct CorpusCaption {
    QString headline;
    QString caption;
    QString byline;
    QString city;
    QString country;
    QStringList keywords;
};

// Writes options.count files "img00000.jpg", ... into folder (created when missing) and returns
// their paths. A corpus made before with the same options is kept as it is.
QStringList GenerateJpegCorpus(const QString& folder, const CorpusOptions& options);

// The pieces, for benchmarks that assemble their own files.
QByteArray EncodeTestPicture(int width, int height, quint32 seed, int quality, int grain = 6);
CorpusCaption MakeCaption(quint32 seed);
// An APP13 segment (marker included) holding the IIM datasets of record 2 (number, value) in a
// Photoshop resource 0x0404, with the UTF-8 mark of record 1.
QByteArray MakeIimSegment(const QList<QPair<int, QByteArray>>& datasets);
// An APP1 XMP segment (marker included) holding the packet.
QByteArray MakeXmpSegment(const QByteArray& packet);
// The APP1 Extended XMP segments (markers included) of an extension: pieces of at most chunk
// bytes, each with the GUID (32 hexadecimal digits), the whole length and its offset.
QByteArray MakeXmpExtensionSegments(const QByteArray& extension, const QByteArray& guid, qsizetype chunk = 65400);
// The XMP packet of a caption.
QByteArray MakeXmpPacket(const CorpusCaption& caption);
// An APP1 Exif segment (marker included): camera make, model, dates and exposure, the picture's
// size, and the preview (a whole JPEG file) in the second directory.
QByteArray MakeExifSegment(const QByteArray& previewJpeg, int width, int height, quint32 seed);
// A JPEG file: the picture with the Exif segment when given, then the IIM and XMP segments of
// the caption, after its start marker.
QByteArray MakeCaptionedJpeg(const QByteArray& picture, const CorpusCaption& caption,
                             const QByteArray& exifSegment = QByteArray());
