// The main window's side of the result tools.
#include "mainwindow/ResultToolsLink.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include "common/BusyGuard.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/SearchPanel.h"
#include "mainwindow/frmMarbotane.h"
#include "search/SearchCatalogue.h"
#include "tools/ResultToolsHost.h"
#include "tools/frmDisplayOptions.h"
#include "tools/frmEmptyWordsList.h"
#include "tools/frmExportXML.h"
#include "tools/frmSelections.h"
#include "tools/frmSlideshow.h"
#include "tools/frmStatistics.h"
#include "widgets/ClickLabel.h"

// A slot matches only when it holds an image and both its file and its folder match, so several
// slots can take the same mark. Nothing happens when the window has no results page or the file
// name is empty.
void ShowMarkOnSlots(frmMarbotane* window, const QString& folder, const QString& file, const QString& mark)
{
    const ResultsPage* page = ResultsPage::of(window);
    if (!page || file.isEmpty())
        return;
    for (int slot = 0; slot < frmMarbotane::SlotCount; ++slot) {
        if (!page->SlotHoldsImage(slot) || page->SlotFile(slot) != file || page->SlotFolder(slot) != folder)
            continue;
        window->showSlotMark(slot, mark);
    }
}

void WireResultToolCommands(frmMarbotane* window)
{
    // The tools act on the main window only through these callbacks, which are filled in here once
    // the window exists.
    ResultToolsHost& host = ResultTools();
    host.owner = window;
    host.updateSelectionCount = [window](sqlite3* db) { window->UpdateSelectionCount(db); };
    host.showMark = [window](const QString& folder, const QString& file, const QString& mark) {
        ShowMarkOnSlots(window, folder, file, mark);
    };
    host.showMarkedImages = [window] { window->mnuDisplaySelected_Click(); };
    // The analysis window may outlive the main window's own part while the program closes.
    const QPointer<frmMarbotane> main(window);
    // The checked-only and user SQL query modes are cleared first, so the text runs as a plain
    // search of the whole catalogue.
    host.searchText = [main](const QString& text) {
        if (!main)
            return;
        CurrentSearch().showCheckedOnly = false;
        CurrentSearch().userSqlQueryMode = false;
        SearchOnMainWindow(main, text);
    };
    host.enableAnalysisCommands = [main](bool enabled) {
        if (!main)
            return;
        // Statistics stay disabled when the current search has no result, even if enabled is true;
        // the search button follows enabled alone.
        const bool analysable = enabled && CurrentSearch().results.ResultCount > 0;
        frmMarbotane::EnableCommand(main->mnuStatistics, analysable);
        frmMarbotane::EnableCommand(main->cmdStatistics, analysable);
        main->cmdSearch->setEnabled(enabled);
    };

    QObject::connect(window->mnuDisplayOptions, &QAction::triggered, window, [window] { frmDisplayOptions::Show(window); });
    QObject::connect(window->mnuEmptyWordsList, &QAction::triggered, window, [window] { frmEmptyWordsList::Show(window); });
    // The slideshow also refuses when there are no results to show.
    QObject::connect(window->mnuSlideshow, &QAction::triggered, window, [window] {
        // The catalogue belongs to the long operation running now.
        if (BusyGuard::refuseIfBusy() || CurrentSearch().results.ResultCount == 0)
            return;
        frmSlideshow::Show(window);
    });
    QObject::connect(window->mnuExportxML, &QAction::triggered, window, [window] {
        if (!BusyGuard::refuseIfBusy())
            frmExportXML::Show(window);
    });
    QObject::connect(window->mnuStatistics, &QAction::triggered, window, [window] {
        if (!BusyGuard::refuseIfBusy())
            frmStatistics::Open(window);
    });
    QObject::connect(window->cmdStatistics, &QPushButton::clicked, window, [window] {
        if (!BusyGuard::refuseIfBusy())
            frmStatistics::Open(window);
    });
    // The menu item and the popup item open the same selections window.
    for (QAction* item : {window->mnuSelections, window->mnuPopupSelections}) {
        QObject::connect(item, &QAction::triggered, window, [window] {
            if (!BusyGuard::refuseIfBusy())
                frmSelections::Open(window);
        });
    }
    // All eight commands go through WireCommand, including those left disabled below.
    for (QObject* item : std::initializer_list<QObject*>{window->mnuDisplayOptions, window->mnuEmptyWordsList,
                                                         window->mnuSlideshow, window->mnuSelections,
                                                         window->mnuPopupSelections, window->mnuStatistics,
                                                         window->cmdStatistics, window->mnuExportxML})
        frmMarbotane::WireCommand(item);
    // The slideshow and both statistics commands are not enabled here; the search view's
    // setResultToolsEnabled switches them.
    for (QAction* item : {window->mnuDisplayOptions, window->mnuEmptyWordsList, window->mnuSelections,
                          window->mnuPopupSelections, window->mnuExportxML})
        item->setEnabled(true);
}
