// The XML document service: byte-exact loading and serialising of packets, XPath through
// selection namespaces, ordered attributes, editing with namespaces, and safe parsing.
#include "common/Settings.h"
#include "formats/XmlDocument.h"
#include "formats/XmpNamespaces.h"

#include <QTemporaryDir>
#include <QFile>
#include <QUrl>
#include <cstring>
#include <gtest/gtest.h>
#include <libxml/globals.h>

namespace {

const QString DcUri = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString RdfUri = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString Selection = QStringLiteral(
    "xmlns:x='adobe:ns:meta/' xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");

// A packet as other programs write it: a BOM in the opening instruction, a comment, blanks and
// line breaks, attributes in single quotes and a UTF-8 value.
const QByteArray Packet =
    "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
    " <!-- kept -->\n"
    " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
    "  <rdf:Description rdf:about='' xmlns:d='http://purl.org/dc/elements/1.1/' d:format='image/jpeg'>\n"
    "   <d:title><rdf:Alt><rdf:li xml:lang='x-default'>Z\xC3\xBCrich &amp; more</rdf:li></rdf:Alt></d:title>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end='w'?>";

XmlDocument loaded(const QByteArray& bytes)
{
    XmlDocument doc;
    doc.setSelectionNamespaces(Selection);
    EXPECT_TRUE(doc.loadBytes(bytes));
    return doc;
}

} // namespace

TEST(XmlDocument, keepsEveryByteOfAPacketItDoesNotChange)
{
    XmlDocument doc = loaded(Packet);
    // Each byte is one character: the two UTF-8 bytes of ü read as two characters.
    const XmlNode li = doc.selectSingleNode(doc.documentElement(), "rdf:RDF/rdf:Description/dc:title/rdf:Alt/rdf:li");
    EXPECT_EQ(li.text(), QString::fromLatin1("Z\xC3\xBCrich & more"));
    // Top-level nodes end with CR LF and attributes are written in double quotes; instructions,
    // comments, whitespace, entities and bytes stay as they were.
    const QByteArray want =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\r\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <!-- kept -->\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description xmlns:d=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\" d:format=\"image/jpeg\">\n"
        "   <d:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Z\xC3\xBCrich &amp; more</rdf:li></rdf:Alt></d:title>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\r\n"
        "<?xpacket end='w'?>\r\n";
    EXPECT_EQ(doc.xmlBytes(), want);
    EXPECT_EQ(doc.xml(), QString::fromLatin1(want));
}

TEST(XmlDocument, selectsThroughSelectionNamespacesWhateverPrefixTheDocumentUses)
{
    XmlDocument doc = loaded(Packet);
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.name(), "x:xmpmeta");
    EXPECT_EQ(doc.selectNodes(root, "rdf:RDF/rdf:Description").size(), 1);
    const XmlNode description = doc.selectSingleNode(root, "rdf:RDF/rdf:Description");
    EXPECT_EQ(doc.selectSingleNode(description, "dc:title").name(), "d:title");
    EXPECT_EQ(description.firstChildElement(DcUri, "title").baseName(), "title");
    // A prefix the bindings lack, or a broken path, selects nothing.
    EXPECT_TRUE(doc.selectNodes(description, "photoshop:City").isEmpty());
    EXPECT_TRUE(doc.selectNodes(description, "dc:title[").isEmpty());
    EXPECT_TRUE(doc.selectSingleNode(description, "dc:subject").isNull());
    // The closing instruction is the last top-level node.
    EXPECT_EQ(doc.lastChild().type(), XmlNodeType::ProcessingInstruction);
    EXPECT_EQ(doc.lastChild().baseName(), "xpacket");
    EXPECT_EQ(doc.lastChild().text(), "end='w'");
}

