// The main window's side of the catalogue window: the callbacks it hands to the window and the
// two commands that open it.
#include "mainwindow/CatalogueWindowLink.h"

#include <QAction>
#include <QFrame>
#include <QLabel>

#include "catalogue/CatalogueWindowHost.h"
#include "catalogue/frmDatabase.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/frmMarbotane.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"

// Each call builds a new host whose callbacks capture the main window by its plain pointer, so
// every change the catalogue window asks for acts directly on that window's widgets and on the
// shared ImageTotal.
CatalogueWindowHost CatalogueWindowLink(frmMarbotane* window)
{
    CatalogueWindowHost host;
    // The total is stored in ImageTotal before the label changes. The label is resized to its new
    // caption and repainted at once instead of at the next event pass. The help frame shows only
    // for a total of exactly 0.
    host.showImageTotal = [window](qint32 total) {
        ImageTotal = total;
        window->lblCount->setText(QString::number(total));
        FitLabelToCaption(window->lblCount);
        window->lblCount->repaint();
        window->FrameHelp->setVisible(total == 0);
    };
    host.showCataloguePath = [window](const QString& path) { window->lblDB->setText(path); };
    // When ResultsPage::of finds no page for this window, nothing is cleared.
    host.clearThumbnailGrid = [window] {
        if (ResultsPage* page = ResultsPage::of(window))
            page->ClearThumbnailGrid();
    };
    host.updateSelectionCount = [window](sqlite3* db) { window->UpdateSelectionCount(db); };
    host.showTranslationCheckBox = [window](TranslationCheckBox state) { window->ShowTranslationCheckBox(state); };
    host.takeFocus = [window] {
        window->raise();
        window->activateWindow();
    };
    return host;
}

void WireCatalogueWindowCommands(frmMarbotane* window)
{
    QObject::connect(window->mnuBase, &QAction::triggered, window, [window] { window->OpenCatalogueWindow(); });
    QObject::connect(window->lblDatabase, &ClickLabel::clicked, window, [window] { window->OpenCatalogueWindow(); });
}

// A fresh set of callbacks goes with every open, including one that only brings an open window
// forward.
frmDatabase* OpenCatalogueWindowFor(frmMarbotane* window)
{
    return frmDatabase::Open(window, CatalogueWindowLink(window));
}
