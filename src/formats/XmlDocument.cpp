// The XML document service on libxml2 (see XmlDocument.h).
#include "formats/XmlDocument.h"
#include "formats/ExpatTree.h"
#include "formats/ParserInput.h"
#include "platform/LargeBlocks.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <mutex>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {

const xmlChar* X(const QByteArray& bytes) { return reinterpret_cast<const xmlChar*>(bytes.constData()); }
QString Q(const xmlChar* text) { return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString(); }

// No network, no DTD, no entity substitution, no messages on stderr; blanks are kept. Each
// node holds its own name, as the trees of the second reader hold them: libxml2's dictionary
// of names stops growing at some thousands, and a tree of tens of thousands of names, or a
// copy into it, would look each one up along chains that grow with the packet.
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NODICT;

void silentError(void*, xmlErrorPtr) {}

// libxml2's blocks of megabytes (a packet's text as it grows, its copies, its serialisation)
// are advised as the program's own are.
void* adviseAfter(void* block, size_t size)
{
    AdviseLargeBlock(block, size);
    return block;
}
void* largeAwareMalloc(size_t size) { return adviseAfter(std::malloc(size), size); }
void* largeAwareRealloc(void* block, size_t size)
{
    if (!block || size < LargeBlockSize)
        return std::realloc(block, size);
    // A block that still has the room is kept as it is: given back to realloc, a block of its
    // own mapping would be cut to the size asked, and grown again by a copy at the next step.
    const size_t usable = malloc_usable_size(block);
    if (size <= usable)
        return block;
    // realloc would copy a block it cannot grow where it lies before the advice could be given:
    // a large one is moved here, into a block advised before it is touched, with room to grow
    // again, so that a text grown piece by piece is copied a bounded number of times over.
    void* moved = largeAwareMalloc(std::max(size, usable + usable / 2));
    if (!moved)
        moved = largeAwareMalloc(size);
    if (moved) {
        std::memcpy(moved, block, usable);
        std::free(block);
    }
    return moved;
}
char* largeAwareStrdup(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(largeAwareMalloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

// XML_PARSE_HUGE lifts libxml2's limit on the nesting too, and the code that walks a document
// (copies, text) goes down it recursively: an element deeper than the default limit stops the
// parse as it would without the option.
// Why a file-bounded parse was stopped; the parser's _private points to it.
struct StopReason {
    int code = 0;
};

void stopParse(void* context, int reason)
{
    auto* parser = static_cast<xmlParserCtxt*>(context);
    if (auto* stop = static_cast<StopReason*>(parser->_private); stop && !stop->code)
        stop->code = reason;
    parser->wellFormed = 0;
    xmlStopParser(parser);
}

void startElementWithinDepth(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                             const xmlChar** attributes)
{
    auto* parser = static_cast<xmlParserCtxt*>(context);
    if (unsigned(parser->nameNr) > xmlParserMaxDepth) {
        stopParse(context, XML_ERR_INTERNAL_ERROR);
        return;
    }
    // libxml2 links each new attribute after the last by walking the element's attributes from
    // the first: thousands of attributes on one element would cost the square of their number.
    // Beyond a few dozen, they are made in groups on a short-lived child of the same name (the
    // same prefixes resolve there) and their list is moved over whole.
    constexpr int group = 64;
    if (attributeCount <= group) {
        xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                              attributes);
        return;
    }
    xmlNode* const above = parser->node;
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, 0, 0, nullptr);
    xmlNode* element = parser->node;
    if (!element || element == above) // not made (out of memory)
        return;
    xmlAttr* last = nullptr;
    for (int first = 0; first < attributeCount; first += group) {
        const int count = std::min(group, attributeCount - first);
        const int defaulted = std::max(0, std::min(count, first + count - (attributeCount - defaultedCount)));
        xmlSAX2StartElementNs(context, localName, prefix, uri, 0, nullptr, count, defaulted, attributes + 5 * first);
        xmlNode* scratch = parser->node;
        if (scratch == element || !scratch)
            return; // not made (out of memory)
        nodePop(parser);
        if (xmlAttr* made = scratch->properties) {
            (last ? last->next : element->properties) = made;
            made->prev = last;
            for (xmlAttr* a = made; a; a = a->next) {
                a->parent = element;
                last = a;
            }
        }
        scratch->properties = nullptr;
        xmlUnlinkNode(scratch);
        xmlFreeNode(scratch);
    }
}

// XML_PARSE_HUGE lifts libxml2's guard against entity expansion too: nested entities would make
// a few KB of a file cost minutes and gigabytes. A packet has no use for a DTD, so the parse stops
// at the DOCTYPE itself, before any declaration in it is read, and the packet cannot be read.
// (The declarations can stand nowhere else; the other hooks are there should that ever change.)
void stopAtDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    stopParse(context, XML_ERR_ENTITY_PROCESSING);
}
void stopAtEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    stopParse(context, XML_ERR_ENTITY_PROCESSING);
}

void splitName(const QString& qualifiedName, QByteArray& prefix, QByteArray& local)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    if (colon < 0) {
        prefix.clear();
        local = qualifiedName.toUtf8();
    } else {
        prefix = qualifiedName.left(colon).toUtf8();
        local = qualifiedName.mid(colon + 1).toUtf8();
    }
}

bool isValidName(const QByteArray& name) { return !name.isEmpty() && xmlValidateNCName(X(name), 0) == 0; }

QString qualified(const xmlNs* ns, const xmlChar* name)
{
    if (ns && ns->prefix)
        return Q(ns->prefix) + u':' + Q(name);
    return Q(name);
}

