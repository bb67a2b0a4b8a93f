// The built-in pictures, their resource registered before the first is read (a static library
// registers its resources only when asked).
#include "widgets/WindowPictures.h"

static void InitWindowPictures() { Q_INIT_RESOURCE(pictures); }

QPixmap WindowPicture(const char* name)
{
    static const bool ready = [] {
        InitWindowPictures();
        return true;
    }();
    Q_UNUSED(ready);
    return QPixmap(QStringLiteral(":/pictures/") + QLatin1String(name) + QStringLiteral(".png"));
}

QPixmap MarkPicture(bool marked) { return WindowPicture(marked ? "CheckOn" : "CheckOff"); }
