// The XML document service on libxml2: one DOM document with XPath 1.0 selection through
// prefix bindings ("selection namespaces"), ordered attributes, creation, insertion and removal
// of nodes, and serialisation that keeps every node it did not touch (other namespaces,
// comments, processing instructions, whitespace).
//
// XMP packets travel as bytes: loadBytes() parses them as ISO-8859-1 so that each byte is one
// character, and xmlBytes() turns each character back into its byte; the UTF-8 inside values is
// decoded by the caller. A value whose bytes are not UTF-8 is parsed as the UTF-8 of its
// Windows-1252 letters (see ParserInput.h): every value of the tree is UTF-8, and written so.
// Parsing never touches the network, never loads a DTD and never expands an entity: an entity
// reference stays in the tree as it was written and reads as no text.
//
// Node handles stay valid for the life of their document, also after the node was removed
// from the tree or its text replaced.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

struct _xmlNode;
struct _xmlDoc;

enum class XmlNodeType { Null, Element, Attribute, Text, CData, Comment, ProcessingInstruction, EntityReference, Document, Other };

struct XmlAttribute {
    QString name;         // as written: "rdf:about", "xmlns:dc", "xml:lang"
    QString value;
    QString namespaceUri; // of the attribute's prefix; for a declaration, the URI it declares
};

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }
    _xmlNode* raw() const { return node_; }

    XmlNodeType type() const;
    // Qualified name as written ("dc:title"); a processing instruction's target.
    QString name() const;
    // Local name ("title"); a processing instruction's target.
    QString baseName() const;
    QString prefix() const;
    QString namespaceUri() const;

    // Element: the text of every text and CDATA node below it, in order. Attribute: its value.
    // Text, comment, processing instruction: its content.
    QString text() const;
    // The text of an element, attribute or document as libxml2 holds it: a value of megabytes
    // moves without going through UTF-16.
    QByteArray textUtf8() const;
    // The same text as the pieces libxml2 holds it in, valid until the tree changes.
    QList<QByteArrayView> textPieces() const;

    XmlNode parent() const;
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    QList<XmlNode> children() const;
    // Child elements by namespace URI and local name (an empty local name matches any).
    XmlNode firstChildElement(const QString& namespaceUri, const QString& localName) const;
    QList<XmlNode> childElements(const QString& namespaceUri, const QString& localName) const;

    // The namespace declarations of an element ("xmlns:p", "xmlns"), then its attributes, each
    // group in document order.
    QList<XmlAttribute> attributes() const;
    // The namespace declarations alone, without reading any attribute's value.
    QList<XmlAttribute> namespaceDeclarations() const;
    // The first attribute node (declarations are none); nextSibling() walks the others.
    XmlNode firstAttribute() const;
    // An attribute or a declaration by the name as written ("rdf:about", "xmlns:dc").
    bool hasAttribute(const QString& name) const;
    QString attribute(const QString& name) const;
    // An attribute by namespace URI and local name, whatever prefix the document gives it.
    bool hasAttributeNS(const QString& namespaceUri, const QString& localName) const;
    QString attributeNS(const QString& namespaceUri, const QString& localName) const;
    // That attribute's node (null when there is none), whose text can be taken at its size.
    XmlNode attributeNodeNS(const QString& namespaceUri, const QString& localName) const;

private:
    _xmlNode* node_ = nullptr;
};

