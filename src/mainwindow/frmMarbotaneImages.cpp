// The image commands of the main window's popup menus and of Tools > Copy images: the
// clipboard, opening an image (with its application, a chosen program or its properties),
// sending it to the trash, renaming it, turning a JPEG without loss, copying the result into
// a folder and e-mailing the marked images. Each one-image command acts on a slot that holds
// an image, and every command that changes a file or the catalogue keeps out while a long
// operation holds them.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "mainwindow/ImageOperations.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/PictureFiles.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/frmFolderSelected.h"
#include "platform/Shell.h"
#include "platform/ThumbStore.h"
#include "platform/UiServices.h"
#include "search/SearchCatalogue.h"
#include "widgets/ClickLabel.h"

namespace {

// Line separator for the parts of message boxes and for the lines of the mail body.
const QString CrLf = QStringLiteral("\r\n");

// The result of the current search, which the delete, rename and mail commands read and change.
ResultSet& Results() { return CurrentSearch().results; }

// The catalogue opened without a box, for the commands that must finish their work on the
// grid before they report the failure.
DbHandle OpenCatalogue(QString& error) { return SQLITE_OpenDB(CatalogueDbPath, error); }

// Shows the catalogue path in quotes together with the engine's text. The delete and mail commands
// call it only after their work on the grid or the attachment list is done.
void ReportOpenFailure(const QString& error)
{
    ReportDbError(QStringLiteral("Cannot open '") + CatalogueDbPath + QLatin1Char('\''), error);
}

} // namespace

// Connects each action to its handler, then passes the actions to WireCommand. Only the first
// group, and the two rotation angles, are enabled here.
void frmMarbotane::wireImageCommands()
{
    connect(mnuCopyClipboardText, &QAction::triggered, this, &frmMarbotane::mnuCopyClipboardText_Click);
    // Both actions of each pair run the same handler.
    for (QAction* item : {mnuCopyClipboardImage, mnuCopyClipboardImageBis})
        connect(item, &QAction::triggered, this, &frmMarbotane::mnuCopyClipboardImage_Click);
    for (QAction* item : {mnuCopyClipboardThumbnail, mnuCopyClipboardThumbnailBis})
        connect(item, &QAction::triggered, this, &frmMarbotane::mnuCopyClipboardThumbnail_Click);
    connect(mnuPopupOpenImage, &QAction::triggered, this, &frmMarbotane::mnuPopupOpenImage_Click);
    // connectEach hands the item's index to the handler, which uses it for both ExternalAppPaths
    // and ExternalAppNames.
    mnuPopupOpenApplication.connectEach(&QAction::triggered, this, [this](int i) { mnuPopupOpenApplication_Click(i); });
    connect(mnuProperties, &QAction::triggered, this, &frmMarbotane::mnuProperties_Click);
    connect(mnuDelete, &QAction::triggered, this, &frmMarbotane::mnuDelete_Click);
    connect(mnuRename, &QAction::triggered, this, &frmMarbotane::mnuRename_Click);
    // The handler turns anticlockwise for index 0 and clockwise for any other index.
    mnuPopupRotateAngle.connectEach(&QAction::triggered, this, [this](int i) { mnuPopupRotateAngle_Click(i); });
    connect(mnuCopyImages, &QAction::triggered, this, &frmMarbotane::mnuCopyImages_Click);
    connect(mnuPopupSendMail, &QAction::triggered, this, &frmMarbotane::mnuPopupSendMail_Click);
    // Always on: the clipboard copies, open, properties, delete, rename and e-mail. The popup
    // prepares the external applications and the rotation for its image; a result enables the
    // copy of images.
    for (QAction* item : {mnuCopyClipboardImage, mnuCopyClipboardThumbnail, mnuCopyClipboardImageBis,
                          mnuCopyClipboardThumbnailBis, mnuPopupOpenImage, mnuProperties, mnuDelete, mnuRename,
                          mnuPopupSendMail}) {
        WireCommand(item);
        EnableCommand(item, true);
    }
    for (QObject* item : std::initializer_list<QObject*>{
             mnuCopyClipboardText, mnuPopupOpenExternalApplication->menuAction(), mnuPopupOpenApplication[0],
             mnuPopupOpenApplication[1], mnuPopupOpenApplication[2], mnuPopupRotate->menuAction(),
             mnuPopupRotateAngle[0], mnuPopupRotateAngle[1], mnuCopyImages})
        WireCommand(item);
    // The two angle items are enabled, while their parent menu action is only wired.
    EnableCommand(mnuPopupRotateAngle[0], true);
    EnableCommand(mnuPopupRotateAngle[1], true);
}

