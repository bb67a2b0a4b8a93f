// The stylesheet display of the export: parsing safely, the output extension, the
// transformation under libxslt's security preferences, and writing the output. libxslt is
// reached through formats/XsltOnDemand.
#include "platform/FileWriting.h"
#include "tools/XslDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "common/ListOrder.h"
#include "common/TextHelpers.h"
#include "formats/XsltOnDemand.h"

namespace {

// Only the no-network flag is set; without XML_PARSE_NOENT and XML_PARSE_DTDLOAD, libxml2 leaves
// entities unexpanded and loads no external DTD, which is the safe parse every document here gets.
constexpr int ParseOptions = XML_PARSE_NONET;

// Deleters that let std::unique_ptr free each libxml2 and libxslt object on every early return of
// TransformExport and ParseFile.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct StyleFree {
    void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};
struct ContextFree {
    void operator()(xsltTransformContext* ctxt) const { xsltFreeTransformContext(ctxt); }
};
struct ParserFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;
using Style = std::unique_ptr<xsltStylesheet, StyleFree>;
using TransformContext = std::unique_ptr<xsltTransformContext, ContextFree>;
using Parser = std::unique_ptr<xmlParserCtxt, ParserFree>;

// libxslt's own loader, kept before ours replaces it (the replacement overwrites the same global).
xsltDocLoaderFunc StandardLoader = nullptr;

// Imports, includes and document() load through here: the same safe options as our own parse,
// whatever libxslt asks for (it asks for entity expansion and DTD loading).
xmlDocPtr SafeLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt, xsltLoadType type)
{
    // The options libxslt passes are dropped on purpose, since they would turn on entity expansion
    // and DTD loading.
    Q_UNUSED(options);
    // Forwards to the loader saved in StandardLoader, which must already be set; SecurityPrefs
    // saves it before installing this one. XML_PARSE_NOCDATA adds only the merging of CDATA
    // sections into text.
    return StandardLoader(uri, dict, ParseOptions | XML_PARSE_NOCDATA, ctxt, type);
}

// The folders the display running now may read from, canonical: the export's and the
// stylesheet's. Nothing is readable outside a display.
QStringList& ReadableFolders()
{
    // Filled by ReadableFoldersScope for one transformation and emptied when that scope ends, so
    // CheckLocalRead refuses every read outside a display.
    static QStringList folders;
    return folders;
}

// Local reads (imports, includes, document()) only inside those folders. Paths are compared
// canonical, so neither ".." nor a symbolic link leads outside; a file that does not exist yet
// is placed by its folder.
int CheckLocalRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* path)
{
    // A null or empty path is refused.
    if (!path || !*path)
        return 0;
    const QFileInfo file(QFile::decodeName(path));
    QString canonical = file.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the path is rebuilt from its
    // folder's canonical path plus the file name; a folder that does not exist either refuses the
    // read.
    if (canonical.isEmpty()) {
        const QString folder = file.absoluteDir().canonicalPath();
        if (folder.isEmpty())
            return 0;
        canonical = folder + u'/' + file.fileName();
    }
    for (const QString& folder : ReadableFolders())
        if (canonical.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'))
            return 1;
    return 0;
}

// Holds the folders of the given paths for as long as it lives. The destructor clears the whole
// list, not only its own entries, so only one scope may be alive at a time.
class ReadableFoldersScope {
public:
    explicit ReadableFoldersScope(const QStringList& paths)
    {
        for (const QString& path : paths)
            if (const QString folder = QFileInfo(path).absoluteDir().canonicalPath(); !folder.isEmpty())
                ReadableFolders() << folder;
    }
    ~ReadableFoldersScope() { ReadableFolders().clear(); }
    ReadableFoldersScope(const ReadableFoldersScope&) = delete;
    ReadableFoldersScope& operator=(const ReadableFoldersScope&) = delete;
};

// Built once, on the first call, by a function-local static. Besides the preferences it returns,
// that first call replaces three globals: the default preferences, libxslt's document loader and
// libxml2's external entity loader.
xsltSecurityPrefsPtr SecurityPrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        // Reading is not forbidden outright, because imports, includes and document() may still
        // read files inside the display's folders.
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, CheckLocalRead);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        // Imports are checked against the default preferences while the stylesheet compiles.
        xsltSetDefaultSecurityPrefs(p);
        // Must run before xsltSetLoaderFunc on the next line replaces the global, because
        // SafeLoader forwards every load to the loader saved here.
        StandardLoader = XsltCurrentDocLoader();
        xsltSetLoaderFunc(SafeLoader);
        // External entities are loaded without network access, whatever else asks for them.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        return p;
    }();
    return prefs;
}

