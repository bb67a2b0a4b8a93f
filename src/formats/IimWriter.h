// Building the IPTC-IIM block that the editor's save and the template batch write into a JPEG
// file: record-2 datasets appended one by one to a byte stream, then wrapped as Photoshop
// resource 0x0404 in one APP13 "Photoshop 3.0" segment. Other Photoshop resources of the
// file's old block (resolution, ICC profile, clipping paths...) can be carried into the new one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Two bytes, high byte first; value must lie in 0..65535.
QByteArray WordToBytes(qint32 value);

// Appends one record-2 dataset (1C 02 dataset length text) to stream, holding the first
// maxLength characters of the text. Only the dataset is cut: the caller's text stays whole for
// the XMP packet and the catalogue. Characters that Windows-1252 lacks are written as "?".
// An empty text, or a dataset number outside 0..255, appends nothing.
void AppendIIMDataset(QByteArray& stream, const QString& text, qint32 maxLength, qint32 dataset);

// One resource of a Photoshop image-resource block, kept as its raw bytes (signature, id,
// padded name, size, data and pad byte) so that it is written back exactly as it was.
struct PhotoshopResource {
    quint16 id = 0;
    QByteArray raw;
};

// Splits the payload of an APP13 segment (from "Photoshop 3.0" on) into its resources.
// Returns nothing when the payload is not a well-formed resource block (wrong identifier,
// a resource running past the end, a signature other than "8BIM"); trailing zero bytes
// after the last resource are accepted.
std::optional<QList<PhotoshopResource>> ParsePhotoshopResources(const QByteArray& payload);

// The raw bytes of the resources to carry into a new block: everything but the IPTC-IIM
// resource 0x0404 and the IPTC digest 0x0425, which describes the block being replaced.
QByteArray KeptPhotoshopResources(const QList<PhotoshopResource>& resources);

// Largest total of padded datasets that fits one APP13 segment with no other resource.
inline constexpr int MaxIimStreamLength = 65506;

// Wraps the datasets (and the kept resources after them) into a whole APP13 segment, marker
// included. Empty datasets and nothing kept give an empty segment (nothing is written). Returns
// nothing when the segment would not fit its 16-bit length field.
std::optional<QByteArray> BuildApp13Segment(const QByteArray& datasets, const QByteArray& keptResources = QByteArray());
