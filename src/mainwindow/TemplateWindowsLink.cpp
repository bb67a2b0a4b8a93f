// The main window's side of the template windows (see TemplateWindowsLink.h).
#include "mainwindow/TemplateWindowsLink.h"

#include <QAction>
#include <QPointer>

#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmEditIPTCOptions.h"
#include "mainwindow/frmMarbotane.h"
#include "templates/TemplatesHost.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmTemplates.h"

frmApplyTemplate* OpenApplier(frmMarbotane* window, const char* captionKey)
{
    ApplyTemplateCaption = Txt(QLatin1String(captionKey));
    return frmApplyTemplate::Open(window);
}

void WireTemplateCommands(frmMarbotane* window)
{
    QObject::connect(window->mnuDefineTemplates, &QAction::triggered, window, [window] { frmTemplates::Open(window); });
    QObject::connect(window->mnuApplyTemplate, &QAction::triggered, window,
                     [window] { OpenApplier(window, "Interface/ApplyTemplate"); });
    QObject::connect(window->mnuApplyTemplateSelection, &QAction::triggered, window, [window] {
        // Showing the marked images is a search: it waits for a running operation.
        if (BusyGuard::refuseIfBusy())
            return;
        window->mnuDisplaySelected_Click();
        OpenApplier(window, "Interface/ApplyTemplateSelection");
    });
    for (QAction* item : {window->mnuDefineTemplates, window->mnuApplyTemplate, window->mnuApplyTemplateSelection})
        frmMarbotane::WireCommand(item);
    window->mnuDefineTemplates->setEnabled(true);
    // The options dialog and the editor live apart from the template windows: an editor opened
    // from the templates list disables it, and gives it back the focus when it closes.
    EditorHooks().defineTemplates = [](QWidget* owner) { frmTemplates::Open(owner); };
    EditorHooks().templatesWindow = [] { return static_cast<QWidget*>(frmTemplates::instance()); };
    // The template windows may outlive this window while the program closes.
    TemplateHooks().mainWindow = [main = QPointer<frmMarbotane>(window)]() -> QWidget* { return main.data(); };
}
