// Extended XMP: the reader merges the extension that the packet points to (a chunk repeated
// byte for byte read once, text values of any size the file holds), and ignores one that is
// missing or damaged; both writers refuse a file whose extension is there but unreadable, and
// leave it as it was; the editor's save writes the standard packet alone when the whole
// fits in one segment, else a standard packet and a new extension, never leaving the old one;
// the split moves properties out in the order the XMP rules prefer. Files made by exiftool are
// saved by the editor and the template batch and read back by exiftool and exiv2.
#include "common/LanguageTexts.h"
#include "formats/ExtendedXmp.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/MetadataReader.h"
#include "formats/XmpDescriptions.h"
#include "formats/XmpNamespaces.h"
#include "formats/XmpUpdate.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "WriteTestHelpers.h"

using namespace WriteTest;

namespace {

struct ExtensionSegment {
    QByteArray guid;
    quint32 fullLength = 0;
    quint32 offset = 0;
    QByteArray chunk;
};

// The extension segments of a file, in file order.
QList<ExtensionSegment> ExtensionSegments(const QByteArray& file)
{
    QList<ExtensionSegment> list;
    for (const QByteArray& s : Segments(file)) {
        if (!IsXmpExtension(s))
            continue;
        const ByteReader r(s);
        list.append({s.mid(4 + 35, 32), r.u32(4 + 67), r.u32(4 + 71), s.mid(4 + 75)});
    }
    return list;
}

// The image data: from the start of scan to the end.
QByteArray ImageData(const QByteArray& file)
{
    return file.mid(WalkJpegSegments(ByteReader(file)).endOffset);
}

QString XmpCaptionOf(const QByteArray& file)
{
    ImageMetadata md;
    XmlDocument document;
    ReadImageMetadataFromBytes(file, "JPG", md, document);
    return md.XmpCaption;
}

} // namespace

TEST(ExtendedXmpRead, theExtensionThePacketPointsToIsMergedAndADamagedOneIgnored)
{
    const TwoChunks two;
    const QByteArray &extension = two.extension, &guid = two.guid, &first = two.first, &second = two.second;
    const quint32 size = two.size, half = two.half;
    const QByteArray broken = CaptionExtension("extended caption").left(int(size) - 20);
    const struct {
        const char* name;
        QList<QByteArray> payloads;
        const char* caption;
    } cases[] = {
        {"chunks in order", {first, second}, "extended caption"},
        {"chunks out of order", {second, first}, "extended caption"},
        {"a chunk repeated byte for byte", {first, second, second, first}, "extended caption"},
        {"a chunk repeated with other bytes", {first, second, ChunkPayload(guid, size, half, QByteArray(qsizetype(size - half), 'x'))}, "main caption"},
        {"a chunk repeated shorter", {first, second, ChunkPayload(guid, size, half, extension.mid(half, 10))}, "main caption"},
        {"no extension", {}, "main caption"},
        {"another GUID", {ChunkPayload(XmpExtensionGuid("other"), size, 0, extension)}, "main caption"},
        {"a chunk missing", {first}, "main caption"},
        {"a length beyond the chunks", {ChunkPayload(guid, 0xFFFFFFFF, 0, extension.left(half)), ChunkPayload(guid, 0xFFFFFFFF, half, extension.mid(half))}, "main caption"},
        {"lengths that disagree", {first, ChunkPayload(guid, size + 1, half, extension.mid(half))}, "main caption"},
        {"chunks that overlap", {first, ChunkPayload(guid, size, half - 1, extension.mid(half - 1)), second}, "main caption"},
        {"a header cut short", {first, XmpExtensionId + guid + Word32(size)}, "main caption"},
        {"an extension that does not parse", {ChunkPayload(guid, quint32(broken.size()), 0, broken)}, "main caption"},
    };
    for (const auto& c : cases) {
        JpegBuilder builder;
        builder.addXmp(PacketPointingTo(guid));
        for (const QByteArray& payload : c.payloads)
            builder.addSegment(JpegApp1, payload);
        ImageMetadata md;
        XmlDocument document;
        // The editor binds its prefixes before the read and selects with them after it.
        document.setSelectionNamespaces("xmlns:dc='http://purl.org/dc/elements/1.1/'");
        ReadImageMetadataFromBytes(builder.build(), "JPG", md, document);
        EXPECT_EQ(md.XmpCaption, c.caption) << c.name;
        EXPECT_EQ(md.XmpObjectName, "Title") << c.name;
        EXPECT_EQ(document.selectNodes({}, "//dc:description").size(), 1) << c.name;
    }
}