// Collects what libxml2 and libxslt report while one display runs, instead of printing it.
class ErrorCollector {
public:
    // Registers this object as the context of both generic error handlers, so it must outlive
    // every libxml2 and libxslt call of the display. That is why it cannot be copied and why the
    // destructor unregisters it.
    ErrorCollector()
    {
        xmlSetGenericErrorFunc(this, &ErrorCollector::handler);
        xsltSetGenericErrorFunc(this, &ErrorCollector::handler);
    }
    ~ErrorCollector()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;
    QString text() const { return TrimBlanks(QString::fromUtf8(text_).trimmed()); }
    // Adds a line break first when the collected text does not already end with one, so a message
    // added here starts on its own line.
    void add(const QString& text)
    {
        if (!text_.isEmpty() && !text_.endsWith('\n'))
            text_ += '\n';
        text_ += text.toUtf8();
    }

private:
    // Formats into a fixed 1024-byte buffer, so vsnprintf cuts a longer message at 1023 bytes.
    // Pieces are appended with no separator, so one message sent in several calls is joined back
    // together.
    static void handler(void* self, const char* format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        static_cast<ErrorCollector*>(self)->text_ += buffer;
    }
    QByteArray text_;
};

// Gives the text of the 1-based line `line` without its CR or LF, decoded as UTF-8. It is empty
// for a line below 1, an unreadable file, or a line past the end.
QString FileLine(const QString& path, int line)
{
    QFile file(path);
    if (line < 1 || !file.open(QIODevice::ReadOnly))
        return QString();
    for (int n = 1; !file.atEnd(); ++n) {
        const QByteArray bytes = file.readLine(1 << 20);
        if (n == line) {
            QByteArray text = bytes;
            while (text.endsWith('\n') || text.endsWith('\r'))
                text.chop(1);
            return QString::fromUtf8(text);
        }
    }
    return QString();
}

// The first error a parse reports: the one that stopped it (libxml2 reports what follows too).
struct FirstError {
    bool seen = false;
    XmlParseFailure failure;
    static void handler(void* self, xmlErrorPtr error)
    {
        auto* first = static_cast<FirstError*>(self);
        // Keeps only the first fatal error; warnings and recoverable errors are skipped, as is
        // everything after the first one.
        if (first->seen || !error || error->level < XML_ERR_FATAL)
            return;
        first->seen = true;
        first->failure.reason = QString::fromUtf8(error->message ? error->message : "").trimmed();
        first->failure.line = error->line;
        // The column comes from int2, as libxml2 stores it there for parse errors.
        first->failure.column = error->int2;
    }
};

// Parses a file; on failure the parser's error with the text of the line it points at.
Doc ParseFile(const QString& path, XmlParseFailure& failure)
{
    Parser parser(xmlNewParserCtxt());
    if (!parser) {
        failure.reason = QStringLiteral("The parser could not be created");
        return nullptr;
    }
    FirstError first;
    // The handler points at the local `first`, so it is removed right after the read; left in
    // place, a later error would write into a gone object.
    xmlSetStructuredErrorFunc(&first, &FirstError::handler);
    const QByteArray name = QFile::encodeName(path);
    Doc doc(xmlCtxtReadFile(parser.get(), name.constData(), nullptr, ParseOptions));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // The parse succeeds only when a document came back and the parser also judged it well-formed.
    if (doc && parser->wellFormed)
        return doc;
    failure = first.failure;
    failure.sourceText = FileLine(path, failure.line);
    if (failure.reason.isEmpty())
        failure.reason = QStringLiteral("The file cannot be read");
    return nullptr;
}

// The extension named by the last top-level comment holding "extension=", else "htm".
QString OutputExtensionOf(const xmlDoc* stylesheet)
{
    QString extension = QStringLiteral("htm");
    // Only the document's top-level nodes are searched, so a comment inside the root element is
    // ignored, and a later comment overrides an earlier one.
    for (const xmlNode* node = stylesheet->children; node; node = node->next) {
        if (node->type != XML_COMMENT_NODE || !node->content)
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(node->content));
        const qsizetype at = text.indexOf(QLatin1String("extension="));
        if (at >= 0)
            extension = TrimBlanks(text.mid(at + 10));
    }
    return extension;
}

} // namespace

QStringList StylesheetFiles(const QString& xmlFolder)
{
    QStringList names;
    const QFileInfoList entries = QDir(xmlFolder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries)
        if (!entry.isHidden() && entry.fileName().endsWith(QLatin1String(".xsl"), Qt::CaseInsensitive))
            names << entry.fileName();
    // The order used is SortListTexts's.
    SortListTexts(names);
    return names;
}

QString XslErrorDetail(const QString& description, const XmlParseFailure& failure)
{
    return description + QStringLiteral("\r\n") + failure.reason + QStringLiteral(" line: ") +
           QString::number(failure.line) + QStringLiteral(" col: ") + QString::number(failure.column) +
           QStringLiteral(" text: ") + failure.sourceText;
}

