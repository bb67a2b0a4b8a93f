#include "app/ProgramStart.h"

#include <QApplication>

#include "common/ProgramPaths.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/SingleInstance.h"
#include "widgets/WindowKit.h"

std::optional<int> StartProgram(const QString& programFolder, const std::function<int(frmMarbotane&)>& whenLoaded)
{
    QApplication::setApplicationName(QLatin1String(ProductName));
    QApplication::setApplicationVersion(QLatin1String(ProgramVersionText));
    ApplyInterfaceFont();

    // A second start hands over to the first and ends before reading any setting.
    if (ActivatePreviousInstance(programFolder))
        return std::nullopt;
    InstanceServer instances;
    instances.listen(programFolder);

    ProgramPaths::setProgramFolder(programFolder);
    frmMarbotane window;
    window.ListenForSecondStarts(&instances);
    window.Form_Load();
    return whenLoaded(window);
}
