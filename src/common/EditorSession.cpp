// The editor's application-wide state (see EditorSession.h).
#include "common/EditorSession.h"

QString TemplateEditName;
bool EditorLoaded = false;
qint32 EditorWindowLeft = 0;
qint32 EditorWindowTop = 0;
QString FileBaseName;
QString FileExtensionAsFound;
QString FileExtension;
