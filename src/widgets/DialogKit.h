// The small builders the windows share: controls named and placed in twips as the window kit
// expects, the start of a fixed dialog (name, border, size, caption, place), the modal run,
// centring on the screen, and the red refusal label.
#pragma once

#include <QString>
#include <Qt>

#include <utility>

#include "common/LanguageTexts.h"
#include "platform/UiServices.h"

class ClickLabel;
class QColor;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

// A dialog border with a close box and no minimise or maximise box.
inline constexpr Qt::WindowFlags DialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// The same, fixed in size.
inline constexpr Qt::WindowFlags FixedDialogFlags = DialogFlags | Qt::MSWindowsFixedSizeDialogHint;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height);
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                  int height = 255);
// A blue underlined text with the link pointer.
ClickLabel* MakeLink(QWidget* parent, const char* name, const QString& caption, int left, int top, int width);
// A list in report view: rows selected whole, one at a time, not editable, not sorted by Qt,
// headers that do not stretch the last column.
QTreeWidget* MakeReportList(QWidget* parent, const char* name, int columns);
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                     int height);
// Red text, centred, in a single-line border, for the refusals a window shows.
void SetRefusalLook(QLabel* label, bool bold);
// The text colour of a label or a box, or the background a control fills itself with.
void SetTextColour(QWidget* control, const QColor& colour);
void SetBackColour(QWidget* control, const QColor& colour);
// Puts a window in the middle of the primary screen.
void CentreOnScreen(QWidget* window);

// How a fixed dialog, or another window of the program, begins; its constructor names only what
// differs from the usual.
struct FixedDialog {
    const char* name;
    // The inner size, in twips: fixed, or where a resizable window starts.
    int widthTwips;
    int heightTwips;
    // The design caption (none when empty), and the language text that replaces it where the
    // language has one.
    QString caption = QString();
    const char* captionKey = nullptr;
    // In the middle of the screen, or where the window system puts it.
    bool centred = true;
    Qt::WindowFlags flags = FixedDialogFlags;
    // Deleted once closed.
    bool deleteOnClose = false;
    // A top-level window kept above this owner (SetTransientOwner) rather than its Qt child,
    // for a dialog that disables the window which may own its owner.
    QWidget* besideOwner = nullptr;
    // The user may change its size (the window sets its least size itself).
    bool resizable = false;
};
// Names the window, gives it its border, its size, its caption and its place.
void StartFixedDialog(QWidget* window, const FixedDialog& look);

// Makes a dialog from the arguments and runs it modal, through UiServices (so a test drives it).
template <class Dialog, class... Args> void RunModal(Args&&... args)
{
    Dialog dialog(std::forward<Args>(args)...);
    UiServices::instance().execModal(&dialog);
}

// Sets a caption from the text table; an empty text keeps the design caption.
template <class Control> void SetCaptionText(Control* control, const char* key)
{
    const QString text = Txt(QLatin1String(key));
    if (!text.isEmpty())
        control->setText(text);
}
// The same for a window's title and a frame's title.
void SetWindowCaption(QWidget* window, const char* key);
void SetFrameTitle(QGroupBox* frame, const char* key);