// The reader takes a merged packet's tree without its bytes: the trailer still tells the
// read-only mark as a parse of the bytes would, and the extension's caption is read.
TEST(ExtendedXmpRead, theTrailerOfAMergedPacketMarksItReadOnlyAsItsBytesWould)
{
    const TwoChunks two;
    const QByteArray description =
        "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/'>"
        "<xmpNote:HasExtendedXMP>" + two.guid + "</xmpNote:HasExtendedXMP></rdf:Description>";
    const std::pair<QByteArray, bool> trailers[] = {
        {"<?xpacket end='w'?>", false}, {"<?xpacket end='r'?>", true}, {"<?xpacket end=\"r\" ?>", true}, {"", false}};
    for (const auto& [trailer, readOnly] : trailers) {
        SCOPED_TRACE(trailer.constData());
        JpegBuilder builder;
        builder.addXmp(JpegBuilder::xmpPacket(description, trailer)).addSegment(JpegApp1, two.first).addSegment(JpegApp1, two.second);
        ImageMetadata md;
        XmlDocument document;
        ReadImageMetadataFromBytes(builder.build(), "JPG", md, document);
        EXPECT_EQ(md.XmpCaption, "extended caption");
        EXPECT_EQ(md.ReadOnlyMetadata, readOnly);
    }
}

TEST(ExtendedXmpSplit, propertiesMoveOutInTheOrderTheXmpRulesPrefer)
{
    auto simple = [](const char* prefix, const char* name, qsizetype size) {
        return "<" + QByteArray(prefix) + ":" + name + ">" + QByteArray(size, 'v') + "</" + prefix + ":" + name + ">";
    };
    const QByteArray declarations = " xmlns:crs='http://ns.adobe.com/camera-raw-settings/1.0/' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
                                    " xmlns:foo='http://example.com/foo/'";
    const struct {
        const char* name;
        QByteArray properties;
        QStringList moved;
    } cases[] = {
        {"camera raw settings, then the history",
         simple("crs", "A", 3000) + simple("crs", "B", 100) + simple("photoshop", "History", 3000) + simple("foo", "Big", 5000) + simple("foo", "Small", 10),
         {"crs:A", "crs:B", "photoshop:History"}},
        {"largest first", simple("foo", "Middle", 4000) + simple("foo", "Large", 6000) + simple("foo", "Small", 10) + simple("foo", "Other", 2000),
         {"foo:Large"}},
    };
    for (const auto& c : cases) {
        const QByteArray packet = JpegBuilder::xmpPacket("<rdf:Description rdf:about='uuid:1'" + declarations + ">" + c.properties + "</rdf:Description>");
        const std::optional<XmpSplit> split = SplitXmpPacket(packet, 7000);
        ASSERT_TRUE(split) << c.name;
        EXPECT_LE(split->standard.size() - split->standard.count("\r\n"), 7000) << c.name;
        EXPECT_EQ(split->guid, XmpExtensionGuid(split->extension)) << c.name;
        EXPECT_TRUE(split->standard.contains(">" + split->guid + "</xmpNote:HasExtendedXMP>")) << c.name;
        EXPECT_FALSE(split->extension.startsWith("<?xpacket")) << c.name;
        EXPECT_TRUE(split->extension.contains("rdf:about=\"uuid:1\"") || split->extension.contains("rdf:about='uuid:1'")) << c.name;
        for (const QByteArray& property : {QByteArray("crs:A"), QByteArray("crs:B"), QByteArray("photoshop:History"),
                                            QByteArray("foo:Big"), QByteArray("foo:Small"), QByteArray("foo:Middle"),
                                            QByteArray("foo:Large"), QByteArray("foo:Other")}) {
            if (!c.properties.contains("<" + property + ">"))
                continue;
            const bool moved = c.moved.contains(QString::fromLatin1(property));
            EXPECT_EQ(split->extension.contains("<" + property + ">"), moved) << c.name << " " << property.constData();
            EXPECT_EQ(split->standard.contains("<" + property + ">"), !moved) << c.name << " " << property.constData();
        }
        // Merged again, the two give every property back.
        const QByteArray merged = MergeXmpExtension(split->standard, [&](const QByteArray& guid) {
            return guid == split->guid ? QList<QByteArrayView>{split->extension} : QList<QByteArrayView>();
        });
        EXPECT_FALSE(merged.contains("HasExtendedXMP")) << c.name;
        for (const QByteArray& property : c.properties.split('<')) {
            if (!property.isEmpty() && !property.startsWith('/')) {
                EXPECT_TRUE(merged.contains("<" + property)) << c.name << " " << property.left(20).constData();
            }
        }
    }
    // A packet that fits comes back whole.
    const QByteArray small = JpegBuilder::xmpPacket("<rdf:Description rdf:about=''" + declarations + ">" + simple("foo", "A", 10) + "</rdf:Description>");
    const std::optional<XmpSplit> whole = SplitXmpPacket(small, 7000);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->standard, small);
    EXPECT_TRUE(whole->extension.isEmpty());
}

