// Where a packet keeps its properties: the rdf:Description elements of its rdf:RDF, the
// description and prefix that the packet already gives a schema, and the prefix under which a
// schema can be declared anew. The reader and the packet update both find things through these
// functions, so what is read is what is updated. A schema is always known by its namespace URI:
// other writers bind the same URI to other prefixes (xmpRights, xapRights, r...), and strict XMP
// toolkits reject a packet that binds one URI to two prefixes.
#pragma once

#include "formats/XmlDocument.h"

#include <QList>
#include <QString>

// The rdf:Description children of the packet's rdf:RDF elements (of the root itself when the
// root is rdf:RDF), in document order.
QList<XmlNode> XmpDescriptions(const XmlNode& root);

// The item that stands for a language alternative property of the description: its
// "x-default" item, else its first one; null when the description holds no such item.
XmlNode XmpAltItem(const XmlNode& description, const QString& uri, const QString& local);

struct XmpSchemaPlace {
    XmlNode description;
    QString prefix;
};
// The description that holds a schema: the first that declares its URI itself, whatever the
// prefix; else the first under a declaration of it further up (rdf:RDF, x:xmpmeta). The prefix
// is the one the packet binds there. Null when neither exists or the URI is only the default
// namespace there (a property needs a prefix).
XmpSchemaPlace FindXmpSchema(const QList<XmlNode>& descriptions, const QString& uri);

// The prefix to declare the URI with in a new description of the packet rooted at `root`: a
// prefix that the packet already binds to it somewhere, else `wanted`, else `wanted` followed by
// a number; never a prefix that the packet binds to another URI anywhere.
QString XmpPrefixForNewDeclaration(const XmlNode& root, const QString& uri, const QString& wanted);
