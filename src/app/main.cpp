// Marbotane's entry point: the QApplication (fontconfig reads its configuration meanwhile), the
// program folder beside the executable, then the start (ProgramStart.h): the hand-over to an
// instance already running in the same folder, or the main window, whose load handler is the
// start-up of the program. Nothing is read from the command line or the environment.
#include <QApplication>

#include "app/ProgramStart.h"

int main(int argc, char** argv)
{
    FontConfigurationReader fonts;
    QApplication app(argc, argv);
    const auto run = [](frmMarbotane&) { return QApplication::exec(); };
    return StartProgram(QCoreApplication::applicationDirPath(), fonts, run).value_or(0);
}
