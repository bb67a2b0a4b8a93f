// The XMP packet update (see XmpUpdate.h). The packet is a byte text: it is parsed so that each
// byte is one character, values are put in as their UTF-8 bytes, and the document is written
// back byte for byte, so that everything the update does not touch comes out as it went in.
#include "formats/XmpUpdate.h"

#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "formats/ImageMetadata.h"
#include "formats/Utf8.h"
#include "formats/XmlDocument.h"
#include "formats/XmpDescriptions.h"
#include "formats/XmpNamespaces.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

const QString& kRdf = XmpNs::Rdf;
const QString& kDc = XmpNs::Dc;
const QString& kPhotoshop = XmpNs::Photoshop;
const QString& kRights = XmpNs::XapRights;
const QString& kCore = XmpNs::Iptc4xmpCore;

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
    // A value of megabytes is copied only where it must change.
    QString text = value;
    if (text.contains(u'\r')) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    const auto unwritable = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF;
    };
    if (std::any_of(text.cbegin(), text.cend(), unwritable))
        text.removeIf(unwritable);
    // ASCII is its own UTF-8: such a value goes as it is, shared rather than copied.
    if (!encode || std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    return QString::fromLatin1(EncodeUtf8(text));
}

// A schema of the packet: the prefix a new description declares for it, and once found or
// created, its description and the prefix the packet binds to its URI there.
struct Slot {
    Slot(const QString& wantedPrefix, const QString& namespaceUri) : wanted(wantedPrefix), uri(namespaceUri) {}
    QString wanted;
    QString uri;
    XmlNode description;
    QString prefix;
};

bool IsBlank(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    });
}

class PacketUpdate {
public:
    // `about` names the resource of a first description, when the packet has none yet.
    PacketUpdate(XmlDocument& doc, const XmlNode& root, const XmlNode& rdf, const QString& about = QString())
        : doc_(doc), root_(root), rdf_(rdf), rdfPrefix_(rdf.prefix().isEmpty() ? QStringLiteral("rdf") : rdf.prefix()),
          about_(about)
    {
    }

    QList<XmlNode> descriptions() const { return XmpDescriptions(root_); }

    // For a packet that nothing but this update adds to (the extension the split builds, one
    // schema after another for each property that moves): what findOrCreate and create look
    // for is kept up to date as they add it, rather than looked for again in the whole packet
    // for each of thousands of properties. addDeclarations() tells it of a subtree placed by
    // other means.
    void keepSchemaIndex()
    {
        index_.emplace();
        for (XmlNode n = rdf_; n.type() == XmlNodeType::Element; n = n.parent())
            for (const XmlAttribute& a : n.namespaceDeclarations())
                index_->aboveUris.insert(a.value);
        addDeclarations(root_);
        const QList<XmlNode> existing = descriptions();
        if (!existing.isEmpty())
            index_->firstDescription = existing.first();
    }

    void addDeclarations(const XmlNode& element)
    {
        if (!index_)
            return;
        auto add = [](QHash<QString, Binding>& bindings, const QString& key, const QString& value) {
            const auto binding = bindings.find(key);
            if (binding == bindings.end())
                bindings.insert(key, Binding{value, false});
            else if (binding->value != value)
                binding->several = true;
        };
        for (const XmlAttribute& a : element.namespaceDeclarations()) {
            const QString prefix = a.name.mid(6);
            add(index_->uriOfPrefix, prefix, a.value);
            if (!prefix.isEmpty())
                add(index_->prefixOfUri, a.value, prefix);
        }
        for (XmlNode c = element.firstChild(); c; c = c.nextSibling())
            if (c.type() == XmlNodeType::Element)
                addDeclarations(c);
    }

