// The namespace URIs of the XMP schemas that the program reads and writes (a namespace is
// recognised by its URI, whatever prefix a packet binds to it), and the prefix bindings that
// an XML document for packets is given.
#pragma once

#include <QString>

namespace XmpNs {
inline const QString X = QStringLiteral("adobe:ns:meta/");
inline const QString Rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
inline const QString IX = QStringLiteral("http://ns.adobe.com/iX/1.0/");
inline const QString Pdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
inline const QString Photoshop = QStringLiteral("http://ns.adobe.com/photoshop/1.0/");
inline const QString Xap = QStringLiteral("http://ns.adobe.com/xap/1.0/");
inline const QString XapGImg = QStringLiteral("http://ns.adobe.com/xap/1.0/g/img/");
inline const QString XapMM = QStringLiteral("http://ns.adobe.com/xap/1.0/mm/");
inline const QString Dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
inline const QString XapRights = QStringLiteral("http://ns.adobe.com/xap/1.0/rights/");
inline const QString Iptc4xmpCore = QStringLiteral("http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/");
inline const QString XmpNote = QStringLiteral("http://ns.adobe.com/xmp/note/");
inline const QString CameraRaw = QStringLiteral("http://ns.adobe.com/camera-raw-settings/1.0/");
inline const QString Xml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
} // namespace XmpNs

// The fixed declarations (XmpNamespaceDeclarations of the settings) followed, for each
// user-defined panel with a prefix and a namespace, by " xmlns:prefix='namespace'", unless the
// text already declares that very prefix. For XmlDocument::setSelectionNamespaces.
QString BuildXmpSelectionNamespaces();
