// The editor's application-wide state (see EditorSession.h).
#include "common/EditorSession.h"

bool TemplateEditMode = false;
QString TemplateEditName;
QString EditedImageFolder;
QString EditedImageFile;
qint16 EditedImageSlot = 0;
bool EditorLoaded = false;
qint32 EditorWindowLeft = 0;
qint32 EditorWindowTop = 0;
