// The applier's run over 300 captioned 3-megapixel JPEG files whose rows lie in a 100,000-row
// catalogue (mode 1, five fields and two added keywords, thumbnails off), against the same work
// done by its parts alone in the same run: the template engine on the same files, then the
// sqlite3 shell running the run's 300 update statements in autocommit on the same catalogue.
// Compare the per_image counters (the goal: the run within 1.2 times the engine plus the
// shell). max_gap_ms is the longest time between two yields of the run to the event loop and
// image_ms the mean time of one image (the goal: max_gap_ms at most one image's time).
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "catalogue/TemplateStore.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/EditorSaveStatements.h"
#include "formats/ImageMetadata.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/Clock.h"
#include "search/SearchCatalogue.h"
#include "support/CatalogueBuilder.h"
#include "support/CorpusGenerator.h"
#include "support/LazySetup.h"
#include "support/SqliteShell.h"
#include "templates/TemplateApply.h"
#include "templates/frmApplyTemplate.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int Images = 300;
constexpr int Rows = 100000;

struct Setup {
    QTemporaryDir folder;
    QByteArray jpeg;
    QString pictures;
    QString catalogue;
    QString pristineCatalogue;
    QStringList templateRow;
    std::unique_ptr<frmMarbotane> main;

    Setup()
    {
        LanguageTexts::setText("Interface/Field", "Field");
        ProgramPaths::setProgramFolder(folder.path());
        ResetSettingsVariables();
        SetXmpNamespaceDeclarations();
        CreateThumbnails = false;
        QFile ini(ProgramPaths::settingsIniPath());
        ini.open(QIODevice::WriteOnly);
        ini.write("[Configuration]\nApplyTemplateOption=1\nAddKeywordsOption=1\nConfirmProcess=0\n"
                  "[EditIPTCOptions]\nKeepCreationDate=0\n");
        ini.close();
        jpeg = MakeCaptionedJpeg(EncodeTestPicture(2000, 1500, 7, 85), MakeCaption(7));
        pictures = WithTrailingSlash(folder.filePath(QStringLiteral("pictures")));
        QDir().mkpath(pictures);

        // The 300 rows are put among the catalogue's own, spread over it by their rowid order.
        pristineCatalogue = folder.filePath(QStringLiteral("pristine.db"));
        QFile::copy(EnsureBenchCatalogue(Rows, 1), pristineCatalogue);
        QFile::setPermissions(pristineCatalogue, QFile::ReadOwner | QFile::WriteOwner);
        QString values;
        for (int i = 0; i < Images; ++i)
            values += QStringLiteral("%1(%2,%3,'1')").arg(i ? "," : "", SqlQuoted(pictures), SqlQuoted(FileName(i)));
        ExecuteOn(pristineCatalogue, "insert into Images (Folder,File,SupportIPTC) values " + values + ";");
        catalogue = folder.filePath(QStringLiteral("Images.db"));
        CatalogueDbPath = catalogue;

        CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
        ExecuteOn(ProgramPaths::templatesDbPath(),
                  "insert into Templates (Name,Status,ObjectName,City,Credit,Source,Copyright,Keywords) values "
                  "('Bench','1','Match report','Lyon','Agency','Desk','(c) Agency','ball; goal');");
        templateRow = ReadTemplateInUse(ProgramPaths::templatesDbPath())->row;

        ResultSet& rs = CurrentSearch().results;
        rs.clear();
        for (int i = 0; i < Images; ++i) {
            rs.ResultFolders << pictures;
            rs.ResultFiles << FileName(i);
            rs.ResultCheckMarks << QString();
        }
        rs.ResultCount = Images;
        main = std::make_unique<frmMarbotane>();
    }

    static QString FileName(int i) { return QStringLiteral("run%1.jpg").arg(i); }

    // Fresh files and catalogue, so that every round does the same work.
    void restore() const
    {
        for (int i = 0; i < Images; ++i) {
            QFile f(pictures + FileName(i));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(jpeg);
        }
        QFile::remove(catalogue);
        QFile::copy(pristineCatalogue, catalogue);
        QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
        WarmFileCache(catalogue);
    }
};

LazySetup<Setup> TheSetup;
Setup& setup() { return TheSetup(); }

void BM_ApplierRun(benchmark::State& state)
{
    Setup& s = setup();
    ApplyTemplateCaption = QStringLiteral("Apply template");
    double maxGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.restore();
        frmApplyTemplate* applier = frmApplyTemplate::Open(s.main.get());
        // The time between two passes of the event loop: a zero timer fires once per yield.
        QElapsedTimer sinceYield;
        bool started = false;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (started)
                maxGapMs = std::max(maxGapMs, sinceYield.nsecsElapsed() / 1e6);
            started = true;
            sinceYield.restart();
        });
        tick.start();
        state.ResumeTiming();
        applier->cmdOK_Click();
        state.PauseTiming();
        tick.stop();
        if (applier->lProcessedImages != Images)
            state.SkipWithError("the run did not write every image");
        delete applier;
        state.ResumeTiming();
    }
    state.counters["per_image"] = benchmark::Counter(double(state.iterations() * Images),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["max_gap_ms"] = maxGapMs;
}
BENCHMARK(BM_ApplierRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineThenSqliteShell(benchmark::State& state)
{
    Setup& s = setup();
    const RewriteOptions options = RewriteOptionsFromSettings();
    const TemplateLists lists{SplitTemplateList(QStringLiteral("ball; goal")), {}};
    const Clock& clock = Clock::instance();
    double engineMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.restore();
        state.ResumeTiming();
        QElapsedTimer engine;
        engine.start();
        QByteArray script;
        QByteArray batchBuffer; // the files are read as the run reads them
        for (int i = 0; i < Images; ++i) {
            ImageMetadata md;
            const TemplateApplyResult r =
                ApplyTemplateToFile(s.pictures + Setup::FileName(i), s.templateRow, TemplateApplyMode::OverwriteNonEmpty,
                                    {true, false}, lists, options, md, &batchBuffer);
            if (!r.written)
                state.SkipWithError("the engine did not write every image");
            script += WrittenImageStatement(s.pictures, Setup::FileName(i), QStringLiteral("2011/12/24"),
                                            clock.timeText(clock.currentTime()))
                          .toUtf8() +
                      '\n';
        }
        engineMs += engine.nsecsElapsed() / 1e6;
        RunSqliteShell(state, s.catalogue, script);
    }
    state.counters["per_image"] = benchmark::Counter(double(state.iterations() * Images),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["engine_ms"] = engineMs / double(state.iterations());
}
BENCHMARK(BM_EngineThenSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TheSetup); }
