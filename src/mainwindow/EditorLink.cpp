// The main window's side of the editor's host (see EditorLink.h).
#include "mainwindow/EditorLink.h"

#include <QLabel>
#include <QTextEdit>
#include <QPointer>

#include "common/TextHelpers.h"
#include "editor/EditorHost.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/frmMarbotane.h"
#include "widgets/cTooltip.h"

void WireEditorHost(frmMarbotane* window)
{
    // The editor may outlive this window while the program closes.
    const QPointer<frmMarbotane> main(window);
    EditorHost& host = EditorHooks();
    host.mainWindow = [main]() -> QWidget* { return main.data(); };
    host.slotPicture = [main](int slot) {
        if (!main || !main->ImageThumb.contains(slot))
            return QPixmap();
        return main->ImageThumb[slot]->pixmap();
    };
    host.showSlotTooltip = [main](int slot, const QString& tip) {
        if (!main || !main->lblTxtImage[slot] || !main->ImageThumb[slot])
            return;
        // The toolkit lays a tip out whole.
        main->lblTxtImage[slot]->setToolTip(ShownStartOfValue(tip));
        if (cTooltip* tips = TooltipObject()) {
            tips->AddTool(main->ImageThumb[slot], tip);
            tips->setToolText(main->ImageThumb[slot], tip);
        }
    };
    host.showSlotRow = [main](int slot) {
        if (ResultsPage* page = ResultsPage::of(main.data()))
            page->RefreshViewOfSlot(slot);
    };
    host.applyEditorOptionCommands = [main] {
        if (main)
            main->ApplyEditorOptionCommands();
    };
}
