// The XMP packet update (see XmpUpdate.h). The packet is a byte text: it is parsed so that each
// byte is one character, values are put in as their UTF-8 bytes, and the document is written
// back byte for byte, so that everything the update does not touch comes out as it went in.
#include "formats/XmpUpdate.h"

#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "formats/ImageMetadata.h"
#include "formats/Utf8.h"
#include "formats/XmlDocument.h"

#include <libxml/tree.h>


namespace {

const QString kRdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString kDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kPhotoshop = QStringLiteral("http://ns.adobe.com/photoshop/1.0/");
const QString kRights = QStringLiteral("http://ns.adobe.com/xap/1.0/rights/");
const QString kCore = QStringLiteral("http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/");
const QString kMediaManagement = QStringLiteral("http://ns.adobe.com/xap/1.0/mm/");
const QString kXmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");

bool Is(const XmlNode& node, const QString& uri, const QString& local)
{
    return node.type() == XmlNodeType::Element && node.baseName() == local && node.namespaceUri() == uri;
}

// A value as the packet holds it: its UTF-8 bytes, each byte one character of the byte text.
// Line breaks are written as LF, as XMP has them. Characters that XML cannot hold at all (the
// control characters other than tab and line feed, U+FFFE, U+FFFF) are left out: written raw,
// they would leave a packet that no reader parses, this program's next save included.
QString PacketText(const QString& value, bool encode = true)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF;
    });
    return encode ? QString::fromLatin1(EncodeUtf8(text)) : text;
}

bool IsName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    return !utf8.isEmpty() && xmlValidateNCName(reinterpret_cast<const xmlChar*>(utf8.constData()), 0) == 0;
}

struct Slot {
    QString prefix;
    QString uri;
    XmlNode description;
};

class PacketUpdate {
public:
    PacketUpdate(XmlDocument& doc, const XmlNode& root, const XmlNode& rdf) : doc_(doc), root_(root), rdf_(rdf) {}

    // Every rdf:Description of the packet, in document order.
    QList<XmlNode> descriptions() const
    {
        QList<XmlNode> list;
        const QList<XmlNode> rdfs = rdf_ == root_ ? QList<XmlNode>{root_} : root_.childElements(kRdf, "RDF");
        for (const XmlNode& r : rdfs)
            list += r.childElements(kRdf, "Description");
        return list;
    }

    // The first description that declares the slot's prefix for its namespace.
    XmlNode find(const QString& prefix, const QString& uri) const
    {
        const QString declaration = "xmlns:" + prefix;
        for (const XmlNode& d : descriptions())
            for (const XmlAttribute& a : d.attributes())
                if (a.name == declaration && a.value == uri)
                    return d;
        return XmlNode();
    }

    // ... else a new one at the end of rdf:RDF.
    void findOrCreate(Slot& slot)
    {
        if (slot.description.isNull())
            slot.description = find(slot.prefix, slot.uri);
        if (slot.description.isNull()) {
            XmlNode d = doc_.createElement("rdf:Description", kRdf);
            if (d.isNull() || !doc_.appendChild(rdf_, d))
                return;
            doc_.setAttribute(d, "rdf:about", QString(), kRdf);
            doc_.setAttribute(d, "xmlns:" + slot.prefix, slot.uri);
            slot.description = d;
        }
    }

    // Removes the property in every form it may take: a child element of any description or
    // an attribute of one, whatever prefix names its namespace. `keep` survives.
    void removeForms(const QString& uri, const QString& local, const XmlNode& keep = XmlNode())
    {
        for (const XmlNode& d : descriptions()) {
            for (const XmlNode& c : d.childElements(uri, local))
                if (!(c == keep))
                    doc_.removeChild(d, c);
            for (const XmlAttribute& a : d.attributes())
                if (a.namespaceUri == uri && !a.name.startsWith("xmlns") && a.name.section(':', -1) == local)
                    doc_.removeAttribute(d, a.name);
        }
    }