void appendText(const xmlNode* node, QList<QByteArrayView>& out)
{
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            out << QByteArrayView(reinterpret_cast<const char*>(c->content));
        else if (c->type == XML_ELEMENT_NODE)
            appendText(c, out);
        // Entity references are never expanded.
    }
}

bool isChildHolder(const xmlNode* node)
{
    return node && (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE);
}

// The namespace bound to `prefix` above `node`, or null.
xmlNs* inScope(xmlDoc* doc, xmlNode* node, const xmlChar* prefix)
{
    return node && node->type == XML_ELEMENT_NODE ? xmlSearchNs(doc, node, prefix) : nullptr;
}

void repoint(xmlNode* node, xmlNs* from, xmlNs* to)
{
    if (node->type != XML_ELEMENT_NODE)
        return;
    if (node->ns == from)
        node->ns = to;
    for (xmlAttr* a = node->properties; a; a = a->next)
        if (a->ns == from)
            a->ns = to;
    for (xmlNode* c = node->children; c; c = c->next)
        repoint(c, from, to);
}

} // namespace

// ---------------------------------------------------------------- XmlNode

XmlNodeType XmlNode::type() const
{
    if (!node_)
        return XmlNodeType::Null;
    switch (node_->type) {
    case XML_ELEMENT_NODE: return XmlNodeType::Element;
    case XML_ATTRIBUTE_NODE: return XmlNodeType::Attribute;
    case XML_TEXT_NODE: return XmlNodeType::Text;
    case XML_CDATA_SECTION_NODE: return XmlNodeType::CData;
    case XML_COMMENT_NODE: return XmlNodeType::Comment;
    case XML_PI_NODE: return XmlNodeType::ProcessingInstruction;
    case XML_ENTITY_REF_NODE: return XmlNodeType::EntityReference;
    case XML_DOCUMENT_NODE: return XmlNodeType::Document;
    default: return XmlNodeType::Other;
    }
}

QString XmlNode::name() const
{
    if (!node_)
        return {};
    if (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE)
        return qualified(node_->ns, node_->name);
    return Q(node_->name);
}

QString XmlNode::baseName() const
{
    if (!node_)
        return {};
    const QString n = Q(node_->name);
    // An element created without a namespace may carry its prefix in its name.
    const qsizetype colon = n.indexOf(u':');
    return colon < 0 ? n : n.mid(colon + 1);
}

QString XmlNode::prefix() const
{
    if (node_ && (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) && node_->ns)
        return Q(node_->ns->prefix);
    return {};
}

QString XmlNode::namespaceUri() const
{
    if (node_ && (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) && node_->ns)
        return Q(node_->ns->href);
    return {};
}

QString XmlNode::text() const
{
    if (!node_)
        return {};
    switch (node_->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
        return QString::fromUtf8(textUtf8());
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return Q(node_->content);
    default:
        return {};
    }
}

QList<QByteArrayView> XmlNode::textPieces() const
{
    QList<QByteArrayView> pieces;
    if (node_ && (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE || node_->type == XML_DOCUMENT_NODE))
        appendText(node_, pieces);
    return pieces;
}

QByteArray XmlNode::textUtf8() const
{
    // Put together at its size: a value of megabytes is not grown by copies.
    return JoinedBytes(textPieces());
}

XmlNode XmlNode::parent() const
{
    return node_ && node_->parent ? XmlNode(node_->parent) : XmlNode();
}
XmlNode XmlNode::firstChild() const { return isChildHolder(node_) ? XmlNode(node_->children) : XmlNode(); }
XmlNode XmlNode::lastChild() const { return isChildHolder(node_) ? XmlNode(node_->last) : XmlNode(); }
XmlNode XmlNode::nextSibling() const { return node_ ? XmlNode(node_->next) : XmlNode(); }
XmlNode XmlNode::previousSibling() const { return node_ ? XmlNode(node_->prev) : XmlNode(); }

QList<XmlNode> XmlNode::children() const
{
    QList<XmlNode> list;
    if (isChildHolder(node_))
        for (xmlNode* c = node_->children; c; c = c->next)
            list << XmlNode(c);
    return list;
}

namespace {
bool matches(const xmlNode* c, const QByteArray& uri, const QByteArray& local)
{
    if (c->type != XML_ELEMENT_NODE)
        return false;
    if (!local.isEmpty() && xmlStrcmp(c->name, X(local)) != 0)
        return false;
    const xmlChar* href = c->ns ? c->ns->href : nullptr;
    if (uri.isEmpty())
        return href == nullptr || *href == 0;
    return href && xmlStrcmp(href, X(uri)) == 0;
}
} // namespace

XmlNode XmlNode::firstChildElement(const QString& namespaceUri, const QString& localName) const
{
    if (!isChildHolder(node_))
        return {};
    const QByteArray uri = namespaceUri.toUtf8(), local = localName.toUtf8();
    for (xmlNode* c = node_->children; c; c = c->next)
        if (matches(c, uri, local))
            return XmlNode(c);
    return {};
}

QList<XmlNode> XmlNode::childElements(const QString& namespaceUri, const QString& localName) const
{
    QList<XmlNode> list;
    if (!isChildHolder(node_))
        return list;
    const QByteArray uri = namespaceUri.toUtf8(), local = localName.toUtf8();
    for (xmlNode* c = node_->children; c; c = c->next)
        if (matches(c, uri, local))
            list << XmlNode(c);
    return list;
}

