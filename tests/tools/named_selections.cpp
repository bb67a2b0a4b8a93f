// Test tool: drives the named selections window on a catalogue, offscreen.
//
//   named_selections [--program-folder DIR] CATALOGUE.db list|save N|display N|current|
//                    rename OLD NEW|remove N|slideshow N
//
// The program folder (default: the catalogue's folder) gives the settings and the language
// file. Output: list, save, rename and remove print the list afterwards as name TAB count;
// display, current and slideshow print the result then listed as folder TAB file TAB mark
// (slideshow first prints "slideshow <number of entries>"). A refusal prints
// "refused: <text>". Boxes and beeps go to standard error. Exit code 0, or 2 for bad arguments.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "search/HeadlessSearchView.h"
#include "search/SearchCatalogue.h"
#include "tools/ResultToolsHost.h"
#include "tools/ToolUi.h"
#include "tools/frmSelections.h"

namespace {

void print(const QString& line) { std::fprintf(stdout, "%s\n", qUtf8Printable(line)); }

void printList(const frmSelections& w)
{
    for (int i = 0; i < w.lvSelections->topLevelItemCount(); ++i)
        print(w.lvSelections->topLevelItem(i)->text(0) + QLatin1Char('\t') + w.lvSelections->topLevelItem(i)->text(1));
}

void printResult()
{
    const ResultSet& rs = CurrentSearch().results;
    for (int i = 0; i < rs.ResultCount; ++i)
        print(rs.ResultFolders.value(i) + QLatin1Char('\t') + rs.ResultFiles.value(i) + QLatin1Char('\t')
              + rs.ResultCheckMarks.value(i));
}

// A refusal beeps; its text may be empty when no language file was read.
void printRefusal(const frmSelections& w, const ToolUi& ui)
{
    if (ui.beeps > 0)
        print(QStringLiteral("refused: ") + w.lblError->text());
}

void choose(frmSelections& w, const QString& name)
{
    w.lvSelections->clearSelection();
    for (int i = 0; i < w.lvSelections->topLevelItemCount(); ++i)
        if (w.lvSelections->topLevelItem(i)->text(0) == name) {
            w.lvSelections->topLevelItem(i)->setSelected(true);
            return;
        }
}

int usage()
{
    std::fprintf(stderr, "usage: named_selections [--program-folder DIR] CATALOGUE.db "
                         "list|save N|display N|current|rename OLD NEW|remove N|slideshow N\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString programFolder;
    if (args.value(0) == QLatin1String("--program-folder") && args.size() > 1) {
        programFolder = args[1];
        args = args.mid(2);
    }
    if (args.size() < 2)
        return usage();
    const QString catalogue = QFileInfo(args[0]).absoluteFilePath();
    const QString command = args[1];
    const QStringList operands = args.mid(2);
    const qsizetype needed = command == QLatin1String("rename") ? 2
                             : (command == QLatin1String("list") || command == QLatin1String("current")) ? 0
                                                                                                          : 1;
    if (operands.size() != needed)
        return usage();

    ProgramPaths::setProgramFolder(programFolder.isEmpty() ? QFileInfo(catalogue).absolutePath() : programFolder);
    ReadConfigurationSettings();
    ReadIPTCModifiedSettings();
    ReadSearchOptionsSettings();
    LoadLanguageFile();
    CatalogueDbPath = catalogue;

    ToolUi ui;
    UiServices::install(&ui);
    HeadlessSearchView view;
    ResultToolsHost& host = ResultTools();
    host.showMarkedImages = [&view] {
        view.text.clear();
        CurrentSearch().showCheckedOnly = true;
        CurrentSearch().userSqlQueryMode = false;
        SearchCatalogue(view);
        CurrentSearch().showCheckedOnly = false;
    };
    ui.modalDriver = [](QDialog& d) {
        print(QStringLiteral("slideshow ") + QString::number(CurrentSearch().results.ResultCount));
        d.close();
    };

    auto* w = new frmSelections(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (command == QLatin1String("list")) {
        printList(*w);
    } else if (command == QLatin1String("save")) {
        w->txtSaveSelection->setText(operands[0]);
        w->cmdSaveSelection_Click();
        printRefusal(*w, ui);
        printList(*w);
    } else if (command == QLatin1String("display")) {
        choose(*w, operands[0]);
        w->cmdDisplaySelection_Click();
        printRefusal(*w, ui);
        printResult();
    } else if (command == QLatin1String("current")) {
        w->cmdCurrentSelection_Click();
        printResult();
    } else if (command == QLatin1String("rename")) {
        choose(*w, operands[0]);
        ui.inputs << operands[1];
        w->cmdRenameSelection_Click();
        printRefusal(*w, ui);
        printList(*w);
    } else if (command == QLatin1String("remove")) {
        choose(*w, operands[0]);
        w->cmdRemoveSelection_Click();
        printRefusal(*w, ui);
        printList(*w);
    } else if (command == QLatin1String("slideshow")) {
        choose(*w, operands[0]);
        w->cmdSlideshow_Click();
        printResult();
        w = nullptr; // closed and gone with the show
    } else {
        UiServices::install(nullptr);
        return usage();
    }
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiServices::install(nullptr);
    return 0;
}
