// The XMP packet update: what the written packet holds, read back with XPath, and what it keeps
// of the packet it was given.
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/XmpUpdate.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

#include "WriteTestHelpers.h"

namespace {

// Reads the packet (a byte text) and answers XPath questions about it.
class Packet {
public:
    explicit Packet(const QByteArray& bytes)
        : doc_(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "ISO-8859-1", XML_PARSE_NONET), xmlFreeDoc)
    {
    }
    bool parsed() const { return doc_ != nullptr; }

    // The string values of the nodes selected, each decoded from its UTF-8 bytes.
    QStringList values(const char* path) const
    {
        QStringList out;
        // The context and the result below are owned by unique_ptr, so both are freed on the early
        // return for an empty result as well as at the end.
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc_.get()), xmlXPathFreeContext);
        // The XPath prefixes are bound here, apart from the packet. A query such as
        // //xapRights:Marked therefore finds the element by its URI even when the packet writes it
        // under another prefix, such as xmpRights or r.
        const char* ns[][2] = {{"x", "adobe:ns:meta/"}, {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
                               {"dc", "http://purl.org/dc/elements/1.1/"}, {"photoshop", "http://ns.adobe.com/photoshop/1.0/"},
                               {"xapRights", "http://ns.adobe.com/xap/1.0/rights/"}, {"xapMM", "http://ns.adobe.com/xap/1.0/mm/"},
                               {"Iptc4xmpCore", "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/"}, {"pdf", "http://ns.adobe.com/pdf/1.3/"},
                               {"my", "http://example.com/my/"}, {"foo", "http://example.com/foo/"}};
        for (const auto& n : ns)
            xmlXPathRegisterNs(ctx.get(), reinterpret_cast<const xmlChar*>(n[0]), reinterpret_cast<const xmlChar*>(n[1]));
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), ctx.get()), xmlXPathFreeObject);
        // A failed evaluation, or an expression whose result is not a node-set, yields an empty
        // list rather than an error.
        if (!result || !result->nodesetval)
            return out;
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // xmlNodeGetContent gives an element's joined descendant text or an attribute's value,
            // in a buffer the caller frees. Example: the bytes C3 A9 arrive as two Latin-1
            // characters stored as UTF-8. fromUtf8 gives those two characters, toLatin1 turns them
            // back into the bytes C3 A9, and the outer fromUtf8 yields "é".
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            // libxml2 holds each byte of the packet as one character: back to bytes, then UTF-8.
            out << QString::fromUtf8(QString::fromUtf8(reinterpret_cast<const char*>(text)).toLatin1());
            xmlFree(text);
        }
        return out;
    }
    // The first selected node's string, or an empty QString when the path selects nothing, since
    // QList::value returns a default for a missing index.
    QString value(const char* path) const { return values(path).value(0); }

    // The prefix that each description declares for itself, in document order.
    QStringList declaredPrefixes() const
    {
        QStringList prefixes;
        // Descends by first children from the root, skipping text and other non-element siblings
        // at each level, until it reaches an element whose local name is RDF. If none is reached,
        // the list stays empty.
        for (xmlNode* n = xmlDocGetRootElement(doc_.get()); n; n = n->children ? n->children : nullptr) {
            if (xmlStrEqual(n->name, BAD_CAST "RDF")) {
                // Only nsDef is read, the namespaces declared on the description element itself.
                // Prefixes declared on rdf:RDF or x:xmpmeta and merely inherited by a description
                // are not listed.
                for (xmlNode* d = n->children; d; d = d->next)
                    if (d->type == XML_ELEMENT_NODE)
                        for (xmlNs* ns = d->nsDef; ns; ns = ns->next)
                            prefixes << QString::fromUtf8(reinterpret_cast<const char*>(ns->prefix));
                // Only the first RDF element reached is read.
                break;
            }
            while (n && n->type != XML_ELEMENT_NODE)
                n = n->next;
        }
        return prefixes;
    }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

// Builds a minimal packet: the given descriptions sit between newlines inside rdf:RDF, with an
// empty begin attribute and, unless another trailer is passed, a writable end mark.
QByteArray Wrap(const QByteArray& descriptions, const char* trailer = "<?xpacket end='w'?>")
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        + descriptions + "\n</rdf:RDF></x:xmpmeta>" + trailer;
}