TEST(XmlDocument, listsDeclarationsThenAttributesInOrder)
{
    XmlDocument doc = loaded(Packet);
    const XmlNode description = doc.selectSingleNode(doc.documentElement(), "rdf:RDF/rdf:Description");
    const QList<XmlAttribute> attributes = description.attributes();
    ASSERT_EQ(attributes.size(), 3);
    EXPECT_EQ(attributes[0].name, "xmlns:d");
    EXPECT_EQ(attributes[0].value, DcUri);
    EXPECT_EQ(attributes[1].name, "rdf:about");
    EXPECT_EQ(attributes[2].name, "d:format");
    EXPECT_EQ(attributes[2].namespaceUri, DcUri);
    EXPECT_TRUE(description.hasAttribute("xmlns:d"));
    EXPECT_FALSE(description.hasAttribute("xmlns:dc"));
    EXPECT_EQ(description.attributeNS(DcUri, "format"), "image/jpeg");
    EXPECT_TRUE(description.hasAttributeNS(RdfUri, "about"));
    EXPECT_FALSE(description.hasAttributeNS(DcUri, "about"));
}

TEST(XmlDocument, createsAndPlacesNodesWithoutRepeatingDeclarations)
{
    XmlDocument doc = loaded(Packet);
    const XmlNode rdf = doc.selectSingleNode(doc.documentElement(), "rdf:RDF");
    const XmlNode description = doc.selectSingleNode(rdf, "rdf:Description");

    // Under a description that binds d to Dublin Core, a new d:subject needs no declaration.
    const XmlNode subject = doc.createElement("d:subject", DcUri);
    const XmlNode bag = doc.createElement("rdf:Bag", RdfUri);
    const XmlNode item = doc.createElement("rdf:li", RdfUri);
    doc.setText(item, QString::fromLatin1("caf\xC3\xA9 <1>"));
    ASSERT_TRUE(doc.appendChild(bag, item));
    ASSERT_TRUE(doc.appendChild(subject, bag));
    ASSERT_TRUE(doc.appendChild(description, subject));

    // A new description declares what its ancestors do not.
    const XmlNode added = doc.createElement("rdf:Description", RdfUri);
    EXPECT_TRUE(doc.setAttribute(added, "rdf:about", "", RdfUri));
    EXPECT_TRUE(doc.setAttribute(added, "xmlns:photoshop", "http://ns.adobe.com/photoshop/1.0/"));
    ASSERT_TRUE(doc.appendChild(rdf, added));
    const XmlNode city = doc.createElement("photoshop:City");
    ASSERT_TRUE(doc.appendChild(added, city));
    doc.setText(city, "Paris");
    const XmlNode alt = doc.createElement("rdf:Alt", RdfUri);
    const XmlNode li = doc.createElement("rdf:li", RdfUri);
    EXPECT_TRUE(doc.setAttribute(li, "xml:lang", "x-default"));
    ASSERT_TRUE(doc.appendChild(alt, li));
    const XmlNode usage = doc.createElement("photoshop:Usage", "http://ns.adobe.com/photoshop/1.0/");
    ASSERT_TRUE(doc.appendChild(usage, alt));
    ASSERT_TRUE(doc.appendChild(added, usage));
    const XmlNode other = doc.createElement("my:F1", "http://example.com/my/");
    ASSERT_TRUE(doc.appendChild(added, other));

    const QByteArray out = doc.xmlBytes();
    EXPECT_TRUE(out.contains("<d:subject><rdf:Bag><rdf:li>caf\xC3\xA9 &lt;1&gt;</rdf:li></rdf:Bag></d:subject></rdf:Description>"))
        << out.constData();
    EXPECT_TRUE(out.contains("<rdf:Description xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" rdf:about=\"\">"
                             "<photoshop:City>Paris</photoshop:City>"
                             "<photoshop:Usage><rdf:Alt><rdf:li xml:lang=\"x-default\"/></rdf:Alt></photoshop:Usage>"
                             "<my:F1 xmlns:my=\"http://example.com/my/\"/></rdf:Description>"))
        << out.constData();
    EXPECT_EQ(city.namespaceUri(), "http://ns.adobe.com/photoshop/1.0/");

    // Reparsing finds what was added by namespace.
    XmlDocument again = loaded(out);
    const XmlNode d = again.selectSingleNode(again.documentElement(), "rdf:RDF/rdf:Description");
    EXPECT_EQ(again.selectSingleNode(d, "dc:subject/rdf:Bag/rdf:li").text(), QString::fromLatin1("caf\xC3\xA9 <1>"));
}

