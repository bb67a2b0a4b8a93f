// The main window's own events and small commands: the first activation that counts the marked
// images, closing (placement and search history saved, the other windows closed, the program
// ended), the Language menu, the double-click options, the Templates menu, and the count of
// marked images shown in the Selection menu and the mark legend.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QTextEdit>
#include <QTimer>

#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "platform/SingleInstance.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"

namespace {

// Opens the catalogue in use for a count; a failure shows "Cannot open '<path>'". While no
// catalogue is chosen (the chosen one was missing at start-up) there is nothing to count.
DbHandle OpenCatalogueForCount()
{
    if (CatalogueDbPath.isEmpty())
        return DbHandle();
    QString errorText;
    DbHandle db = SQLITE_OpenDB(CatalogueDbPath, errorText);
    if (!db)
        ShowMessage(QStringLiteral("Cannot open '") + CatalogueDbPath + QStringLiteral("'\r\n") + errorText,
                    MsgIcon::Error);
    return db;
}
} // namespace

void frmMarbotane::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Form_Activate();
        else
            Form_Deactivate();
    }
    QMainWindow::changeEvent(event);
}

void frmMarbotane::Form_Activate()
{
    // The start-up settles the catalogue first; it runs this work itself when it ends.
    if (!FirstActivation || loading_)
        return;
    // The count runs to its end before any input is handled, so the window stays enabled: a
    // disabled window would drop the focus that the activating click just gave.
    UiServices::instance().setWaitCursor(true);
    rtfIPTC->setPlainText(TxtWithLineBreaks(QStringLiteral("Interface/CheckDatabase"))
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    rtfIPTC->repaint();
    // A catalogue the start could not use has had its box: counting would wait for a second.
    if (DbHandle db = catalogueFailedAtStart_ ? DbHandle() : OpenCatalogueForCount()) {
        UpdateSelectionCount(db.get());
        SQLITE_CloseDB(db);
    }
    resetMetadataView();
    UiServices::instance().setWaitCursor(false);
}

void frmMarbotane::Form_Deactivate()
{
    if (!loading_)
        FirstActivation = false;
}

void frmMarbotane::resetMetadataView()
{
    rtfIPTC->clear();
    rtfIPTC->setAlignment(Qt::AlignLeft);
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontPointSize(8);
    format.setForeground(QColor(0, 0, 0));
    rtfIPTC->setCurrentCharFormat(format);
}

void frmMarbotane::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    // A long operation runs inside one of our handlers: ask it to stop after its current item
    // and close once it has ended and committed.
    if (BusyGuard::isBusy()) {
        BusyGuard::requestStop();
        event->ignore();
        if (!closePending_) {
            closePending_ = true;
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this, poll] {
                if (BusyGuard::isBusy())
                    return;
                poll->deleteLater();
                closePending_ = false;
                close();
            });
            poll->start(50);
        }
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMarbotane::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    // 1. Placement in twips; the size only when the window is not maximized.
    const qint32 state = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    const qint32 left = PixelsToTwips(pos().x());
    const qint32 top = PixelsToTwips(pos().y());
    if (state == 2)
        WriteWindowPlacement(QStringLiteral("MainWindow"), left, top, std::nullopt, std::nullopt, state);
    else
        WriteWindowPlacement(QStringLiteral("MainWindow"), left, top, PixelsToTwips(width()), PixelsToTwips(height()),
                             state);

    // 2. The search history, in list order.
    QStringList history;
    for (int i = 0; i < lstTxtSearch->count(); ++i)
        history << lstTxtSearch->itemText(i);
    WriteSearchHistory(QStringLiteral("Search"), history);

    // 3. The other windows do their own closing work, then the program ends.
    closeOtherWindows();
    QCoreApplication::quit();
}

void frmMarbotane::closeOtherWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
}

void frmMarbotane::mnuFileExit_Click() { close(); }

void frmMarbotane::mnuLanguage_Click(int Index)
{
    QAction* item = mnuLanguage[Index];
    if (item->isChecked())
        return;
    CurrentLanguage = item->text();
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("Language"), CurrentLanguage);
    for (int i : mnuLanguage.indexes())
        mnuLanguage[i]->setChecked(mnuLanguage[i] == item);
    LoadLanguageFile();
    UpdateSearchControls();
    // The metadata view names its fields in the language just chosen.
    if (ResultsPage* page = ResultsPage::of(this))
        page->RedrawMetadataView();
    if (DbHandle db = OpenCatalogueForCount()) {
        UpdateSelectionCount(db.get());
        SQLITE_CloseDB(db);
    }
}

void frmMarbotane::mnuDoubleClickEdit_Click()
{
    EditOnDoubleClick = true;
    mnuDoubleClickEdit->setChecked(true);
    mnuDoubleClickOpen->setChecked(false);
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("EditIPTC"), QStringLiteral("1"));
}

void frmMarbotane::mnuDoubleClickOpen_Click()
{
    EditOnDoubleClick = false;
    mnuDoubleClickOpen->setChecked(true);
    mnuDoubleClickEdit->setChecked(false);
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("EditIPTC"), QStringLiteral("0"));
}

void frmMarbotane::ActivateForSecondStart()
{
    showNormal();
    raise();
    activateWindow();
}

void frmMarbotane::ListenForSecondStarts(InstanceServer* server)
{
    connect(server, &InstanceServer::activationRequested, this, &frmMarbotane::ActivateForSecondStart);
}
