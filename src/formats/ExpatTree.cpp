// The expat reader of plain packets (see ExpatTree.h).
#include "formats/ExpatTree.h"
#include "platform/LargeBlocks.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <expat.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr int ManyNames = 4096;
const char* const XmlNamespace = "http://www.w3.org/XML/1998/namespace";
const char* const XmlnsNamespace = "http://www.w3.org/2000/xmlns/";

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A name as a namespace-aware parser splits it: a prefix and a local part, both non-empty and
// plain ASCII (libxml2 and expat follow different editions of the rules beyond ASCII). False
// for anything else.
bool SplitPlainName(const char* name, QByteArray& prefix, QByteArray& local)
{
    const char* colon = nullptr;
    for (const char* c = name; *c; ++c) {
        if (uchar(*c) >= 0x80)
            return false;
        if (*c == ':') {
            if (colon)
                return false;
            colon = c;
        }
    }
    if (colon) {
        prefix = QByteArray(name, colon - name);
        local = QByteArray(colon + 1);
        return !prefix.isEmpty() && !local.isEmpty();
    }
    prefix.clear();
    local = QByteArray(name);
    return !local.isEmpty();
}

class Builder {
public:
    explicit Builder(XML_Parser parser) : parser_(parser), doc_(xmlNewDoc(X("1.0"))) {}
    ~Builder()
    {
        if (doc_)
            xmlFreeDoc(doc_);
    }

    // The document once the parse is over, or nullptr when it is left to libxml2.
    xmlDoc* take(bool parsed)
    {
        if (!parsed || bailed_ || !doc_ || !xmlDocGetRootElement(doc_))
            return nullptr;
        doc_->properties = XML_DOC_WELLFORMED | XML_DOC_NSVALID;
        doc_->charset = XML_CHAR_ENCODING_UTF8;
        return std::exchange(doc_, nullptr);
    }

    static void xmlDeclaration(void* self, const XML_Char* version, const XML_Char*, int standalone)
    {
        auto* b = static_cast<Builder*>(self);
        // libxml2 refuses a version it does not know, and warns of a later 1.x.
        if (version && std::strcmp(version, "1.0") != 0)
            return b->bail();
        if (version) {
            xmlFree(const_cast<xmlChar*>(b->doc_->version));
            b->doc_->version = xmlStrdup(X(version));
        }
        // libxml2 tells a declaration without "standalone" (-2) from no declaration (-1).
        b->doc_->standalone = standalone < 0 ? -2 : standalone;
    }
    static void startElement(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<Builder*>(self)->start(name, attributes);
    }
    static void endElement(void* self, const XML_Char*) { static_cast<Builder*>(self)->end(); }
    static void characters(void* self, const XML_Char* text, int length)
    {
        auto* b = static_cast<Builder*>(self);
        if (!b->current_)
            return b->bail(); // expat gives nothing outside the root; should it, libxml2 decides
        b->text_.append(text, length);
    }
    static void comment(void* self, const XML_Char* text)
    {
        auto* b = static_cast<Builder*>(self);
        b->flushText();
        b->link(xmlNewDocComment(b->doc_, X(text)));
    }
    static void instruction(void* self, const XML_Char* target, const XML_Char* data)
    {
        auto* b = static_cast<Builder*>(self);
        // libxml2 tells "<?a?>" (no content) from "<?a ?>" (empty content); expat does not.
        if (!*data || std::strchr(target, ':'))
            return b->bail();
        b->flushText();
        b->link(xmlNewDocPI(b->doc_, X(target), X(data)));
    }
    static void startCdata(void* self) { static_cast<Builder*>(self)->bail(); }
    static void startDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Builder*>(self)->bail();
    }
    static void entityDeclaration(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<Builder*>(self)->bail();
    }

