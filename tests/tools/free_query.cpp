// Test tool: runs one free query as the query window does, against a headless main window.
//
//   free_query CATALOGUE.db STATEMENT [ANSWER]
//
// ANSWER is the value given for "#" (none: the question is cancelled). Output: the status line
// as "status<TAB>blue|red<TAB>text", the column names (TAB-separated), one line per row, then
// "result<TAB>n" and one line per result entry: folder, file, mark and tooltip, TAB-separated,
// CR LF written as "\r\n". Message boxes go to standard error. Exit code 0 when the statement
// ran, 1 when it was refused or failed, 2 for bad arguments.
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "search/FreeQuery.h"
#include "search/HeadlessFreeQueryView.h"
#include "search/HeadlessSearchView.h"
#include "search/SearchCatalogue.h"

#include <QCoreApplication>
#include <cstdio>
#include "tools/ConsoleUi.h"

namespace {

QString oneLine(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n")); }

void printLine(const QStringList& cells) { std::printf("%s\n", qUtf8Printable(cells.join(u'\t'))); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: free_query CATALOGUE.db STATEMENT [ANSWER]\n");
        return 2;
    }
    // The English texts of the program folder this build lays out beside the tools.
    ProgramPaths::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../Marbotane"));
    ResetSettingsVariables();
    LoadLanguageFile();
    ConsoleUi ui;
    if (argc == 4)
        ui.setInputAnswer(QString::fromLocal8Bit(argv[3]));
    UiServices::install(&ui);

    SearchSession session;
    session.catalogueDbPath = QString::fromLocal8Bit(argv[1]);
    HeadlessSearchView mainView;
    HeadlessFreeQueryView view;
    const FreeQueryOutcome outcome = RunFreeQuery(QString::fromLocal8Bit(argv[2]), view, mainView, session);

    std::printf("status\t%s\t%s\n", view.colour == FreeQueryStatusRed ? "red" : "blue",
                qUtf8Printable(oneLine(view.status)));
    if (!view.columns.isEmpty())
        printLine(view.columns);
    for (const QStringList& row : view.rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << oneLine(cell);
        printLine(cells);
    }
    const ResultSet& rs = session.results;
    std::printf("result\t%d\n", int(rs.ResultCount));
    for (int i = 0; i < rs.ResultCount; ++i)
        printLine({oneLine(rs.ResultFolders.value(i)), oneLine(rs.ResultFiles.value(i)),
                   oneLine(rs.ResultCheckMarks.value(i)), oneLine(rs.ResultTooltips.value(i))});
    UiServices::install(nullptr);
    const bool ran = outcome == FreeQueryOutcome::Shown || outcome == FreeQueryOutcome::Listed;
    return ran ? 0 : 1;
}