    // The description of the slot's schema, whatever prefix the packet gives it; a new one at
    // the end of rdf:RDF when the packet has none.
    void findOrCreate(Slot& slot)
    {
        if (slot.description.isNull() && index_) {
            // A description here declares one schema, its own; only a URI declared above the
            // descriptions can be found otherwise.
            if (const auto known = index_->byUri.constFind(slot.uri); known != index_->byUri.cend()) {
                slot.description = known->description;
                slot.prefix = known->prefix;
            } else if (index_->aboveUris.contains(slot.uri)) {
                const XmpSchemaPlace place = FindXmpSchema(descriptions(), slot.uri);
                slot.description = place.description;
                slot.prefix = place.prefix;
                if (place.description)
                    index_->byUri.insert(slot.uri, place);
            }
        } else if (slot.description.isNull()) {
            const XmpSchemaPlace place = FindXmpSchema(descriptions(), slot.uri);
            slot.description = place.description;
            slot.prefix = place.prefix;
        }
        if (slot.description.isNull())
            create(slot);
    }

    // The description that declares the URI itself, the one that may be dropped once empty.
    XmlNode declaring(const QString& uri) const
    {
        for (const XmlNode& d : descriptions())
            for (const XmlAttribute& a : d.namespaceDeclarations())
                if (a.value == uri)
                    return d;
        return XmlNode();
    }

    void create(Slot& slot)
    {
        const XmlNode first = index_ ? index_->firstDescription : descriptions().value(0);
        // Every description of a packet must speak of the same resource.
        const QString about = first.isNull() ? about_ : first.attributeNS(kRdf, "about");
        const QString prefix = index_ ? indexedPrefix(slot.uri, slot.wanted) : XmpPrefixForNewDeclaration(root_, slot.uri, slot.wanted);
        XmlNode d = doc_.createElement(rdfPrefix_ + ":Description", kRdf);
        if (d.isNull() || !place(d))
            return;
        doc_.setAttribute(d, rdfPrefix_ + ":about", about, kRdf);
        doc_.setAttribute(d, "xmlns:" + prefix, slot.uri);
        slot.description = d;
        slot.prefix = prefix;
        if (index_) {
            addDeclarations(d);
            index_->byUri.insert(slot.uri, {d, prefix});
            if (index_->firstDescription.isNull())
                index_->firstDescription = d;
        }
    }

    // XmpPrefixForNewDeclaration from the index. The prefixes the packet binds to the URI are
    // tried in document order, which the index does not keep: with more than one, the packet
    // is searched as usual.
    QString indexedPrefix(const QString& uri, const QString& wanted)
    {
        const auto bound = index_->prefixOfUri.constFind(uri);
        if (bound != index_->prefixOfUri.cend() && bound->several)
            return XmpPrefixForNewDeclaration(root_, uri, wanted);
        auto boundElsewhere = [&](const QString& prefix) {
            const auto uris = index_->uriOfPrefix.constFind(prefix);
            return uris != index_->uriOfPrefix.cend() && (uris->several || uris->value != uri);
        };
        if (bound != index_->prefixOfUri.cend() && !boundElsewhere(bound->value))
            return bound->value;
        if (!boundElsewhere(wanted))
            return wanted;
        // Prefixes are only ever added: a number passed over once stays taken.
        int& n = index_->nextNumber[wanted];
        for (n = std::max(n, 1);; ++n)
            if (const QString prefix = wanted + QString::number(n); !boundElsewhere(prefix))
                return prefix;
    }

    // After the last description; on a line of its own, indented as that one is, when the
    // packet is laid out on lines.
    bool place(const XmlNode& d)
    {
        XmlNode last = rdf_.lastChild();
        while (last && last.type() != XmlNodeType::Element)
            last = last.previousSibling();
        const XmlNode indent = last ? last.previousSibling() : XmlNode();
        if (indent.type() != XmlNodeType::Text || !IsBlank(indent.text()))
            return doc_.appendChild(rdf_, d);
        const XmlNode next = last.nextSibling();
        const XmlNode blank = doc_.createTextNode(indent.text());
        return blank && doc_.insertBefore(rdf_, blank, next) && doc_.insertBefore(rdf_, d, next);
    }

