// The Help menu (manuals and about box) and the duplicate search of the Tools menu.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>

#include "common/BusyGuard.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowSearchView.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmHelp.h"
#include "search/DuplicateSearch.h"

void frmMarbotane::wireToolCommands()
{
    connect(mnuAbout, &QAction::triggered, this, &frmMarbotane::mnuAbout_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmMarbotane::mnuHelp_Click);
    mnuSearchDuplicatesSame.connectEach(&QAction::triggered, this, [this](int i) { mnuSearchDuplicatesSame_Click(i); });
    for (QAction* item : {mnuAbout, mnuHelp}) {
        WireCommand(item);
        EnableCommand(item, true);
    }
}

void frmMarbotane::mnuAbout_Click() { ShowAboutBox(); }

void frmMarbotane::mnuHelp_Click() { ShowHelpChooser(); }

void frmMarbotane::mnuSearchDuplicatesSame_Click(int Index)
{
    if (BusyGuard::refuseIfBusy())
        return;
    const QAction* item = mnuSearchDuplicatesSame[Index];
    if (!item)
        return;
    rtfOptions->setPlainText(mnuSearchDuplicates->title() + QLatin1Char('\n') + item->text());

    SearchSession& session = CurrentSearch();
    session.catalogueDbPath = CatalogueDbPath;
    session.options = SearchOptionsFromSettings();
    MainWindowSearchView view(this);
    SearchDuplicates(view, session, static_cast<DuplicateMode>(Index), StatisticsOpen);
    setFocus();
}