QList<XmlAttribute> XmlNode::namespaceDeclarations() const
{
    QList<XmlAttribute> list;
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return list;
    for (xmlNs* ns = node_->nsDef; ns; ns = ns->next)
        list << XmlAttribute{ns->prefix ? QStringLiteral("xmlns:") + Q(ns->prefix) : QStringLiteral("xmlns"), Q(ns->href), Q(ns->href)};
    return list;
}

XmlNode XmlNode::firstAttribute() const
{
    return node_ && node_->type == XML_ELEMENT_NODE ? XmlNode(reinterpret_cast<xmlNode*>(node_->properties)) : XmlNode();
}

QList<XmlAttribute> XmlNode::attributes() const
{
    QList<XmlAttribute> list = namespaceDeclarations();
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return list;
    for (xmlAttr* a = node_->properties; a; a = a->next)
        list << XmlAttribute{qualified(a->ns, a->name), XmlNode(reinterpret_cast<xmlNode*>(a)).text(),
                             a->ns ? Q(a->ns->href) : QString()};
    return list;
}

bool XmlNode::hasAttribute(const QString& name) const
{
    for (const XmlAttribute& a : attributes())
        if (a.name == name)
            return true;
    return false;
}

QString XmlNode::attribute(const QString& name) const
{
    for (const XmlAttribute& a : attributes())
        if (a.name == name)
            return a.value;
    return {};
}

bool XmlNode::hasAttributeNS(const QString& namespaceUri, const QString& localName) const
{
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return false;
    return xmlHasNsProp(node_, X(localName.toUtf8()), namespaceUri.isEmpty() ? nullptr : X(namespaceUri.toUtf8())) != nullptr;
}

QString XmlNode::attributeNS(const QString& namespaceUri, const QString& localName) const
{
    return attributeNodeNS(namespaceUri, localName).text();
}

XmlNode XmlNode::attributeNodeNS(const QString& namespaceUri, const QString& localName) const
{
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return {};
    const QByteArray uri = namespaceUri.toUtf8();
    return XmlNode(reinterpret_cast<xmlNode*>(xmlHasNsProp(node_, X(localName.toUtf8()), uri.isEmpty() ? nullptr : X(uri))));
}

// ---------------------------------------------------------------- XmlDocument

void XmlDocument::detach(xmlNode* node)
{
    detached_.insert(node);
}

void XmlDocument::joinTexts()
{
    if (!doc_)
        return;
    QList<xmlNode*> parents{reinterpret_cast<xmlNode*>(doc_)};
    while (!parents.isEmpty()) {
        xmlNode* parent = parents.takeLast();
        for (xmlNode* c = parent->children; c;) {
            xmlNode* next = c->next;
            if (c->type == XML_ELEMENT_NODE) {
                parents.append(c);
            } else if (c->type == XML_TEXT_NODE) {
                // The texts that follow join this one, put together at their size at once: joined
                // one at a time, a text of megabytes would be copied at each step.
                QList<QByteArrayView> run{QByteArrayView(reinterpret_cast<const char*>(c->content))};
                while (next && next->type == XML_TEXT_NODE) {
                    xmlNode* joined = next;
                    next = next->next;
                    run << QByteArrayView(reinterpret_cast<const char*>(joined->content));
                    xmlUnlinkNode(joined); // its text stays, detached, as long as the document
                    detach(joined);
                }
                if (run.size() > 1) {
                    const QByteArray joined = JoinedBytes(run);
                    if (joined.size() <= std::numeric_limits<int>::max())
                        xmlNodeSetContentLen(c, X(joined), int(joined.size()));
                }
                // An empty one goes.
                if (!c->content || !*c->content) {
                    xmlUnlinkNode(c);
                    detach(c);
                }
            }
            c = next;
        }
    }
}

void InitXmlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Its blocks are still freed by free(): one made before this goes the same way.
        xmlMemSetup(std::free, largeAwareMalloc, largeAwareRealloc, largeAwareStrdup);
        xmlInitParser();
    });
}

XmlDocument::XmlDocument()
{
    InitXmlLibrary();
    doc_ = xmlNewDoc(BAD_CAST "1.0");
}

XmlDocument::~XmlDocument()
{
    release();
}

void XmlDocument::release()
{
    // Only the tops of detached subtrees are freed; a detached node placed again belongs to the
    // tree (or to another detached subtree). Collected first, as freeing one frees its children.
    QList<xmlNode*> tops;
    for (xmlNode* node : detached_)
        if (node->parent == nullptr)
            tops << node;
    for (xmlNode* node : tops)
        xmlFreeNode(node);
    detached_.clear();
    if (doc_)
        xmlFreeDoc(doc_);
    doc_ = nullptr;
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept
{
    *this = std::move(other);
}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept
{
    if (this != &other) {
        release();
        doc_ = std::exchange(other.doc_, nullptr);
        detached_ = std::exchange(other.detached_, {});
        selectionNamespaces_ = std::exchange(other.selectionNamespaces_, {});
        bindings_ = std::exchange(other.bindings_, {});
        parseError_ = std::exchange(other.parseError_, 0);
        other.doc_ = xmlNewDoc(BAD_CAST "1.0");
    }
    return *this;
}

void XmlDocument::setSelectionNamespaces(const QString& declarations)
{
    static const QRegularExpression declaration(QStringLiteral(R"(xmlns:([^\s=]+)\s*=\s*(['"])(.*?)\2)"));
    selectionNamespaces_ = declarations;
    bindings_.clear();
    for (auto it = declaration.globalMatch(declarations); it.hasNext();) {
        const auto m = it.next();
        bindings_.append({m.captured(1).toUtf8(), m.captured(3).toUtf8()});
    }
}

