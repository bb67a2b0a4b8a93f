// Save in the metadata editor: a camera-like 6-megapixel JPEG whose row lies in the middle of a
// 100,000-row catalogue, its headline changed, then Save (the file rewritten, its row updated,
// the thumbnail's tooltip refreshed, the window closed). Against it, in the same run: the
// rewrite engine alone writing the same values into the same file, plus the sqlite3 shell
// running the same UPDATE on the same catalogue. Opening the editor and typing are not measured.
// The goal is within 1.2 times the engine and the shell.
#include "catalogue/SqliteAccess.h"
#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/EditorSaveStatements.h"
#include "editor/frmEditIPTC.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/Clock.h"
#include "support/BenchUi.h"
#include "support/CatalogueBuilder.h"
#include "support/CorpusGenerator.h"
#include "support/LazySetup.h"
#include "support/SqliteShell.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;

struct Setup {
    QTemporaryDir folder;
    QString image;
    std::unique_ptr<frmMarbotane> main;

    Setup()
    {
        ProgramPaths::setProgramFolder(folder.path());
        const QStringList made =
            GenerateJpegCorpus(QDir::tempPath() + QStringLiteral("/marbotane-bench/camera1/"), CameraLikeCorpus(1));
        image = folder.filePath(QStringLiteral("photo.jpg"));
        QFile::copy(made.first(), image);
        ResetSettingsVariables();
        SetXmpNamespaceDeclarations();
        CatalogueDbPath = ProgramPaths::defaultCatalogueDbPath();
        QFile::copy(EnsureBenchCatalogue(Rows), CatalogueDbPath);
        QFile(CatalogueDbPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The image's row stands in the middle of the catalogue.
        ExecuteOn(CatalogueDbPath, QStringLiteral("update Images set Folder=%1, File='photo.jpg' where rowid=%2;")
                                       .arg(SqlQuoted(WithTrailingSlash(folder.path())))
                                       .arg(Rows / 2));
        main = std::make_unique<frmMarbotane>();
        TemplateEditMode = false;
        EditedImageFolder = WithTrailingSlash(folder.path());
        EditedImageFile = QStringLiteral("photo.jpg");
        EditedImageSlot = 0;
    }
};

LazySetup<Setup> TheSetup;
Setup& setup() { return TheSetup(); }

// A new headline for each save, so that every run really changes the file and the row.
QString NextHeadline()
{
    static int n = 0;
    return QStringLiteral("Fishing boats return, take %1").arg(++n);
}

void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_EditorSave(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<frmEditIPTC> editor = frmEditIPTC::Open(s.main.get());
        editor->txtIPTC[25]->setText(NextHeadline());
        state.ResumeTiming();
        editor->cmdOK_Click();
        state.PauseTiming();
        const bool closed = !editor || !editor->isVisible();
        if (editor)
            editor->close();
        DeleteClosedWindows();
        state.ResumeTiming();
        if (!closed) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void BM_EngineAndSqliteShell(benchmark::State& state)
{
    Setup& s = setup();
    // The values of an editor on the file, as Save would take them.
    EditorFieldValues values;
    {
        QPointer<frmEditIPTC> editor = frmEditIPTC::Open(s.main.get());
        values = editor->FieldValues();
        editor->close();
        DeleteClosedWindows();
    }
    const RewriteOptions options = RewriteOptionsFromSettings();
    for (auto _ : state) {
        state.PauseTiming();
        values.texts[25] = NextHeadline();
        ImageMetadata written;
        state.ResumeTiming();
        if (!RewriteJpegMetadata(s.image, s.image, true, values, options, written)) {
            state.SkipWithError("the engine failed");
            break;
        }
        const Clock& clock = Clock::instance();
        const QDateTime now = clock.now();
        const QString sql = WrittenImageStatement(EditedImageFolder, EditedImageFile,
                                                  CatalogueRevisionDate(now.date(), clock.dateSeparator()),
                                                  clock.timeText(now.time()));
        RunSqliteShell(state, CatalogueDbPath, sql.toUtf8());
    }
}

// Real time: the shell works in a child process, and the save waits for the disk.
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();
BENCHMARK(BM_EngineAndSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    BenchUi ui(MsgResult::No, true);
    UiServices::install(&ui);
    const int status = RunWidgetBenchmarks(argc, argv, TheSetup);
    UiServices::install(nullptr);
    return status;
}
