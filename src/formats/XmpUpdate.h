// Bringing an XMP packet into line with the value set: the packet is parsed into the XML
// document service, the managed properties (Dublin Core, Photoshop, rights, IPTC Core and the
// user-defined panels) are set, replaced or removed in place, and the document is written back.
// Everything else in the packet (other namespaces, photoshop:History, comments, white space)
// stays as it was. A schema is found by its namespace URI, whatever prefix the packet binds to
// it, and written under that prefix; a description is added only for a schema the packet lacks.
// A managed property is first removed in every form the packet may hold it (element or
// attribute, in any description, under any prefix bound to its namespace), then written once.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class XmlDocument;

struct ImageMetadata;

// The user-defined XMP panels, numbered 1..3 with fields 1..10 (entry 0 unused), as the
// settings give them.
struct XmpPanelSettings {
    bool showCustomPanels = true;
    std::array<QString, 4> panelNames;
    std::array<QString, 4> namespaces;
    std::array<QString, 4> prefixes;
    std::array<std::array<QString, 11>, 4> propertyNames;
};
XmpPanelSettings XmpPanelSettingsFromSettings();

// The opening instruction of the packets the program writes.
QByteArray XmpPacketHeader();

// Updates metadata.XmpPacket (a byte text) from the members of metadata and the two lists, and
// sets metadata.XmpFound. The packet comes back with CR LF line ends, wrapped in the xpacket
// instructions even when it came without them. A packet that does not parse is left as it was.
// parsed, when given, holds metadata.XmpPacket as loadBytes parsed it within the file's bounds,
// untouched since: the update works on it instead of parsing the packet once more. updated,
// when given (it may be parsed), receives the tree of the new metadata.XmpPacket when the
// packet is that tree's bytes (it reads as a parse of them would), and is left empty otherwise.
void UpdateXMPPacket(ImageMetadata& metadata, const QStringList& keywords,
                     const QStringList& supplementalCategories, const XmpPanelSettings& panels,
                     XmlDocument* parsed = nullptr, XmlDocument* updated = nullptr);

// Extended XMP: in a JPEG file, a packet too large for one segment continues in an extension,
// a second packet (without the xpacket wrapper) whose GUID, the upper-case hexadecimal MD5 of
// its bytes, the standard packet gives in xmpNote:HasExtendedXMP.

// What became of the extension a standard packet points to.
enum class XmpExtensionMerge {
    NoPointer,  // the packet points to none (xmpNote:HasExtendedXMP in the xmpNote namespace), or does not parse
    Merged,
    Missing,    // extensionFor gave nothing
    Unreadable, // it does not parse as an XMP packet, or could not be merged whole
};
// The standard packet with its extension merged in, as the XMP rules merge them: each property
// of the extension replaces the same property of the standard packet, and the pointer goes.
// extensionFor gives the extension of a GUID as the pieces it lies in, one after the other
// (views that stay valid until the merge returns), none when there is none. A packet without a
// pointer comes back as it is; one whose extension is missing or unreadable, without its
// pointer; one that does not parse, as it is. outcome, when given, says which it was. merged,
// when given, receives the tree of the packet that comes back whenever the merge made it (it
// reads as a parse of those bytes would), and is left empty otherwise. With bytes
// TreeWhenItEnds, a merged tree that ends with the packet's trailer comes without its bytes (a
// null array): a reader that takes the tree needs no serialisation of megabytes.
enum class MergedBytes { Always, TreeWhenItEnds };
QByteArray MergeXmpExtension(const QByteArray& standard,
                             const std::function<QList<QByteArrayView>(const QByteArray& guid)>& extensionFor,
                             XmpExtensionMerge* outcome = nullptr, XmlDocument* merged = nullptr,
                             MergedBytes bytes = MergedBytes::Always);

struct XmpSplit {
    QByteArray standard;  // with CR LF line breaks, as UpdateXMPPacket leaves a packet
    QByteArray extension; // empty when the packet fits whole
    QByteArray guid;
};
// A packet as UpdateXMPPacket leaves it, parted for a JPEG file: whole when it is at most
// standardMax bytes with LF line breaks; else the standard packet, with properties moved out
// in the order of preference of the XMP rules until it fits, and pointing to the extension that
// holds them. Nothing when no such standard packet can be made. tree, when it holds one, is the
// packet's as UpdateXMPPacket gave it: it is used up instead of parsing the packet again.
std::optional<XmpSplit> SplitXmpPacket(const QByteArray& packet, qsizetype standardMax, XmlDocument* tree = nullptr);