    // Removes the property in every form it may take: a child element of any description or
    // an attribute of one, whatever prefix names its namespace. `keep` survives.
    void removeForms(const QString& uri, const QString& local, const XmlNode& keep = XmlNode())
    {
        for (const XmlNode& d : descriptions()) {
            for (const XmlNode& c : d.childElements(uri, local))
                if (!(c == keep))
                    doc_.removeChild(d, c);
            doc_.removeAttributeNS(d, uri, local);
        }
    }

    // removeForms for many properties (namespace URI, local name) at once, in one pass.
    void removeEveryForm(const QSet<std::pair<QString, QString>>& properties)
    {
        if (properties.isEmpty())
            return;
        for (const XmlNode& d : descriptions()) {
            for (XmlNode c = d.firstChild(); c;) {
                const XmlNode next = c.nextSibling();
                if (c.type() == XmlNodeType::Element && !c.namespaceUri().isEmpty() && properties.contains({c.namespaceUri(), c.baseName()}))
                    doc_.removeChild(d, c);
                c = next;
            }
            for (XmlNode a = d.firstAttribute(); a;) {
                const XmlNode next = a.nextSibling();
                if (!a.namespaceUri().isEmpty() && properties.contains({a.namespaceUri(), a.baseName()}))
                    doc_.removeAttributeNode(a);
                a = next;
            }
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

    // The property's element in the first description that holds one, as the reader finds it.
    XmlNode firstElement(const QString& uri, const QString& local) const
    {
        for (const XmlNode& d : descriptions())
            if (const XmlNode element = d.firstChildElement(uri, local))
                return element;
        return XmlNode();
    }

    void simple(const Slot& s, const QString& local, const QString& value)
    {
        if (value.isEmpty()) {
            removeForms(s.uri, local);
            return;
        }
        XmlNode element = firstElement(s.uri, local);
        if (element)
            doc_.setText(element, value);
        else
            element = append(s.description, s.prefix, s.uri, local, value);
        removeForms(s.uri, local, element);
    }

    void alt(const Slot& s, const QString& local, const QString& value)
    {
        if (value.isEmpty()) {
            removeForms(s.uri, local);
            return;
        }
        // The item the reader shows (x-default, else the first) takes the value; other
        // languages stay.
        XmlNode item;
        for (const XmlNode& d : descriptions())
            if ((item = XmpAltItem(d, s.uri, local)))
                break;
        XmlNode element;
        if (item) {
            doc_.setText(item, value);
            element = item.parent().parent();
        } else {
            element = append(s.description, s.prefix, s.uri, local);
            appendAltItem(element, value);
        }
        removeForms(s.uri, local, element);
    }

    void appendAltItem(const XmlNode& element, const QString& value)
    {
        if (element.isNull())
            return;
        const XmlNode alt = append(element, rdfPrefix_, kRdf, "Alt");
        if (const XmlNode li = alt ? append(alt, rdfPrefix_, kRdf, "li", value) : XmlNode())
            doc_.setAttribute(li, "xml:lang", "x-default");
    }

    void list(const Slot& s, const QString& local, const QString& container, const QStringList& items)
    {
        removeForms(s.uri, local);
        if (items.isEmpty())
            return;
        const XmlNode element = append(s.description, s.prefix, s.uri, local);
        const XmlNode c = element ? append(element, rdfPrefix_, kRdf, container) : XmlNode();
        if (c.isNull())
            return;
        for (const QString& item : items)
            append(c, rdfPrefix_, kRdf, "li", PacketText(item));
    }

    // A description is dropped only when nothing but rdf:about and declarations remains in it.
    // Looked at up to the first thing that keeps it: the split asks after each property it moves.
    void dropWhenEmpty(const XmlNode& d)
    {
        if (d.isNull())
            return;
        for (XmlNode c = d.firstChild(); c; c = c.nextSibling())
            if (c.type() != XmlNodeType::Text || !c.text().trimmed().isEmpty())
                return;
        for (XmlNode a = d.firstAttribute(); a; a = a.nextSibling())
            if (!a.name().startsWith(u"xmlns") && !(a.namespaceUri() == kRdf && a.baseName() == u"about"))
                return;
        doc_.removeChild(d.parent(), d);
    }

    const QString& rdfPrefix() const { return rdfPrefix_; }

private:
    // What a prefix is bound to (or a URI bound by), and whether there is more than one.
    struct Binding {
        QString value;
        bool several = false;
    };
    struct SchemaIndex {
        QHash<QString, XmpSchemaPlace> byUri;
        QSet<QString> aboveUris;                // declared on rdf:RDF and above
        QHash<QString, Binding> uriOfPrefix;    // every declaration of the packet
        QHash<QString, Binding> prefixOfUri;    // the same, without the default namespace
        QHash<QString, int> nextNumber;              // of a wanted prefix taken elsewhere
        XmlNode firstDescription;
    };
    XmlDocument& doc_;
    XmlNode root_;
    XmlNode rdf_;
    QString rdfPrefix_;
    QString about_;
    std::optional<SchemaIndex> index_;
};

// The rdf:RDF element of a packet: its root, or the root's child.
XmlNode RdfOf(const XmlNode& root)
{
    return Is(root, kRdf, "RDF") ? root : root.firstChildElement(kRdf, "RDF");
}

// The length in UTF-16 code units of valid UTF-8, as QString::fromUtf8 would make it: one per
// character, two for one beyond the basic plane.
qsizetype Utf16Length(const QList<QByteArrayView>& utf8)
{
    qsizetype length = 0;
    for (const QByteArrayView piece : utf8)
        length += std::count_if(piece.begin(), piece.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; })
                  + std::count_if(piece.begin(), piece.end(), [](char c) { return uchar(c) >= 0xF0; });
    return length;
}

// The document as a packet's bytes: every line break CR LF, none after the last node.
QByteArray PacketBytes(const XmlDocument& document)
{
    QByteArray packet = document.xmlBytes(XmlDocument::LineBreaks::CrLf);
    qsizetype end = packet.size();
    while (end > 0 && (packet[end - 1] == '\n' || packet[end - 1] == '\r'))
        --end;
    packet.truncate(end);
    return packet;
}

// The size of a packet once its CR LF line breaks are written as LF, as the segment holds it.
qsizetype SizeWithLf(const QByteArray& packet)
{
    return packet.size() - packet.count("\r\n");
}

bool IsPropertyAttribute(const XmlAttribute& a)
{
    return !a.name.startsWith(u"xmlns") && !a.namespaceUri.isEmpty() && a.namespaceUri != kRdf && a.namespaceUri != XmpNs::Xml;
}

QString LocalName(const QString& qualifiedName)
{
    return qualifiedName.section(u':', -1);
}

const QString kHasExtendedXmp = QStringLiteral("HasExtendedXMP");

// A top-level property of the standard packet that may move to the extension.
struct MovableProperty {
    XmlNode description;
    XmlNode element;       // null for an attribute
    XmlNode attributeNode; // null for an element
    XmlAttribute attribute; // its name and namespace; the value is read when it moves
    QString prefix;
    qsizetype size = 0;    // of its serialised form
    int rank = 0;          // the order of preference: camera raw settings, history, the rest
};

} // namespace

