// The expat reader of packets with thousands of declarations on one element: it builds the tree
// libxml2 builds, node for node and byte for byte, and leaves whatever is less plain to libxml2.
#include "formats/ExpatTree.h"
#include "formats/ParserInput.h"
#include "formats/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace {

using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// A null string prints as "(null)", so a missing name or content differs from an empty one in the
// description.
QByteArray B(const xmlChar* text) { return text ? QByteArray(reinterpret_cast<const char*>(text)) : QByteArray("(null)"); }

// "-" stands for no namespace; a default namespace shows its null prefix as "(null)=href".
QByteArray NsOf(const xmlNs* ns) { return ns ? B(ns->prefix) + "=" + B(ns->href) : QByteArray("-"); }

// Every field of a node that a reader or a writer of the tree can see, one line a node.
void Describe(const xmlNode* node, int depth, QList<QByteArray>& lines)
{
    // The indent by depth keeps children apart from siblings, and the node type is printed as its
    // number.
    QByteArray line = QByteArray(depth, ' ') + QByteArray::number(node->type) + " " + B(node->name);
    if (node->type == XML_ELEMENT_NODE) {
        // An element's own namespace comes first, then every declaration in nsDef order, so
        // declarations held in another order make the lines differ.
        line += " ns " + NsOf(node->ns) + " declares";
        for (const xmlNs* d = node->nsDef; d; d = d->next)
            line += " " + NsOf(d);
        // Attributes are printed in list order, with each child of the value as type:content, so a
        // value held as two text nodes differs from one.
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            line += " @" + B(a->name) + " ns " + NsOf(a->ns) + " [";
            for (const xmlNode* v = a->children; v; v = v->next)
                line += QByteArray::number(v->type) + ":" + B(v->content) + ";";
            line += "]";
            // A tree with wrong parent or document pointers would describe the same, yet break
            // code that walks up the tree or frees it; these checks catch that.
            EXPECT_EQ(a->parent, node);
            EXPECT_EQ(a->doc, node->doc);
        }
    } else {
        // Text, comments and processing instructions are told apart by their content alone.
        line += " " + B(node->content);
    }
    lines << line;
    for (const xmlNode* c = node->children; c; c = c->next) {
        EXPECT_EQ(c->parent, node);
        EXPECT_EQ(c->doc, node->doc);
        Describe(c, depth + 1, lines);
    }
}

QList<QByteArray> Describe(const xmlDoc* doc)
{
    // The first line records the declaration's effect on the document: its version and the
    // standalone flag.
    QList<QByteArray> lines{"version " + B(doc->version) + " standalone " + QByteArray::number(doc->standalone)};
    for (const xmlNode* c = doc->children; c; c = c->next)
        Describe(c, 0, lines);
    return lines;
}

// libxml2's own tree of the bytes, given as the program gives a packet to its readers.
Doc Libxml2Tree(const QByteArray& bytes)
{
    // The pieces are joined as the program joins them for its readers. IGNORE_ENC takes the bytes
    // as UTF-8 whatever the declaration says, which matters for the case that declares UTF-16.
    // HUGE lifts libxml2's size limits for the wide cases.
    const QByteArray text = ParserInput::whole({bytes});
    return Doc(xmlReadMemory(text.constData(), int(text.size()), nullptr, "UTF-8",
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE),
               xmlFreeDoc);
}

// What expat builds of the bytes, given as the program gives them.
xmlDoc* ExpatTree(const QList<QByteArrayView>& pieces) { return ReadPlainPacketWithExpat(ParserInput::whole(pieces)); }

// The same bytes cut in pieces of n, as the segments of an extension give them.
QList<QByteArrayView> Pieces(const QByteArray& bytes, qsizetype n)
{
    // The last piece takes what remains: 20 bytes in pieces of 7 give 7, 7 and 6. Empty bytes give
    // no pieces.
    QList<QByteArrayView> pieces;
    for (qsizetype at = 0; at < bytes.size(); at += n)
        pieces << QByteArrayView(bytes).sliced(at, std::min(n, bytes.size() - at));
    return pieces;
}

QByteArray Declarations(int count, int from = 0)
{
    QByteArray out;
    // Prefixes run from n<from> to n<from + count - 1>, each bound to a URI of its own, so no two
    // declarations clash.
    for (int i = from; i < from + count; ++i)
        out += " xmlns:n" + QByteArray::number(i) + "='http://example.com/n" + QByteArray::number(i) + "/'";
    return out;
}

