// Opening the image of a slot: in the metadata editor, or with its own application when the
// double-click option says so; the callers (double-clicks, the popup's Edit, the Insert key)
// and the thumbnails as drop targets for keywords dragged from the keyword catalogue.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QListWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/EditedImage.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmEditIPTCOptions.h"
#include "mainwindow/ResultsPage.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"

namespace {

// The SupportIPTC of the image's own catalogue row; nothing when the catalogue could not be
// read (its box was shown), "" when the image has no row.
std::optional<QString> SupportIPTCOf(const QString& folder, const QString& file)
{
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!db)
        return std::nullopt;
    const bool ok = ExecuteReporting(db.get(),
                                     QStringLiteral("select SupportIPTC from Images where (Folder=") + SqlQuoted(folder)
                                         + QStringLiteral(") and (File=") + SqlQuoted(file) + QStringLiteral(");"),
                                     r, QStringLiteral("Cannot get data"));
    // The handle is closed before the result is checked, so it is released on both the success and
    // failure paths.
    SQLITE_CloseDB(db);
    if (!ok)
        return std::nullopt;
    // Zero rows give "", and DisplayMetadata refuses only "0", so an image with no catalogue row
    // still reaches the editor.
    return r.ResultRowCount >= 1 ? r.value(0, 1) : QString();
}

} // namespace

// Folder and file are joined by plain concatenation, as DisplayMetadata does when it checks that
// the file exists.
void frmMarbotane::openWithShell(int slot)
{
    const ResultsPage* page = ResultsPage::of(this);
    ShellOpenFile(page->SlotFolder(slot) + page->SlotFile(slot));
}

void frmMarbotane::DisplayMetadata(int indexImage, const QString& sKeywordList)
{
    // Cleared first, so it is off even when a check below ends the call early.
    TemplateEditMode = false;
    const ResultsPage* page = ResultsPage::of(this);
    if (!page->SlotHoldsImage(indexImage))
        return;
    if (BusyGuard::refuseIfBusy())
        return;
    // With both false the image opens in its own application. The popup's Edit and keyword drops
    // set EditRequested around their call to force the editor whatever the double-click option is.
    if (!EditOnDoubleClick && !EditRequested) {
        openWithShell(indexImage);
        return;
    }
    const QString folder = page->SlotFolder(indexImage);
    const QString file = page->SlotFile(indexImage);
    const std::optional<QString> support = SupportIPTCOf(folder, file);
    // The catalogue's failure box has already been shown, so the call just ends.
    if (!support)
        return;
    // "0" marks an image as not supporting metadata; the user may open it with its own application
    // instead, and the editor never opens.
    if (*support == QLatin1String("0")) {
        if (ShowMessage(Txt(QStringLiteral("Interface/NotSupportIPTC")) + QStringLiteral("\r\n")
                            + Txt(QStringLiteral("Interface/QuestionOpenFile")),
                        MsgIcon::Question, MsgButtons::YesNo)
            == MsgResult::Yes)
            openWithShell(indexImage);
        return;
    }
    // Saving originals needs an existing SaveFolder; without one the options window opens in place
    // of the editor.
    if (SaveOriginalFile && !QFileInfo(SaveFolder).isDir()) {
        ShowMessage(Txt(QStringLiteral("Interface/SaveInFolder")) + QStringLiteral("\r\n") + SaveFolder
                        + QStringLiteral("\r\n") + Txt(QStringLiteral("Interface/UnknownFolder")),
                    MsgIcon::Error);
        frmEditIPTCOptions::Open(this);
        return;
    }
    // The slot, file and folder are recorded before the existence check, so they hold this image
    // even when the check below fails.
    EditedImageSlot = indexImage;
    EditedImageFile = file;
    EditedImageFolder = folder;
    if (!QFileInfo(folder + file).isFile()) {
        ShowMessage(Txt(QStringLiteral("Messages/UnknownImage")) + QStringLiteral("\r\n") + folder + file,
                    MsgIcon::Error);
        return;
    }
    // 8. Showing the editor runs its whole load step; an editor already open is brought
    // forward as it is.
    frmEditIPTC* editor = frmEditIPTC::instance();
    if (editor) {
        editor->activateWindow();
        editor->raise();
    } else {
        editor = frmEditIPTC::Open(this);
    }
    // 9. Dropped keywords join the image's keywords, and the keyword panel opens.
    if (sKeywordList.isEmpty())
        return;
    QStringList existing;
    for (int i = 0; i < editor->lstKeywords->count(); ++i)
        existing << editor->lstKeywords->item(i)->text();
    editor->lstKeywords->addItems(KeywordsToAdd(existing, sKeywordList));
    editor->UpdateKeywordsField();
    // Frame 1 is used when IPTC panels are shown, otherwise frame 7 when IPTC Core panels are;
    // with neither, the keywords are still added but no panel switch happens.
    const int frame = ShowIPTCPanels ? 1 : ShowIPTCCorePanels ? 7 : -1;
    if (frame < 0)
        return;
    // Exactly one frame, the chosen one, stays visible.
    for (int i : editor->FrameIPTC.indexes())
        editor->FrameIPTC[i]->setVisible(i == frame);
    // The third node of the tree is that panel's node.
    QTreeWidgetItemIterator third(editor->treePanels);
    // Moves from the first tree item to the third. With fewer than three items the iterator ends,
    // and the title and selection are left unchanged.
    for (int n = 1; n < 3 && *third; ++n)
        ++third;
    if (*third) {
        editor->FrameIPTC[frame]->setTitle((*third)->text(0));
        editor->treePanels->clearSelection();
        (*third)->setSelected(true);
    }
}

