/*
 * Connects the main window to the keyword catalogue window. It installs the main window's side and
 * the editor's side. The main side is a function-local static whose window and search calls always
 * go to frmMarbotane::instance(), not to the window passed in. It then connects the use, edit and
 * link commands so that each opens the catalogue with its own opener kind, and finally wires and
 * enables all three.
 */
#include "mainwindow/KeywordCatalogLink.h"

#include <QAction>
#include <QComboBox>

#include "editor/EditorKeywordCatalogSide.h"
#include "mainwindow/SearchPanel.h"
#include "mainwindow/frmMarbotane.h"
#include "vocabularies/KeywordCatalogHost.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"

namespace {

class MainWindowSide final : public KeywordCatalogMainWindow {
public:
    QWidget* window() override { return frmMarbotane::instance(); }
    void search(const QString& text) override { SearchOnMainWindow(frmMarbotane::instance(), text); }
};

} // namespace

void WireKeywordCatalogCommands(frmMarbotane* window)
{
    // Static, so the pointer handed to SetKeywordCatalogMain stays valid for the rest of the
    // program; calling this again installs the same object again.
    static MainWindowSide mainSide;
    SetKeywordCatalogMain(&mainSide);
    SetKeywordCatalogEditor(&EditorKeywordCatalogSide());
    QObject::connect(window->mnuUseKeywordCatalog, &QAction::triggered, window,
                     [window] { frmKeywordCatalog::Open(KeywordCatalogOpener::MainWindowUse, window); });
    QObject::connect(window->mnuEditKeywordCatalog, &QAction::triggered, window,
                     [window] { frmKeywordCatalog::Open(KeywordCatalogOpener::MainWindowEdit, window); });
    QObject::connect(window->lblUseKeywordCatalog, &ClickLabel::clicked, window,
                     [window] { frmKeywordCatalog::Open(KeywordCatalogOpener::MainWindowLink, window); });
    for (QObject* item : std::initializer_list<QObject*>{window->mnuUseKeywordCatalog, window->mnuEditKeywordCatalog,
                                                         window->lblUseKeywordCatalog})
        frmMarbotane::WireCommand(item);
    frmMarbotane::EnableCommand(window->mnuUseKeywordCatalog, true);
    frmMarbotane::EnableCommand(window->mnuEditKeywordCatalog, true);
    frmMarbotane::EnableCommand(window->lblUseKeywordCatalog, true);
}
