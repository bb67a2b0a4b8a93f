/*
 * Connects the two editor option menu items to their dialogs and registers both as commands of the
 * main window. The editor options item is always enabled; the XMP item follows
 * ShowXMPCustomizedPanels.
 */
#include "mainwindow/EditorOptionsLink.h"

#include <QAction>

#include "common/Settings.h"
#include "editor/frmEditIPTCOptions.h"
#include "editor/frmXMPCustomized.h"
#include "mainwindow/frmMarbotane.h"

void WireEditorOptionsCommands(frmMarbotane* window)
{
    QObject::connect(window->mnuEditIPTCOptions, &QAction::triggered, window,
                     [window] { frmEditIPTCOptions::Open(window); });
    QObject::connect(window->mnuXMPCustomizedFieldNames, &QAction::triggered, window,
                     [window] { frmXMPCustomized::Show(window); });
    frmMarbotane::WireCommand(window->mnuEditIPTCOptions);
    frmMarbotane::WireCommand(window->mnuXMPCustomizedFieldNames);
    frmMarbotane::EnableCommand(window->mnuEditIPTCOptions, true);
    // The setting is read once, at wiring time; this function does not follow later changes.
    frmMarbotane::EnableCommand(window->mnuXMPCustomizedFieldNames, ShowXMPCustomizedPanels);
}