QByteArray Attributes(int count)
{
    QByteArray out;
    // The attributes a0 to a<count - 1> carry no prefix, so all of them stand in no namespace.
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
    return out;
}

void ExpectSameTree(const QByteArray& bytes)
{
    const Doc reference = Libxml2Tree(bytes);
    ASSERT_TRUE(reference) << "libxml2 reads it";
    // Each document is read whole and in pieces of 7. A name, a character reference or a multibyte
    // character cut across pieces must give the same tree.
    for (const qsizetype piece : {bytes.size(), qsizetype(7)}) {
        const Doc built(ExpatTree(Pieces(bytes, piece)), xmlFreeDoc);
        ASSERT_TRUE(built) << "expat reads it";
        // Comparing the lists line by line shows the first node that differs.
        EXPECT_EQ(Describe(built.get()), Describe(reference.get()));
    }
}

} // namespace

TEST(ExpatTree, buildsTheTreeLibxml2Builds)
{
    const QByteArray rdf = " xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'";
    const struct {
        const char* name;
        QByteArray document;
    } cases[] = {
        {"a packet as other programs write it",
         "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='T'>\n"
         " <rdf:RDF" + rdf + ">\n  <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
         " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:City='Z\xFCrich &amp; &lt;Co&gt; &#x9;tab&#10;line&#13;&#x4E2D;'>\n"
         "   <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T\xE9 &amp; caf&#233; &quot;&apos; ]] &gt;</rdf:li></rdf:Alt></dc:title>\n"
         "   <!-- a comment - with dashes -->\n   <?inside x=&amp;?>\n   <dc:description>&#13;&#xD;&#x4E2D;\r\n</dc:description>\n   <dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li/><rdf:li></rdf:li></rdf:Bag></dc:subject>\n"
         "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>"},
        {"a declaration, line breaks of three kinds, blanks in attributes",
         "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n<!-- before -->\r\n<a xmlns='http://a/' b='1\r\n2\t3\r4' c=\"\">\r\n"
         " text\rmore\r\n\t<b>\xA0\xFF</b>  \n</a>\r\n<?after some data ?>\n<!-- after -->"},
        {"a declaration of the version alone", "<?xml version='1.0'?><a/>"},
        {"default namespaces and prefixes bound again below",
         "<a xmlns='http://a/' xmlns:p='http://p1/'><b p:x='1' y=''><p:c xmlns:p='http://p2/' p:z='2'>t</p:c>"
         "<d xmlns='http://d/' p:w='3'/><p:e/></b></a>"},
        {"two prefixes of one namespace on other names", "<a xmlns:p='http://p/' xmlns:q='http://p/' p:x='1' q:y='2'><q:b/></a>"},
        {"thousands of declarations on one element, and their use",
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF" + rdf + "><rdf:Description rdf:about=''" + Declarations(5000)
             + " n4999:last='z' n0:first='a'><n17:p xml:lang='fr'>v</n17:p><n4998:q>\n</n4998:q></rdf:Description></rdf:RDF></x:xmpmeta>"},
        {"thousands of attributes on one element", "<a xmlns:p='http://p/'" + Attributes(5000) + " p:a0='&#xE9;'>t</a>"},
        {"a byte order mark before it all", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-16'?><a b='&#xFC;'>&#x1F600;</a>"},
    };
    // SCOPED_TRACE names the case in any failure raised inside ExpectSameTree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameTree(c.document);
    }
}

// Every packet of the fuzzers' seeds that expat builds is the tree libxml2 builds.
TEST(ExpatTree, buildsTheSeedsAsLibxml2Does)
{
    int built = 0, seeds = 0;
    // The corpus folder is found through the source directory that the build defines.
    const QDir corpus(QStringLiteral(MARBOTANE_SOURCE_DIR "/fuzz/corpus/update_packet"));
    for (const QString& name : corpus.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ++seeds;
        // A null tree means expat left the packet to libxml2. Such a seed is counted but not
        // compared.
        const Doc fromExpat(ExpatTree({bytes}), xmlFreeDoc);
        if (!fromExpat)
            continue;
        ++built;
        const Doc reference = Libxml2Tree(bytes);
        ASSERT_TRUE(reference);
        EXPECT_EQ(Describe(fromExpat.get()), Describe(reference.get()));
    }
    EXPECT_GE(seeds, 10);
    // Expat may refuse at most three seeds, so a reader that refused everything would fail here
    // even though every comparison passed.
    EXPECT_GE(built, seeds - 3); // the two with a DOCTYPE, and one with an undeclared prefix at most
}