bool XmlDocument::adopt(xmlDoc* doc, int errorCode)
{
    release();
    if (doc) {
        doc_ = doc;
        parseError_ = 0;
        return true;
    }
    const xmlError* error = xmlGetLastError();
    parseError_ = errorCode ? errorCode : error && error->code ? error->code : XML_ERR_DOCUMENT_EMPTY;
    doc_ = xmlNewDoc(BAD_CAST "1.0");
    return false;
}

bool XmlDocument::loadXml(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    xmlResetLastError();
    return adopt(xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                               ParseOptions | XML_PARSE_IGNORE_ENC));
}

namespace {
// The parser pulls the packet's text in small pieces as it is given (ParserInput): neither the
// bytes nor their text are ever copied whole, and the text of a packet of megabytes is held
// once, in its tree.
xmlDoc* readPieces(xmlParserCtxt* parser, const QList<QByteArrayView>& pieces, int options)
{
    ParserInput input(pieces);
    const auto read = [](void* context, char* buffer, int length) -> int {
        return int(static_cast<ParserInput*>(context)->read(buffer, length));
    };
    return xmlCtxtReadIO(parser, read, nullptr, &input, nullptr, nullptr, options);
}

// The document says it is ISO-8859-1, which is what it holds: the serialiser writes a character
// beyond ASCII in an attribute as a reference when a document names no encoding.
xmlDoc* namedLatin1(xmlDoc* doc)
{
    if (doc) {
        xmlFree(const_cast<xmlChar*>(doc->encoding));
        doc->encoding = xmlStrdup(BAD_CAST "ISO-8859-1");
    }
    return doc;
}
} // namespace

bool XmlDocument::loadBytes(const QByteArray& bytes, XmlLimits limits)
{
    if (limits == XmlLimits::FileBounded)
        return loadPieces({QByteArrayView(bytes)});
    xmlResetLastError();
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser)
        return adopt(nullptr, XML_ERR_NO_MEMORY);
    return adopt(namedLatin1(readPieces(parser.get(), {QByteArrayView(bytes)}, ParseOptions | XML_PARSE_IGNORE_ENC)));
}

bool XmlDocument::loadPieces(const QList<QByteArrayView>& pieces)
{
    xmlResetLastError();
    // Named no encoding, the parser guesses one from the first four bytes, and only a NUL there
    // makes it guess other than UTF-8 (a byte order mark or EBCDIC cannot come out of the
    // text it is given). No document starts with a NUL among them.
    QByteArray start;
    for (qsizetype i = 0; i < pieces.size() && start.size() < 4; ++i)
        start += pieces[i].first(std::min<qsizetype>(pieces[i].size(), 4 - start.size()));
    if (start.contains('\0'))
        return adopt(nullptr, XML_ERR_INVALID_CHAR);
    const PacketTags tags = SurveyTags(pieces);
    // The parser reads a tag whole from its buffer, and pulled in pieces it would grow that
    // buffer by copies to the size of an attribute of megabytes: such a document is given whole,
    // as is one that goes to expat first.
    QByteArray text;
    if (tags.wide || tags.longest > 1024 * 1024)
        text = ParserInput::whole(pieces);
    if (tags.wide)
        if (xmlDoc* doc = ReadPlainPacketWithExpat(text))
            return adopt(namedLatin1(doc));
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser)
        return adopt(nullptr, XML_ERR_NO_MEMORY);
    StopReason stop;
    parser->_private = &stop;
    parser->sax->startElementNs = startElementWithinDepth;
    parser->sax->internalSubset = stopAtDoctype;
    parser->sax->externalSubset = stopAtDoctype;
    parser->sax->entityDecl = stopAtEntityDeclaration;
    constexpr int options = ParseOptions | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE;
    xmlDoc* doc = nullptr;
    if (!text.isNull()) {
        if (text.size() > std::numeric_limits<int>::max())
            return adopt(nullptr, XML_ERR_INTERNAL_ERROR);
        doc = xmlCtxtReadMemory(parser.get(), text.constData(), int(text.size()), nullptr, nullptr, options);
    } else {
        doc = readPieces(parser.get(), pieces, options);
    }
    if (doc && stop.code) { // stopped, yet handed back
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    return adopt(namedLatin1(doc), stop.code);
}

bool XmlDocument::loadFile(const QString& path)
{
    xmlResetLastError();
    QFile file(path);
    if (!OpenRegularFile(file))
        return adopt(nullptr);
    // The parser pulls the file in small pieces: a vocabulary of megabytes is never held whole
    // beside its tree, nor copied once more into the parser.
    const auto read = [](void* context, char* buffer, int length) -> int {
        return int(static_cast<QFile*>(context)->read(buffer, length));
    };
    return adopt(xmlReadIO(read, nullptr, &file, nullptr, nullptr, ParseOptions));
}

XmlNode XmlDocument::documentNode() const { return XmlNode(reinterpret_cast<xmlNode*>(doc_)); }
XmlNode XmlDocument::documentElement() const { return XmlNode(xmlDocGetRootElement(doc_)); }
XmlNode XmlDocument::lastChild() const { return XmlNode(doc_->last); }

