// The editor's host (see EditorHost.h).
#include "editor/EditorHost.h"

EditorHost& EditorHooks()
{
    static EditorHost host;
    return host;
}

QWidget* EditorMainWindow() { return EditorHooks().mainWindow ? EditorHooks().mainWindow() : nullptr; }
