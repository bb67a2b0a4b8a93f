// The program's title, and its usual box titled with it.
#include "platform/ProgramName.h"

#include "platform/UiServices.h"

QString MessageTitle()
{
    return QStringLiteral("%1 - %2").arg(QLatin1String(ProductName), QLatin1String(ProgramVersionText));
}

MsgResult ShowMessage(const QString& text, MsgIcon icon, MsgButtons buttons)
{
    return ShowMessageTitled(MessageTitle(), text, icon, buttons);
}