QList<XmlNode> XmlDocument::selectNodes(const XmlNode& context, const QString& path) const
{
    QList<XmlNode> list;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc_), xmlXPathFreeContext);
    if (!ctx)
        return list;
    ctx->error = silentError;
    for (const auto& [prefix, uri] : bindings_)
        xmlXPathRegisterNs(ctx.get(), X(prefix), X(uri));
    ctx->node = context.isNull() ? reinterpret_cast<xmlNode*>(doc_) : context.raw();
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(X(path.toUtf8()), ctx.get()), xmlXPathFreeObject);
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return list;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        xmlNode* node = result->nodesetval->nodeTab[i];
        // Namespace nodes are copies that die with the result; they are never handed out.
        if (node->type != XML_NAMESPACE_DECL)
            list << XmlNode(node);
    }
    return list;
}

XmlNode XmlDocument::selectSingleNode(const XmlNode& context, const QString& path) const
{
    const QList<XmlNode> nodes = selectNodes(context, path);
    return nodes.isEmpty() ? XmlNode() : nodes.first();
}

XmlNode XmlDocument::createElement(const QString& qualifiedName, const QString& namespaceUri)
{
    QByteArray prefix, local;
    splitName(qualifiedName, prefix, local);
    if (!isValidName(local) || (!prefix.isEmpty() && !isValidName(prefix)))
        return {};
    xmlNode* node;
    if (namespaceUri.isEmpty()) {
        // Keeps the prefix in the name until the element is placed and the prefix resolves.
        node = xmlNewDocNode(doc_, nullptr, X(qualifiedName.toUtf8()), nullptr);
    } else {
        node = xmlNewDocNode(doc_, nullptr, X(local), nullptr);
        if (node)
            xmlSetNs(node, xmlNewNs(node, X(namespaceUri.toUtf8()), prefix.isEmpty() ? nullptr : X(prefix)));
    }
    if (!node)
        return {};
    detach(node);
    return XmlNode(node);
}

XmlNode XmlDocument::createTextNode(const QString& text)
{
    xmlNode* node = xmlNewDocText(doc_, X(text.toUtf8()));
    if (!node)
        return {};
    detach(node);
    return XmlNode(node);
}

XmlNode XmlDocument::importNode(const XmlNode& node)
{
    xmlNode* source = node.raw();
    if (!source || source->type == XML_DOCUMENT_NODE || source->type == XML_ATTRIBUTE_NODE)
        return {};
    xmlNode* copy = xmlDocCopyNode(source, doc_, 1);
    if (!copy)
        return {};
    detach(copy);
    return XmlNode(copy);
}

bool XmlDocument::setAttribute(const XmlNode& element, const QString& name, const QString& value,
                               const QString& namespaceUri)
{
    xmlNode* node = element.raw();
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    QByteArray prefix, local;
    splitName(name, prefix, local);
    const QByteArray v = value.toUtf8();
    if (name == u"xmlns" || prefix == "xmlns") {
        const QByteArray declared = name == u"xmlns" ? QByteArray() : local;
        if (!declared.isEmpty() && !isValidName(declared))
            return false;
        for (xmlNs* ns = node->nsDef; ns; ns = ns->next) {
            if (declared.isEmpty() ? ns->prefix == nullptr : (ns->prefix && xmlStrcmp(ns->prefix, X(declared)) == 0)) {
                xmlFree(const_cast<xmlChar*>(ns->href));
                ns->href = xmlStrdup(X(v));
                return true;
            }
        }
        return xmlNewNs(node, X(v), declared.isEmpty() ? nullptr : X(declared)) != nullptr;
    }
    if (!isValidName(local) || (!prefix.isEmpty() && !isValidName(prefix)))
        return false;
    xmlNs* ns = nullptr;
    if (!prefix.isEmpty()) {
        ns = xmlSearchNs(doc_, node, X(prefix));
        if (!namespaceUri.isEmpty() && (!ns || xmlStrcmp(ns->href, X(namespaceUri.toUtf8())) != 0))
            ns = xmlNewNs(node, X(namespaceUri.toUtf8()), X(prefix));
        if (!ns) // an unbound prefix stays part of the name
            return xmlSetProp(node, X(name.toUtf8()), X(v)) != nullptr;
    }
    return xmlSetNsProp(node, ns, X(local), X(v)) != nullptr;
}

bool XmlDocument::removeAttribute(const XmlNode& element, const QString& name)
{
    xmlNode* node = element.raw();
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    for (xmlAttr* a = node->properties; a; a = a->next) {
        if (qualified(a->ns, a->name) == name) {
            xmlRemoveProp(a);
            return true;
        }
    }
    return false;
}

void XmlDocument::removeAttributeNS(const XmlNode& element, const QString& namespaceUri, const QString& localName)
{
    xmlNode* node = element.raw();
    if (!node || node->type != XML_ELEMENT_NODE || namespaceUri.isEmpty())
        return;
    const QByteArray uri = namespaceUri.toUtf8(), local = localName.toUtf8();
    for (xmlAttr* a = node->properties; a;) {
        xmlAttr* next = a->next;
        if (a->ns && a->ns->href && xmlStrEqual(a->name, X(local)) && xmlStrEqual(a->ns->href, X(uri)))
            xmlRemoveProp(a);
        a = next;
    }
}

bool XmlDocument::removeAttributeNode(const XmlNode& attribute)
{
    xmlNode* node = attribute.raw();
    if (!node || node->type != XML_ATTRIBUTE_NODE || node->doc != doc_)
        return false;
    // Unlinked from its neighbours directly: xmlRemoveProp looks for it from the first one.
    xmlUnlinkNode(node);
    xmlFreeProp(reinterpret_cast<xmlAttr*>(node));
    return true;
}