QByteArray XmpPacketHeader()
{
    return QByteArrayLiteral("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>");
}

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
                     const XmpPanelSettings& panels, XmlDocument* parsed, XmlDocument* updated)
{
    md.XmpFound = true;
    XmlDocument own;
    XmlDocument& document = parsed ? *parsed : own;
    if (!parsed && !document.loadBytes(md.XmpPacket, XmlLimits::FileBounded)) {
        if (updated)
            *updated = XmlDocument();
        return; // a packet that does not parse stays as it was
    }
    const XmlNode root = document.documentElement();

    // The wrapper: the opening xpacket instruction first, the closing one last. A packet
    // written without them gets them back.
    const XmlNode first = document.documentNode().firstChild();
    const bool hasHeader = first.type() == XmlNodeType::ProcessingInstruction && first.baseName() == "xpacket";
    const XmlNode last = document.lastChild();
    const bool hasTrailer = last.type() == XmlNodeType::ProcessingInstruction && last.baseName() == "xpacket";
    const QString trailer = md.ReadOnlyMetadata ? "end='r'" : "end='w'";
    if (hasTrailer)
        document.setText(last, trailer);

    const XmlNode rdf = RdfOf(root);
    if (rdf) {
        PacketUpdate u(document, root, rdf);
        Slot mm{"xapMM", XmpNs::XapMM}, dc{"dc", kDc}, ps{"photoshop", kPhotoshop}, rights{"xapRights", kRights},
            core{"Iptc4xmpCore", kCore};

        u.findOrCreate(mm);

        u.findOrCreate(dc);
        if (dc.description) {
            u.alt(dc, "title", PacketText(md.ObjectName));
            u.list(dc, "creator", "Seq", md.Byline.isEmpty() ? QStringList() : SplitMultipleValues(md.Byline));
            u.alt(dc, "description", PacketText(md.Caption));
            u.alt(dc, "rights", PacketText(md.Copyright));
            u.list(dc, "subject", "Bag", keywords);
        }

        u.findOrCreate(ps);
        if (ps.description) {
            QString created;
            if (!md.CreatedDate.isEmpty()) {
                // The date alone unless a time created was given; the time carries the zone
                // of 2:60, so that both name the same instant.
                created = IIMDateToXMPDate(md.CreatedDate);
                if (!md.CreatedTime.isEmpty() && created.size() == 10)
                    created += u'T' + md.CreatedTime;
            }
            u.simple(ps, "CaptionWriter", PacketText(md.CaptionWriter));
            u.simple(ps, "Category", PacketText(md.Category));
            u.simple(ps, "DateCreated", PacketText(created, false));
            u.simple(ps, "City", PacketText(md.City));
            u.simple(ps, "State", PacketText(md.ProvinceState));
            u.simple(ps, "Country", PacketText(md.Country));
            u.simple(ps, "Credit", PacketText(md.Credit));
            u.simple(ps, "Source", PacketText(md.Source));
            u.simple(ps, "Headline", PacketText(md.Headline));
            u.simple(ps, "Instructions", PacketText(md.SpecialInstructions));
            u.simple(ps, "TransmissionReference", PacketText(md.OriginalTransmissionReference));
            u.simple(ps, "Urgency", PacketText(md.Urgency));
            u.simple(ps, "AuthorsPosition", PacketText(md.BylineTitle));
            u.list(ps, "SupplementalCategories", "Bag", supplementalCategories);
        }

        u.findOrCreate(rights);
        if (rights.description) {
            u.removeForms(kRights, "Marked");
            if (md.CopyrightMarked == 1 || md.CopyrightMarked == 2)
                u.append(rights.description, rights.prefix, kRights, "Marked", md.CopyrightMarked == 1 ? "True" : "False");
            u.simple(rights, "WebStatement", PacketText(md.XMPWebStatement));
            u.alt(rights, "UsageTerms", PacketText(md.XMPUsageTerms));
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
            u.removeForms(kCore, "CreatorContactInfo");
            if (const XmlNode d = core.description) {
                if (anyContact) {
                    if (const XmlNode info = u.append(d, core.prefix, kCore, "CreatorContactInfo")) {
                        document.setAttribute(info, u.rdfPrefix() + ":parseType", "Resource", kRdf);
                        for (const auto& c : contact)
                            if (!c.second->isEmpty())
                                u.append(info, core.prefix, kCore, c.first, PacketText(*c.second));
                    }
                }
                u.list(core, "SubjectCode", "Bag", md.CoreSubjectCode.isEmpty() ? QStringList() : SplitMultipleValues(md.CoreSubjectCode));
                u.simple(core, "IntellectualGenre", PacketText(md.CoreIntellectualGenre));
                u.list(core, "Scene", "Bag", md.CoreScene.isEmpty() ? QStringList() : SplitMultipleValues(md.CoreScene));
                u.simple(core, "Location", PacketText(md.CoreLocation));
                u.simple(core, "CountryCode", PacketText(md.CoreCountryCode));
            }
        } else {
            // Only the properties go; the description stays when anything else remains in it.
            const XmlNode d = u.declaring(kCore);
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
                auto name = [&](int n) { return IsXmlNCName(panels.propertyNames[p][n]) ? panels.propertyNames[p][n] : QString(); };
                bool anyValue = false;
                for (int n = 1; n <= 10; ++n)
                    anyValue = anyValue || !value(n).isEmpty();
                if (uri.isEmpty())
                    continue;
                if (!anyValue) {
                    const XmlNode d = prefix.isEmpty() ? XmlNode() : u.declaring(uri);
                    for (int n = 1; n <= 10; ++n)
                        if (!name(n).isEmpty())
                            u.removeForms(uri, name(n));
                    u.dropWhenEmpty(d);
                    continue;
                }
                if (!IsXmlNCName(prefix))
                    continue;
                Slot slot{prefix, uri};
                u.findOrCreate(slot);
                if (slot.description.isNull())
                    continue;
                for (int n = 1; n <= 10; ++n) {
                    if (name(n).isEmpty())
                        continue;
                    u.removeForms(uri, name(n));
                    if (!value(n).isEmpty())
                        u.append(slot.description, slot.prefix, uri, name(n), PacketText(value(n)));
                }
            }
        }
    }

    // Written back with CR LF line ends, without the line break that follows the trailer.
    QByteArray text = PacketBytes(document);
    if (!hasHeader)
        text.prepend(XmpPacketHeader() + "\r\n");
    if (!hasTrailer)
        text.append("\r\n<?xpacket " + trailer.toLatin1() + "?>");
    md.XmpPacket = text;
    // The split takes the tree as it stands when the packet is its bytes: parsing a packet of
    // megabytes again would cost as much as the update itself.
    if (updated && hasHeader && hasTrailer) {
        document.joinTexts();
        if (updated != &document)
            *updated = std::move(document);
    } else if (updated) {
        *updated = XmlDocument();
    }
}

