// Finding descriptions and prefixes in a packet (see XmpDescriptions.h).
#include "formats/XmpDescriptions.h"

#include "formats/XmpNamespaces.h"

#include <QSet>

namespace {

QString DeclaredPrefix(const XmlAttribute& a) { return a.name.mid(6); } // "" for the default namespace

// Every declaration of the element and of the elements below it, in document order.
void CollectDeclarations(const XmlNode& element, QList<XmlAttribute>& out)
{
    out += element.namespaceDeclarations();
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
        if (child.type() == XmlNodeType::Element)
            CollectDeclarations(child, out);
}

// The prefix that the element's own declarations bind to the URI (never the default one).
QString OwnPrefix(const XmlNode& element, const QString& uri)
{
    for (const XmlAttribute& a : element.namespaceDeclarations())
        if (a.value == uri && !DeclaredPrefix(a).isEmpty())
            return DeclaredPrefix(a);
    return {};
}

// The prefix bound to the URI where the element stands, through declarations on it or above it
// that no nearer declaration of the same prefix hides.
QString PrefixInScope(const XmlNode& element, const QString& uri)
{
    QSet<QString> hidden;
    for (XmlNode n = element; n.type() == XmlNodeType::Element; n = n.parent()) {
        for (const XmlAttribute& a : n.namespaceDeclarations()) {
            const QString prefix = DeclaredPrefix(a);
            if (hidden.contains(prefix))
                continue;
            hidden.insert(prefix);
            if (a.value == uri && !prefix.isEmpty())
                return prefix;
        }
    }
    return {};
}

} // namespace

QList<XmlNode> XmpDescriptions(const XmlNode& root)
{
    if (root.namespaceUri() == XmpNs::Rdf && root.baseName() == u"RDF")
        return root.childElements(XmpNs::Rdf, QStringLiteral("Description"));
    QList<XmlNode> list;
    for (const XmlNode& rdf : root.childElements(XmpNs::Rdf, QStringLiteral("RDF")))
        list += rdf.childElements(XmpNs::Rdf, QStringLiteral("Description"));
    return list;
}

XmlNode XmpAltItem(const XmlNode& description, const QString& uri, const QString& local)
{
    for (const XmlNode& property : description.childElements(uri, local)) {
        for (const XmlNode& alt : property.childElements(XmpNs::Rdf, QStringLiteral("Alt"))) {
            const QList<XmlNode> items = alt.childElements(XmpNs::Rdf, QStringLiteral("li"));
            for (const XmlNode& li : items)
                if (li.attributeNS(XmpNs::Xml, QStringLiteral("lang")) == u"x-default")
                    return li;
            if (!items.isEmpty())
                return items.first();
        }
    }
    return {};
}

XmpSchemaPlace FindXmpSchema(const QList<XmlNode>& descriptions, const QString& uri)
{
    for (const XmlNode& d : descriptions)
        if (const QString prefix = OwnPrefix(d, uri); !prefix.isEmpty())
            return {d, prefix};
    for (const XmlNode& d : descriptions)
        if (const QString prefix = PrefixInScope(d, uri); !prefix.isEmpty())
            return {d, prefix};
    return {};
}

QString XmpPrefixForNewDeclaration(const XmlNode& root, const QString& uri, const QString& wanted)
{
    QList<XmlAttribute> declarations;
    CollectDeclarations(root, declarations);
    QStringList candidates;
    // Prefixes that some declaration binds to another URI, gathered once: a packet may hold
    // tens of thousands of declarations.
    QSet<QString> boundElsewhere;
    for (const XmlAttribute& a : declarations) {
        if (a.value != uri)
            boundElsewhere.insert(DeclaredPrefix(a));
        else if (!DeclaredPrefix(a).isEmpty())
            candidates << DeclaredPrefix(a);
    }
    candidates << wanted;
    for (const QString& prefix : candidates)
        if (!boundElsewhere.contains(prefix))
            return prefix;
    for (int n = 1;; ++n)
        if (const QString prefix = wanted + QString::number(n); !boundElsewhere.contains(prefix))
            return prefix;
}