namespace {

// Whether bytes hold exactly text in UTF-8, compared piece by piece (ForEachUtf8Piece).
bool HoldsUtf8Of(const xmlChar* bytes, QStringView text)
{
    const size_t size = bytes ? std::strlen(reinterpret_cast<const char*>(bytes)) : 0;
    size_t at = 0;
    const bool same = ForEachUtf8Piece(text, [&](QByteArrayView piece) {
        if (size - at < size_t(piece.size()) || std::memcmp(bytes + at, piece.data(), size_t(piece.size())) != 0)
            return false;
        at += size_t(piece.size());
        return true;
    });
    return same && at == size;
}

} // namespace

void XmlDocument::setText(const XmlNode& target, const QString& text)
{
    // An element that holds this very text as its one child is left as it is: the result would
    // be the same, at the cost of another copy of a value of megabytes in the tree.
    const xmlNode* node = target.raw();
    if (node && node->type == XML_ELEMENT_NODE && !text.isEmpty() && node->children &&
        !node->children->next && node->children->type == XML_TEXT_NODE && HoldsUtf8Of(node->children->content, text))
        return;
    setTextUtf8(target, text.toUtf8());
}

void XmlDocument::setTextUtf8(const XmlNode& target, const QByteArray& t)
{
    xmlNode* node = target.raw();
    if (!node)
        return;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        while (xmlNode* c = node->children) {
            xmlUnlinkNode(c);
            detach(c);
        }
        if (!t.isEmpty())
            xmlAddChild(node, xmlNewDocText(doc_, X(t)));
        break;
    case XML_ATTRIBUTE_NODE: {
        auto* attr = reinterpret_cast<xmlAttr*>(node);
        xmlSetNsProp(attr->parent, attr->ns, attr->name, X(t));
        break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // The content of these nodes is taken as it is (no entity parsing).
        xmlNodeSetContent(node, X(t));
        break;
    default:
        break;
    }
}

// Binds the names of a just-placed subtree: a prefix kept in a name is resolved where the node
// now stands, and a declaration that repeats one in scope above it is dropped.
void XmlDocument::placeCreated(xmlNode* node)
{
    if (node->type != XML_ELEMENT_NODE)
        return;
    xmlNode* above = node->parent;
    if (!node->ns) {
        const QByteArray name(reinterpret_cast<const char*>(node->name));
        const qsizetype colon = name.indexOf(':');
        if (colon > 0) {
            if (xmlNs* ns = xmlSearchNs(doc_, node, X(name.left(colon)))) {
                xmlNodeSetName(node, X(name.mid(colon + 1)));
                xmlSetNs(node, ns);
            }
        }
    }
    for (xmlNs** link = &node->nsDef; *link;) {
        xmlNs* own = *link;
        xmlNs* outer = inScope(doc_, above, own->prefix);
        if (outer && xmlStrEqual(outer->href, own->href)) {
            repoint(node, own, outer);
            *link = own->next;
            own->next = nullptr;
            xmlFreeNs(own);
        } else {
            link = &own->next;
        }
    }
    for (xmlNode* c = node->children; c; c = c->next)
        placeCreated(c);
}

bool XmlDocument::appendChild(const XmlNode& parent, const XmlNode& child)
{
    return insertBefore(parent, child, XmlNode());
}

bool XmlDocument::insertBefore(const XmlNode& parent, const XmlNode& child, const XmlNode& reference)
{
    xmlNode* p = parent.raw();
    xmlNode* c = child.raw();
    if (!isChildHolder(p) || !c || c->doc != doc_ || c == p || c->type == XML_ATTRIBUTE_NODE)
        return false;
    if (!reference.isNull() && reference.raw()->parent != p)
        return false;
    for (xmlNode* up = p; up; up = up->parent) // a node cannot hold itself
        if (up == c)
            return false;
    xmlUnlinkNode(c);
    // libxml2 merges adjacent text nodes on insertion, which would free the one handed in.
    if (c->type == XML_TEXT_NODE) {
        xmlNode* before = reference.isNull() ? p->last : reference.raw()->prev;
        xmlNode* after = reference.isNull() ? nullptr : reference.raw();
        if ((before && before->type == XML_TEXT_NODE) || (after && after->type == XML_TEXT_NODE)) {
            c->parent = p;
            c->prev = before;
            c->next = after;
            (before ? before->next : p->children) = c;
            (after ? after->prev : p->last) = c;
            return true;
        }
    }
    if (reference.isNull())
        xmlAddChild(p, c);
    else
        xmlAddPrevSibling(reference.raw(), c);
    placeCreated(c);
    return true;
}

bool XmlDocument::removeChild(const XmlNode& parent, const XmlNode& child)
{
    xmlNode* c = child.raw();
    if (!c || !parent.raw() || c->parent != parent.raw() || c->type == XML_ATTRIBUTE_NODE)
        return false;
    xmlUnlinkNode(c);
    detach(c);
    return true;
}

namespace {
// Where libxml2's serialised UTF-8 goes, piece by piece: each character as its ISO-8859-1 byte,
// one beyond it as a decimal character reference, as libxml2's own encoder writes them. Done
// here in one pass: the encoder converts its output 64 KB at a time and moves the rest of the
// buffer down after each piece, which makes a large value cost the square of its size. With
// crLf, each LF gets its CR. Without out, the bytes are only counted.
class Latin1Sink {
public:
    Latin1Sink(QByteArray* out, bool crLf) : out_(out), crLf_(crLf) {}

