// Marbotane's entry point: the QApplication, the program folder beside the executable, the
// hand-over to an instance already running in the same folder, and the main window, whose load
// handler is the start-up of the program. Nothing is read from the command line or the
// environment.
#include <QApplication>

#include "common/ProgramPaths.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/SingleInstance.h"
#include "widgets/WindowKit.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(ProductName));
    QApplication::setApplicationVersion(QLatin1String(ProgramVersionText));
    ApplyInterfaceFont();
    const QString programFolder = QCoreApplication::applicationDirPath();

    // A second start hands over to the first and ends before reading any setting.
    if (ActivatePreviousInstance(programFolder))
        return 0;
    InstanceServer instances;
    instances.listen(programFolder);

    ProgramPaths::setProgramFolder(programFolder);
    frmMarbotane window;
    window.ListenForSecondStarts(&instances);
    window.Form_Load();
    return app.exec();
}