namespace {

// A tree as its nodes stand, text by text: two neighbouring texts differ from one.
QStringList TreeOf(const XmlNode& node)
{
    QStringList lines{QString::number(int(node.type())) + " " + node.name() + " " + node.namespaceUri() + " "
                      + (node.type() == XmlNodeType::Element ? QString() : node.text())};
    for (const XmlAttribute& a : node.attributes())
        lines << "@" + a.name + "=" + a.value + " " + a.namespaceUri;
    for (const XmlNode& c : node.children())
        for (const QString& line : TreeOf(c))
            lines << " " + line;
    return lines;
}

} // namespace

// The reader and the editor take the merged tree instead of parsing the merged packet again,
// and the split takes the updated tree: each must read, and be edited, exactly as that parse
// would, also where the edit left two texts side by side (the pointer's line, a replaced
// property's line, a description that went empty).
TEST(ExtendedXmpRead, theTreesHandedOnAreThePacketsParsedAgain)
{
    const QByteArray extension =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "  <rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:City='Lyon'>\n"
        "   <photoshop:Headline>Big \xC3\xA9</photoshop:Headline>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>";
    const QByteArray guid = XmpExtensionGuid(extension);
    const QByteArray pointer = "<xmpNote:HasExtendedXMP>" + guid + "</xmpNote:HasExtendedXMP>";
    const QByteArray note = " xmlns:xmpNote='http://ns.adobe.com/xmp/note/'";
    const QByteArray photoshop = " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'";
    const QList<QByteArray> descriptions = {
        "<rdf:Description rdf:about=''" + note + ">\n  " + pointer + "\n </rdf:Description>\n"
        " <rdf:Description rdf:about=''" + photoshop + ">\n  <photoshop:Headline>Old</photoshop:Headline>\n"
        "  <photoshop:Credit>C</photoshop:Credit>\n </rdf:Description>",
        "<rdf:Description rdf:about=''" + note + photoshop + " photoshop:City='Paris'>\n  <photoshop:Credit>C</photoshop:Credit>\n  "
        + pointer + "\n  <photoshop:Headline>Old</photoshop:Headline>\n</rdf:Description>",
        "<rdf:Description rdf:about=''" + note + " xmpNote:HasExtendedXMP='" + guid + "'/><!-- c --><rdf:Description rdf:about=''/>",
    };
    for (const QByteArray& d : descriptions) {
        SCOPED_TRACE(d.constData());
        XmlDocument tree;
        XmpExtensionMerge outcome = XmpExtensionMerge::NoPointer;
        const QByteArray packet = MergeXmpExtension(
            JpegBuilder::xmpPacket(d), [&](const QByteArray&) { return QList<QByteArrayView>{extension}; }, &outcome, &tree);
        ASSERT_EQ(outcome, XmpExtensionMerge::Merged);
        XmlDocument parsed;
        ASSERT_TRUE(parsed.loadBytes(packet, XmlLimits::FileBounded));
        EXPECT_EQ(TreeOf(tree.documentNode()), TreeOf(parsed.documentNode()));
        // Asked for the tree alone, the merge makes no bytes for a packet that ends with its
        // trailer, and gives the same tree; without a trailer, it gives the bytes as ever.
        {
            const auto extensionFor = [&](const QByteArray&) { return QList<QByteArrayView>{extension}; };
            XmlDocument alone;
            EXPECT_TRUE(MergeXmpExtension(JpegBuilder::xmpPacket(d), extensionFor, nullptr, &alone, MergedBytes::TreeWhenItEnds)
                            .isNull());
            EXPECT_EQ(TreeOf(alone.documentNode()), TreeOf(tree.documentNode()));
            QByteArray untrailed = JpegBuilder::xmpPacket(d);
            untrailed.truncate(untrailed.lastIndexOf("<?xpacket end="));
            XmlDocument unused;
            const QByteArray bytes = MergeXmpExtension(untrailed, extensionFor, nullptr, &unused, MergedBytes::TreeWhenItEnds);
            EXPECT_FALSE(bytes.isEmpty());
            EXPECT_EQ(bytes, MergeXmpExtension(untrailed, extensionFor));
        }
        // Edited as the batch edits it, both write the same bytes, and the updated tree is
        // the new packet parsed again.
        ImageMetadata fromTree, fromParse;
        fromTree.XmpPacket = fromParse.XmpPacket = packet;
        fromTree.XmpHeadline = fromParse.XmpHeadline = "New";
        fromTree.Caption = fromParse.Caption = QString(3000, u'c');
        UpdateXMPPacket(fromTree, {}, {}, XmpPanelSettings(), &tree, &tree);
        UpdateXMPPacket(fromParse, {}, {}, XmpPanelSettings(), &parsed);
        EXPECT_EQ(fromTree.XmpPacket, fromParse.XmpPacket);
        ASSERT_TRUE(parsed.loadBytes(fromTree.XmpPacket, XmlLimits::FileBounded));
        EXPECT_EQ(TreeOf(tree.documentNode()), TreeOf(parsed.documentNode()));
        // Split from the tree or from the bytes, the parts are the same.
        const std::optional<XmpSplit> fromBytes = SplitXmpPacket(fromTree.XmpPacket, 1500);
        const std::optional<XmpSplit> split = SplitXmpPacket(fromTree.XmpPacket, 1500, &tree);
        ASSERT_TRUE(fromBytes && split);
        EXPECT_FALSE(split->extension.isEmpty());
        EXPECT_EQ(split->standard, fromBytes->standard);
        EXPECT_EQ(split->extension, fromBytes->extension);
    }
}

