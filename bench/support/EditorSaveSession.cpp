/*
 * Sets up and runs one scripted editing session, timing each step. CatalogueImage builds a
 * catalogue holding the picture's scanned row and is called beforehand. SetUpBenchProgramFolder
 * prepares the program folder, resets the settings and loads the language, and
 * RunEditorSaveSession calls it itself. RunEditorSaveSession then installs a BenchUi that answers
 * message boxes, makes the main window, points the edited-image globals at the picture and opens
 * the editor. TypeHeadlineAndSave then drives the editor with simulated clicks and keys. Each of
 * these calls is followed by Settle, so the timers include the event handling it caused.
 */
#include "support/EditorSaveSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/frmMarbotane.h"
#include "support/BenchUi.h"
#include "support/SqliteShell.h"
#include "widgets/TextBox.h"

#include <cstdio>

namespace {

constexpr int HeadlineField = 25;

// Everything the last step posted is handled, and what it left to paint is painted.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Click(QWidget* widget, const QPoint& at = QPoint())
{
    // The default null point clicks the widget's centre; any other point is in the widget's own
    // coordinates.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    Settle();
}

} // namespace

bool CatalogueImage(const QString& catalogue, const QString& image)
{
    const QFileInfo file(image);
    const std::optional<QStringList> row = RescannedJpegRow(WithTrailingSlash(file.absolutePath()), file.fileName());
    if (!row)
        return false;
    // The old catalogue is removed only after the row was read, so an image that cannot be read
    // leaves an existing catalogue untouched.
    QFile::remove(catalogue);
    // The catalogue's folder is the program folder, where its making notes it as the last one.
    ProgramPaths::setProgramFolder(QFileInfo(catalogue).absolutePath());
    CreateCatalogueDatabase(catalogue);
    ExecuteOn(catalogue, ImagesInsertStatement(*row));
    return true;
}

void SetUpBenchProgramFolder(const QString& programFolder, const QString& dataFolder, const QString& catalogue)
{
    QDir program(programFolder);
    ProgramPaths::setProgramFolder(programFolder);
    program.mkpath(QStringLiteral("Marbotane-Language"));
    QFile::copy(dataFolder + QStringLiteral("/Marbotane-Language/English.xml"),
                program.filePath(QStringLiteral("Marbotane-Language/English.xml")));
    ResetSettingsVariables();
    SetXmpNamespaceDeclarations();
    LoadLanguageFile();
    CatalogueDbPath = catalogue;
}

EditorSaveTimes TypeHeadlineAndSave(QPointer<frmEditIPTC>& editor)
{
    EditorSaveTimes times;
    QElapsedTimer timer;
    timer.start();
    QTreeWidget* tree = editor->treePanels;
    QTreeWidgetItem* origin = editor->NodeByKey(QStringLiteral("Origin"));
    if (origin) {
        tree->scrollToItem(origin);
        // The Origin row is scrolled into view before its centre is clicked, since a row outside
        // the viewport has no useful rectangle to click.
        Click(tree->viewport(), tree->visualItemRect(origin).center());
    }
    TextBox* headline = editor->txtIPTC[HeadlineField];
    Click(headline->viewport());
    QTest::keyClicks(headline, QStringLiteral("Fishing boats return"));
    Settle();
    times.edit = timer.nsecsElapsed() / 1e9;

    // Save is clicked only when the Origin node was found, the Headline box is shown and it ends
    // with the typed words; otherwise save stays 0 and saved stays false.
    if (origin && headline->isVisible() && headline->text().endsWith(QStringLiteral("Fishing boats return"))) {
        timer.restart();
        Click(editor->cmdOK);
        // Deferred deletions are delivered inside the timed span, so a window deleted later is
        // already gone, and editor already null, when saved is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        times.save = timer.nsecsElapsed() / 1e9;
        times.saved = !editor || !editor->isVisible();
    } else {
        std::fprintf(stderr, "the Headline could not be typed into\n");
    }
    return times;
}

EditorSaveTimes RunEditorSaveSession(const QString& image, const QString& catalogue, const QString& dataFolder)
{
    EditorSaveTimes times;
    // The temporary program folder is removed when the function returns, after the main window's
    // scope has ended.
    QTemporaryDir folder;
    SetUpBenchProgramFolder(folder.path(), dataFolder, catalogue);
    const QFileInfo file(image);
    const QString imageFolder = WithTrailingSlash(file.absolutePath());
    BenchUi ui(MsgResult::No, true);
    UiServices::install(&ui);
    {
        frmMarbotane main;
        // These globals are set after the main window exists and before Open, which works on the
        // picture they name.
        TemplateEditMode = false;
        EditedImageFolder = imageFolder;
        EditedImageFile = file.fileName();
        EditedImageSlot = 0;
        Settle();

        QElapsedTimer timer;
        timer.start();
        QPointer<frmEditIPTC> editor = frmEditIPTC::Open(&main);
        if (QTest::qWaitForWindowExposed(editor))
            Settle();
        times.open = timer.nsecsElapsed() / 1e9;

        const EditorSaveTimes typed = TypeHeadlineAndSave(editor);
        times.edit = typed.edit;
        times.save = typed.save;
        times.saved = typed.saved;
        // An editor still open is deleted before the main window it was opened on.
        if (editor)
            delete editor.data();
    }
    // The BenchUi is a local, so it is uninstalled here before it goes out of scope.
    UiServices::install(nullptr);
    return times;
}
