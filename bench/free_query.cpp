// Free query speed on the seeded catalogue of 100,000 rows: the query window's own run (guarded
// statement, rows into the window's list, result set handed to a headless main window) against
// the sqlite3 shell running the same statement with its output thrown away, in the same run.
// "select * from Images" stops at the window's cap of 31999 rows; the second statement returns
// 1,000 rows of Folder, File and Headline.
#include "search/HeadlessSearchView.h"
#include "search/frmSQLQuery.h"
#include "support/BenchUi.h"
#include "support/CatalogueBuilder.h"

#include "common/ProgramPaths.h"
#include "common/Settings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

const char* const SelectAll = "select * from Images";
const char* const ThousandRows = "select Folder, File, Headline from Images where rowid <= 1000";

void BM_QueryWindow(benchmark::State& state, const char* statement)
{
    CatalogueDbPath = EnsureBenchCatalogue();
    QTemporaryDir programFolder;
    ProgramPaths::setProgramFolder(programFolder.path());
    // The cap's box is answered at once, as a user's OK would.
    BenchUi ui(MsgResult::Ok, false);
    UiServices::install(&ui);
    {
        frmSQLQuery window(nullptr, std::make_unique<HeadlessSearchView>());
        window.txtSQL->setPlainText(QString::fromLatin1(statement));
        int rows = 0;
        for (auto _ : state) {
            window.cmdExecute_Click();
            rows = window.lvSQLOutput->model()->rowCount();
        }
        state.counters["rows"] = rows;
    }
    UiServices::install(nullptr);
}

void BM_Sqlite3Shell(benchmark::State& state, const char* statement)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    const QString catalogue = EnsureBenchCatalogue();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(shell, {catalogue, QString::fromLatin1(statement)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("the sqlite3 shell failed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const auto& [name, statement] : {std::pair{"selectAll", SelectAll}, std::pair{"thousandRows", ThousandRows}}) {
        benchmark::RegisterBenchmark((std::string("QueryWindow/") + name).c_str(), BM_QueryWindow, statement)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Sqlite3Shell/") + name).c_str(), BM_Sqlite3Shell, statement)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    WarmFileCache(EnsureBenchCatalogue());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
