// Packets of unusual size or width, each in the Extended XMP of a small JPEG file made on first
// use and kept in $TMPDIR/marbotane-bench/packets/ between runs, with a caption in the standard
// packet, which points to the extension. The argument n of each shape:
// - Text, Attribute: one text value (an element's text), one attribute value, of n MB;
// - Wide: one element with n thousand attributes;
// - Namespaces: one property element with n thousand namespace declarations;
// - Phone: a phone's picture whose 12 MB extension holds its depth map and its original image as
//   attribute values (n is 12);
// - Repeated: n MB of white space among n/3 thousand photoshop:City elements (12: 4,000), so
//   that a write of the City joins the texts they leave;
// - CityText, CityAttribute: photoshop:City, a field the editor shows, holding one value of n MB
//   as an element's text or as an attribute;
// - CaptionText: dc:description (the Caption) holding one value of n MB, the standard packet
//   without a caption of its own.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

enum class PacketShape { Text, Attribute, Wide, Namespaces, Phone, Repeated, CityText, CityAttribute, CaptionText };

const char* PacketShapeName(PacketShape shape);

// The file of a shape, made when missing; empty when it cannot be written.
QString PacketShapeFile(PacketShape shape, int n);

// The photoshop:City value the shape holds and a write that leaves the City alone must keep byte
// for byte; empty for a shape without one.
QByteArray PacketShapeCity(PacketShape shape, int n);

// The raw values (as written, references not resolved) of every `name` property, element or
// attribute, in the standard packet and the extension of a JPEG file's bytes. Read by a plain
// scan of its own, so that it does not share a fault with the program's reader.
QList<QByteArray> XmpPropertyValues(const QByteArray& jpeg, const QByteArray& name);
