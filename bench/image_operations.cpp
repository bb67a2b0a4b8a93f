// Speed of two image commands of the main window, each against a reference doing the same work
// on the same data in the same run:
// - turning a 6-megapixel JPEG a quarter turn (lossless transform, temporary file, rename and
//   the new thumbnail) against `jpegtran -rotate 90 -trim -copy all` writing the turned file;
// - deleting one image from the 100,000-row catalogue with 50 Folders rows (its row, then every
//   Folders count by exact prefix) against the sqlite3 shell running the same statements.
#include "catalogue/FolderScan.h"
#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "mainwindow/ImageOperations.h"
#include "support/BenchUi.h"
#include "support/CatalogueBuilder.h"
#include "support/CorpusGenerator.h"
#include "support/SqliteShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace {

QString WorkFolder() { return QDir::temp().filePath(QStringLiteral("marbotane-bench-image-operations/")); }

// ---- rotation ----

// A fresh copy of the seeded 6-megapixel captioned JPEG.
QString PrepareImage()
{
    CorpusOptions options;
    options.count = 1;
    const QStringList corpus = GenerateJpegCorpus(WorkFolder() + QStringLiteral("corpus"), options);
    const QString path = WorkFolder() + QStringLiteral("turned.jpg");
    QFile::remove(path);
    QFile::copy(corpus.first(), path);
    WarmFileCache(path);
    return path;
}

void BM_TurnImage(benchmark::State& state)
{
    const QString path = PrepareImage();
    for (auto _ : state) {
        const std::optional<QSize> size = TurnImageFile(path, QuarterTurn::Clockwise);
        if (!size) {
            state.SkipWithError("the file could not be turned");
            return;
        }
        benchmark::DoNotOptimize(size->width());
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_TurnImageJpegtran(benchmark::State& state)
{
    const QString jpegtran = QStandardPaths::findExecutable(QStringLiteral("jpegtran"));
    if (jpegtran.isEmpty()) {
        state.SkipWithError("no jpegtran");
        return;
    }
    const QString path = PrepareImage();
    const QString output = WorkFolder() + QStringLiteral("jpegtran.jpg");
    for (auto _ : state) {
        QProcess p;
        p.start(jpegtran, {"-rotate", "90", "-trim", "-copy", "all", "-outfile", output, path});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("jpegtran failed");
            return;
        }
    }
    QFile::remove(output);
}

// ---- delete ----

constexpr int Rows = 100000;

QString CataloguePath() { return WorkFolder() + QStringLiteral("catalogue.db"); }

// The folders the 50 Folders rows name: every year of the seeded catalogue and some of their
// subfolders.
QStringList FolderRows()
{
    QStringList folders;
    for (int year = 2000; year < 2020; ++year)
        folders << QStringLiteral("/photos/%1/").arg(year);
    for (int year = 2000; year < 2015; ++year)
        for (int sub = 0; sub < 2; ++sub)
            folders << QStringLiteral("/photos/%1/%2/").arg(year).arg(sub);
    return folders;
}

// A fresh copy of the seeded catalogue (it has the path index) with the Folders rows; returns the
// folder and file of the row deleted in every run.
QPair<QString, QString> PrepareCatalogue()
{
    QDir().mkpath(WorkFolder());
    QFile::remove(CataloguePath());
    QFile::copy(EnsureBenchCatalogue(Rows, 1), CataloguePath());
    QString sql = QStringLiteral("create table Folders(Folder,Files,LastScan);\n");
    for (const QString& folder : FolderRows())
        sql += QStringLiteral("insert into Folders values(") + SqlQuoted(folder) + QStringLiteral(",'0','');\n");
    ExecuteOn(CataloguePath(), sql);
    QString error;
    DbHandle db = SQLITE_OpenDB(CataloguePath(), error);
    SqlResult r;
    SQLITE_ExecuteDB(db.get(), QStringLiteral("select Folder, File from Images where rowid = 50000;"), r);
    return {r.value(0, 1), r.value(1, 1)};
}

// Puts the deleted row back (a copy of another row under its name), outside the measure.
QString RestoreStatement(const QPair<QString, QString>& image)
{
    return QStringLiteral("insert into Images select * from Images where rowid = 50001;\n"
                          "update Images set Folder=") + SqlQuoted(image.first) + QStringLiteral(", File=")
           + SqlQuoted(image.second) + QStringLiteral(" where rowid = (select max(rowid) from Images);");
}

void BM_DeleteImage(benchmark::State& state)
{
    const QPair<QString, QString> image = PrepareCatalogue();
    for (auto _ : state) {
        QString error;
        DbHandle db = SQLITE_OpenDB(CataloguePath(), error);
        SqlResult r;
        SQLITE_ExecuteDB(db.get(), DeleteImageRowStatement(image.first, image.second), r);
        benchmark::DoNotOptimize(RecountFolders(db.get()));
        SQLITE_CloseDB(db);
        state.PauseTiming();
        ExecuteOn(CataloguePath(), RestoreStatement(image));
        state.ResumeTiming();
    }
}

void BM_DeleteImageShell(benchmark::State& state)
{
    const QPair<QString, QString> image = PrepareCatalogue();
    QString script = DeleteImageRowStatement(image.first, image.second) + QStringLiteral("\nselect Folder from Folders;\n");
    for (const QString& folder : FolderRows()) {
        // The shell cannot carry a count from one statement into the next: it counts inside the
        // update, which is the same work as our count followed by our update.
        script += QStringLiteral("update Folders set Files=(select count(*) from Images where ")
                  + FolderPrefixCondition(folder) + QStringLiteral(") where (Folder=") + SqlQuoted(folder)
                  + QStringLiteral(");\n");
    }
    const QByteArray bytes = script.toUtf8();
    for (auto _ : state) {
        RunSqliteShell(state, CataloguePath(), bytes);
        state.PauseTiming();
        ExecuteOn(CataloguePath(), RestoreStatement(image));
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // No window can show here: a box is printed and answered.
    BenchUi ui(MsgResult::No, true);
    UiServices::install(&ui);
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"TurnImage6Mpx", BM_TurnImage},
        {"TurnImage6MpxJpegtran", BM_TurnImageJpegtran},
        {"DeleteImage100000", BM_DeleteImage},
        {"DeleteImage100000Shell", BM_DeleteImageShell},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(WorkFolder()).removeRecursively();
    UiServices::install(nullptr);
    return 0;
}
