// The main window's side of the search options dialog and the free query window: what each
// reads or changes of the main window, and the commands that open them.
#include "mainwindow/SearchWindowsLink.h"

#include <QAction>

#include "mainwindow/MainWindowSearchView.h"
#include "mainwindow/frmMarbotane.h"
#include "search/frmSQLQuery.h"
#include "widgets/ClickLabel.h"

// The host carries the main window's field and sort-order lists and a callback that holds the raw
// window pointer, so the callback must not run once the window is gone.
SearchOptionsHost SearchOptionsHostFor(frmMarbotane* window)
{
    SearchOptionsHost host;
    host.fields = window->lstFields;
    host.sortedBy = window->lstSortedBy;
    host.updateSearchControls = [window] { window->UpdateSearchControls(); };
    return host;
}

void OpenSearchOptions(frmMarbotane* window) { frmSearchOptions::Show(window, SearchOptionsHostFor(window)); }

void OpenFreeQueryWindow(frmMarbotane* window)
{
    // Every call makes a fresh search view over this window and hands its ownership to the query
    // window.
    frmSQLQuery::Open(window, std::make_unique<MainWindowSearchView>(window));
}

void WireSearchWindowCommands(frmMarbotane* window)
{
    // The menu command and the options link open the same dialog.
    QObject::connect(window->mnuSearchOptions, &QAction::triggered, window, [window] { OpenSearchOptions(window); });
    QObject::connect(window->lblSearchOptions, &ClickLabel::clicked, window, [window] { OpenSearchOptions(window); });
    QObject::connect(window->mnuSQLQuery, &QAction::triggered, window, [window] { OpenFreeQueryWindow(window); });
    // frmMarbotane::WireCommand takes each command as a QObject, so the menu actions and the
    // clickable label share one loop.
    for (QObject* command : {static_cast<QObject*>(window->mnuSearchOptions),
                             static_cast<QObject*>(window->lblSearchOptions), static_cast<QObject*>(window->mnuSQLQuery)})
        frmMarbotane::WireCommand(command);
    window->mnuSearchOptions->setEnabled(true);
    window->lblSearchOptions->setEnabled(true);
    window->mnuSQLQuery->setEnabled(true);
}
