// Marbotane's entry point: the QApplication, the program folder beside the executable, and the
// main window. Nothing is read from the command line or the environment.
#include <QApplication>
#include <QWidget>

#include "common/ProgramPaths.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ProgramPaths::setProgramFolder(QCoreApplication::applicationDirPath());

    // Stands in until the main window exists.
    QWidget window;
    window.setWindowTitle(MessageTitle());
    window.resize(800, 600);
    window.show();
    return app.exec();
}