// ---- clipboard ----

void frmMarbotane::mnuCopyClipboardText_Click()
{
    // Copies only the selected part of the metadata view, as plain text. With no selection the
    // text passed is empty.
    DesktopShell::instance().setClipboardText(rtfIPTC->textCursor().selection().toPlainText());
}

// Copies the image file at its full size: the size callback returns the natural size unchanged. An
// empty slot or a missing file leaves the image null, and that null image is still passed to the
// clipboard.
void frmMarbotane::mnuCopyClipboardImage_Click()
{
    const ResultsPage* page = ResultsPage::of(this);
    const int slot = CurrentSlot();
    QImage picture;
    if (page->SlotHoldsImage(slot)) {
        const QString path = page->SlotFolder(slot) + page->SlotFile(slot);
        if (QFileInfo(path).isFile())
            picture = ReadPictureFile(path, [](const QSize& natural) { return natural; }).image;
    }
    DesktopShell::instance().setClipboardImage(picture);
}

// Prefers the stored thumbnail of the file over the picture drawn in the slot.
void frmMarbotane::mnuCopyClipboardThumbnail_Click()
{
    const ResultsPage* page = ResultsPage::of(this);
    const int slot = CurrentSlot();
    QImage picture;
    if (page->SlotHoldsImage(slot)) {
        const QString path = page->SlotFolder(slot) + page->SlotFile(slot);
        if (ThumbStore::exists(path))
            picture = ThumbStore::readImage(path);
        // No thumbnail, or one that does not read: the picture the slot shows.
        if (picture.isNull())
            picture = ImageThumb[slot]->pixmap().toImage();
    }
    DesktopShell::instance().setClipboardImage(picture);
}

// ---- open, open with, properties ----

void frmMarbotane::mnuPopupOpenImage_Click()
{
    const ResultsPage* page = ResultsPage::of(this);
    // The popup commands act on PopupImageIndex, the image the popup was opened on. The clipboard
    // and keyboard commands use CurrentSlot instead.
    if (page->SlotHoldsImage(PopupImageIndex))
        openWithShell(PopupImageIndex);
}

void frmMarbotane::mnuPopupOpenApplication_Click(int Index)
{
    const ResultsPage* page = ResultsPage::of(this);
    const int slot = PopupImageIndex;
    // Index must fall inside ExternalAppPaths. ExternalAppNames is then read at the same index.
    if (Index < 0 || Index >= int(ExternalAppPaths.size()) || !page->SlotHoldsImage(slot))
        return;
    DesktopShell& shell = DesktopShell::instance();
    if (!shell.startProgram(ExternalAppPaths[Index], {page->SlotFolder(slot) + page->SlotFile(slot)}))
        return;
    // Pending events are processed on both sides of the minimise, so that the window is minimised
    // before the program's window, found by the title ExternalAppNames[Index], is raised.
    QCoreApplication::processEvents();
    showMinimized();
    QCoreApplication::processEvents();
    shell.raiseWindowTitled(ExternalAppNames[Index]);
}

void frmMarbotane::mnuProperties_Click()
{
    const ResultsPage* page = ResultsPage::of(this);
    if (page->SlotHoldsImage(PopupImageIndex))
        ShowFileProperties(page->SlotFolder(PopupImageIndex) + page->SlotFile(PopupImageIndex), this);
}

// ---- delete ----

void frmMarbotane::mnuDelete_Click() { deleteSlotImage(PopupImageIndex); }

// Used by the Delete key. CurrentSlot is -1 when there is no page or no current image, and then
// nothing happens.
void frmMarbotane::DeleteCurrentImage()
{
    const int slot = CurrentSlot();
    if (slot >= 0)
        deleteSlotImage(slot);
}

