// The Help menu (manuals and about box), the duplicate search of the Tools menu, and the four
// quick commands at the end of the image popup.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QTextEdit>

#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowSearchView.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/QuickKeywords.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/TemplateWindowsLink.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmHelp.h"
#include "search/DuplicateSearch.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmQuickAddCaption.h"
#include "tools/frmStatistics.h"

void frmMarbotane::wireToolCommands()
{
    connect(mnuAbout, &QAction::triggered, this, &frmMarbotane::mnuAbout_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmMarbotane::mnuHelp_Click);
    // The index passed to each handler is the action's position in its array; the duplicate
    // handler casts it to DuplicateMode, so that array's order must follow the enum's order.
    mnuSearchDuplicatesSame.connectEach(&QAction::triggered, this, [this](int i) { mnuSearchDuplicatesSame_Click(i); });
    mnuPopupSelectAndKeywords.connectEach(&QAction::triggered, this,
                                          [this](int i) { mnuPopupSelectAndKeywords_Click(i); });
    connect(mnuPopupSelectAndAddCaption, &QAction::triggered, this, &frmMarbotane::mnuPopupSelectAndAddCaption_Click);
    connect(mnuPopupSelectAndApplyTemplate, &QAction::triggered, this,
            &frmMarbotane::mnuPopupSelectAndApplyTemplate_Click);
    // Ten actions, the duplicate submenu's own action among them, go through WireCommand and are
    // then enabled; an action connected above but left out of this list is neither passed to
    // WireCommand nor enabled here.
    for (QAction* item : {mnuAbout, mnuHelp, mnuSearchDuplicates->menuAction(), mnuSearchDuplicatesSame[0],
                          mnuSearchDuplicatesSame[1], mnuSearchDuplicatesSame[2], mnuPopupSelectAndKeywords[0],
                          mnuPopupSelectAndKeywords[1], mnuPopupSelectAndAddCaption, mnuPopupSelectAndApplyTemplate}) {
        WireCommand(item);
        EnableCommand(item, true);
    }
}

void frmMarbotane::mnuAbout_Click() { ShowAboutBox(); }

void frmMarbotane::mnuHelp_Click() { ShowHelpChooser(); }

void frmMarbotane::mnuSearchDuplicatesSame_Click(int Index)
{
    // Each command in this file returns at once when BusyGuard::refuseIfBusy reports true, before
    // touching any state.
    if (BusyGuard::refuseIfBusy())
        return;
    const QAction* item = mnuSearchDuplicatesSame[Index];
    if (!item)
        return;
    // The options box gets two lines, the submenu title and then the chosen item's text, before
    // the search starts.
    rtfOptions->setPlainText(mnuSearchDuplicates->title() + QLatin1Char('\n') + item->text());

    // The current session is filled with the catalogue path and the search options from the
    // settings before SearchDuplicates receives it.
    SearchSession& session = CurrentSearch();
    session.catalogueDbPath = CatalogueDbPath;
    session.options = SearchOptionsFromSettings();
    MainWindowSearchView view(this);
    // Menu index 0, 1 or 2 becomes the DuplicateMode value directly, with no lookup between them.
    SearchDuplicates(view, session, static_cast<DuplicateMode>(Index), StatisticsOpen);
    setFocus();
}

// ---- quick keywords, caption and template ----

void frmMarbotane::selectPopupImageAndShowMarked()
{
    // The check image is clicked only for an unmarked slot, so a slot that is already marked stays
    // marked; the marked images are then shown.
    if (!SlotMarked(PopupImageIndex))
        picCheckImage_Click(PopupImageIndex);
    mnuDisplaySelected_Click();
}

void frmMarbotane::mnuPopupSelectAndKeywords_Click(int Index)
{
    if (BusyGuard::refuseIfBusy())
        return;
    selectPopupImageAndShowMarked();
    // With no keywords returned, the command ends before any template is written or any window
    // opened.
    const std::optional<QString> keywords = AskQuickKeywords(static_cast<QuickKeywordAction>(Index));
    if (!keywords)
        return;
    // The keywords are written to the templates database under the text of the IPTC keywords
    // label; a failed write stops the command before the applier opens.
    if (!WriteQuickKeywordTemplate(ProgramPaths::templatesDbPath(), Txt(QStringLiteral("Interface/IPTCKeywords")),
                                   *keywords))
        return;
    QCoreApplication::processEvents();
    // Index 0 ticks the add-keywords box of the opened applier, and any other index ticks the
    // remove-keywords box.
    frmApplyTemplate* applier = frmApplyTemplate::OpenForQuickTemplate(this);
    (Index == 0 ? applier->chkAddKeywords : applier->chkRemoveKeywords)->setChecked(true);
}

void frmMarbotane::mnuPopupSelectAndAddCaption_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    selectPopupImageAndShowMarked();
    frmQuickAddCaption::Show(this);
}

void frmMarbotane::mnuPopupSelectAndApplyTemplate_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    selectPopupImageAndShowMarked();
    OpenApplier(this, "Interface/ApplyTemplateSelection");
}