TEST(XmlDocument, editsTextsAttributesAndChildrenInPlace)
{
    XmlDocument doc = loaded(Packet);
    const XmlNode description = doc.selectSingleNode(doc.documentElement(), "rdf:RDF/rdf:Description");
    const XmlNode title = doc.selectSingleNode(description, "dc:title");
    const XmlNode li = doc.selectSingleNode(title, "rdf:Alt/rdf:li");

    doc.setText(li, "New");
    doc.setText(doc.lastChild(), "end='r'");
    EXPECT_TRUE(doc.setAttribute(description, "d:format", "image/tiff"));
    EXPECT_TRUE(doc.setAttribute(description, "rdf:about", "uuid:1"));
    EXPECT_TRUE(doc.removeAttribute(description, "d:format"));
    EXPECT_FALSE(doc.removeAttribute(description, "d:format"));
    EXPECT_FALSE(doc.setAttribute(description, "1bad", "v"));
    EXPECT_TRUE(doc.createElement("bad name").isNull());

    QByteArray out = doc.xmlBytes();
    EXPECT_TRUE(out.contains("<rdf:li xml:lang=\"x-default\">New</rdf:li>"));
    EXPECT_TRUE(out.contains("rdf:about=\"uuid:1\">"));
    EXPECT_FALSE(out.contains("image/"));
    EXPECT_TRUE(out.endsWith("</x:xmpmeta>\r\n<?xpacket end='r'?>\r\n"));

    // A removed node stays usable and can be placed again; whitespace around it stays.
    ASSERT_TRUE(doc.removeChild(description, title));
    EXPECT_FALSE(doc.removeChild(description, title));
    EXPECT_EQ(li.text(), "New");
    out = doc.xmlBytes();
    EXPECT_TRUE(out.contains("rdf:about=\"uuid:1\">\n   \n  </rdf:Description>")) << out.constData();
    ASSERT_TRUE(doc.insertBefore(description, title, description.firstChild()));
    EXPECT_EQ(description.firstChild(), title);
    EXPECT_FALSE(doc.appendChild(title, description)); // an ancestor cannot go below itself
    // An element's text replaces all its children.
    doc.setText(title, "");
    EXPECT_TRUE(title.firstChild().isNull());
}

// Setting the text an element holds already leaves its node as it is, a text of megabytes not
// copied again; any other text replaces it.
TEST(XmlDocument, theTextAnElementHoldsAlreadyLeavesItsNode)
{
    XmlDocument doc = loaded(Packet);
    const XmlNode li = doc.selectSingleNode(doc.documentElement(), "rdf:RDF/rdf:Description/dc:title/rdf:Alt/rdf:li");
    // Longer than one piece of the comparison, and not all ASCII.
    const QString value = QString::fromLatin1("caf\xC3\xA9 ") + QString(70000, u'x') + QString::fromLatin1("\xE2\x82\xAC");
    doc.setText(li, value);
    const XmlNode held = li.firstChild();
    doc.setText(li, QString(value.constData(), value.size()));
    EXPECT_EQ(li.firstChild(), held);
    for (const QString& other : {value + u'x', value.chopped(1), QString(value).replace(70000, 1, u'y')}) {
        doc.setText(li, other);
        EXPECT_EQ(li.text(), other);
        EXPECT_FALSE(li.firstChild() == held);
    }
}