// The order of steps matters. First the checks and the confirmation, then the trash, the thumbnail
// and the found count. Next come the catalogue row and the recount, then the result entry and the
// slot. A failure to open the catalogue is reported only last.
void frmMarbotane::deleteSlotImage(int slot)
{
    ResultsPage* page = ResultsPage::of(this);
    if (!page->SlotHoldsImage(slot) || BusyGuard::refuseIfBusy())
        return;
    const QString folder = page->SlotFolder(slot);
    const QString file = page->SlotFile(slot);
    const QString path = folder + file;
    if (ShowMessage(Txt(QStringLiteral("Messages/MoveToTrash")) + CrLf + path, MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    QString reason;
    // A failed move to the trash stops here. The thumbnail, the counts, the catalogue and the grid
    // stay untouched.
    if (!DesktopShell::instance().moveToTrash(path, reason)) {
        ShowMessage(Txt(QStringLiteral("Messages/CannotMoveToTrash")).replace(QLatin1Char('%'), path) + CrLf + reason,
                    MsgIcon::Error);
        return;
    }
    ThumbStore::remove(path);
    // The found count is decremented from the label's own text. A text that is not a number reads
    // as 0 and becomes -1.
    lblFound->setText(QString::number(lblFound->text().toInt() - 1));

    // The file is gone: whatever the catalogue says, the grid and the result no longer show it.
    QString error;
    DbHandle db = OpenCatalogue(error);
    const bool opened = bool(db);
    if (opened) {
        SqlResult r;
        if (ExecuteReporting(db.get(), DeleteImageRowStatement(folder, file), r, QStringLiteral("Cannot remove data"))) {
            // The total and its label change only when the recount yields a value. Otherwise
            // ImageTotal keeps its old number.
            if (const std::optional<qint32> total = RecountFolders(db.get())) {
                ImageTotal = *total;
                lblCount->setText(QString::number(ImageTotal));
            }
        }
        SQLITE_CloseDB(db);
    }
    // Runs whether or not the catalogue statement succeeded, because the file is already in the
    // trash.
    BlankResultEntry(Results(), FindResultEntry(Results(), folder, file));
    page->EmptySlot(slot);
    if (!opened)
        ReportOpenFailure(error);
}

// ---- rename ----

void frmMarbotane::mnuRename_Click()
{
    ResultsPage* page = ResultsPage::of(this);
    const int slot = PopupImageIndex;
    if (!page->SlotHoldsImage(slot) || BusyGuard::refuseIfBusy())
        return;
    const QString folder = page->SlotFolder(slot);
    const QString file = page->SlotFile(slot);
    const std::optional<QString> answer
        = UiServices::instance().inputBox(mnuRename->text(), Txt(QStringLiteral("Messages/NewImageName")), file);
    // A cancelled box gives an empty name. It passes the character check and then ends the command
    // without a message.
    const QString name = answer ? answer->trimmed() : QString();
    if (HasForbiddenNameCharacter(name)) {
        ShowMessage(Txt(QStringLiteral("Messages/ForbiddenChars")), MsgIcon::Warning);
        return;
    }
    if (name.isEmpty())
        return;
    // One text serves both the folder check and the catalogue check.
    const QString alreadyUsed = Txt(QStringLiteral("Messages/AlreadyExists")) + CrLf + name;
    // The folder is checked first, before the catalogue is opened.
    if (NameUsedInFolder(folder, name)) {
        ShowMessage(alreadyUsed, MsgIcon::Warning);
        return;
    }
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!db)
        return;
    // The condition is left open after "File=". Each statement closes it with the quoted name and
    // ");", so the same folder test picks the row for the new name in the select and for the old
    // name in the update.
    const QString rowCondition = QStringLiteral(" where (Folder=") + SqlQuoted(folder) + QStringLiteral(") and (File=");
    if (!ExecuteReporting(db.get(), QStringLiteral("select File from Images") + rowCondition + SqlQuoted(name) + QStringLiteral(");"),
                          r, QStringLiteral("Cannot get data")))
        return;
    // A catalogue row that already carries the new name blocks the rename, even when no such file
    // exists.
    if (r.ResultRowCount > 0) {
        ShowMessage(alreadyUsed, MsgIcon::Warning);
        return;
    }
    DesktopShell& shell = DesktopShell::instance();
    const QString oldPath = folder + file;
    const QString newPath = folder + name;
    QString reason;
    if (!shell.renameNoReplace(oldPath, newPath, reason)) {
        ShowMessage(Txt(QStringLiteral("Messages/UnableToRename")) + CrLf + file, MsgIcon::Warning);
        return;
    }
    // The thumbnail follows the file before the catalogue is updated. It is renamed back together
    // with the file if the update fails.
    ThumbStore::rename(oldPath, newPath);
    if (SQLITE_ExecuteDB(db.get(),
                         QStringLiteral("update Images set File=") + SqlQuoted(name) + rowCondition + SqlQuoted(file)
                             + QStringLiteral(");"),
                         r)
        != 0) {
        // The row keeps the old name, so the file does too.
        const QString engineText = r.DbErrorText;
        SQLITE_CloseDB(db);
        // When renaming back fails, the file and its thumbnail keep the new name while the row
        // keeps the old one.
        if (shell.renameNoReplace(newPath, oldPath, reason))
            ThumbStore::rename(newPath, oldPath);
        ReportDbError(QStringLiteral("Cannot set data"), engineText);
        return;
    }
    SQLITE_CloseDB(db);
    // The result entry and the slot caption change only after the row was updated.
    RenameResultEntry(Results(), FindResultEntry(Results(), folder, file), name);
    lblTxtImage[slot]->setPlainText(name);
    page->RefreshViewOfSlot(slot);
}

// ---- rotation ----

void frmMarbotane::mnuPopupRotateAngle_Click(int Index)
{
    ResultsPage* page = ResultsPage::of(this);
    const int slot = PopupImageIndex;
    if (!page->SlotHoldsImage(slot) || BusyGuard::refuseIfBusy())
        return;
    const QString folder = page->SlotFolder(slot);
    const QString file = page->SlotFile(slot);
    const QString path = folder + file;
    // The wait cursor lasts for the whole command, including the catalogue update.
    WaitCursor wait;
    const std::optional<QSize> turned = TurnImageFile(path, Index == 0 ? QuarterTurn::Anticlockwise : QuarterTurn::Clockwise);
    // A failed turn leaves the picture, the catalogue and the view as they were.
    if (!turned)
        return;
    // The turned picture is drawn before the catalogue is touched. If the row is not stored, the
    // picture stays turned but the view is not refreshed.
    page->RedrawSlotPicture(slot);

    SqlResult r;
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, r);
    if (!db)
        return;
    const bool stored = UpdateTurnedImageRow(db.get(), folder, file);
    // The catalogue is closed whatever UpdateTurnedImageRow returned.
    SQLITE_CloseDB(db);
    if (stored)
        page->RefreshViewOfSlot(slot);
}

