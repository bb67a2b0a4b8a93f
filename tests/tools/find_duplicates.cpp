// Test tool: runs the duplicate search of the Tools menu on a catalogue and prints its result.
//
//   find_duplicates CATALOGUE.db 0|1|2
//
// 0 same file names, 1 same file size and pixel size, 2 same IIM values. Output: one line per
// result entry: folder, TAB, file, TAB, mark, TAB, tooltip (headline, caption and keywords as a
// fresh settings file shows them: the caption only), line breaks written as the four
// characters \r\n. Message boxes go to standard error. Exit code 0; 1 when the catalogue cannot
// be opened or read; 2 for wrong arguments.
#include "search/DuplicateSearch.h"
#include "search/HeadlessSearchView.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "tools/ConsoleUi.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = argc == 3 ? argv[2] : "";
    if (mode != "0" && mode != "1" && mode != "2") {
        std::fprintf(stderr, "usage: find_duplicates CATALOGUE.db 0|1|2\n");
        return 2;
    }
    ConsoleUi ui;
    UiServices::install(&ui);
    HeadlessSearchView view;
    SearchSession session;
    session.catalogueDbPath = QString::fromLocal8Bit(argv[1]);
    SearchDuplicates(view, session, static_cast<DuplicateMode>(mode[0] - '0'), false);
    UiServices::install(nullptr);
    if (ui.boxCount > 0)
        return 1;

    const ResultSet& rs = session.results;
    std::string out;
    for (int i = 0; i < rs.ResultCount; ++i) {
        QString tooltip = rs.ResultTooltips.value(i);
        tooltip.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
        out += (rs.ResultFolders.value(i) + QLatin1Char('\t') + rs.ResultFiles.value(i) + QLatin1Char('\t')
                + rs.ResultCheckMarks.value(i) + QLatin1Char('\t') + tooltip + QLatin1Char('\n'))
                   .toStdString();
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