QByteArray MergeXmpExtension(const QByteArray& standard, const std::function<QList<QByteArrayView>(const QByteArray&)>& extensionFor,
                             XmpExtensionMerge* outcome, XmlDocument* merged, MergedBytes bytes)
{
    if (merged)
        *merged = XmlDocument();
    XmpExtensionMerge ignored;
    XmpExtensionMerge& result = outcome ? *outcome : ignored;
    result = XmpExtensionMerge::NoPointer;
    if (!standard.contains(kHasExtendedXmp.toLatin1()))
        return standard;
    XmlDocument document;
    if (!document.loadBytes(standard, XmlLimits::FileBounded))
        return standard;
    const XmlNode root = document.documentElement();
    const XmlNode rdf = RdfOf(root);
    if (!rdf)
        return standard;
    PacketUpdate u(document, root, rdf);

    QString guid;
    QList<XmlNode> pointing;
    for (const XmlNode& d : u.descriptions()) {
        const XmlNode element = d.firstChildElement(XmpNs::XmpNote, kHasExtendedXmp);
        if (!element && !d.hasAttributeNS(XmpNs::XmpNote, kHasExtendedXmp))
            continue;
        if (pointing.isEmpty())
            guid = (element ? element.text() : d.attributeNS(XmpNs::XmpNote, kHasExtendedXmp)).trimmed();
        pointing << d;
    }
    if (pointing.isEmpty())
        return standard;
    // The pointer goes whether or not its extension can be read: the writers drop every old
    // extension segment, and refuse a file whose extension is there but unreadable.
    u.removeForms(XmpNs::XmpNote, kHasExtendedXmp);
    for (const XmlNode& d : pointing)
        u.dropWhenEmpty(d);

    // An extension of megabytes is read from where it lies, never put together: it is held once
    // as its tree, then once in the packet.
    const QList<QByteArrayView> pieces = extensionFor(guid.toLatin1());
    const bool missing = std::all_of(pieces.begin(), pieces.end(), [](QByteArrayView piece) { return piece.isEmpty(); });
    XmlDocument extension;
    const bool loaded = !missing && extension.loadPieces(pieces);
    if (missing) {
        result = XmpExtensionMerge::Missing;
    } else if (!loaded || !RdfOf(extension.documentElement())) {
        result = XmpExtensionMerge::Unreadable;
    } else {
        // A property of the extension replaces the one of the same name in the standard packet.
        const QList<XmlNode> added = XmpDescriptions(extension.documentElement());
        QSet<std::pair<QString, QString>> replaced;
        for (const XmlNode& d : added) {
            for (XmlNode c = d.firstChild(); c; c = c.nextSibling())
                if (c.type() == XmlNodeType::Element && !c.namespaceUri().isEmpty())
                    replaced.insert({c.namespaceUri(), c.baseName()});
            for (XmlNode node = d.firstAttribute(); node; node = node.nextSibling())
                if (const XmlAttribute a{node.name(), QString(), node.namespaceUri()}; IsPropertyAttribute(a))
                    replaced.insert({a.namespaceUri, LocalName(a.name)});
        }
        u.removeEveryForm(replaced);
        result = XmpExtensionMerge::Merged;
        for (const XmlNode& d : added) {
            const XmlNode copy = document.importNode(d);
            if (!copy || !u.place(copy))
                result = XmpExtensionMerge::Unreadable;
        }
    }
    extension = XmlDocument();
    // Its bytes would end with the trailer, where the reader cuts a packet: they read as the tree.
    const XmlNode last = document.lastChild();
    const bool endsWithTrailer = last.type() == XmlNodeType::ProcessingInstruction && last.baseName() == u"xpacket" &&
                                 last.text().startsWith(u"end=");
    const QByteArray packet =
        merged && bytes == MergedBytes::TreeWhenItEnds && endsWithTrailer ? QByteArray() : PacketBytes(document);
    // The reader takes the tree as it stands: parsing the packet again would cost as much as
    // the merge itself for a packet of megabytes, or of thousands of declarations.
    if (merged) {
        document.joinTexts();
        *merged = std::move(document);
    }
    return packet;
}

