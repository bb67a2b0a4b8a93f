// The stand-ins for the libxslt functions the program calls, passing each call on to the
// library loaded on the first one (see platform/OnDemandLibrary.h).
#include "formats/XsltOnDemand.h"

#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "platform/OnDemandLibrary.h"

namespace {

#define MB_XSLT_ENTRIES(X)                                                                                             \
    X(xsltApplyStylesheetUser)                                                                                         \
    X(xsltFreeStylesheet)                                                                                              \
    X(xsltFreeTransformContext)                                                                                        \
    X(xsltNewSecurityPrefs)                                                                                            \
    X(xsltNewTransformContext)                                                                                         \
    X(xsltParseStylesheetDoc)                                                                                          \
    X(xsltSaveResultToString)                                                                                          \
    X(xsltSecurityForbid)                                                                                              \
    X(xsltSetCtxtParseOptions)                                                                                         \
    X(xsltSetCtxtSecurityPrefs)                                                                                        \
    X(xsltSetDefaultSecurityPrefs)                                                                                     \
    X(xsltSetGenericErrorFunc)                                                                                         \
    X(xsltSetLoaderFunc)                                                                                               \
    X(xsltSetSecurityPrefs)

struct XsltLibrary : OnDemandLibrary {
    MB_XSLT_ENTRIES(MB_ON_DEMAND_MEMBER)
    xsltDocLoaderFunc* docDefaultLoader = nullptr;

    XsltLibrary() : OnDemandLibrary("xslt", 1)
    {
        MB_XSLT_ENTRIES(MB_ON_DEMAND_RESOLVE)
        docDefaultLoader = static_cast<xsltDocLoaderFunc*>(resolveVariable("xsltDocDefaultLoader"));
    }
};

constexpr auto Library = LibraryEntries<XsltLibrary>;
constexpr auto Required = RequiredEntries<XsltLibrary>;

} // namespace

QString XsltUnavailableReason()
{
    return QString::fromLocal8Bit(Library().error());
}

xsltDocLoaderFunc XsltCurrentDocLoader()
{
    // The variable is read at each call rather than once at load. A loader installed since then
    // with xsltSetLoaderFunc is therefore the one returned.
    return *Required().docDefaultLoader;
}

xmlDocPtr xsltApplyStylesheetUser(xsltStylesheetPtr style, xmlDocPtr doc, const char** params, const char* output,
                                  FILE* profile, xsltTransformContextPtr userCtxt)
{
    return Required().xsltApplyStylesheetUser(style, doc, params, output, profile, userCtxt);
}

void xsltFreeStylesheet(xsltStylesheetPtr style) { Required().xsltFreeStylesheet(style); }

void xsltFreeTransformContext(xsltTransformContextPtr ctxt) { Required().xsltFreeTransformContext(ctxt); }

xsltSecurityPrefsPtr xsltNewSecurityPrefs(void) { return Required().xsltNewSecurityPrefs(); }

xsltTransformContextPtr xsltNewTransformContext(xsltStylesheetPtr style, xmlDocPtr doc)
{
    return Required().xsltNewTransformContext(style, doc);
}

xsltStylesheetPtr xsltParseStylesheetDoc(xmlDocPtr doc) { return Required().xsltParseStylesheetDoc(doc); }

int xsltSaveResultToString(xmlChar** doc_txt_ptr, int* doc_txt_len, xmlDocPtr result, xsltStylesheetPtr style)
{
    return Required().xsltSaveResultToString(doc_txt_ptr, doc_txt_len, result, style);
}

int xsltSecurityForbid(xsltSecurityPrefsPtr sec, xsltTransformContextPtr ctxt, const char* value)
{
    return Required().xsltSecurityForbid(sec, ctxt, value);
}

int xsltSetCtxtParseOptions(xsltTransformContextPtr ctxt, int options)
{
    return Required().xsltSetCtxtParseOptions(ctxt, options);
}

int xsltSetCtxtSecurityPrefs(xsltSecurityPrefsPtr sec, xsltTransformContextPtr ctxt)
{
    return Required().xsltSetCtxtSecurityPrefs(sec, ctxt);
}

// This one and the next two change settings global to the loaded library. They affect every
// transformation after them, not only one context.
void xsltSetDefaultSecurityPrefs(xsltSecurityPrefsPtr sec) { Required().xsltSetDefaultSecurityPrefs(sec); }

void xsltSetGenericErrorFunc(void* ctx, xmlGenericErrorFunc handler) { Required().xsltSetGenericErrorFunc(ctx, handler); }

void xsltSetLoaderFunc(xsltDocLoaderFunc f) { Required().xsltSetLoaderFunc(f); }

// A preference set on sec matters only where sec is applied: to a context through
// xsltSetCtxtSecurityPrefs, or to all of them through xsltSetDefaultSecurityPrefs.
int xsltSetSecurityPrefs(xsltSecurityPrefsPtr sec, xsltSecurityOption option, xsltSecurityCheck func)
{
    return Required().xsltSetSecurityPrefs(sec, option, func);
}