// How large a parsed document may grow. Default keeps libxml2's limits, among them 10,000,000
// bytes for one text value. FileBounded lifts the limits on sizes, for the bytes of a file (a
// packet and its extension) that the file's own size already bounds: phones keep depth maps and
// whole images as base64 values of that size. The nesting stays limited as by default, so that
// no document grows deeper than the code that walks it expects. As the size limits no longer
// guard against entity expansion, a FileBounded document with a DOCTYPE does not parse at all:
// an XMP packet has no use for one.
enum class XmlLimits { Default, FileBounded };

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Prefix bindings for the paths of selectNodes, as declarations written
    // "xmlns:p='uri' xmlns:q='uri'" (single or double quotes). Replaces earlier bindings.
    void setSelectionNamespaces(const QString& declarations);
    QString selectionNamespaces() const { return selectionNamespaces_; }

    // Parses a document, replacing what the document held. On failure the document is empty
    // (no root) and parseErrorCode() is not 0. loadXml takes text; loadBytes takes bytes read as
    // ISO-8859-1 whatever the document declares (a value not in UTF-8 as above).
    bool loadXml(const QString& text);
    bool loadBytes(const QByteArray& bytes, XmlLimits limits = XmlLimits::Default);
    // The bytes of a document that lies in pieces (the chunks of a JPEG segment series), read one
    // after the other as loadBytes reads them with XmlLimits::FileBounded, never put together.
    bool loadPieces(const QList<QByteArrayView>& pieces);
    // Parses a file as its XML declaration (or byte order mark) says it is encoded, UTF-8 when
    // it says nothing. A file that cannot be read is a failed parse.
    bool loadFile(const QString& path);
    int parseErrorCode() const { return parseError_; }

    XmlNode documentNode() const;
    XmlNode documentElement() const;
    // The last top-level node (for a packet, its closing processing instruction).
    XmlNode lastChild() const;

    // XPath 1.0 from a context node (the document node when null); prefixes resolve through
    // the selection namespaces. Nodes in document order; nothing for a path that fails.
    QList<XmlNode> selectNodes(const XmlNode& context, const QString& path) const;
    XmlNode selectSingleNode(const XmlNode& context, const QString& path) const;

    // A new element, not yet placed. With a namespace URI the prefix is bound to it; once the
    // element is placed where the same prefix already means that URI, it carries no declaration
    // of its own. Without a URI, a prefix is resolved where the element is placed.
    XmlNode createElement(const QString& qualifiedName, const QString& namespaceUri = QString());
    XmlNode createTextNode(const QString& text);
    // A deep copy of a node of another document, not yet placed. The copy declares every
    // namespace it uses that was declared above the original, so its names keep their meaning
    // wherever it is placed; a declaration that repeats one in scope there is dropped then.
    XmlNode importNode(const XmlNode& node);
    // Sets (adds at the end, or replaces in place) an attribute. "xmlns:p" declares a namespace
    // (the value is its URI). A prefix is bound to `namespaceUri` when one is given, else to
    // the URI it means at the element. Returns false when the name is not a valid XML name.
    bool setAttribute(const XmlNode& element, const QString& name, const QString& value,
                      const QString& namespaceUri = QString());
    bool removeAttribute(const XmlNode& element, const QString& name);
    // Removes every attribute of that namespace and local name, whatever its prefix.
    void removeAttributeNS(const XmlNode& element, const QString& namespaceUri, const QString& localName);
    // Removes an attribute node (from firstAttribute()); its handle is no longer valid.
    bool removeAttributeNode(const XmlNode& attribute);
    // Replaces the content: an element's children by one text node (none for an empty text),
    // an attribute's value, or the content of a text, comment or processing instruction.
    void setText(const XmlNode& node, const QString& text);
    void setTextUtf8(const XmlNode& node, const QByteArray& utf8);

    bool appendChild(const XmlNode& parent, const XmlNode& child);
    bool insertBefore(const XmlNode& parent, const XmlNode& child, const XmlNode& reference);
    bool removeChild(const XmlNode& parent, const XmlNode& child);
    // Joins neighbouring texts and drops empty ones, as a parse of the document's bytes would
    // make them: a tree edited in place then reads, and is edited, as that parse would be.
    void joinTexts();

    // The whole document: each top-level node (instructions, comments, the root) followed by
    // CR LF, without an XML declaration of its own. xmlBytes gives the same as ISO-8859-1
    // bytes (a character beyond it as a character reference).
    // With LineBreaks::CrLf, each LF of xmlBytes comes with its CR.
    enum class LineBreaks { AsWritten, CrLf };
    QString xml() const;
    QByteArray xmlBytes(LineBreaks breaks = LineBreaks::AsWritten) const;
    // Sizes counted without writing the bytes: of one node and everything below it as xmlBytes
    // writes it; of xmlBytes() without the line breaks that end it, each CR LF counted as one.
    qsizetype nodeXmlSize(const XmlNode& node) const;
    qsizetype xmlSizeWithLf() const;

private:
    // errorCode, when not 0, is the reason of a failed parse; else libxml2's last error.
    bool adopt(_xmlDoc* doc, int errorCode = 0);
    void release();
    void detach(_xmlNode* node);
    void placeCreated(_xmlNode* node);
    _xmlDoc* doc_ = nullptr;
    QSet<_xmlNode*> detached_; // removed or not yet placed; freed with the document
    QString selectionNamespaces_;
    QList<QPair<QByteArray, QByteArray>> bindings_;
    int parseError_ = 0;
};

// Whether a text is a name XML accepts without a prefix (an NCName), as libxml2 judges it; a
// name refused here is one the writer would have to drop.
bool IsXmlNCName(const QString& name);
// Whether a namespace URI can stand in a quoted declaration ("xmlns:p='uri'") without breaking
// it: not empty, and no white space, quote, "<" or "&".
bool IsDeclarableNamespace(const QString& uri);

// Where the XML parser component is missing, no document can be made; the callers that would
// make one ask first and report the failure. The parser is always there in this program; tests
// make the n-th request from now on (1 the next one) fail once, and 0 cancels that.
bool XmlParserAvailable();
void InjectXmlParserFailure(int nthRequest);

// The program's shared document: each operation that loads a packet replaces it by a new one
// (SharedXmlDocument() = XmlDocument()) and sets its selection namespaces.
XmlDocument& SharedXmlDocument();

// Sets libxml2 up, once, before a second thread uses it: its parser's globals, and an allocator
// that advises its blocks of megabytes as LargeBytes does.
void InitXmlLibrary();