private:
    // An open element, and what its declarations hid: each prefix with the binding it had.
    struct Open {
        xmlNode* element = nullptr;
        QList<std::pair<QByteArray, xmlNs*>> hidden;
    };

    void bail()
    {
        bailed_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }

    void link(xmlNode* node)
    {
        if (!node)
            return bail();
        xmlAddChild(current_ ? current_ : reinterpret_cast<xmlNode*>(doc_), node);
    }

    // A run of characters is one text node, as libxml2 joins the pieces it reads.
    void flushText()
    {
        if (text_.isEmpty())
            return;
        if (text_.size() > std::numeric_limits<int>::max())
            return bail();
        xmlNode* text = xmlNewDocTextLen(doc_, X(text_.constData()), int(text_.size()));
        text_.clear();
        link(text);
    }

    static bool refusedNamespace(const char* uri)
    {
        return !*uri || std::strcmp(uri, XmlNamespace) == 0 || std::strcmp(uri, XmlnsNamespace) == 0;
    }

    xmlNs* inScope(const QByteArray& prefix) const { return scopes_.value(prefix); }

    void start(const char* name, const char** attributes)
    {
        if (bailed_)
            return;
        flushText();
        // libxml2 stops below this depth (its limit is lifted for values, kept for nesting).
        if (unsigned(open_.size()) > xmlParserMaxDepth)
            return bail();
        Open opened;
        xmlNs* firstDeclaration = nullptr;
        xmlNs* lastDeclaration = nullptr;
        QByteArray prefix, local;
        // The declarations first, in their order, as libxml2 makes them.
        for (const char** a = attributes; *a; a += 2) {
            const char* attribute = a[0];
            const char* uri = a[1];
            QByteArray declared;
            if (std::strcmp(attribute, "xmlns") == 0) {
                declared = QByteArray("");
            } else if (std::strncmp(attribute, "xmlns:", 6) == 0) {
                if (!SplitPlainName(attribute + 6, prefix, local) || !prefix.isEmpty() || local == "xml" || local == "xmlns")
                    return freeDeclarations(firstDeclaration), bail();
                declared = local;
            } else {
                continue;
            }
            xmlNs* ns = refusedNamespace(uri) ? nullptr : xmlNewNs(nullptr, X(uri), declared.isEmpty() ? nullptr : X(declared.constData()));
            if (!ns)
                return freeDeclarations(firstDeclaration), bail();
            (lastDeclaration ? lastDeclaration->next : firstDeclaration) = ns;
            lastDeclaration = ns;
            xmlNs*& binding = scopes_[declared];
            opened.hidden.append({declared, binding});
            binding = ns;
        }
        // Pushed before anything can bail, so that the scopes are undone on the way out.
        open_.append(opened);

        if (!SplitPlainName(name, prefix, local) || prefix == "xml" || prefix == "xmlns")
            return freeDeclarations(firstDeclaration), bail();
        xmlNs* ns = inScope(prefix);
        if (!prefix.isEmpty() && !ns)
            return freeDeclarations(firstDeclaration), bail();
        xmlNode* element = xmlNewDocNode(doc_, ns, X(local.constData()), nullptr);
        if (!element)
            return freeDeclarations(firstDeclaration), bail();
        element->nsDef = firstDeclaration;
        link(element);
        open_.last().element = element;
        current_ = element;

        // Then the attributes, in their order, linked at the end without walking the list.
        QSet<QByteArray> names;
        const bool several = attributes[0] && attributes[1] && attributes[2];
        xmlAttr* last = nullptr;
        for (const char** a = attributes; *a; a += 2) {
            if (std::strcmp(a[0], "xmlns") == 0 || std::strncmp(a[0], "xmlns:", 6) == 0)
                continue;
            if (!SplitPlainName(a[0], prefix, local) || prefix == "xmlns")
                return bail();
            xmlNs* attributeNs = nullptr;
            if (prefix == "xml") {
                if (local == "id") // libxml2 registers it as an ID
                    return bail();
                attributeNs = xmlSearchNs(doc_, element, X("xml"));
            } else if (!prefix.isEmpty()) {
                attributeNs = inScope(prefix);
            }
            if (!prefix.isEmpty() && !attributeNs)
                return bail();
            // libxml2 drops a second attribute of the same namespace and name.
            if (several) {
                const QByteArray key = (attributeNs ? QByteArray(reinterpret_cast<const char*>(attributeNs->href)) : QByteArray()) + ' ' + local;
                if (names.contains(key))
                    return bail();
                names.insert(key);
            }
            xmlAttr* attribute = xmlNewDocProp(doc_, X(local.constData()), nullptr);
            xmlNode* value = xmlNewDocText(doc_, X(a[1]));
            if (!attribute || !value) {
                if (attribute)
                    xmlFreeProp(attribute);
                if (value)
                    xmlFreeNode(value);
                return bail();
            }
            attribute->ns = attributeNs;
            attribute->children = attribute->last = value;
            value->parent = reinterpret_cast<xmlNode*>(attribute);
            attribute->parent = element;
            attribute->prev = last;
            (last ? last->next : element->properties) = attribute;
            last = attribute;
        }
    }

    static void freeDeclarations(xmlNs* first)
    {
        if (first)
            xmlFreeNsList(first);
    }

    void end()
    {
        if (bailed_)
            return;
        flushText();
        const Open closed = open_.takeLast();
        for (auto it = closed.hidden.crbegin(); it != closed.hidden.crend(); ++it)
            scopes_[it->first] = it->second;
        current_ = closed.element && closed.element->parent && closed.element->parent->type == XML_ELEMENT_NODE
                       ? closed.element->parent
                       : nullptr;
    }

    XML_Parser parser_;
    xmlDoc* doc_;
    xmlNode* current_ = nullptr;
    QList<Open> open_;
    QHash<QByteArray, xmlNs*> scopes_; // each prefix ("" the default) to its binding in scope
    QByteArray text_;
    bool bailed_ = false;
};

} // namespace