    XmlNode append(const XmlNode& parent, const QString& prefix, const QString& uri, const QString& local,
                   const QString& text = QString())
    {
        XmlNode n = doc_.createElement(prefix + ":" + local, uri);
        if (n.isNull() || !doc_.appendChild(parent, n))
            return XmlNode();
        if (!text.isNull())
            doc_.setText(n, text);
        return n;
    }

    // ---- the rules of the property kinds

    void simple(const XmlNode& d, const QString& prefix, const QString& uri, const QString& local, const QString& value)
    {
        if (value.isEmpty()) {
            removeForms(uri, local);
            return;
        }
        XmlNode element = d.firstChildElement(uri, local);
        if (element)
            doc_.setText(element, value);
        else
            element = append(d, prefix, uri, local, value);
        removeForms(uri, local, element);
    }

    void alt(const XmlNode& d, const QString& prefix, const QString& uri, const QString& local, const QString& value)
    {
        if (value.isEmpty()) {
            removeForms(uri, local);
            return;
        }
        XmlNode element = d.firstChildElement(uri, local);
        XmlNode item;
        if (element) {
            // The x-default item when there is one, else the first; other languages stay.
            for (const XmlNode& li : element.firstChildElement(kRdf, "Alt").childElements(kRdf, "li")) {
                if (item.isNull())
                    item = li;
                if (li.attributeNS(kXmlNs, "lang") == "x-default") {
                    item = li;
                    break;
                }
            }
        }
        if (item) {
            doc_.setText(item, value);
        } else {
            element = append(d, prefix, uri, local);
            appendAltItem(element, value);
        }
        removeForms(uri, local, element);
    }

    void appendAltItem(const XmlNode& element, const QString& value)
    {
        if (element.isNull())
            return;
        const XmlNode alt = append(element, "rdf", kRdf, "Alt");
        if (const XmlNode li = alt ? append(alt, "rdf", kRdf, "li", value) : XmlNode())
            doc_.setAttribute(li, "xml:lang", "x-default");
    }

    void list(const XmlNode& d, const QString& prefix, const QString& uri, const QString& local,
              const QString& container, const QStringList& items)
    {
        removeForms(uri, local);
        if (items.isEmpty())
            return;
        const XmlNode element = append(d, prefix, uri, local);
        const XmlNode c = element ? append(element, "rdf", kRdf, container) : XmlNode();
        if (c.isNull())
            return;
        for (const QString& item : items)
            append(c, "rdf", kRdf, "li", PacketText(item));
    }

    void rebuiltAlt(const XmlNode& d, const QString& prefix, const QString& uri, const QString& local, const QString& value)
    {
        removeForms(uri, local);
        if (!value.isEmpty())
            appendAltItem(append(d, prefix, uri, local), value);
    }

    // A description is dropped only when nothing but rdf:about and declarations remains in it.
    void dropWhenEmpty(const XmlNode& d)
    {
        if (d.isNull())
            return;
        for (const XmlNode& c : d.children())
            if (c.type() != XmlNodeType::Text || !c.text().trimmed().isEmpty())
                return;
        for (const XmlAttribute& a : d.attributes())
            if (!a.name.startsWith("xmlns") && !(a.namespaceUri == kRdf && a.name.section(':', -1) == "about"))
                return;
        doc_.removeChild(d.parent(), d);
    }

    XmlDocument& doc() { return doc_; }

private:
    XmlDocument& doc_;
    XmlNode root_;
    XmlNode rdf_;
};

} // namespace

XmpPanelSettings XmpPanelSettingsFromSettings()
{
    XmpPanelSettings panels;
    panels.showCustomPanels = ShowXMPCustomizedPanels;
    panels.panelNames = XmpCustomPanelNames;
    panels.namespaces = XmpCustomNamespaces;
    panels.prefixes = XmpCustomPrefixes;
    panels.propertyNames = XmpCustomNames;
    return panels;
}