    // A piece of the serialised UTF-8, as libxml2 hands it over.
    void take(const xmlChar* text, qsizetype length)
    {
        // A character cut between two pieces is completed first.
        while (carried_ > 0 && length > 0) {
            carry_[carried_++] = *text++;
            --length;
            int available = carried_;
            if (xmlGetUTF8Char(carry_, &available) >= 0 || carried_ == 4) {
                const int kept = carried_;
                carried_ = 0;
                convert(carry_, kept);
            }
        }
        // A character that the piece cuts short waits for the next one.
        qsizetype whole = length;
        for (qsizetype back = 1; back <= std::min<qsizetype>(3, length); ++back) {
            const xmlChar c = text[length - back];
            if (c < 0x80)
                break;
            if (c >= 0xC0) {
                const qsizetype needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                if (needed > back)
                    whole = length - back;
                break;
            }
        }
        convert(text, whole);
        for (qsizetype i = whole; i < length; ++i)
            carry_[carried_++] = text[i];
    }
    // What a piece cut short at the end holds, kept as it stands.
    void finish()
    {
        put(reinterpret_cast<const char*>(carry_), carried_);
        carried_ = 0;
    }

    qsizetype size = 0;     // of the bytes, with the CRs added
    qsizetype crLfPairs = 0; // CR LF pairs of the text before any CR is added
    qsizetype trailingBreaks = 0, trailingCrLfPairs = 0; // of the CRs and LFs that end it

private:
    void convert(const xmlChar* text, qsizetype size)
    {
        for (qsizetype i = 0; i < size;) {
            if (text[i] < 0x80) {
                // Runs of ASCII, the bulk of any packet, go whole.
                qsizetype end = i + 1;
                while (end < size && text[end] < 0x80)
                    ++end;
                follow(text + i, end - i);
                put(reinterpret_cast<const char*>(text + i), end - i);
                i = end;
                continue;
            }
            int length = int(std::min<qsizetype>(size - i, 4));
            const int code = xmlGetUTF8Char(text + i, &length);
            if (code < 0) { // never in a tree libxml2 built; kept as it stands
                put(reinterpret_cast<const char*>(text + i), 1);
                ++i;
                continue;
            }
            lastMarkup_ = {};
            if (markup_ == Markup::Open)
                markup_ = Markup::Tag;
            if (markup_ == Markup::Tag) {
                // A name's letter: names beyond ASCII are read as UTF-8 (ParserInput).
                put(reinterpret_cast<const char*>(text + i), length);
            } else if (code <= 0xFF) {
                const char byte = char(code);
                put(&byte, 1);
            } else {
                const QByteArray reference = "&#" + QByteArray::number(code) + ';';
                put(reference.constData(), reference.size());
            }
            i += length;
        }
    }

    // Where in the markup the serialised text stands, followed over its ASCII bytes: inside a
    // tag and outside its values, a character is part of a name.
    enum class Markup { Text, Open, Bang, Tag, Value, Comment, CData, Instruction, Declaration };
    void follow(const xmlChar* text, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const xmlChar b = text[i];
            const auto ends = [&](const char* end) {
                lastMarkup_ = {lastMarkup_[1], lastMarkup_[2], char(b)};
                const qsizetype n = qsizetype(std::strlen(end));
                return std::memcmp(lastMarkup_.data() + 3 - n, end, size_t(n)) == 0;
            };
            switch (markup_) {
            case Markup::Text:
                if (const void* open = std::memchr(text + i, '<', size_t(size - i))) {
                    i = static_cast<const xmlChar*>(open) - text;
                    markup_ = Markup::Open;
                } else {
                    i = size;
                }
                break;
            case Markup::Open:
                markup_ = b == '!' ? Markup::Bang : b == '?' ? Markup::Instruction : Markup::Tag;
                lastMarkup_ = {};
                break;
            case Markup::Bang:
                markup_ = b == '-' ? Markup::Comment : b == '[' ? Markup::CData : Markup::Declaration;
                lastMarkup_ = {};
                break;
            case Markup::Tag:
                if (b == '\'' || b == '"') {
                    quote_ = char(b);
                    markup_ = Markup::Value;
                } else if (b == '>') {
                    markup_ = Markup::Text;
                }
                break;
            case Markup::Value:
                if (const void* close = std::memchr(text + i, quote_, size_t(size - i))) {
                    i = static_cast<const xmlChar*>(close) - text;
                    markup_ = Markup::Tag;
                } else {
                    i = size;
                }
                break;
            case Markup::Comment:
                if (ends("-->"))
                    markup_ = Markup::Text;
                break;
            case Markup::CData:
                if (ends("]]>"))
                    markup_ = Markup::Text;
                break;
            case Markup::Instruction:
                if (ends("?>"))
                    markup_ = Markup::Text;
                break;
            case Markup::Declaration:
                if (b == '>')
                    markup_ = Markup::Text;
                break;
            }
        }
    }

    void put(const char* bytes, qsizetype length)
    {
        for (qsizetype i = 0; i < length;) {
            // Up to the next line break, the bytes go as they are.
            const char* at = static_cast<const char*>(std::memchr(bytes + i, '\n', size_t(length - i)));
            const char* cr = static_cast<const char*>(std::memchr(bytes + i, '\r', size_t(length - i)));
            const char* stop = at && cr ? std::min(at, cr) : at ? at : cr;
            const qsizetype plain = (stop ? stop - bytes : length) - i;
            if (plain > 0) {
                append(bytes + i, plain);
                last_ = bytes[i + plain - 1];
                trailingBreaks = trailingCrLfPairs = 0;
                i += plain;
            }
            if (!stop)
                break;
            const char c = bytes[i++];
            if (c == '\n') {
                const bool paired = last_ == '\r';
                crLfPairs += paired;
                trailingCrLfPairs += paired;
                if (crLf_ && !paired)
                    append("\r", 1);
            }
            append(&c, 1);
            ++trailingBreaks;
            last_ = c;
        }
    }

