// The prefix bindings of XML documents that hold packets.
#include "formats/XmpNamespaces.h"

#include "common/Settings.h"

QString BuildXmpSelectionNamespaces()
{
    QString text = XmpNamespaceDeclarations;
    // Panels are numbered from 1, so index 0 of the custom lists is never read.
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        const QString& prefix = XmpCustomPrefixes[p];
        const QString& uri = XmpCustomNamespaces[p];
        // An earlier declaration of the same prefix, fixed or from a lower-numbered panel, wins; a
        // later panel's URI for it is dropped.
        if (prefix.isEmpty() || uri.isEmpty() || text.contains(QStringLiteral("xmlns:") + prefix + QStringLiteral("='")))
            continue;
        text += QStringLiteral(" xmlns:") + prefix + QStringLiteral("='") + uri + QStringLiteral("'");
    }
    return text;
}