// Each test fills md, the keyword and category lists and the panel settings, then calls update().
// Later calls in the same test start from the packet the previous call wrote.
class XmpUpdateTest : public ::testing::Test {
protected:
    // Installed as the global Clock in SetUp, before any update runs.
    PinnedClock clock{QTimeZone("Europe/Paris")};
    ImageMetadata md;
    QStringList keywords, categories;
    XmpPanelSettings panels;

    void SetUp() override
    {
        Clock::install(&clock);
        // The default input packet; tests that need a particular one overwrite md.XmpPacket before
        // updating.
        md.XmpPacket = SkeletonXmpPacket();
    }
    Packet update()
    {
        // Kept so the written packet can be compared with the one given.
        const QByteArray before = md.XmpPacket;
        // Rewrites md.XmpPacket in place, which is why repeated calls build on each other.
        UpdateXMPPacket(md, keywords, categories, panels);
        // The helper compares the old and new packets and must answer with an empty string. Any
        // other answer fails the test and prints the whole written packet.
        EXPECT_EQ(WriteTest::NewUrisWithSeveralPrefixes(before, md.XmpPacket), "") << md.XmpPacket.constData();
        return Packet(md.XmpPacket);
    }
};

} // namespace

TEST_F(XmpUpdateTest, skeletonWithNothingToWriteKeepsFourDescriptionsAndAddsMediaManagement)
{
    const Packet p = update();
    ASSERT_TRUE(p.parsed());
    EXPECT_TRUE(md.XmpFound);
    // The written packet begins with a begin attribute holding these three bytes, whatever the
    // input's attribute held.
    EXPECT_TRUE(md.XmpPacket.startsWith("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"));
    EXPECT_TRUE(md.XmpPacket.endsWith("<?xpacket end='w'?>"));
    // Line breaks are written as CR LF: removing every CR LF pair must leave no bare LF behind.
    EXPECT_TRUE(md.XmpPacket.contains("\r\n"));
    EXPECT_FALSE(md.XmpPacket.replace("\r\n", "").contains('\n'));
    // Each description declares one prefix. The order is that of the descriptions in the written
    // packet, with xapMM last.
    EXPECT_EQ(p.declaredPrefixes(), QStringList({"pdf", "photoshop", "xapRights", "dc", "xapMM"}));
    // With nothing set, no description carries any property element.
    EXPECT_EQ(p.values("//rdf:Description/*").size(), 0);
}

TEST_F(XmpUpdateTest, titleIsWrittenAsDefaultLanguageItem)
{
    // The title becomes an rdf:Alt whose x-default item holds the text.
    md.ObjectName = "T";
    const Packet p = update();
    EXPECT_EQ(p.value("//rdf:Description/dc:title/rdf:Alt/rdf:li[@xml:lang='x-default']"), "T");
    // dc:title appears once, not once per description.
    EXPECT_EQ(p.values("//dc:title").size(), 1);
}

TEST_F(XmpUpdateTest, newTitleReplacesOnlyTheDefaultItemAndEmptyTitleRemovesTheProperty)
{
    md.XmpPacket = Wrap("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                        "<dc:title><rdf:Alt><rdf:li xml:lang='fr'>B</rdf:li><rdf:li xml:lang='x-default'>A</rdf:li></rdf:Alt></dc:title>"
                        "</rdf:Description>");
    md.ObjectName = "C";
    Packet p = update();
    // The x-default text is replaced where it stands, so B keeps its place before it and the order
    // is B, C.
    EXPECT_EQ(p.values("//dc:title/rdf:Alt/rdf:li"), QStringList({"B", "C"}));

    // This second update starts from the packet the first one wrote. An empty title drops the
    // whole dc:title, its fr item included.
    md.ObjectName.clear();
    p = update();
    EXPECT_TRUE(p.values("//dc:title").isEmpty());
}