TEST(XmlDocument, leavesAnEmptyDocumentWhenAPacketDoesNotParse)
{
    XmlDocument doc = loaded(Packet);
    const QByteArray broken[] = {
        "",
        "<a><b></a>",
        "<?xpacket begin='' id=''?><x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta><?xpacket end='w' ?",
        QByteArray("<a>\0</a>", 8),
    };
    for (const QByteArray& bytes : broken) {
        SCOPED_TRACE(bytes.constData());
        EXPECT_FALSE(doc.loadBytes(bytes));
        EXPECT_NE(doc.parseErrorCode(), 0);
        EXPECT_TRUE(doc.documentElement().isNull());
        EXPECT_TRUE(doc.selectNodes({}, "rdf:RDF").isEmpty());
        EXPECT_EQ(doc.xmlBytes(), "");
    }
    EXPECT_TRUE(doc.loadXml("<a>text \u00e9\u20ac</a>"));
    EXPECT_EQ(doc.parseErrorCode(), 0);
    EXPECT_EQ(doc.documentElement().text(), "text \u00e9\u20ac");
    // Text form round-trips every character; byte form writes what Latin-1 lacks as a reference.
    EXPECT_EQ(doc.xml(), "<a>text \u00e9\u20ac</a>\r\n");
    EXPECT_EQ(doc.xmlBytes(), "<a>text \xE9&#8364;</a>\r\n");
}

// Phones keep depth maps and whole images as base64 values of 10 MB and more; libxml2 refuses a
// text of more than 10,000,000 bytes unless told otherwise.
TEST(XmlDocument, takesValuesAsLargeAsTheFileHoldsOnlyFromAFileAndNestingOnlyAsDeepAsEver)
{
    const QByteArray value(10'000'001, 'A');
    for (const QByteArray& large : {"<a><b>" + value + "</b></a>", "<a b=\"" + value + "\"/>"}) {
        XmlDocument doc;
        EXPECT_FALSE(doc.loadBytes(large));
        ASSERT_TRUE(doc.loadBytes(large, XmlLimits::FileBounded));
        const XmlNode a = doc.documentElement();
        EXPECT_EQ((a.hasAttribute("b") ? a.attribute("b") : a.text()).size(), value.size());
        EXPECT_TRUE(doc.xmlBytes() == large + "\r\n"); // a failure would print 10 MB
    }
    // The option of libxml2 that lifts the limits on sizes lifts the one on nesting too.
    auto nested = [](int depth) { return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth); };
    for (const int depth : {100, 255, 256, 257, 258, 300, 100'000}) {
        XmlDocument limited, bounded;
        EXPECT_EQ(bounded.loadBytes(nested(depth), XmlLimits::FileBounded), limited.loadBytes(nested(depth))) << depth;
        EXPECT_EQ(bounded.documentElement().isNull(), depth > 257) << depth;
        EXPECT_EQ(bounded.parseErrorCode() != 0, depth > 257) << depth;
    }
}