void frmMarbotane::ImageThumb_DblClick(int Index) { DisplayMetadata(Index, QString()); }

// Unlike a thumbnail double-click, this clears EditRequested, so only the double-click option
// decides here.
void frmMarbotane::lblTxtImage_DblClick(int Index)
{
    EditRequested = false;
    DisplayMetadata(Index, QString());
}

// The slot is taken before the click, and the click marks it as the current slot. EditRequested is
// set only for this call and reset afterward.
void frmMarbotane::mnuPopupEditIPTC_Click()
{
    const int slot = PopupImageIndex;
    ResultsPage::of(this)->ImageThumb_Click(slot);
    EditRequested = true;
    DisplayMetadata(slot, QString());
    EditRequested = false;
}

// Only text dragged from the keyword catalogue is accepted. The slot under the drag gets the
// target look and every other slot loses it.
bool frmMarbotane::ImageThumb_OLEDragOver(int Index, bool hasText)
{
    if (!hasText || !KeywordsDragFromCatalog)
        return false;
    ResultsPage* page = ResultsPage::of(this);
    for (int slot = 0; slot < SlotCount; ++slot)
        page->SetSlotTargetLook(slot, slot == Index);
    return true;
}

// Repeats the drag-over test, selects the slot, then passes the dropped text as the keyword list,
// forcing the editor.
void frmMarbotane::ImageThumb_OLEDragDrop(int Index, const QString& text, bool hasText)
{
    if (!hasText || !KeywordsDragFromCatalog)
        return;
    ResultsPage::of(this)->ImageThumb_Click(Index);
    EditRequested = true;
    DisplayMetadata(Index, text);
    EditRequested = false;
}

// ---- wiring ----

void frmMarbotane::installInputFilters()
{
    // One filter for the whole application sees the keys before the focused control and the
    // double-clicks and drops of the slots.
    qApp->installEventFilter(this);
    // Each slot's thumbnail accepts drops and gets its check-image click, with the slot index
    // captured by the lambda.
    for (int i = 0; i < SlotCount; ++i) {
        ImageThumb[i]->setAcceptDrops(true);
        connect(picCheckImage[i], &ClickLabel::clicked, this, [this, i] { picCheckImage_Click(i); });
    }
    for (int i : lblCheckMark.indexes())
        connect(lblCheckMark[i], &ClickLabel::clicked, this, [this, i] { lblCheckMark_Click(i); });
    connect(mnuSelectResult, &QAction::triggered, this, &frmMarbotane::mnuSelectResult_Click);
    connect(mnuUnselectResult, &QAction::triggered, this, &frmMarbotane::mnuUnselectResult_Click);
    connect(mnuPopupSelectAll, &QAction::triggered, this, &frmMarbotane::mnuPopupSelectAll_Click);
    connect(mnuPopupUnselectAll, &QAction::triggered, this, &frmMarbotane::mnuPopupUnselectAll_Click);
    connect(mnuRemoveSelection, &QAction::triggered, this, &frmMarbotane::mnuRemoveSelection_Click);
    connect(mnuDisplaySelected, &QAction::triggered, this, &frmMarbotane::mnuDisplaySelected_Click);
    connect(mnuPopupEditIPTC, &QAction::triggered, this, &frmMarbotane::mnuPopupEditIPTC_Click);
    // The editor exists now, so the popup's Edit opens it like a double-click does.
    WireCommand(mnuPopupEditIPTC);
    EnableCommand(mnuPopupEditIPTC, true);
}

// Returns true only when it handled the event. Just double-clicks, drag enter/move and drops are
// considered; every other event passes on at once.
bool frmMarbotane::slotEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    int slot = -1;
    bool nameBox = false;
    // Stops at the first match. A thumbnail gives the slot; a name box's viewport gives the slot
    // and marks nameBox.
    for (int i = 0; i < SlotCount && slot < 0; ++i) {
        if (watched == ImageThumb[i])
            slot = i;
        else if (watched == lblTxtImage[i]->viewport())
            slot = i, nameBox = true;
    }
    if (slot < 0)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Only left-button double-clicks are handled; others pass on.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (nameBox)
            lblTxtImage_DblClick(slot);
        else
            ImageThumb_DblClick(slot);
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Name boxes are not drop targets; returning false lets the event go on unhandled here.
        if (nameBox)
            return false;
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (ImageThumb_OLEDragOver(slot, drag->mimeData()->hasText())) {
            drag->acceptProposedAction();
        } else {
            // A refused drag is still consumed by returning true, so no other handler accepts it.
            drag->setDropAction(Qt::IgnoreAction);
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        if (nameBox)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        // The conditions are tested again at drop time, which is why ImageThumb_OLEDragDrop then
        // gets true for hasText.
        if (!data->hasText() || !KeywordsDragFromCatalog) {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        ImageThumb_OLEDragDrop(slot, data->text(), true);
        return true;
    }
    default:
        return false;
    }
}
