// libFuzzer target for the XMP packet update: any bytes as the packet of the image being
// written, brought up to date with values that hold line breaks, markup characters, characters
// outside Latin-1 and characters XML cannot hold. Besides no crash and no sanitizer report: a
// packet that parsed still parses afterwards, and one that did not parse is left as it was;
// parted into a standard packet and an extension, both parse and merge again into a packet
// that points to no extension. The pointer is xmpNote:HasExtendedXMP in the xmpNote namespace,
// whatever prefix names it: a property of that name in another namespace is another program's
// and stays.
// Seeds: fuzz/corpus/update_packet/.
#include "formats/ImageMetadata.h"
#include "formats/XmlDocument.h"
#include "formats/XmpDescriptions.h"
#include "formats/XmpNamespaces.h"
#include "formats/XmpUpdate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool PointsToAnExtension(const XmlDocument& packet)
{
    const QString name = QStringLiteral("HasExtendedXMP");
    for (const XmlNode& d : XmpDescriptions(packet.documentElement()))
        if (d.firstChildElement(XmpNs::XmpNote, name) || d.hasAttributeNS(XmpNs::XmpNote, name))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const XmpPanelSettings panels = [] {
        XmpPanelSettings p;
        p.panelNames[1] = QStringLiteral("Mine");
        p.namespaces[1] = QStringLiteral("http://example.com/my/");
        p.prefixes[1] = QStringLiteral("my");
        p.propertyNames[1][1] = QStringLiteral("F1");
        p.propertyNames[1][2] = QStringLiteral("F2");
        return p;
    }();
    const QByteArray packet(reinterpret_cast<const char*>(data), qsizetype(size));
    ImageMetadata md;
    md.XmpPacket = packet;
    md.ObjectName = QStringLiteral("Title & <b>");
    md.Caption = QString::fromUtf8("Caf\xC3\xA9\r\nline 2 \xE4\xB8\xAD\x01]]>");
    md.City = QString::fromUtf8("Z\xC3\xBCrich");
    md.Byline = QStringLiteral("Smith, Jones");
    md.CreatedDate = QStringLiteral("20111224");
    md.CreatedTime = QStringLiteral("14:30:00+01:00");
    md.CopyrightMarked = 1;
    md.CoreCiAdrCity = QStringLiteral("Bern");
    md.CoreScene = QStringLiteral("011000; 012000");
    md.XmpCustomValues[0] = QStringLiteral("custom");
    md.ReadOnlyMetadata = size % 2 == 1;

    // Packets come from files, and are parsed as the program parses those.
    XmlDocument before;
    const bool parsed = before.loadBytes(packet, XmlLimits::FileBounded);
    UpdateXMPPacket(md, {QStringLiteral("a"), QStringLiteral("b\x02")}, {QStringLiteral("c")}, panels);

    XmlDocument after;
    if (parsed ? !after.loadBytes(md.XmpPacket, XmlLimits::FileBounded) : md.XmpPacket != packet)
        std::abort();

    // Parted for a JPEG file with little room: both parts parse, the standard one fits, and
    // put together again they parse.
    const qsizetype room = 1024;
    const std::optional<XmpSplit> split = SplitXmpPacket(md.XmpPacket, room);
    if (split && !split->extension.isEmpty()) {
        XmlDocument standard, extension, whole;
        if (!standard.loadBytes(split->standard, XmlLimits::FileBounded) || !extension.loadBytes(split->extension, XmlLimits::FileBounded)
            || split->standard.size() - split->standard.count("\r\n") > room || !PointsToAnExtension(standard))
            std::abort();
        XmpExtensionMerge outcome = XmpExtensionMerge::NoPointer;
        const QByteArray merged = MergeXmpExtension(
            split->standard,
            [&](const QByteArray& guid) { return guid == split->guid ? QList<QByteArrayView>{split->extension} : QList<QByteArrayView>(); },
            &outcome);
        if (outcome != XmpExtensionMerge::Merged || !whole.loadBytes(merged, XmlLimits::FileBounded) || PointsToAnExtension(whole))
            std::abort();
    }
    return 0;
}