void UpdateXMPPacket(ImageMetadata& md, const QStringList& keywords, const QStringList& supplementalCategories,
                     const XmpPanelSettings& panels)
{
    md.XmpFound = true;
    XmlDocument document;
    if (!document.loadBytes(md.XmpPacket))
        return; // a packet that does not parse stays as it was
    const XmlNode root = document.documentElement();

    // The trailer: the last top-level node, when it is the closing xpacket instruction.
    const XmlNode last = document.lastChild();
    if (last.type() == XmlNodeType::ProcessingInstruction && last.baseName() == "xpacket")
        document.setText(last, md.ReadOnlyMetadata ? "end='r'" : "end='w'");

    const XmlNode rdf = Is(root, kRdf, "RDF") ? root : root.firstChildElement(kRdf, "RDF");
    if (rdf) {
        PacketUpdate u(document, root, rdf);
        Slot mm{"xapMM", kMediaManagement, {}}, dc{"dc", kDc, {}}, ps{"photoshop", kPhotoshop, {}},
            rights{"xapRights", kRights, {}}, core{"Iptc4xmpCore", kCore, {}};

        u.findOrCreate(mm);

        u.findOrCreate(dc);
        if (const XmlNode d = dc.description) {
            u.alt(d, "dc", kDc, "title", PacketText(md.ObjectName));
            u.list(d, "dc", kDc, "creator", "Seq", md.Byline.isEmpty() ? QStringList() : SplitMultipleValues(md.Byline));
            u.alt(d, "dc", kDc, "description", PacketText(md.Caption));
            u.alt(d, "dc", kDc, "rights", PacketText(md.Copyright));
            u.list(d, "dc", kDc, "subject", "Bag", keywords);
        }

        u.findOrCreate(ps);
        if (const XmlNode d = ps.description) {
            QString created;
            if (!md.CreatedDate.isEmpty()) {
                created = IIMDateToXMPDate(md.CreatedDate);
                if (!md.CreatedTime.isEmpty())
                    created = created.left(10) + "T" + md.CreatedTime;
            }
            const QString p = "photoshop";
            u.simple(d, p, kPhotoshop, "CaptionWriter", PacketText(md.CaptionWriter));
            u.simple(d, p, kPhotoshop, "Category", PacketText(md.Category));
            u.simple(d, p, kPhotoshop, "DateCreated", PacketText(created, false));
            u.simple(d, p, kPhotoshop, "City", PacketText(md.City));
            u.simple(d, p, kPhotoshop, "State", PacketText(md.ProvinceState));
            u.simple(d, p, kPhotoshop, "Country", PacketText(md.Country));
            u.simple(d, p, kPhotoshop, "Credit", PacketText(md.Credit));
            u.simple(d, p, kPhotoshop, "Source", PacketText(md.Source));
            u.simple(d, p, kPhotoshop, "Headline", PacketText(md.Headline));
            u.simple(d, p, kPhotoshop, "Instructions", PacketText(md.SpecialInstructions));
            u.simple(d, p, kPhotoshop, "TransmissionReference", PacketText(md.OriginalTransmissionReference));
            u.simple(d, p, kPhotoshop, "Urgency", PacketText(md.Urgency));
            u.simple(d, p, kPhotoshop, "AuthorsPosition", PacketText(md.BylineTitle));
            u.list(d, p, kPhotoshop, "SupplementalCategories", "Bag", supplementalCategories);
        }

        u.findOrCreate(rights);
        if (const XmlNode d = rights.description) {
            const QString p = "xapRights";
            u.removeForms(kRights, "Marked");
            if (md.CopyrightMarked == 1 || md.CopyrightMarked == 2)
                u.append(d, p, kRights, "Marked", md.CopyrightMarked == 1 ? "True" : "False");
            u.simple(d, p, kRights, "WebStatement", PacketText(md.XMPWebStatement));
            u.rebuiltAlt(d, p, kRights, "UsageTerms", PacketText(md.XMPUsageTerms));
        }

        const std::pair<const char*, const QString*> contact[] = {
            {"CiAdrExtadr", &md.CoreCiAdrExtadr}, {"CiAdrCity", &md.CoreCiAdrCity},
            {"CiAdrRegion", &md.CoreCiAdrRegion}, {"CiAdrPcode", &md.CoreCiAdrPcode},
            {"CiAdrCtry", &md.CoreCiAdrCtry}, {"CiTelWork", &md.CoreCiTelWork},
            {"CiEmailWork", &md.CoreCiEmailWork}, {"CiUrlWork", &md.CoreCiUrlWork}};
        bool anyContact = false;
        for (const auto& c : contact)
            anyContact = anyContact || !c.second->isEmpty();
        const bool anyCore = anyContact || !md.CoreSubjectCode.isEmpty() || !md.CoreIntellectualGenre.isEmpty()
            || !md.CoreScene.isEmpty() || !md.CoreLocation.isEmpty() || !md.CoreCountryCode.isEmpty();
        if (anyCore) {
            u.findOrCreate(core);
            const QString p = "Iptc4xmpCore";
            u.removeForms(kCore, "CreatorContactInfo");
            if (const XmlNode d = core.description) {
                if (anyContact) {
                    if (const XmlNode info = u.append(d, p, kCore, "CreatorContactInfo")) {
                        document.setAttribute(info, "rdf:parseType", "Resource", kRdf);
                        for (const auto& c : contact)
                            if (!c.second->isEmpty())
                                u.append(info, p, kCore, c.first, PacketText(*c.second));
                    }
                }
                u.list(d, p, kCore, "SubjectCode", "Bag", md.CoreSubjectCode.isEmpty() ? QStringList() : SplitMultipleValues(md.CoreSubjectCode));
                u.simple(d, p, kCore, "IntellectualGenre", PacketText(md.CoreIntellectualGenre));
                u.list(d, p, kCore, "Scene", "Bag", md.CoreScene.isEmpty() ? QStringList() : SplitMultipleValues(md.CoreScene));
                u.simple(d, p, kCore, "Location", PacketText(md.CoreLocation));
                u.simple(d, p, kCore, "CountryCode", PacketText(md.CoreCountryCode));
            }
        } else {
            // Only the properties go; the description stays when anything else remains in it.
            const XmlNode d = u.find(core.prefix, core.uri);
            for (const char* property : {"CreatorContactInfo", "SubjectCode", "IntellectualGenre", "Scene", "Location", "CountryCode"})
                u.removeForms(kCore, property);
            u.dropWhenEmpty(d);
        }

        if (panels.showCustomPanels) {
            for (int p = 1; p <= 3; ++p) {
                if (panels.panelNames[p].isEmpty())
                    continue;
                const QString& prefix = panels.prefixes[p];
                const QString& uri = panels.namespaces[p];
                auto value = [&](int n) -> const QString& { return md.XmpCustomValues[(n - 1) * 3 + (p - 1)]; };
                // A property name that is no valid element name is passed over, so that no
                // value can land in another property.
                auto name = [&](int n) { return IsName(panels.propertyNames[p][n]) ? panels.propertyNames[p][n] : QString(); };
                bool anyValue = false;
                for (int n = 1; n <= 10; ++n)
                    anyValue = anyValue || !value(n).isEmpty();
                if (uri.isEmpty())
                    continue;
                if (!anyValue) {
                    const XmlNode d = prefix.isEmpty() ? XmlNode() : u.find(prefix, uri);
                    for (int n = 1; n <= 10; ++n)
                        if (!name(n).isEmpty())
                            u.removeForms(uri, name(n));
                    u.dropWhenEmpty(d);
                    continue;
                }
                if (!IsName(prefix))
                    continue;
                Slot slot{prefix, uri, {}};
                u.findOrCreate(slot);
                if (slot.description.isNull())
                    continue;
                for (int n = 1; n <= 10; ++n) {
                    if (name(n).isEmpty())
                        continue;
                    u.removeForms(uri, name(n));
                    if (!value(n).isEmpty())
                        u.append(slot.description, prefix, uri, name(n), PacketText(value(n)));
                }
            }
        }
    }

    // Written back with CR LF line ends, without the line break that follows the trailer.
    QByteArray text = document.xmlBytes();
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    md.XmpPacket = text;
}
