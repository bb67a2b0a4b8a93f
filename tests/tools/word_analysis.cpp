// Test tool: runs the word analysis window on a result, offscreen.
//
//   word_analysis [--program-folder DIR] [--all-fields] [--ignore-empty-words] [--spelling]
//                 [--screenshot PNG] CATALOGUE.db [RESULT.tsv]
//
// RESULT.tsv holds "folder<TAB>file" lines; without it every image of the catalogue is
// analysed. The program folder (default: the catalogue's folder) gives the settings, the stop
// words and the language file. Prints "word<TAB>count" per listed word in list order (with
// --spelling a third column "unknown" for the words the spelling checker rejects), then
// "status<TAB>text". --screenshot saves a picture of the window after the run. Boxes go to standard error as "[title] text". Exit code 0, or 2 for bad
// arguments.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "tools/ConsoleUi.h"
#include "tools/ResultFileInput.h"
#include "tools/frmStatistics.h"

namespace {
void print(const QString& line) { std::fprintf(stdout, "%s\n", qUtf8Printable(line)); }

int usage()
{
    std::fprintf(stderr, "usage: word_analysis [--program-folder DIR] [--all-fields] [--ignore-empty-words] "
                         "[--spelling] [--screenshot PNG] CATALOGUE.db [RESULT.tsv]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto args = ParseResultToolArguments(app.arguments().mid(1), {"--program-folder", "--screenshot"},
                                               {"--all-fields", "--ignore-empty-words", "--spelling"});
    if (!args)
        return usage();
    const bool spelling = args->has("--spelling");
    StartResultTool(args->operands[0], args->value("--program-folder"));
    ReadEditIPTCOptionsSettings();
    ConsoleUi ui(MsgResult::No);
    UiServices::install(&ui);
    if (!LoadToolResult(CatalogueDbPath, args->operands.value(1)))
        return 2;

    frmStatistics w;
    w.optAnalyse->setValue(args->has("--all-fields") ? 1 : 0);
    w.chkIgnoreEmptyWords->setChecked(args->has("--ignore-empty-words") && w.chkIgnoreEmptyWords->isEnabled());
    w.cmdAnalyse_Click();
    if (spelling)
        w.lblUnknownWords_Click();
    const QTreeWidget* list = w.lvWords[0];
    const QStringList unknown = w.ListedWords(1);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString word = list->topLevelItem(i)->text(frmStatistics::ColWord);
        QString line = word + u'\t' + list->topLevelItem(i)->text(frmStatistics::ColCount);
        if (spelling && unknown.contains(word))
            line += QStringLiteral("\tunknown");
        print(line);
    }
    print(QStringLiteral("status\t") + w.lblStatus->text());
    SaveWindowPicture(w, args->value("--screenshot"));
    return 0;
}
