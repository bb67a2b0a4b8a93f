// Helpers of the writer's tests: reading back the IPTC-IIM datasets and the XMP segment of a
// rewritten file with the segment walker, independently of the writer's own search.
#pragma once

#include "formats/IimWriter.h"
#include "formats/JpegSegments.h"

#include <QByteArray>
#include <QList>

namespace WriteTest {

inline QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

struct Dataset {
    int number = 0;
    QByteArray value;
};

// The whole segments before the start of scan, in file order.
inline QList<QByteArray> Segments(const QByteArray& file)
{
    QList<QByteArray> list;
    for (const JpegSegment& s : WalkJpegSegments(ByteReader(file)).segments)
        list << file.mid(s.offset, 2 + s.length);
    return list;
}

// The record-2 datasets of the first APP13 block that holds resource 0x0404.
inline QList<Dataset> IimDatasets(const QByteArray& file)
{
    QList<Dataset> datasets;
    for (const QByteArray& segment : Segments(file)) {
        if (uchar(segment[1]) != JpegApp13)
            continue;
        const auto resources = ParsePhotoshopResources(segment.mid(4));
        if (!resources)
            continue;
        for (const PhotoshopResource& r : *resources) {
            if (r.id != 0x0404)
                continue;
            const QByteArray data = r.raw.mid(12);
            for (qsizetype k = 0; k + 5 <= data.size();) {
                if (data[k] != 0x1C)
                    break;
                const int length = (uchar(data[k + 3]) << 8) | uchar(data[k + 4]);
                datasets.append({uchar(data[k + 2]), data.mid(k + 5, length)});
                k += 5 + length;
            }
            return datasets;
        }
    }
    return datasets;
}

// The first APP1 segment whose payload starts with the XMP identifier.
inline QByteArray XmpSegmentOf(const QByteArray& file)
{
    for (const QByteArray& segment : Segments(file))
        if (uchar(segment[1]) == JpegApp1 && segment.mid(4).startsWith(QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)))
            return segment;
    return QByteArray();
}

} // namespace WriteTest
