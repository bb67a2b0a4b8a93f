// libxslt is loaded when a stylesheet display first runs, not at every start (libxml2 stays
// linked: the language files are read with it at each start). The program calls libxslt's
// functions by their own names; XsltOnDemand.cpp stands in for them.
#pragma once

#include <QString>
#include <libxslt/documents.h>

// Why libxslt cannot serve (it is loaded on the first call); empty when it can. The stand-ins
// may be called only once this said it can.
QString XsltUnavailableReason();

// The library's current document loader, its variable xsltDocDefaultLoader: a variable has no
// stand-in, so it is read through here.
xsltDocLoaderFunc XsltCurrentDocLoader();