// A packet from a file is read in pieces (the chunks of its segments, the parser's own reads)
// and written in pieces: wherever a piece ends, within a character of two bytes, a sequence of
// UTF-8 or a reference, the tree and the bytes come out the same, and the sizes counted without
// writing agree with the bytes. A tag of megabytes is read whole, the rest in pieces: both read
// alike. A value not in UTF-8 comes back as the UTF-8 of its Windows-1252 letters.
TEST(XmlDocument, readsAndWritesInPiecesWithoutCuttingACharacter)
{
    const QByteArray unit = "\xE9x&#9786;\xFF";
    for (const int shift : {0, 1, 2, 3}) {
        const QByteArray run = QByteArray(shift, 'p') + unit.repeated(3000);
        for (const QByteArray& bytes : {"<a>" + run + "</a>", "<a b=\"" + run + "\"/>",
                                        "<a b=\"" + run.repeated(100) + "\">\n<c>" + run + "</c></a>"}) {
            XmlDocument doc;
            ASSERT_TRUE(doc.loadBytes(bytes, XmlLimits::FileBounded)) << shift;
            // The reference comes back as the UTF-8 of the character it names.
            const QByteArray expected =
                QByteArray(bytes).replace("&#9786;", "\xE2\x98\xBA").replace("\xFF", "\xC3\xBF").replace("\xE9", "\xC3\xA9");
            const QByteArray written = doc.xmlBytes();
            EXPECT_TRUE(written == expected + "\r\n") << shift << " " << bytes.size(); // a failure would print 1 MB
            EXPECT_EQ(doc.nodeXmlSize(doc.documentElement()), expected.size());
            EXPECT_EQ(doc.xmlSizeWithLf(), expected.size());
        }
    }

    // Cut anywhere, even within a byte's two-byte form, the pieces read as the whole.
    const QByteArray small = "<?x \xE9?><a b=\"\xE9\xFF&#9786;\" c=\"\xE2\x82\xAC\xF0\x9F\x98\x80\">\xE9\xE9<d>\xC3\xA9</d></a>";
    XmlDocument whole;
    ASSERT_TRUE(whole.loadBytes(small, XmlLimits::FileBounded));
    EXPECT_EQ(whole.xmlBytes(), "<?x \xC3\xA9?>\r\n<a b=\"\xC3\xA9\xC3\xBF\xE2\x98\xBA\" c=\"\xE2\x82\xAC\xF0\x9F\x98\x80\">"
                                "\xC3\xA9\xC3\xA9<d>\xC3\xA9</d></a>\r\n");
    for (qsizetype i = 0; i <= small.size(); ++i) {
        for (qsizetype j = i; j <= small.size(); ++j) {
            XmlDocument doc;
            const QByteArrayView view(small);
            ASSERT_TRUE(doc.loadPieces({view.first(i), view.sliced(i, j - i), view.sliced(j)})) << i << " " << j;
            EXPECT_EQ(doc.xmlBytes(), whole.xmlBytes()) << i << " " << j;
        }
    }

    // Line breaks: CR LF with LineBreaks::CrLf; counted as one byte each, and not at the end.
    const QByteArray lines = "<?x a?>\n<a>one\ntwo\r\nthree&#13;</a>";
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes(lines, XmlLimits::FileBounded));
    EXPECT_EQ(doc.xmlBytes(), "<?x a?>\r\n<a>one\ntwo\nthree&#13;</a>\r\n");
    EXPECT_EQ(doc.xmlBytes(XmlDocument::LineBreaks::CrLf), "<?x a?>\r\n<a>one\r\ntwo\r\nthree&#13;</a>\r\n");
    EXPECT_EQ(doc.xmlSizeWithLf(), QByteArray("<?x a?>\n<a>one\ntwo\nthree&#13;</a>").size());

    // A NUL is no character of a document, at its start or further on.
    for (const QByteArray& broken : {QByteArray("<a>\0</a>", 8), QByteArray("\0<a/>", 5), QByteArray("<abc>\0</abc>", 12)}) {
        EXPECT_FALSE(doc.loadBytes(broken, XmlLimits::FileBounded));
        EXPECT_NE(doc.parseErrorCode(), 0);
        EXPECT_EQ(doc.xmlBytes(), "");
    }
}

// A file's element may carry thousands of attributes; libxml2 would link each after walking all
// the others, so the parse makes them in groups. Whatever the group, each attribute keeps its
// place, its namespace (declared on the element or above it), its value and its bytes.
TEST(XmlDocument, anElementOfManyAttributesKeepsEachInItsPlace)
{
    for (const int count : {64, 65, 200}) {
        QByteArray attributes;
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            attributes += i % 3 == 0 ? " a:p" + n + "=\"v\xC3\xA9 &amp; " + n + "\"" : i % 3 == 1 ? " b:p" + n + "=\"w" + n + "\"" : " p" + n + "=\"" + n + "\"";
        }
        const QByteArray text = "<r xmlns:a=\"http://example.com/a/\"><e xmlns:b=\"http://example.com/b/\"" + attributes + "><c/></e></r>";
        XmlDocument doc;
        ASSERT_TRUE(doc.loadBytes(text, XmlLimits::FileBounded)) << count;
        EXPECT_TRUE(doc.xmlBytes() == text + "\r\n") << count;
        const XmlNode e = doc.documentElement().firstChild();
        const QList<XmlAttribute> list = e.attributes();
        ASSERT_EQ(list.size(), count + 1) << count;
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            const XmlAttribute& a = list[1 + i];
            EXPECT_EQ(a.name, i % 3 == 0 ? "a:p" + n : i % 3 == 1 ? "b:p" + n : "p" + n) << count;
            EXPECT_EQ(a.namespaceUri, i % 3 == 0 ? "http://example.com/a/" : i % 3 == 1 ? "http://example.com/b/" : "") << count;
            EXPECT_EQ(a.value, i % 3 == 0 ? QString::fromLatin1("v\xC3\xA9 & ") + n : i % 3 == 1 ? "w" + n : n) << count;
        }
        EXPECT_EQ(e.firstChild().name(), "c");
        EXPECT_EQ(e.firstChild().nextSibling(), XmlNode());
    }
}