TEST_F(XmpUpdateTest, foreignNodesSurviveUnchanged)
{
    const QByteArray foreign = "<rdf:Description xmlns:foo='http://example.com/foo/' rdf:about=''>\n  <foo:Thing>kept &amp; \xC3\xA9</foo:Thing>\n</rdf:Description>";
    md.XmpPacket = Wrap(foreign + "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                                  "<photoshop:History>old history</photoshop:History><photoshop:City>Old</photoshop:City></rdf:Description>");
    md.City = "New";
    const Packet p = update();
    // The entity and the two-byte UTF-8 character come back as written.
    EXPECT_EQ(p.value("//foo:Thing"), QString::fromUtf8("kept & é"));
    // History, which the update does not manage, is kept while City is replaced.
    EXPECT_EQ(p.value("//photoshop:History"), "old history");
    EXPECT_EQ(p.values("//photoshop:City"), QStringList({"New"}));
    // The foreign description is written back byte for byte (quotes aside).
    QByteArray expected = foreign;
    // The writer uses double quotes and CR LF, so the expected bytes are the input with those two
    // changes.
    expected.replace('\'', '"').replace("\n", "\r\n");
    EXPECT_TRUE(md.XmpPacket.contains(expected)) << md.XmpPacket.constData();
}

TEST_F(XmpUpdateTest, managedPropertyIsWrittenOnceWhateverFormItHad)
{
    // City as an attribute, as an element under another prefix, and in a second description.
    md.XmpPacket = Wrap("<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:City='Attr'/>"
                        "<rdf:Description rdf:about='' xmlns:ps='http://ns.adobe.com/photoshop/1.0/'><ps:City>Other</ps:City><ps:Credit>C</ps:Credit></rdf:Description>"
                        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:title='AttrTitle'/>");
    // Two runs on the same packet: a non-empty city, then an empty one, which must remove City in
    // every form.
    const struct { const char* city; QStringList expected; } cases[] = {{"Zürich", {"Zürich"}}, {"", {}}};
    for (const auto& c : cases) {
        md.City = QString::fromUtf8(c.city);
        md.ObjectName = "T";
        const Packet p = update();
        // The union counts City as element or attribute under any prefix bound to the photoshop
        // URI. A single value means all three old forms were merged into one.
        EXPECT_EQ(p.values("//photoshop:City | //rdf:Description/@photoshop:City"), c.expected) << c.city;
        // The attribute form of dc:title is likewise replaced by one title value.
        EXPECT_EQ(p.values("//dc:title/rdf:Alt/rdf:li | //rdf:Description/@dc:title"), QStringList({"T"}));
        // Credit, present in the input, is gone after the update although this test never sets a
        // credit.
        EXPECT_TRUE(p.values("//photoshop:Credit").isEmpty());
    }
}

TEST_F(XmpUpdateTest, valuesAreWrittenAsUtf8WithLfLineBreaks)
{
    md.City = QString::fromUtf8("Zürich");
    // The CR LF inside the caption reads back as a single LF.
    md.Caption = "Caf\u00e9\r\nline 2";
    const Packet p = update();
    // The raw packet holds the city's UTF-8 bytes directly.
    EXPECT_TRUE(md.XmpPacket.contains("Z\xC3\xBCrich"));
    EXPECT_EQ(p.value("//dc:description/rdf:Alt/rdf:li"), QString::fromUtf8("Café\nline 2"));
}

TEST_F(XmpUpdateTest, listsAreRebuiltInOrder)
{
    // Names are split at commas and semicolons and a repeated name is kept once, so "Smith, Jones;
    // Smith" gives Smith, Jones in a Seq.
    md.Byline = "Smith, Jones; Smith";
    keywords = {"a", "b", "c"};
    categories = {"x"};
    // Scene codes are split at the semicolon in the same way.
    md.CoreScene = "011000; 012000";
    Packet p = update();
    EXPECT_EQ(p.values("//dc:creator/rdf:Seq/rdf:li"), QStringList({"Smith", "Jones"}));
    // Keywords go into a Bag in the order given.
    EXPECT_EQ(p.values("//dc:subject/rdf:Bag/rdf:li"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(p.values("//photoshop:SupplementalCategories/rdf:Bag/rdf:li"), QStringList({"x"}));
    EXPECT_EQ(p.values("//Iptc4xmpCore:Scene/rdf:Bag/rdf:li"), QStringList({"011000", "012000"}));

    // Emptied lists remove dc:subject and dc:creator outright rather than leaving empty
    // containers.
    keywords.clear();
    md.Byline.clear();
    p = update();
    EXPECT_TRUE(p.values("//dc:subject | //dc:creator").isEmpty());
}

TEST_F(XmpUpdateTest, rightsStatusAndUsageTerms)
{
    md.XmpPacket = Wrap("<rdf:Description rdf:about='' xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/' xapRights:Marked='True'>"
                        "<xapRights:UsageTerms><rdf:Alt><rdf:li xml:lang='x-default'>a</rdf:li><rdf:li xml:lang='de'>b</rdf:li></rdf:Alt></xapRights:UsageTerms>"
                        "</rdf:Description>");
    // 2 writes False, 1 writes True and 0 removes Marked. The runs chain, so the last one starts
    // from a packet holding Marked True.
    const struct { qint16 marked; QStringList expected; } cases[] = {{2, {"False"}}, {1, {"True"}}, {0, {}}};
    for (const auto& c : cases) {
        md.CopyrightMarked = c.marked;
        md.XMPUsageTerms = "terms";
        const Packet p = update();
        // The union catches Marked as element or attribute, so a single value means the input's
        // attribute form was not kept beside the element.
        EXPECT_EQ(p.values("//xapRights:Marked | //@xapRights:Marked"), c.expected) << c.marked;
        // Only the x-default item takes the new terms; the de item stays after it.
        EXPECT_EQ(p.values("//xapRights:UsageTerms/rdf:Alt/rdf:li"), QStringList({"terms", "b"}));
    }
}

TEST_F(XmpUpdateTest, usageTermsKeepTheirOtherLanguagesAsTitleDescriptionAndRightsDo)
{
    // The packet binds the rights URI to xmpRights while the queries use xapRights, so matching
    // here relies on the URI.
    const QByteArray packet = Wrap(
        "<rdf:Description rdf:about='' xmlns:xmpRights='http://ns.adobe.com/xap/1.0/rights/' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>old caption</rdf:li></rdf:Alt></dc:description>"
        "<xmpRights:UsageTerms><rdf:Alt><rdf:li xml:lang='fr-FR'>usage fr</rdf:li><rdf:li xml:lang='x-default'>usage</rdf:li>"
        "<rdf:li xml:lang='de'>Nutzung</rdf:li></rdf:Alt></xmpRights:UsageTerms></rdf:Description>");
    // Case one changes only the caption, and all three usage languages must remain in order. Case
    // two replaces only the x-default text, which sits in the middle. Case three removes
    // UsageTerms entirely.
    const struct { const char* caption; const char* terms; QStringList expected; } cases[] = {
        {"new caption", "usage", {"usage fr", "usage", "Nutzung"}}, // another field changes
        {"old caption", "new usage", {"usage fr", "new usage", "Nutzung"}},
        {"old caption", "", {}},
    };
    for (const auto& c : cases) {
        // Each case starts again from the same packet instead of chaining.
        md.XmpPacket = packet;
        md.Caption = c.caption;
        md.XMPUsageTerms = c.terms;
        const Packet p = update();
        EXPECT_EQ(p.values("//xapRights:UsageTerms/rdf:Alt/rdf:li"), c.expected) << c.terms;
        // Exactly one x-default item exists and it holds the given terms, unless the property was
        // removed.
        EXPECT_EQ(p.values("//xapRights:UsageTerms/rdf:Alt/rdf:li[@xml:lang='x-default']"),
                  c.expected.isEmpty() ? QStringList() : QStringList{c.terms}) << c.terms;
        EXPECT_EQ(p.value("//dc:description/rdf:Alt/rdf:li"), c.caption);
    }
}

TEST_F(XmpUpdateTest, createdDateIsTheDateAloneOrCarriesTheTimeGiven)
{
    // YYYYMMDD is written as YYYY-MM-DD, and a time follows after T as given, with or without an
    // offset. A six-digit date gives year and month only, and its time is dropped: "201112" with
    // "14:30:00" gives "2011-12".
    const struct { const char* date; const char* time; const char* expected; } cases[] = {
        {"20111224", "", "2011-12-24"},
        {"20111224", "14:30:00+02:00", "2011-12-24T14:30:00+02:00"},
        {"20111224", "14:30:00", "2011-12-24T14:30:00"},
        {"201112", "14:30:00", "2011-12"}, // a time needs a whole date
    };
    for (const auto& c : cases) {
        md.CreatedDate = c.date;
        md.CreatedTime = c.time;
        EXPECT_EQ(update().value("//photoshop:DateCreated"), c.expected) << c.date << " " << c.time;
    }
    // Clearing the date removes DateCreated even though the time from the last case is still set.
    md.CreatedDate.clear();
    EXPECT_TRUE(update().values("//photoshop:DateCreated").isEmpty());
}

TEST_F(XmpUpdateTest, iptcCoreValuesAndTheirRemoval)
{
    // The input holds CreatorContactInfo with a city, plus a Location, next to a foreign foo:Thing
    // in the same description.
    md.XmpPacket = Wrap("<rdf:Description rdf:about='' xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/' xmlns:foo='http://example.com/foo/'>"
                        "<Iptc4xmpCore:CreatorContactInfo rdf:parseType='Resource'><Iptc4xmpCore:CiAdrCity>Bern</Iptc4xmpCore:CiAdrCity></Iptc4xmpCore:CreatorContactInfo>"
                        "<Iptc4xmpCore:Location>L</Iptc4xmpCore:Location><foo:Thing>kept</foo:Thing></rdf:Description>");
    md.CoreCountryCode = "CHE";
    // Only the country code is set, so the contact info and location, which md does not hold, are
    // removed.
    Packet p = update();
    EXPECT_EQ(p.value("//Iptc4xmpCore:CountryCode"), "CHE");
    EXPECT_TRUE(p.values("//Iptc4xmpCore:CreatorContactInfo | //Iptc4xmpCore:Location").isEmpty());

    md.CoreCountryCode.clear();
    md.CoreCiAdrCity = QString::fromUtf8("Zürich");
    md.CoreCiEmailWork = "a@b.ch";
    p = update();
    // The contact info is written as a struct with rdf:parseType Resource, its children city
    // first, then e-mail.
    EXPECT_EQ(p.values("//Iptc4xmpCore:CreatorContactInfo[@rdf:parseType='Resource']/*"), QStringList({QString::fromUtf8("Zürich"), "a@b.ch"}));

    // Nothing of IPTC Core left: its properties go, the description stays for what it shares.
    md.CoreCiAdrCity.clear();
    md.CoreCiEmailWork.clear();
    p = update();
    // No element of the IPTC Core URI remains, yet the description survives because foo:Thing
    // shares it.
    EXPECT_TRUE(p.values("//Iptc4xmpCore:*").isEmpty());
    EXPECT_EQ(p.value("//foo:Thing"), "kept");
}

TEST_F(XmpUpdateTest, userPanelFields)
{
    // The panel arrays are used from index 1 here. Panel 1 gets a name, a namespace, a prefix and
    // three property names.
    panels.panelNames[1] = "Mine";
    panels.namespaces[1] = "http://example.com/my/";
    panels.prefixes[1] = "my";
    panels.propertyNames[1][1] = "F1";
    panels.propertyNames[1][2] = "F2";
    panels.propertyNames[1][3] = "bad name";
    // Panel 1's values sit at indexes 0, 3 and 6, as the notes beside them say. "0" is a non-empty
    // value and is written.
    md.XmpCustomValues[0] = "0";      // panel 1, field 1
    // An empty value removes the my:F2 that the packet already held.
    md.XmpCustomValues[3] = "";       // panel 1, field 2
    // "bad name" contains a space, so nothing is written for it and its value appears nowhere in
    // the packet.
    md.XmpCustomValues[6] = "lost";   // panel 1, field 3: no valid element name
    md.XmpPacket = Wrap("<rdf:Description rdf:about='' xmlns:my='http://example.com/my/'><my:F2>old</my:F2></rdf:Description>");
    Packet p = update();
    // Only F1 remains under the panel's URI.
    EXPECT_EQ(p.values("//my:*"), QStringList({"0"}));
    EXPECT_FALSE(md.XmpPacket.contains("lost"));

    // With the panels hidden, user properties are left as they are.
    panels.showCustomPanels = false;
    // With the panels hidden, the changed value is not written and the earlier "0" stays.
    md.XmpCustomValues[0] = "changed";
    p = update();
    EXPECT_EQ(p.values("//my:*"), QStringList({"0"}));
}

TEST_F(XmpUpdateTest, trailerFollowsTheReadOnlyMark)
{
    // The read-only flag picks the trailer on each update: r when set, w otherwise.
    md.ReadOnlyMetadata = true;
    update();
    EXPECT_TRUE(md.XmpPacket.endsWith("<?xpacket end='r'?>"));
    md.ReadOnlyMetadata = false;
    update();
    EXPECT_TRUE(md.XmpPacket.endsWith("<?xpacket end='w'?>"));
}

TEST_F(XmpUpdateTest, packetThatDoesNotParseIsLeftAsItWas)
{
    // The element broken is never closed and the x prefix is never declared, so the packet does
    // not parse.
    md.XmpPacket = "<?xpacket begin='' id='x'?><x:xmpmeta><broken></x:xmpmeta><?xpacket end='w'?>";
    const QByteArray before = md.XmpPacket;
    md.ObjectName = "T";
    // Called directly rather than through update(), since the result is only compared byte for
    // byte.
    UpdateXMPPacket(md, keywords, categories, panels);
    EXPECT_EQ(md.XmpPacket, before);
    // XmpFound is still set, though the packet could not be changed.
    EXPECT_TRUE(md.XmpFound);
}

TEST_F(XmpUpdateTest, charactersThatXmlCannotHoldAreLeftOutSoThePacketStillParses)
{
    // The 0x1F character in the title is left out, leaving t.
    md.ObjectName = QString("t") + QChar(0x1F);
    // Vertical tab, 0x01 and U+FFFE are left out while the tab is kept. &, <, > and ]]> are
    // written so they read back unchanged, giving "abc\tz & <x> ]]>".
    md.Caption = QString("a\x0B" "b\x01" "c\tz") + QChar(0xFFFE) + " & <x> ]]>";
    // The keyword "k\x02" is written as k.
    keywords = {"k\x02"};
    const Packet p = update();
    ASSERT_TRUE(p.parsed()) << md.XmpPacket.constData();
    EXPECT_EQ(p.value("//dc:title/rdf:Alt/rdf:li"), "t");
    EXPECT_EQ(p.value("//dc:description/rdf:Alt/rdf:li"), "abc\tz & <x> ]]>");
    EXPECT_EQ(p.values("//dc:subject/rdf:Bag/rdf:li"), QStringList({"k"}));
}

TEST_F(XmpUpdateTest, schemasAreFoundByTheirUriWhateverPrefixThePacketGivesThem)
{
    // The rights URI with its quotes, spliced into several packets.
    const QByteArray rights = "'http://ns.adobe.com/xap/1.0/rights/'";
    const struct {
        const char* name;
        QByteArray packet;
        QStringList declared; // by the descriptions afterwards, in document order
        // The prefix the raw packet must use for the rights properties after the update.
        const char* rightsPrefix;
    } cases[] = {
        {"other writers' prefixes",
         Wrap("<rdf:Description rdf:about='' xmlns:xmpRights=" + rights + "><xmpRights:Marked>False</xmpRights:Marked>"
              "<xmpRights:WebStatement>old</xmpRights:WebStatement></rdf:Description>"
              "<rdf:Description rdf:about='' xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/'><xmpMM:DocumentID>d</xmpMM:DocumentID></rdf:Description>"),
         {"xmpRights", "xmpMM", "dc", "photoshop", "Iptc4xmpCore"}, "xmpRights"},
        {"one description for every schema",
         Wrap("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
              " xmlns:xmpRights=" + rights + " xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/'>"
              "<photoshop:City>Old</photoshop:City><xmpMM:DocumentID>d</xmpMM:DocumentID></rdf:Description>"),
         {"dc", "photoshop", "xmpRights", "xmpMM", "Iptc4xmpCore"}, "xmpRights"},
        {"unusual prefix, ours bound elsewhere below",
         Wrap("<rdf:Description rdf:about='' xmlns:r=" + rights + " xmlns:foo='http://example.com/foo/'><r:WebStatement>old</r:WebStatement>"
              "<foo:Thing rdf:parseType='Resource' xmlns:xapRights='http://example.com/foo/rights/' xmlns:xapMM='http://example.com/foo/mm/'>"
              "<xapRights:Inner>i</xapRights:Inner><xapMM:Inner>j</xapMM:Inner></foo:Thing></rdf:Description>"),
         {"r", "foo", "xapMM1", "dc", "photoshop", "Iptc4xmpCore"}, "r"},
        {"declared above the descriptions",
         "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/' xmlns:rts=" + rights + ">"
         "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:ps='http://ns.adobe.com/photoshop/1.0/'>"
         "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><ps:City>Old</ps:City></rdf:Description>"
         "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>",
         {"dc", "xapMM", "Iptc4xmpCore"}, "rts"},
    };
    // In the first case, the existing xmpRights and xmpMM descriptions are reused and descriptions
    // for dc, photoshop and Iptc4xmpCore follow. In the second, one description binds every URI
    // and none is added. In the third, r holds the rights while xapRights and xapMM are bound to
    // other URIs inside foo:Thing, and the added description declares xapMM1. In the fourth, rts
    // and ps come from above the descriptions, so only dc, xapMM and Iptc4xmpCore appear on
    // descriptions.
    for (const auto& c : cases) {
        md.XmpPacket = c.packet;
        // Every managed schema gets a value, so each must end up written exactly once.
        md.ObjectName = "T";
        md.City = "C";
        md.CopyrightMarked = 1;
        md.XMPWebStatement = "w";
        md.XMPUsageTerms = "u";
        md.CoreLocation = "L";
        const Packet p = update();
        EXPECT_EQ(p.declaredPrefixes(), c.declared) << c.name;
        EXPECT_EQ(p.values("//xapRights:Marked"), QStringList({"True"})) << c.name;
        EXPECT_EQ(p.values("//xapRights:WebStatement"), QStringList({"w"})) << c.name;
        EXPECT_EQ(p.values("//xapRights:UsageTerms/rdf:Alt/rdf:li"), QStringList({"u"})) << c.name;
        EXPECT_EQ(p.values("//photoshop:City"), QStringList({"C"})) << c.name;
        EXPECT_EQ(p.values("//dc:title/rdf:Alt/rdf:li"), QStringList({"T"})) << c.name;
        EXPECT_EQ(p.values("//Iptc4xmpCore:Location"), QStringList({"L"})) << c.name;
        for (const char* property : {"Marked", "WebStatement", "UsageTerms"})
            EXPECT_TRUE(md.XmpPacket.contains(QByteArray("<") + c.rightsPrefix + ":" + property + ">")) << c.name << property;
        // What other schemas held stays.
        EXPECT_EQ(p.values("//rdf:Description//*[local-name()='Inner'] | //*[local-name()='DocumentID']").size(),
                  c.packet.count("Inner>") / 2 + c.packet.count("DocumentID>") / 2) << c.name;
    }
}

TEST_F(XmpUpdateTest, addedDescriptionsStandOnLinesOfTheirOwnAboutTheSameResource)
{
    // The input is indented: a newline after the begin mark, one space before rdf:RDF, a blank
    // line, then a description about uuid:1 indented by two spaces.
    md.XmpPacket = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                   " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n\n"
                   "  <rdf:Description rdf:about='uuid:1' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
                   "   <dc:format>image/jpeg</dc:format>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
    md.City = "C";
    update();
    // New descriptions go after the existing one with the same two-space indent, a blank line
    // between them, and its rdf:about. The media-management and rights descriptions hold nothing
    // and are written self-closing.
    EXPECT_TRUE(md.XmpPacket.contains(
        "  </rdf:Description>\r\n\r\n"
        "  <rdf:Description xmlns:xapMM=\"http://ns.adobe.com/xap/1.0/mm/\" rdf:about=\"uuid:1\"/>\r\n\r\n"
        "  <rdf:Description xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" rdf:about=\"uuid:1\">"
        "<photoshop:City>C</photoshop:City></rdf:Description>\r\n\r\n"
        "  <rdf:Description xmlns:xapRights=\"http://ns.adobe.com/xap/1.0/rights/\" rdf:about=\"uuid:1\"/>\r\n"
        " </rdf:RDF>")) << md.XmpPacket.constData();
}

TEST_F(XmpUpdateTest, packetWithoutWrapperGetsOne)
{
    // A packet with no xpacket wrapper at all.
    const QByteArray bare = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                            "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/jpeg</dc:format>"
                            "</rdf:Description></rdf:RDF></x:xmpmeta>";
    // The second variant adds an XML declaration before the element and 300 spaces of padding
    // after it.
    for (const QByteArray& packet : {bare, "<?xml version='1.0' encoding='UTF-8'?>\n" + bare + QByteArray(300, ' ')}) {
        md.XmpPacket = packet;
        md.ObjectName = "T";
        md.ReadOnlyMetadata = true;
        const Packet p = update();
        // Either way the output starts with the begin mark, CR LF and x:xmpmeta, so the
        // declaration is not kept. It ends with the element, CR LF and the read-only trailer, so
        // the padding is gone too.
        EXPECT_TRUE(md.XmpPacket.startsWith("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\r\n<x:xmpmeta"))
            << md.XmpPacket.constData();
        EXPECT_TRUE(md.XmpPacket.endsWith("</x:xmpmeta>\r\n<?xpacket end='r'?>")) << md.XmpPacket.constData();
        EXPECT_EQ(p.value("//dc:title/rdf:Alt/rdf:li"), "T");
        // The dc:format from the input survives.
        EXPECT_EQ(p.value("//dc:format"), "image/jpeg");
    }
}