namespace {

// The editor's save of a title and a caption, which must neither fail nor show a box.
class ExtendedXmpWrite : public ProgramFolderTest {
protected:
    ScriptedUi ui;

    QByteArray save(const QByteArray& input, const QString& caption)
    {
        const QString path = folder.write("x.jpg", input);
        EditorFieldValues values;
        values.texts = {{0, "Title"}, {30, caption}};
        ImageMetadata md;
        EXPECT_TRUE(RewriteJpegMetadata(path, path, true, values, RewriteOptions(), md));
        const QByteArray out = folder.read("x.jpg");
        EXPECT_EQ(ImageData(out), ImageData(input));
        return out;
    }
};

} // namespace

TEST_F(ExtendedXmpWrite, aWholeThatFitsIsWrittenAsOnePacketWithoutTheOldExtension)
{
    // A segment of an extension that no packet points to is not the writer's.
    const QByteArray stray = JpegBuilder::segment(JpegApp1, ChunkPayload(XmpExtensionGuid("stray"), 6, 0, "stray!"));
    const QByteArray out = save(WithExtension().addRaw(stray).build(), "new caption");
    ASSERT_EQ(ExtensionSegments(out).size(), 1);
    EXPECT_EQ(out.count(stray), 1);
    EXPECT_FALSE(out.contains("HasExtendedXMP"));
    const QByteArray xmp = XmpSegmentOf(out);
    EXPECT_TRUE(xmp.contains("<foo:Other>other value</foo:Other>"));
    EXPECT_EQ(xmp.count("<dc:description>"), 1);
    EXPECT_FALSE(out.contains("extended caption"));
    EXPECT_FALSE(out.contains("main caption"));
    EXPECT_EQ(XmpCaptionOf(out), "new caption");
}

TEST_F(ExtendedXmpWrite, aWholeTooLargeForOneSegmentGetsANewExtensionAndLeavesNoOldOne)
{
    const QByteArray input = WithExtension().build();
    const QString longCaption = QString(100000, u'é');
    const QByteArray out = save(input, longCaption);

    const QList<ExtensionSegment> chunks = ExtensionSegments(out);
    ASSERT_GE(chunks.size(), 4); // 200,000 bytes of UTF-8 in chunks of at most 65,458
    QByteArray extension;
    for (const ExtensionSegment& c : chunks) {
        EXPECT_EQ(c.guid, chunks.first().guid);
        EXPECT_EQ(c.fullLength, chunks.first().fullLength);
        EXPECT_EQ(c.offset, quint32(extension.size()));
        EXPECT_LE(c.chunk.size(), 65458);
        extension += c.chunk;
    }
    EXPECT_EQ(chunks.first().fullLength, quint32(extension.size()));
    EXPECT_EQ(chunks.first().guid, XmpExtensionGuid(extension));
    EXPECT_NE(chunks.first().guid, XmpExtensionGuid(CaptionExtension("extended caption")));
    const QByteArray xmp = XmpSegmentOf(out);
    EXPECT_TRUE(xmp.contains(">" + chunks.first().guid + "</xmpNote:HasExtendedXMP>"));
    EXPECT_TRUE(xmp.contains("<foo:Other>other value</foo:Other>"));
    // The extension segments follow the standard one.
    const qsizetype after = out.indexOf(xmp) + xmp.size();
    EXPECT_EQ(out.mid(after, 2), "\xFF\xE1");
    EXPECT_EQ(out.mid(after + 4, 35), XmpExtensionId);
    EXPECT_EQ(XmpCaptionOf(out), longCaption);

    // Saved again with a short caption, the whole fits again: no extension stays behind.
    const QByteArray again = save(out, "short");
    EXPECT_TRUE(ExtensionSegments(again).isEmpty());
    EXPECT_FALSE(again.contains("HasExtendedXMP"));
    EXPECT_EQ(XmpCaptionOf(again), "short");
    EXPECT_EQ(ImageData(again), ImageData(input));
}