    void append(const char* bytes, qsizetype length)
    {
        size += length;
        if (out_)
            out_->append(bytes, length);
    }

    QByteArray* out_;
    bool crLf_;
    char last_ = 0;
    Markup markup_ = Markup::Text;
    char quote_ = 0;
    std::array<char, 3> lastMarkup_ = {};
    xmlChar carry_[4] = {};
    int carried_ = 0;
};

// `first` and, with `siblings`, the nodes after it, each top-level one followed by CR LF.
void dumpNodes(xmlOutputBuffer* buffer, xmlDoc* doc, xmlNode* first, bool siblings, const char* encoding)
{
    for (xmlNode* node = first; node; node = siblings ? node->next : nullptr) {
        xmlNodeDumpOutput(buffer, doc, node, 0, 0, encoding);
        if (siblings)
            xmlOutputBufferWrite(buffer, 2, "\r\n");
    }
}

using OutputBuffer = std::unique_ptr<xmlOutputBuffer, decltype(&xmlOutputBufferClose)>;

// The nodes as libxml2 writes them (UTF-8).
QByteArray utf8Bytes(xmlDoc* doc, xmlNode* first, bool siblings)
{
    const OutputBuffer buffer(xmlAllocOutputBuffer(nullptr), xmlOutputBufferClose);
    if (!buffer)
        return {};
    dumpNodes(buffer.get(), doc, first, siblings, nullptr);
    return QByteArray(reinterpret_cast<const char*>(xmlBufContent(buffer->buffer)), qsizetype(xmlBufUse(buffer->buffer)));
}

// The nodes through Latin1Sinks, one after the other on one output buffer: libxml2 writes an
// attribute value whole into that buffer, and a second pass over a value of megabytes finds
// the room that the first one made.
class Latin1Passes {
public:
    Latin1Passes() : buffer_(xmlOutputBufferCreateIO(&Latin1Passes::write, nullptr, this, nullptr), xmlOutputBufferClose) {}

    void run(Latin1Sink& sink, xmlDoc* doc, xmlNode* first, bool siblings)
    {
        if (!buffer_)
            return;
        sink_ = &sink;
        // The encoding named only decides how libxml2 escapes; the sink converts.
        dumpNodes(buffer_.get(), doc, first, siblings, "ISO-8859-1");
        xmlOutputBufferFlush(buffer_.get());
        sink.finish();
        sink_ = nullptr;
    }

private:
    static int write(void* context, const char* bytes, int length)
    {
        if (Latin1Sink* sink = static_cast<Latin1Passes*>(context)->sink_)
            sink->take(reinterpret_cast<const xmlChar*>(bytes), length);
        return length;
    }

    OutputBuffer buffer_;
    Latin1Sink* sink_ = nullptr;
};

// The nodes' ISO-8859-1 bytes counted, without being written.
Latin1Sink counted(xmlDoc* doc, xmlNode* first, bool siblings)
{
    Latin1Sink count(nullptr, false);
    Latin1Passes().run(count, doc, first, siblings);
    return count;
}

QByteArray latin1Bytes(xmlDoc* doc, xmlNode* first, bool siblings, bool crLf)
{
    // Counted first, then written into a buffer of that size: grown as it is written, a
    // packet of megabytes would be copied at each step and held up to twice over.
    Latin1Passes passes;
    Latin1Sink count(nullptr, crLf);
    passes.run(count, doc, first, siblings);
    QByteArray out;
    ReserveLarge(out, count.size);
    Latin1Sink sink(&out, crLf);
    passes.run(sink, doc, first, siblings);
    return out;
}
} // namespace

QString XmlDocument::xml() const { return QString::fromUtf8(utf8Bytes(doc_, doc_->children, true)); }
QByteArray XmlDocument::xmlBytes(LineBreaks breaks) const
{
    return latin1Bytes(doc_, doc_->children, true, breaks == LineBreaks::CrLf);
}

qsizetype XmlDocument::nodeXmlSize(const XmlNode& node) const
{
    xmlNode* n = node.raw();
    if (!n || n->doc != doc_ || n->type == XML_DOCUMENT_NODE)
        return 0;
    return counted(doc_, n, false).size;
}

qsizetype XmlDocument::xmlSizeWithLf() const
{
    const Latin1Sink count = counted(doc_, doc_->children, true);
    return count.size - count.trailingBreaks - (count.crLfPairs - count.trailingCrLfPairs);
}

bool IsXmlNCName(const QString& name) { return isValidName(name.toUtf8()); }

bool IsDeclarableNamespace(const QString& uri)
{
    return !uri.isEmpty() && std::none_of(uri.begin(), uri.end(), [](QChar c) {
        return c == u'\'' || c == u'"' || c == u'<' || c == u'&' || c.isSpace();
    });
}

namespace {
int parserFailureCountdown = 0;
}

bool XmlParserAvailable()
{
    if (parserFailureCountdown > 0 && --parserFailureCountdown == 0)
        return false;
    return true;
}

void InjectXmlParserFailure(int nthRequest) { parserFailureCountdown = nthRequest > 0 ? nthRequest : 0; }

XmlDocument& SharedXmlDocument()
{
    static XmlDocument document;
    return document;
}