TEST(XmlDocument, neitherLoadsExternalFilesNorExpandsEntities)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.txt");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SECRET");
    }
    const QString dtd = dir.filePath("defaults.dtd");
    {
        QFile f(dtd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!ATTLIST a leak CDATA 'SECRET'><!ENTITY e 'SECRET'>");
    }
    const QString url = QUrl::fromLocalFile(secret).toString();
    const QString dtdUrl = QUrl::fromLocalFile(dtd).toString();
    const QString documents[] = {
        "<!DOCTYPE a [<!ENTITY e SYSTEM '" + url + "'>]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM '" + dtdUrl + "'> %p;]><a>&e;</a>",
        "<!DOCTYPE a SYSTEM '" + dtdUrl + "'><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY e 'SECRET'>]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY e 'SECRET'>]><a b='&e;'>x</a>",
    };
    for (const XmlLimits limits : {XmlLimits::Default, XmlLimits::FileBounded}) {
        for (const QString& text : documents) {
            SCOPED_TRACE(text.toStdString());
            XmlDocument doc;
            doc.loadBytes(text.toLatin1(), limits);
            const XmlNode a = doc.documentElement();
            EXPECT_FALSE(a.text().contains("SECRET"));
            EXPECT_FALSE(a.attribute("b").contains("SECRET"));
            EXPECT_FALSE(a.hasAttribute("leak"));
            if (!text.contains("SECRET")) {
                EXPECT_FALSE(doc.xmlBytes().contains("SECRET"));
            }
        }
    }
}

TEST(XmlDocument, bindsTheUserPanelPrefixesForSelection)
{
    ResetSettingsVariables();
    SetXmpNamespaceDeclarations();
    XmpCustomPrefixes = {"", "my", "dc", "none"};
    XmpCustomNamespaces = {"", "http://example.com/my/", "http://example.com/other/", ""};
    const QString selection = BuildXmpSelectionNamespaces();
    EXPECT_EQ(selection, XmpNamespaceDeclarations + " xmlns:my='http://example.com/my/'");

    XmlDocument doc;
    doc.setSelectionNamespaces(selection);
    ASSERT_TRUE(doc.loadBytes("<r xmlns:m='http://example.com/my/' xmlns:d='http://purl.org/dc/elements/1.1/'>"
                              "<m:F1>mine</m:F1><d:title>t</d:title></r>"));
    EXPECT_EQ(doc.selectSingleNode(doc.documentElement(), "my:F1").text(), "mine");
    EXPECT_EQ(doc.selectSingleNode(doc.documentElement(), "dc:title").text(), "t");
    ResetSettingsVariables();
}

// libxml2 grows a text by asking for a little more at each step; a block of megabytes moved to
// a fresh one at every step would cost the square of its size. Grown in 4,000 steps, it moves a
// handful of times and keeps its bytes.
TEST(XmlDocument, aLargeBlockGrownStepByStepMovesOnlyAFewTimes)
{
    InitXmlLibrary();
    size_t size = 4 << 20;
    auto* block = static_cast<char*>(xmlMalloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'a', size);
    int moves = 0;
    for (int step = 0; step < 4000; ++step) {
        auto* grown = static_cast<char*>(xmlRealloc(block, size + 3000));
        ASSERT_NE(grown, nullptr);
        moves += grown != block;
        block = grown;
        std::memset(block + size, 'b', 3000);
        size += 3000;
    }
    EXPECT_LE(moves, 8);
    EXPECT_EQ(block[0], 'a');
    EXPECT_EQ(block[(4 << 20) - 1], 'a');
    EXPECT_EQ(block[size - 1], 'b');
    xmlFree(block);
}