TEST(ExpatTree, leavesWhatIsLessPlainToLibxml2)
{
    // 300 nested elements, deeper than libxml2 reads them.
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    const struct {
        const char* name;
        QByteArray document;
    } cases[] = {
        {"a DOCTYPE", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>"},
        {"a CDATA section", "<a><![CDATA[x]]></a>"},
        {"an attribute's prefix undeclared", "<a p:x='1'/>"},
        {"an element's prefix undeclared", "<p:a/>"},
        {"an empty namespace", "<a xmlns:p=''/>"},
        {"the default namespace undeclared", "<a xmlns='http://a/'><b xmlns=''/></a>"},
        {"the xml prefix bound", "<a xmlns:xml='http://www.w3.org/XML/1998/namespace'/>"},
        {"an ID", "<a xml:id='x'/>"},
        {"one name in one namespace twice", "<a xmlns:p='http://p/' xmlns:q='http://p/' p:x='1' q:x='2'/>"},
        {"a name beyond ASCII", "<\xE9/>"},
        {"a name beyond ASCII in UTF-8", "<a xmlns:my='http://my/'><my:Caf\xC3\xA9/></a>"},
        {"a version libxml2 does not read", "<?xml version='2.0'?><a/>"},
        {"a later version of 1", "<?xml version='1.1'?><a/>"},
        {"a name of two colons", "<a:b:c xmlns:a='http://a/'/>"},
        {"an instruction without content", "<a><?pi?></a>"},
        {"not well formed", "<a><b></a>"},
        {"an entity undeclared", "<a>&e;</a>"},
        {"deeper than libxml2 reads", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each of these must give no tree at all, rather than a tree that differs from libxml2's.
        EXPECT_EQ(ExpatTree({c.document}), nullptr);
    }
}

TEST(ExpatTree, onlyATagWithThousandsOfDeclarationsOrAttributesGoesToExpat)
{
    // 6,000 declarations spread over as many elements, one each, so no single tag is wide.
    QByteArray spread;
    for (int i = 0; i < 6000; ++i)
        spread += "<n" + QByteArray::number(i) + ":p" + Declarations(1, i) + "/>";
    const struct {
        const char* name;
        QByteArray document;
        bool many;
    } cases[] = {
        {"4,097 on one element", "<a" + Declarations(4097) + "/>", true},
        {"4,000 on one element", "<a" + Declarations(4000) + "/>", false},
        {"4,097 attributes on one element", "<a" + Attributes(4097) + "/>", true},
        {"4,000 attributes on one element", "<a" + Attributes(4000) + "/>", false},
        {"6,000 on as many elements", "<a>" + spread + "</a>", false},
        {"a long text", "<a xmlns:p='http://p/'>" + QByteArray("xmlns ").repeated(10000) + "</a>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SurveyTags({c.document}).wide, c.many);
        // Pieces of 65,000 cut the wide tags across pieces, and the survey must still see them
        // whole.
        EXPECT_EQ(SurveyTags(Pieces(c.document, 65000)).wide, c.many);
    }
    // The same walk measures the longest tag, which decides how libxml2 is given a document.
    for (const qsizetype piece : {qsizetype(100), qsizetype(3)}) {
        // The lengths 9 and 5 must hold in pieces of 100 and of 3, so a tag cut across pieces is
        // measured as one. A tag left open is measured to the end of the input.
        EXPECT_EQ(SurveyTags(Pieces("<ab>x<c d='1'/>tail", piece)).longest, 9);
        EXPECT_EQ(SurveyTags(Pieces("<a><bbbb", piece)).longest, 5); // not closed: to the end
    }
    // Through the document service, such a packet is read into libxml2's tree.
    const QByteArray many = "<a" + Declarations(6000) + " n5:x='1'><n5999:b>\xE9</n5999:b></a>";
    XmlDocument document;
    // Loaded with the FileBounded limits, the wide packet must still give libxml2's tree, node for
    // node.
    ASSERT_TRUE(document.loadBytes(many, XmlLimits::FileBounded));
    const Doc reference = Libxml2Tree(many);
    // The document node's raw pointer is the libxml2 document itself, so it can be described as
    // the reference is.
    EXPECT_EQ(Describe(reinterpret_cast<xmlDoc*>(document.documentNode().raw())), Describe(reference.get()));
    XmlDocument byLibxml2;
    ASSERT_TRUE(byLibxml2.loadBytes(many));
    // A load with the default limits must serialise to the same bytes.
    EXPECT_EQ(document.xmlBytes(), byLibxml2.xmlBytes());
}
