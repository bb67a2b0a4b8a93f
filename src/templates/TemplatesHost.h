// What the template windows need of the main window: the window itself, which the templates
// list disables while it is open, and to which both windows give the focus back when they go.
// The templates sit below the main window, so it fills this when it is built; tests fill their
// own. Left empty, there is no main window.
#pragma once

#include <functional>

class QWidget;

struct TemplatesHost {
    // The main window, or nullptr.
    std::function<QWidget*()> mainWindow;
};
TemplatesHost& TemplateHooks();

// The main window through the host, or nullptr.
QWidget* TemplatesMainWindow();