namespace {

// A property's value as the merged packet of a file holds it, as an element or an attribute of
// any description; its bytes as the file holds them.
QByteArray MergedValue(const XmlDocument& merged, const QString& uri, const QString& local)
{
    for (const XmlNode& d : XmpDescriptions(merged.documentElement())) {
        if (const XmlNode element = d.firstChildElement(uri, local))
            return element.text().toLatin1();
        if (d.hasAttributeNS(uri, local))
            return d.attributeNS(uri, local).toLatin1();
    }
    return "(none)";
}

// Every property of the merged packet, "URI local" to value, in one pass.
QMap<QString, QByteArray> MergedValues(const XmlDocument& merged)
{
    QMap<QString, QByteArray> values;
    for (const XmlNode& d : XmpDescriptions(merged.documentElement())) {
        for (XmlNode c = d.firstChild(); c; c = c.nextSibling())
            if (c.type() == XmlNodeType::Element)
                values.insert(c.namespaceUri() + ' ' + c.baseName(), c.text().toLatin1());
        for (XmlNode a = d.firstAttribute(); a; a = a.nextSibling())
            values.insert(a.namespaceUri() + ' ' + a.baseName(), a.text().toLatin1());
    }
    return values;
}

} // namespace

// Values of megabytes, thousands of attributes or namespace declarations on one element, a
// namespace for each of thousands of properties: the save parts them between the standard packet and a new extension and loses
// no byte of any of them.
TEST_F(ExtendedXmpWrite, largeAndWidePacketsKeepEveryValueByteForByte)
{
    // Beyond 4 MB, so that the file read whole, the text as the parser grows it and the
    // serialisations are the blocks that are taken apart for the kernel's large pages.
    const QByteArray text = QByteArray("QUJD\xC3\xA9\n").repeated(700'000);
    const QByteArray attribute = QByteArray("QUJD\xC3\xA9+/").repeated(700'000);
    QByteArray attributes, declarations, namespaces;
    for (int i = 0; i < 20'000; ++i)
        attributes += " my:a" + QByteArray::number(i) + "='value \xC3\xA9 " + QByteArray::number(i) + "'";
    for (int i = 0; i < 20'000; ++i)
        declarations += " xmlns:n" + QByteArray::number(i) + "='http://example.com/n" + QByteArray::number(i) + "/'";
    for (int i = 0; i < 5'000; ++i)
        namespaces += "<n" + QByteArray::number(i) + ":p xmlns:n" + QByteArray::number(i) + "='http://example.com/n" + QByteArray::number(i)
            + "/'>v" + QByteArray::number(i) + "</n" + QByteArray::number(i) + ":p>";
    const QString my = "http://example.com/my/";
    const struct {
        const char* name;
        QByteArray description;
    } cases[] = {
        {"a text value", "<rdf:Description rdf:about='' xmlns:my='" + my.toLatin1() + "'><my:Text>" + text + "</my:Text></rdf:Description>"},
        {"an attribute value", "<rdf:Description rdf:about='' xmlns:my='" + my.toLatin1() + "' my:Attribute='" + attribute + "'/>"},
        {"many attributes", "<rdf:Description rdf:about='' xmlns:my='" + my.toLatin1() + "'" + attributes + "/>"},
        {"many declarations", "<rdf:Description rdf:about='' xmlns:my='" + my.toLatin1() + "'><my:Wide" + declarations + ">wide</my:Wide></rdf:Description>"},
        {"a namespace for each property", "<rdf:Description rdf:about=''>" + namespaces + "</rdf:Description>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray extension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
            + c.description + "</rdf:RDF></x:xmpmeta>";
        const QByteArray guid = XmpExtensionGuid(extension);
        JpegBuilder input;
        input.addXmp(PacketPointingTo(guid));
        for (qsizetype at = 0; at < extension.size(); at += 65000)
            input.addSegment(JpegApp1, ChunkPayload(guid, quint32(extension.size()), quint32(at), extension.mid(at, 65000)));

        const QByteArray out = save(input.build(), "new caption");
        EXPECT_EQ(XmpCaptionOf(out), "new caption");
        const JpegLayout layout = WalkJpegSegments(ByteReader(out));
        const QByteArray standard = XmpSegmentOf(out).mid(4 + 29).trimmed();
        bool unreadable = true;
        XmlDocument merged;
        ASSERT_TRUE(merged.loadBytes(XmpPacketWithExtension(standard, ByteReader(out), layout.segments, nullptr, &unreadable),
                                     XmlLimits::FileBounded));
        EXPECT_FALSE(unreadable);
        EXPECT_EQ(MergedValue(merged, XmpNs::Dc, "title"), "Title");
        // Read from the disk too, where the file is read in pieces that double.
        ImageMetadata fromDisk;
        XmlDocument diskTree;
        ReadImageMetadata(folder.file("x.jpg"), fromDisk, diskTree);
        if (c.description.contains("my:Text")) {
            EXPECT_TRUE(MergedValue(merged, my, "Text") == text); // a failure would print megabytes
            EXPECT_TRUE(MergedValue(diskTree, my, "Text") == text);
        }
        if (c.description.contains("my:Attribute")) {
            EXPECT_TRUE(MergedValue(merged, my, "Attribute") == attribute);
            EXPECT_TRUE(MergedValue(diskTree, my, "Attribute") == attribute);
        }
        const QMap<QString, QByteArray> values = MergedValues(merged);
        if (c.description.contains("my:a19999")) {
            int kept = 0;
            for (int i = 0; i < 20'000; ++i)
                kept += values.value(my + " a" + QString::number(i)) == "value \xC3\xA9 " + QByteArray::number(i);
            EXPECT_EQ(kept, 20'000);
        }
        if (c.description.contains("my:Wide")) {
            EXPECT_EQ(MergedValue(merged, my, "Wide"), "wide");
            const XmlNode wide = merged.selectSingleNode({}, "//*[local-name()='Wide']");
            EXPECT_EQ(wide.namespaceDeclarations().size(), 20'000);
        }
        if (c.description.contains("n4999:p")) {
            int kept = 0;
            for (int i = 0; i < 5'000; ++i)
                kept += values.value("http://example.com/n" + QString::number(i) + "/ p") == "v" + QByteArray::number(i);
            EXPECT_EQ(kept, 5'000);
        }
    }
}

// What cannot be read is never dropped: the save refuses the file with its reason and leaves it
// byte for byte. An extension read whole after all (a chunk repeated the same), or one that the
// file does not hold at all (nothing to lose), is saved as before.
TEST_F(ExtendedXmpWrite, anExtensionThereButUnreadableIsRefusedAndAReadableOneSaved)
{
    LanguageTexts::setText("Messages/UnreadableXmpExtension", "The extended XMP cannot be read.");
    EditorFieldValues values;
    values.texts = {{0, "Title"}, {30, "new caption"}};
    for (const char* form : {"a chunk missing", "a chunk that is not XML", "a chunk repeated with other bytes"}) {
        const QByteArray input = WithExtension(form).build();
        const QString path = folder.write("x.jpg", input);
        ui.answerBox(MsgResult::Ok);
        ImageMetadata md;
        EXPECT_FALSE(RewriteJpegMetadata(path, path, true, values, RewriteOptions(), md)) << form;
        ASSERT_EQ(ui.boxes().size(), 1) << form;
        EXPECT_EQ(ui.boxes()[0].text, "Cannot write file '" + path + "'\r\nThe extended XMP cannot be read.") << form;
        EXPECT_EQ(folder.read("x.jpg"), input) << form;
        ui.clearRecords();
    }

    const QByteArray repeated = save(WithExtension("repeated").build(), "new caption");
    EXPECT_TRUE(ExtensionSegments(repeated).isEmpty());
    EXPECT_TRUE(XmpSegmentOf(repeated).contains("<foo:Other>other value</foo:Other>"));
    EXPECT_EQ(XmpCaptionOf(repeated), "new caption");

    const QByteArray absent = save(WithExtension("absent").build(), "new caption");
    EXPECT_FALSE(absent.contains("HasExtendedXMP"));
    EXPECT_EQ(XmpCaptionOf(absent), "new caption");
    LanguageTexts::clear();
}

namespace {

QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + name; }

// A DOCTYPE of ten levels of entities, each of ten references to the one below: expanded, the
// last would be ten thousand million characters.
QByteArray NestedEntities()
{
    QByteArray dtd = "<!DOCTYPE x:xmpmeta [<!ENTITY e0 'ha'>";
    for (int level = 1; level <= 10; ++level)
        dtd += "<!ENTITY e" + QByteArray::number(level) + " '" + ("&e" + QByteArray::number(level - 1) + ";").repeated(10) + "'>";
    return dtd + "]>\n";
}

// A packet or extension that declares them and refers to the largest from an attribute and
// from element text.
QByteArray WithNestedEntities(QByteArray xml)
{
    const qsizetype root = xml.indexOf("<x:xmpmeta");
    xml.insert(root, NestedEntities());
    xml.replace("<rdf:Description rdf:about=''", "<rdf:Description rdf:about='' photoshop:City='&e10;' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'");
    xml.replace("caption<", "caption &e10;<");
    return xml;
}

} // namespace

// An XMP packet has no use for a DTD, and entities nested in one would freeze every read: a
// packet that declares one cannot be read (no value, the batch refuses it, the editor's save
// keeps it byte for byte), an extension that does is unreadable (both writers refuse the file).
TEST_F(ExtendedXmpWrite, aPacketOrAnExtensionWithADoctypeIsReadAsOneThatCannotBeRead)
{
    LanguageTexts::setText("Messages/UnreadableXmpExtension", "The extended XMP cannot be read.");
    const TwoChunks two;
    const QByteArray standard = WithNestedEntities(PacketPointingTo(two.guid));
    const QByteArray extension = WithNestedEntities(two.extension);
    const QByteArray extensionGuid = XmpExtensionGuid(extension);
    const QList<IimDataset> iim{{5, "IIM title"}};
    const QByteArray inStandard = JpegBuilder().addIim(iim).addXmp(standard).build();
    const QByteArray inExtension = JpegBuilder().addIim(iim).addXmp(PacketPointingTo(extensionGuid))
                                       .addSegment(JpegApp1, ChunkPayload(extensionGuid, quint32(extension.size()), 0, extension))
                                       .build();
    ASSERT_LT(inStandard.size(), 4000);
    folder.write("template.json", R"({"Name": "t", "Status": "1", "Caption": "Batch caption"})");

    for (const bool inTheExtension : {false, true}) {
        SCOPED_TRACE(inTheExtension ? "in the extension" : "in the standard packet");
        const QByteArray input = inTheExtension ? inExtension : inStandard;
        ImageMetadata read;
        XmlDocument document;
        ReadImageMetadataFromBytes(input, "JPG", read, document);
        EXPECT_TRUE(read.XmpFound);
        EXPECT_EQ(read.ObjectName, "IIM title");
        EXPECT_EQ(read.XmpCaption, inTheExtension ? "main caption" : "");
        EXPECT_EQ(read.XmpObjectName, inTheExtension ? "Title" : "");
        EXPECT_EQ(read.XmpCity, "");

        const QString path = folder.write("x.jpg", input);
        const ProgramRun batch = RunProgram(Tool("template_apply"), {"--program-folder", folder.path(), "--mode", "1",
                                                                   folder.file("template.json"), path});
        EXPECT_EQ(batch.exitCode, 1) << batch.out.constData() << batch.err.constData();
        EXPECT_TRUE(batch.out.contains(R"("written":false)")) << batch.out.constData();
        EXPECT_EQ(folder.read("x.jpg"), input);

        EditorFieldValues values;
        values.texts = {{0, "Title"}, {30, "new caption"}};
        ImageMetadata md;
        if (inTheExtension) {
            ui.answerBox(MsgResult::Ok);
            EXPECT_FALSE(RewriteJpegMetadata(path, path, true, values, RewriteOptions(), md));
            ASSERT_EQ(ui.boxes().size(), 1);
            EXPECT_EQ(ui.boxes()[0].text, "Cannot write file '" + path + "'\r\nThe extended XMP cannot be read.");
            EXPECT_EQ(folder.read("x.jpg"), input);
        } else {
            EXPECT_TRUE(RewriteJpegMetadata(path, path, true, values, RewriteOptions(), md));
            const QByteArray out = folder.read("x.jpg");
            EXPECT_EQ(ImageData(out), ImageData(input));
            EXPECT_EQ(XmpSegmentOf(out).mid(4 + 29).trimmed(), standard);
            const QList<Dataset> datasets = IimDatasets(out);
            EXPECT_TRUE(std::any_of(datasets.begin(), datasets.end(), [](const Dataset& d) { return d.number == 5 && d.value == "Title"; }));
        }
        ui.clearRecords();
    }
    LanguageTexts::clear();
}

namespace {

// Every value exiftool reads for the tag, duplicates included, one per line.
QString ExiftoolValues(const QString& path, const char* tag)
{
    return QString::fromUtf8(RunProgram("exiftool", {"-a", "-s3", QString("-") + tag, path}).out).trimmed();
}

// A file in which exiftool put a 92 KB caption and two other properties of 40 KB into the
// extension, the standard packet keeping only its pointer and a few small values.
class ExtendedXmpInterop : public ProgramFolderTest {
protected:
    QString caption = "Long caption " + QString(92000, u'c');
    QString label = QString(40000, u'l');
    QString nickname = QString(40000, u'n');
    QString path;
    QSet<QString> warningsBefore;

    void SetUp() override
    {
        for (const char* tool : {"exiftool", "exiv2"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        folder.write("caption.txt", caption.toUtf8());
        folder.write("label.txt", label.toUtf8());
        folder.write("nickname.txt", nickname.toUtf8());
        path = folder.write("x.jpg", JpegBuilder(64, 48).build());
        ASSERT_EQ(RunProgram("exiftool", {"-q", "-overwrite_original", "-XMP-dc:Description<=" + folder.file("caption.txt"),
                                          "-XMP-xmp:Label<=" + folder.file("label.txt"), "-XMP-xmp:Nickname<=" + folder.file("nickname.txt"),
                                          "-XMP-xmp:Rating=3", path}).exitCode, 0);
        const QByteArray file = folder.read("x.jpg");
        ASSERT_FALSE(ExtensionSegments(file).isEmpty());
        ASSERT_FALSE(XmpSegmentOf(file).contains("cccccccccc"));
        ASSERT_FALSE(XmpSegmentOf(file).contains("llllllllll"));
        warningsBefore = ExiftoolWarnings(path);
    }

    // exiftool and exiv2 read the caption alone, every other property is still there, and
    // exiftool's validation has nothing new to say.
    void expectRead(const QString& expectedCaption)
    {
        EXPECT_EQ(ExiftoolValues(path, "XMP-dc:Description"), expectedCaption);
        EXPECT_EQ(ExiftoolValues(path, "XMP-xmp:Label"), label);
        EXPECT_EQ(ExiftoolValues(path, "XMP-xmp:Nickname"), nickname);
        EXPECT_EQ(ExiftoolValues(path, "XMP-xmp:Rating"), "3");
        QSet<QString> warnings = ExiftoolWarnings(path);
        EXPECT_TRUE(warnings.subtract(warningsBefore).isEmpty()) << QStringList(warnings.values()).join("; ").toStdString();
        // exiv2 reads the standard packet alone: a caption small enough stands there.
        QByteArrayList descriptions;
        for (const QByteArray& line : ExpectExiv2ReadsCleanly(path).split('\n'))
            if (line.startsWith("Xmp.dc.description "))
                descriptions << line;
        if (expectedCaption.size() < 1000) {
            ASSERT_EQ(descriptions.size(), 1);
            EXPECT_TRUE(descriptions.first().endsWith(" lang=\"x-default\" " + expectedCaption.toUtf8())) << descriptions.first().constData();
        }
        const ProgramRun d = RunProgram(Tool("metadata_dump"), {path});
        EXPECT_EQ(QJsonDocument::fromJson(d.out).object().value("XmpCaption").toString(), expectedCaption);
    }
};

} // namespace

TEST_F(ExtendedXmpInterop, theCaptionInTheExtensionIsReadAndReplacedByAnEditorSave)
{
    const ProgramRun d = RunProgram(Tool("metadata_dump"), {path});
    EXPECT_EQ(QJsonDocument::fromJson(d.out).object().value("XmpCaption").toString(), caption);

    folder.write("values.json", R"({"texts": {"30": "New caption"}})");
    const ProgramRun w = RunProgram(Tool("metadata_write"), {"--program-folder", folder.path(), path, folder.file("values.json")});
    ASSERT_EQ(w.exitCode, 0) << w.err.constData();
    // The two large properties are still too large for one segment together.
    EXPECT_FALSE(ExtensionSegments(folder.read("x.jpg")).isEmpty());
    expectRead("New caption");
}

TEST_F(ExtendedXmpInterop, theCaptionInTheExtensionIsReplacedByATemplateBatch)
{
    folder.write("template.json", R"({"Name": "t", "Status": "1", "Caption": "Batch caption"})");
    const ProgramRun r = RunProgram(Tool("template_apply"), {"--program-folder", folder.path(), "--mode", "1", folder.file("template.json"), path});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_FALSE(ExtensionSegments(folder.read("x.jpg")).isEmpty());
    expectRead("Batch caption");
}

TEST_F(ExtendedXmpInterop, aValueTooLargeForOneSegmentIsWrittenToTheNewExtension)
{
    // Usage terms have no IIM twin, whose length would be another matter.
    const QString terms = "Usage terms " + QString(80000, u't');
    const QJsonObject values{{"texts", QJsonObject{{"30", "New caption"}, {"64", terms}}}};
    folder.write("values.json", QJsonDocument(values).toJson());
    const ProgramRun w = RunProgram(Tool("metadata_write"), {"--program-folder", folder.path(), path, folder.file("values.json")});
    ASSERT_EQ(w.exitCode, 0) << w.err.constData();
    EXPECT_TRUE(ExtensionSegments(folder.read("x.jpg")).first().chunk.contains("Usage terms tttt"));
    expectRead("New caption");
    EXPECT_EQ(ExiftoolValues(path, "XMP-xmpRights:UsageTerms"), terms);
    const ProgramRun d = RunProgram(Tool("metadata_dump"), {path});
    EXPECT_EQ(QJsonDocument::fromJson(d.out).object().value("XMPUsageTerms").toString(), terms);
}
