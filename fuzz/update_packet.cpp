// libFuzzer target for the XMP packet update: any bytes as the packet of the image being
// written, brought up to date with values that hold line breaks, markup characters, characters
// outside Latin-1 and characters XML cannot hold. Besides no crash and no sanitizer report: a
// packet that parsed still parses afterwards, and one that did not parse is left as it was;
// parted into a standard packet and an extension, both parse and merge again.
// Seeds: fuzz/corpus/update_packet/.
#include "formats/ImageMetadata.h"
#include "formats/XmlDocument.h"
#include "formats/XmpUpdate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

    XmlDocument before;
    const bool parsed = before.loadBytes(packet);
    UpdateXMPPacket(md, {QStringLiteral("a"), QStringLiteral("b\x02")}, {QStringLiteral("c")}, panels);

    XmlDocument after;
    if (parsed ? !after.loadBytes(md.XmpPacket) : md.XmpPacket != packet)
        std::abort();

    // Parted for a JPEG file with little room: both parts parse, the standard one fits, and
    // put together again they parse.
    const qsizetype room = 1024;
    const std::optional<XmpSplit> split = SplitXmpPacket(md.XmpPacket, room);
    if (split && !split->extension.isEmpty()) {
        XmlDocument standard, extension, whole;
        if (!standard.loadBytes(split->standard) || !extension.loadBytes(split->extension)
            || split->standard.size() - split->standard.count("\r\n") > room)
            std::abort();
        const QByteArray merged = MergeXmpExtension(split->standard, [&](const QByteArray& guid) {
            return guid == split->guid ? split->extension : QByteArray();
        });
        if (!whole.loadBytes(merged) || merged.contains("HasExtendedXMP"))
            std::abort();
    }
    return 0;
}
