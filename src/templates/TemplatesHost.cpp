// The template windows' host (see TemplatesHost.h).
#include "templates/TemplatesHost.h"

TemplatesHost& TemplateHooks()
{
    static TemplatesHost host;
    return host;
}

QWidget* TemplatesMainWindow() { return TemplateHooks().mainWindow ? TemplateHooks().mainWindow() : nullptr; }
