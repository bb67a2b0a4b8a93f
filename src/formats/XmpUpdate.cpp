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

#include <functional>
#include <vector>

namespace {

const char* const kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const char* const kXml = "http://www.w3.org/XML/1998/namespace";
const char* const kDc = "http://purl.org/dc/elements/1.1/";
const char* const kPhotoshop = "http://ns.adobe.com/photoshop/1.0/";
const char* const kRights = "http://ns.adobe.com/xap/1.0/rights/";
const char* const kCore = "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/";
const char* const kMediaManagement = "http://ns.adobe.com/xap/1.0/mm/";

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool Is(const xmlNode* node, const char* uri, const char* local)
{
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href
        && xmlStrEqual(node->ns->href, X(uri)) && xmlStrEqual(node->name, X(local));
}

bool IsAttr(const xmlAttr* attr, const char* uri, const char* local)
{
    return attr->ns && attr->ns->href && xmlStrEqual(attr->ns->href, X(uri)) && xmlStrEqual(attr->name, X(local));
}

xmlNode* FirstChild(xmlNode* parent, const char* uri, const char* local)
{
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (Is(c, uri, local))
            return c;
    return nullptr;
}

void RemoveNode(xmlNode* node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// A value as the packet holds it: its UTF-8 bytes, each byte one character of the byte text
// (held by libxml2 as UTF-8 of those characters). Line breaks are written as LF, as XMP has them.
QByteArray PacketText(const QString& value, bool encode = true)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = encode ? EncodeUtf8(text) : text.toLatin1();
    return QString::fromLatin1(bytes).toUtf8();
}

struct Slot {
    const char* prefix;
    const char* uri;
    xmlNode* description = nullptr;
};

class PacketUpdate {
public:
    PacketUpdate(xmlDoc* doc, xmlNode* rdf) : doc_(doc), rdf_(rdf) {}

    // Every rdf:Description of the packet, in document order.
    std::vector<xmlNode*> descriptions() const
    {
        std::vector<xmlNode*> list;
        for (xmlNode* r = rdf_; r; r = r->next)
            if (r == rdf_ || Is(r, kRdf, "RDF"))
                for (xmlNode* c = r->children; c; c = c->next)
                    if (Is(c, kRdf, "Description"))
                        list.push_back(c);
        return list;
    }

    // The first description that declares the slot's prefix for its namespace, else a new one.
    void findOrCreate(Slot& slot)
    {
        if (!slot.description)
            slot.description = find(slot.prefix, slot.uri);
        if (!slot.description && rdf_) {
            xmlNode* d = xmlNewDocNode(doc_, rdfNs(), X("Description"), nullptr);
            xmlAddChild(rdf_, d);
            xmlNewNsProp(d, rdfNs(), X("about"), X(""));
            xmlNewNs(d, X(slot.uri), X(slot.prefix));
            slot.description = d;
        }
    }

    xmlNode* find(const char* prefix, const char* uri) const
    {
        for (xmlNode* d : descriptions())
            for (xmlNs* ns = d->nsDef; ns; ns = ns->next)
                if (ns->prefix && xmlStrEqual(ns->prefix, X(prefix)) && ns->href && xmlStrEqual(ns->href, X(uri)))
                    return d;
        return nullptr;
    }

    // Removes the property in every form it may take: a child element of any description or
    // an attribute of one, whatever prefix names its namespace. `keep` survives.
    void removeForms(const char* uri, const char* local, xmlNode* keep = nullptr)
    {
        for (xmlNode* d : descriptions()) {
            for (xmlNode* c = d->children; c;) {
                xmlNode* next = c->next;
                if (c != keep && Is(c, uri, local))
                    RemoveNode(c);
                c = next;
            }
            for (xmlAttr* a = d->properties; a;) {
                xmlAttr* next = a->next;
                if (IsAttr(a, uri, local))
                    xmlRemoveProp(a);
                a = next;
            }
        }
    }

    xmlNode* append(xmlNode* parent, const char* uri, const char* local, const QByteArray& text = QByteArray())
    {
        xmlNs* ns = xmlSearchNsByHref(doc_, parent, X(uri));
        if (!ns)
            return nullptr;
        xmlNode* n = xmlNewDocNode(doc_, ns, X(local), nullptr);
        if (!n)
            return nullptr;
        xmlAddChild(parent, n);
        if (!text.isNull())
            setText(n, text);
        return n;
    }

    void setText(xmlNode* node, const QByteArray& text)
    {
        for (xmlNode* c = node->children; c;) {
            xmlNode* next = c->next;
            RemoveNode(c);
            c = next;
        }
        xmlAddChild(node, xmlNewDocTextLen(doc_, X(text.constData()), int(text.size())));
    }

    // ---- the rules of the property kinds

    void simple(xmlNode* d, const char* uri, const char* local, const QByteArray& value)
    {
        if (value.isEmpty()) {
            removeForms(uri, local);
            return;
        }
        xmlNode* element = FirstChild(d, uri, local);
        if (element)
            setText(element, value);
        else
            element = append(d, uri, local, value);
        removeForms(uri, local, element);
    }

