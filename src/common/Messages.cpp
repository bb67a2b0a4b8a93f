// ShowMessage: the program's usual box, titled with the program name and version. It lives
// here rather than beside UiServices because the title belongs to the common library.
#include "common/ProgramPaths.h"
#include "platform/UiServices.h"

MsgResult ShowMessage(const QString& text, MsgIcon icon, MsgButtons buttons)
{
    return ShowMessageTitled(MessageTitle(), text, icon, buttons);
}