bool AcceptableOutputExtension(const QString& extension)
{
    // "html" and "FO" pass this check, while "XML" fails it in any letter case, as does any name
    // longer than 16 characters.
    if (extension.isEmpty() || extension.size() > 16 || extension.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        return false;
    for (const QChar c : extension) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, "_" and "-" are allowed, so "tar.gz" is refused at its ".".
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
                        u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

// The steps run in this order: availability check, global setup, stylesheet parse, output path,
// compile, export parse, extension check, transform, serialise, write. The first failure returns
// at once, and outputPath is set even when a later step fails.
XslOutcome TransformExport(const QString& exportPath, const QString& stylesheetPath,
                           const std::function<void(XslStep)>& step)
{
    XslOutcome outcome;
    // libxslt is loaded now, on the first display; without it no stylesheet can be loaded.
    if (const QString reason = XsltUnavailableReason(); !reason.isEmpty()) {
        XmlParseFailure failure;
        failure.reason = reason;
        outcome.failure = XslOutcome::Stylesheet;
        outcome.detail = XslErrorDetail(QString(), failure);
        return outcome;
    }
    xsltSecurityPrefsPtr prefs = SecurityPrefs();
    // Lives until the function returns, so CheckLocalRead sees these folders both while imports
    // are compiled and while the transformation runs.
    const ReadableFoldersScope readable({exportPath, stylesheetPath});
    ErrorCollector errors;
    // The step callback is optional.
    auto report = [&step](XslStep s) {
        if (step)
            step(s);
    };

    report(XslStep::LoadingStylesheet);
    XmlParseFailure styleFailure;
    Doc styleDoc = ParseFile(stylesheetPath, styleFailure);
    if (!styleDoc) {
        outcome.failure = XslOutcome::Stylesheet;
        outcome.detail = XslErrorDetail(QString(), styleFailure);
        return outcome;
    }
    outcome.extension = OutputExtensionOf(styleDoc.get());
    // Formatting objects go where fop.sh reads them, whatever the letter case the stylesheet wrote.
    outcome.outputPath = QFileInfo(exportPath).absolutePath() + u'/' + QFileInfo(exportPath).completeBaseName() + u'.' +
                         (outcome.formattingObjects() ? QStringLiteral("fo") : outcome.extension);
    // The stylesheet takes the document over once it compiles.
    Style style(xsltParseStylesheetDoc(styleDoc.get()));
    if (!style) {
        outcome.failure = XslOutcome::Stylesheet;
        // Compile errors arrive only through the collector; line and column stay 0 because the
        // parse itself succeeded.
        styleFailure.reason = errors.text();
        outcome.detail = XslErrorDetail(QString(), styleFailure);
        return outcome;
    }
    // The document is let go only after a successful compile; on failure styleDoc still frees it
    // on return.
    styleDoc.release();

    report(XslStep::LoadingExport);
    XmlParseFailure exportFailure;
    Doc exportDoc = ParseFile(exportPath, exportFailure);
    if (!exportDoc) {
        outcome.failure = XslOutcome::Export;
        outcome.detail = XslErrorDetail(QString(), exportFailure);
        return outcome;
    }

    report(XslStep::Transforming);
    // Builds the detail from the collected messages plus `why`. exportFailure is still empty here,
    // so the detail ends in " line: 0 col: 0 text: ".
    auto failTransformation = [&outcome, &errors, &exportFailure](const QString& why) {
        if (!why.isEmpty())
            errors.add(why);
        outcome.failure = XslOutcome::Transformation;
        outcome.detail = XslErrorDetail(errors.text(), exportFailure);
        return outcome;
    };
    // Checked only once both documents have loaded, so a bad extension is reported as a
    // transformation failure.
    if (!AcceptableOutputExtension(outcome.extension))
        return failTransformation(QStringLiteral("The stylesheet names an output extension that cannot be used: ") +
                                  outcome.extension);
    TransformContext ctxt(xsltNewTransformContext(style.get(), exportDoc.get()));
    // The preferences are attached to this context, and a nonzero return means they could not be.
    if (!ctxt || xsltSetCtxtSecurityPrefs(prefs, ctxt.get()) != 0)
        return failTransformation(QStringLiteral("The transformation could not be prepared"));
    // Documents loaded during the transformation get the same safe options.
    xsltSetCtxtParseOptions(ctxt.get(), ParseOptions);
    Doc result(xsltApplyStylesheetUser(style.get(), exportDoc.get(), nullptr, nullptr, nullptr, ctxt.get()));
    // A result document can come back even after a stop or error, so the context state is checked
    // as well.
    if (!result || ctxt->state != XSLT_STATE_OK)
        return failTransformation(QStringLiteral("The transformation failed"));
    xmlChar* text = nullptr;
    int length = 0;
    // Serialisation follows the stylesheet's output settings, including its encoding.
    if (xsltSaveResultToString(&text, &length, result.get(), style.get()) != 0)
        return failTransformation(QStringLiteral("The output could not be serialised"));
    // A null buffer gives empty output.
    QByteArray bytes(reinterpret_cast<const char*>(text), text ? length : 0);
    xmlFree(text);
    bytes += "\r\n";
    QString writeError;
    if (!WriteWholeFile(outcome.outputPath, {bytes}, writeError))
        return failTransformation(QStringLiteral("Cannot create '") + outcome.outputPath + QStringLiteral("': ") +
                                  writeError);
    return outcome;
}