    void alt(xmlNode* d, const char* uri, const char* local, const QByteArray& value)
    {
        if (value.isEmpty()) {
            removeForms(uri, local);
            return;
        }
        xmlNode* element = FirstChild(d, uri, local);
        xmlNode* item = nullptr;
        if (xmlNode* alt = FirstChild(element, kRdf, "Alt")) {
            // The x-default item when there is one; other languages stay.
            for (xmlNode* li = alt->children; li; li = li->next) {
                if (!Is(li, kRdf, "li"))
                    continue;
                if (!item)
                    item = li;
                xmlChar* lang = xmlGetNsProp(li, X("lang"), X(kXml));
                const bool isDefault = lang && xmlStrEqual(lang, X("x-default"));
                xmlFree(lang);
                if (isDefault) {
                    item = li;
                    break;
                }
            }
        }
        if (item) {
            setText(item, value);
        } else {
            element = append(d, uri, local);
            if (element)
                appendAltItem(element, value);
        }
        removeForms(uri, local, element);
    }

    void appendAltItem(xmlNode* element, const QByteArray& value)
    {
        xmlNode* alt = append(element, kRdf, "Alt");
        if (xmlNode* li = alt ? append(alt, kRdf, "li", value) : nullptr)
            xmlSetNsProp(li, xmlSearchNsByHref(doc_, li, X(kXml)), X("lang"), X("x-default"));
    }

    void list(xmlNode* d, const char* uri, const char* local, const char* container, const QStringList& items)
    {
        removeForms(uri, local);
        if (items.isEmpty())
            return;
        xmlNode* element = append(d, uri, local);
        xmlNode* c = element ? append(element, kRdf, container) : nullptr;
        if (!c)
            return;
        for (const QString& item : items)
            append(c, kRdf, "li", PacketText(item));
    }

    void rebuiltAlt(xmlNode* d, const char* uri, const char* local, const QByteArray& value)
    {
        removeForms(uri, local);
        if (value.isEmpty())
            return;
        if (xmlNode* element = append(d, uri, local))
            appendAltItem(element, value);
    }

    // A description is dropped only when nothing but rdf:about and declarations remains in it.
    void dropWhenEmpty(xmlNode* d)
    {
        if (!d)
            return;
        for (xmlNode* c = d->children; c; c = c->next) {
            if (c->type == XML_TEXT_NODE) {
                xmlChar* text = xmlNodeGetContent(c);
                const bool blank = xmlIsBlankNode(c);
                xmlFree(text);
                if (!blank)
                    return;
            } else {
                return;
            }
        }
        for (xmlAttr* a = d->properties; a; a = a->next)
            if (!IsAttr(a, kRdf, "about"))
                return;
        RemoveNode(d);
    }

    xmlNs* rdfNs() { return xmlSearchNsByHref(doc_, rdf_, X(kRdf)); }

private:
    xmlDoc* doc_;
    xmlNode* rdf_;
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
    if (!document.loadXml(md.XmpPacket))
        return; // a packet that does not parse stays as it was
    xmlDoc* doc = document.doc();
    xmlNode* root = xmlDocGetRootElement(doc);

    // The trailer: the last top-level node, when it is the closing xpacket instruction.
    xmlNode* last = doc->last;
    if (last && last->type == XML_PI_NODE && xmlStrEqual(last->name, X("xpacket")))
        xmlNodeSetContent(last, X(md.ReadOnlyMetadata ? "end='r'" : "end='w'"));