PacketTags SurveyTags(const QList<QByteArrayView>& pieces)
{
    // A declaration or an attribute takes at least four bytes (" a=''"): a tag shorter than that
    // many cannot hold too many, and only the rare long ones are searched.
    constexpr qsizetype shortest = qsizetype(ManyNames) * 4;
    PacketTags tags;
    qsizetype offset = 0, opened = -1;
    int names = 0;
    for (const QByteArrayView piece : pieces) {
        qsizetype i = 0;
        while (i < piece.size()) {
            if (opened < 0) {
                const void* found = std::memchr(piece.data() + i, '<', size_t(piece.size() - i));
                if (!found)
                    break;
                opened = offset + (static_cast<const char*>(found) - piece.data());
                names = 0;
                i = static_cast<const char*>(found) - piece.data() + 1;
                continue;
            }
            const void* close = std::memchr(piece.data() + i, '>', size_t(piece.size() - i));
            const qsizetype end = close ? static_cast<const char*>(close) - piece.data() : piece.size();
            // Only a tag already long is searched; its first part holds no more than it may.
            if (!tags.wide && offset + end - opened >= shortest) {
                // Each declaration and attribute has its "=" (a value may hold more: the count
                // is a bound).
                const QByteArrayView part = piece.sliced(i, end - i);
                for (qsizetype at = part.indexOf('='); at >= 0 && !tags.wide; at = part.indexOf('=', at + 1))
                    tags.wide = ++names > ManyNames;
            }
            if (!close)
                break;
            tags.longest = std::max(tags.longest, offset + end - opened);
            opened = -1;
            i = end + 1;
        }
        offset += piece.size();
    }
    if (opened >= 0)
        tags.longest = std::max(tags.longest, offset - opened);
    return tags;
}

xmlDoc* ReadPlainPacketWithExpat(QByteArrayView text)
{
    if (text.size() > std::numeric_limits<int>::max())
        return nullptr;
    // The text is UTF-8 whatever the document says, as for libxml2 (ParserInput).
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser)
        return nullptr;
    Builder builder(parser.get());
    XML_SetUserData(parser.get(), &builder);
    XML_SetXmlDeclHandler(parser.get(), Builder::xmlDeclaration);
    XML_SetElementHandler(parser.get(), Builder::startElement, Builder::endElement);
    XML_SetCharacterDataHandler(parser.get(), Builder::characters);
    XML_SetCommentHandler(parser.get(), Builder::comment);
    XML_SetProcessingInstructionHandler(parser.get(), Builder::instruction);
    XML_SetStartCdataSectionHandler(parser.get(), Builder::startCdata);
    XML_SetStartDoctypeDeclHandler(parser.get(), Builder::startDoctype);
    XML_SetEntityDeclHandler(parser.get(), Builder::entityDeclaration);
    // Given whole: expat 2.5 reads a token again from its start each time more of it comes.
    const bool parsed = XML_Parse(parser.get(), text.data(), int(text.size()), XML_TRUE) == XML_STATUS_OK;
    return builder.take(parsed);
}
