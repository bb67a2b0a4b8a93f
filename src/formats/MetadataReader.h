// Reading the metadata of one image file into the value set: the file is classified (JPEG
// content, or a JPG/JPEG/TIF/TIFF/PSD name without it, or anything else), the IPTC-IIM
// datasets of record 2 are taken from the first IIM resource of a Photoshop APP13 block, and
// the XMP packet is loaded into the XML document and its values read.
//
// In JPEG content both blocks are found by walking the marker segments, and nothing after the
// start of scan is read. Other readable files (TIFF, PSD) are searched byte by byte. Every
// length and offset taken from the file is checked; a damaged file gives what could be read.
#pragma once

#include "formats/ExtendedXmp.h"
#include "formats/ImageMetadata.h"
#include "formats/XmlDocument.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Trims the spaces at both ends (only spaces) and writes every line break as CR LF: a CR LF
// pair comes back unchanged, and a run of bare LF or bare CR is halved, rounding up.
QString NormalizeLineBreaks(const QString& text);

// The text after the last "." of a file name, in upper case; empty without a ".".
QString FileExtensionOf(const QString& fileName);

// Reads the file at `path` into `metadata` (reset first) and its XMP packet into `document`.
// The user-defined XMP panels are taken from the settings (XmpCustomPrefixes,
// XmpCustomNamespaces, XmpCustomNames). Never fails: what cannot be read stays empty. A read
// error of the file system is shown as "Error reading file ...", and the read goes on with the
// bytes read.
void ReadImageMetadata(const QString& path, ImageMetadata& metadata = CurrentImageMetadata(),
                       XmlDocument& document = SharedXmlDocument());

// What the template batch needs besides the value set, which it writes back to the file.
struct BatchRead {
    QStringList keywords;               // datasets 2:25, one item each
    QStringList supplementalCategories; // datasets 2:20
    QStringList xmpKeywords;            // the items of dc:subject
    QStringList xmpSupplementalCategories;
    // Custom datasets beyond the sixteen slots: number and value bytes as the file holds them.
    QList<QPair<int, QByteArray>> extraCustomDatasets;
    // A packet was found and parsed.
    bool packetParsed = false;
    // The JPEG file's packet merged with its extension, for the rewrite that follows the read.
    MergedXmpPacket mergedXmp;
    // The bytes that the document holds parsed, when a packet was parsed.
    QByteArray parsedPacket;
};

// The same on bytes already in memory, for a file whose extension (upper case) is given. With
// batch the read is the template batch's: IIM values are only trimmed of spaces (line breaks
// kept, 2:60 in its IIM form, 2:0 ignored), user-defined XMP values are not normalised, and the
// item lists and the custom datasets beyond the slots are given in batch.
void ReadImageMetadataFromBytes(const QByteArray& bytes, const QString& fileExtension,
                                ImageMetadata& metadata, XmlDocument& document, BatchRead* batch = nullptr);

// Whether the first IIM resource of an APP13 payload (from "Photoshop 3.0" on) declares its
// record-2 values UTF-8 (1:90 ESC % G), as the reader finds it.
bool IimBlockDeclaresUtf8(const QByteArray& app13Payload);