    xmlNode* rdf = Is(root, kRdf, "RDF") ? root : FirstChild(root, kRdf, "RDF");
    if (rdf) {
        PacketUpdate u(doc, rdf);
        Slot mm{"xapMM", kMediaManagement}, dc{"dc", kDc}, ps{"photoshop", kPhotoshop},
            rights{"xapRights", kRights}, core{"Iptc4xmpCore", kCore};

        u.findOrCreate(mm);

        u.findOrCreate(dc);
        if (xmlNode* d = dc.description) {
            u.alt(d, kDc, "title", PacketText(md.ObjectName));
            u.list(d, kDc, "creator", "Seq", md.Byline.isEmpty() ? QStringList() : SplitMultipleValues(md.Byline));
            u.alt(d, kDc, "description", PacketText(md.Caption));
            u.alt(d, kDc, "rights", PacketText(md.Copyright));
            u.list(d, kDc, "subject", "Bag", keywords);
        }

        u.findOrCreate(ps);
        if (xmlNode* d = ps.description) {
            QString created;
            if (!md.CreatedDate.isEmpty()) {
                created = IIMDateToXMPDate(md.CreatedDate);
                if (!md.CreatedTime.isEmpty())
                    created = created.left(10) + "T" + md.CreatedTime;
            }
            u.simple(d, kPhotoshop, "CaptionWriter", PacketText(md.CaptionWriter));
            u.simple(d, kPhotoshop, "Category", PacketText(md.Category));
            u.simple(d, kPhotoshop, "DateCreated", PacketText(created, false));
            u.simple(d, kPhotoshop, "City", PacketText(md.City));
            u.simple(d, kPhotoshop, "State", PacketText(md.ProvinceState));
            u.simple(d, kPhotoshop, "Country", PacketText(md.Country));
            u.simple(d, kPhotoshop, "Credit", PacketText(md.Credit));
            u.simple(d, kPhotoshop, "Source", PacketText(md.Source));
            u.simple(d, kPhotoshop, "Headline", PacketText(md.Headline));
            u.simple(d, kPhotoshop, "Instructions", PacketText(md.SpecialInstructions));
            u.simple(d, kPhotoshop, "TransmissionReference", PacketText(md.OriginalTransmissionReference));
            u.simple(d, kPhotoshop, "Urgency", PacketText(md.Urgency));
            u.simple(d, kPhotoshop, "AuthorsPosition", PacketText(md.BylineTitle));
            u.list(d, kPhotoshop, "SupplementalCategories", "Bag", supplementalCategories);
        }

        u.findOrCreate(rights);
        if (xmlNode* d = rights.description) {
            u.removeForms(kRights, "Marked");
            if (md.CopyrightMarked == 1 || md.CopyrightMarked == 2)
                u.append(d, kRights, "Marked", md.CopyrightMarked == 1 ? "True" : "False");
            u.simple(d, kRights, "WebStatement", PacketText(md.XMPWebStatement));
            u.rebuiltAlt(d, kRights, "UsageTerms", PacketText(md.XMPUsageTerms));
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
        const char* const coreProperties[] = {"CreatorContactInfo", "SubjectCode", "IntellectualGenre",
                                              "Scene", "Location", "CountryCode"};
        if (anyCore) {
            u.findOrCreate(core);
            xmlNode* d = core.description;
            u.removeForms(kCore, "CreatorContactInfo");
            if (anyContact && d) {
                if (xmlNode* info = u.append(d, kCore, "CreatorContactInfo")) {
                    xmlNewNsProp(info, u.rdfNs(), X("parseType"), X("Resource"));
                    for (const auto& c : contact)
                        if (!c.second->isEmpty())
                            u.append(info, kCore, c.first, PacketText(*c.second));
                }
            }
            if (d) {
                u.list(d, kCore, "SubjectCode", "Bag", md.CoreSubjectCode.isEmpty() ? QStringList() : SplitMultipleValues(md.CoreSubjectCode));
                u.simple(d, kCore, "IntellectualGenre", PacketText(md.CoreIntellectualGenre));
                u.list(d, kCore, "Scene", "Bag", md.CoreScene.isEmpty() ? QStringList() : SplitMultipleValues(md.CoreScene));
                u.simple(d, kCore, "Location", PacketText(md.CoreLocation));
                u.simple(d, kCore, "CountryCode", PacketText(md.CoreCountryCode));
            }
        } else {
            core.description = u.find(core.prefix, core.uri);
            for (const char* property : coreProperties)
                u.removeForms(kCore, property);
            u.dropWhenEmpty(core.description);
        }

        if (panels.showCustomPanels) {
            for (int p = 1; p <= 3; ++p) {
                if (panels.panelNames[p].isEmpty())
                    continue;
                const QByteArray prefix = panels.prefixes[p].toUtf8();
                const QByteArray uri = panels.namespaces[p].toUtf8();
                bool anyValue = false;
                for (int n = 1; n <= 10; ++n)
                    anyValue = anyValue || !md.XmpCustomValues[(n - 1) * 3 + (p - 1)].isEmpty();
                // A name that is no valid element name is passed over, so that no value can
                // land in another property.
                auto validName = [&](int n) {
                    const QByteArray name = panels.propertyNames[p][n].toUtf8();
                    return !name.isEmpty() && xmlValidateNCName(X(name.constData()), 0) == 0;
                };
                if (!anyValue) {
                    if (uri.isEmpty())
                        continue;
                    xmlNode* d = prefix.isEmpty() ? nullptr : u.find(prefix.constData(), uri.constData());
                    for (int n = 1; n <= 10; ++n)
                        if (validName(n))
                            u.removeForms(uri.constData(), panels.propertyNames[p][n].toUtf8().constData());
                    u.dropWhenEmpty(d);
                    continue;
                }
                if (prefix.isEmpty() || uri.isEmpty() || xmlValidateNCName(X(prefix.constData()), 0) != 0)
                    continue;
                Slot slot{prefix.constData(), uri.constData()};
                u.findOrCreate(slot);
                if (!slot.description)
                    continue;
                for (int n = 1; n <= 10; ++n) {
                    if (!validName(n))
                        continue;
                    const QByteArray name = panels.propertyNames[p][n].toUtf8();
                    u.removeForms(uri.constData(), name.constData());
                    const QString& value = md.XmpCustomValues[(n - 1) * 3 + (p - 1)];
                    if (!value.isEmpty())
                        u.append(slot.description, uri.constData(), name.constData(), PacketText(value));
                }
            }
        }
    }

    // Written back with CR LF line ends, and without the line break the serialiser puts after
    // the trailer.
    QByteArray text = document.toXml();
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    md.XmpPacket = text;
}