// ---- copy of the result ----

void frmMarbotane::mnuCopyImages_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    ShowCopyImagesWindow();
}

// ---- e-mail ----

void frmMarbotane::mnuPopupSendMail_Click()
{
    ResultsPage* page = ResultsPage::of(this);
    const int slot = PopupImageIndex;
    if (!page->SlotHoldsImage(slot) || BusyGuard::refuseIfBusy())
        return;
    WaitCursor wait;
    // The result is read only after this call, so the subject count and the attachments come from
    // the result it leaves.
    selectPopupImageAndShowMarked();

    const ResultSet& rs = Results();
    const int n = rs.ResultCount;
    // Every '%' becomes the result count. With 3 entries the subject carries "3", even when some
    // of them are blank and skipped below.
    const QString subject = Txt(QStringLiteral("Interface/EmailSubject")).replace(QLatin1Char('%'), QString::number(n));
    QString body;
    QStringList attachments;
    QString error;
    DbHandle db = OpenCatalogue(error);
    // The failure is reported at once. The mail is still composed, with the attachments and
    // without catalogue rows.
    if (!db)
        ReportOpenFailure(error);
    // Entries are numbered from 1 and stop at the shorter of ResultCount and ResultFiles.
    // ResultFolders is read at the same index.
    for (int i = 1; i <= n && i <= rs.ResultFiles.size(); ++i) {
        const QString folder = rs.ResultFolders.at(i - 1);
        const QString file = rs.ResultFiles.at(i - 1);
        // Blank entries, such as those left by a delete, neither attach a file nor add text.
        if (file.isEmpty())
            continue;
        attachments << folder + file;
        if (!db)
            continue;
        SqlResult r;
        if (ExecuteReporting(db.get(),
                             QStringLiteral("select * from Images where (Folder=") + SqlQuoted(folder)
                                 + QStringLiteral(") and (File=") + SqlQuoted(file) + QStringLiteral(");"),
                             r, QStringLiteral("Cannot get data"))) {
            // Result rows are numbered from 1 and columns from 0.
            for (int row = 1; row <= r.ResultRowCount; ++row) {
                QStringList values;
                for (int column = 0; column < r.ResultColCount; ++column)
                    values << r.value(column, row);
                body += MailBodyOfRow(values);
            }
        }
        // Once the body holds any text, each later image adds a line break even when it had no
        // row.
        if (!body.isEmpty())
            body += CrLf;
    }
    if (db)
        SQLITE_CloseDB(db);
    body += MailTrailer();
    // The callback runs only when the mail program cannot be started, and shows the reason it
    // gives.
    DesktopShell::instance().composeMail(MailArguments(subject, body, attachments), [](const QString& reason) {
        ShowMessage(Txt(QStringLiteral("Messages/CannotStartMail")) + CrLf + reason, MsgIcon::Error);
    });
}