std::optional<XmpSplit> SplitXmpPacket(const QByteArray& packet, qsizetype standardMax, XmlDocument* tree)
{
    if (SizeWithLf(packet) <= standardMax)
        return XmpSplit{packet, {}, {}};
    XmlDocument document;
    if (tree && tree->documentElement())
        document = std::move(*tree);
    else if (!document.loadBytes(packet, XmlLimits::FileBounded))
        return std::nullopt;
    const XmlNode root = document.documentElement();
    const XmlNode rdf = RdfOf(root);
    if (!rdf)
        return std::nullopt;
    PacketUpdate u(document, root, rdf);
    const QList<XmlNode> descriptions = u.descriptions();
    const QString about = descriptions.isEmpty() ? QString() : descriptions.first().attributeNS(kRdf, "about");

    // The pointer holds a stand-in of the GUID's size until the extension is known.
    u.removeForms(XmpNs::XmpNote, kHasExtendedXmp);
    Slot note{"xmpNote", XmpNs::XmpNote};
    u.findOrCreate(note);
    const XmlNode pointer = note.description ? u.append(note.description, note.prefix, XmpNs::XmpNote, kHasExtendedXmp, QString(32, u'0'))
                                             : XmlNode();
    XmlDocument extension;
    if (!pointer || !extension.loadBytes("<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n <rdf:RDF xmlns:rdf='" + kRdf.toLatin1()
                                         + "'>\n </rdf:RDF>\n</x:xmpmeta>"))
        return std::nullopt;
    const XmlNode extensionRoot = extension.documentElement();
    PacketUpdate e(extension, extensionRoot, RdfOf(extensionRoot), about);
    e.keepSchemaIndex();

    // What may move, in the order of preference of the XMP rules: the camera raw settings, then
    // photoshop:History, then the other properties, largest first.
    QList<MovableProperty> movable;
    for (const XmlNode& d : u.descriptions()) {
        for (const XmlNode& c : d.children()) {
            if (c.type() != XmlNodeType::Element || c == pointer || c.namespaceUri().isEmpty())
                continue;
            const int rank = c.namespaceUri() == XmpNs::CameraRaw ? 0 : Is(c, kPhotoshop, "History") ? 1 : 2;
            movable.append({d, c, {}, {}, c.prefix(), document.nodeXmlSize(c), rank});
        }
        for (XmlNode node = d.firstAttribute(); node; node = node.nextSibling()) {
            const XmlAttribute a{node.name(), QString(), node.namespaceUri()};
            if (!IsPropertyAttribute(a))
                continue;
            const int rank = a.namespaceUri == XmpNs::CameraRaw ? 0 : a.namespaceUri == kPhotoshop && LocalName(a.name) == u"History" ? 1 : 2;
            movable.append({d, {}, node, a, a.name.section(u':', 0, 0), a.name.size() + Utf16Length(node.textPieces()) + 4, rank});
        }
    }
    std::stable_sort(movable.begin(), movable.end(), [](const MovableProperty& a, const MovableProperty& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.size > b.size;
    });

    // The size is followed from the sizes of what moved (never below the true one) and measured
    // again once it says that the rest fits.
    qsizetype size = document.xmlSizeWithLf();
    auto fits = [&] {
        if (size > standardMax)
            return false;
        size = document.xmlSizeWithLf();
        return size <= standardMax;
    };
    bool fitted = false;
    for (qsizetype i = 0; i < movable.size(); ++i) {
        const MovableProperty& p = movable[i];
        // A whole group of the preferred ones moves before the size is looked at.
        if ((i == 0 || p.rank == 2 || movable[i - 1].rank != p.rank) && fits()) {
            fitted = true;
            break;
        }
        const QString uri = p.element ? p.element.namespaceUri() : p.attribute.namespaceUri;
        Slot slot{IsXmlNCName(p.prefix) ? p.prefix : QStringLiteral("ns"), uri};
        e.findOrCreate(slot);
        if (!slot.description)
            return std::nullopt;
        if (p.element) {
            const XmlNode copy = extension.importNode(p.element);
            if (!copy || !extension.appendChild(slot.description, copy))
                return std::nullopt;
            e.addDeclarations(copy);
            // The line that held it goes with it.
            const XmlNode indent = p.element.previousSibling();
            if (indent.type() == XmlNodeType::Text && IsBlank(indent.text()))
                document.removeChild(p.description, indent);
            document.removeChild(p.description, p.element);
        } else {
            const XmlNode element = e.append(slot.description, slot.prefix, uri, LocalName(p.attribute.name));
            if (!element)
                return std::nullopt;
            // A value of one piece is copied once, into its new node.
            const QList<QByteArrayView> value = p.attributeNode.textPieces();
            extension.setTextUtf8(element, value.size() == 1 ? QByteArray::fromRawData(value[0].data(), value[0].size())
                                                             : p.attributeNode.textUtf8());
            e.addDeclarations(element);
            document.removeAttributeNode(p.attributeNode);
        }
        u.dropWhenEmpty(p.description);
        size -= p.size;
    }
    // Everything that may move has moved: the true size decides, whatever the followed one says
    // (it does not count the lines and descriptions that went with what moved).
    if (!fitted && document.xmlSizeWithLf() > standardMax)
        return std::nullopt;

    QByteArray extensionBytes = extension.xmlBytes();
    while (extensionBytes.endsWith('\n') || extensionBytes.endsWith('\r'))
        extensionBytes.chop(1);
    const QByteArray guid = QCryptographicHash::hash(extensionBytes, QCryptographicHash::Md5).toHex().toUpper();
    document.setText(pointer, QString::fromLatin1(guid));
    return XmpSplit{PacketBytes(document), extensionBytes, guid};
}
