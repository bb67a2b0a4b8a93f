// What the metadata editor and its dialogs need of the windows around them: the main window
// (the opener they disable and give the focus back to, the result slot that shows the edited
// image, its commands that follow the editor's options), the templates windows and the
// value-list popup. The editor sits below the main window and the template windows, so they
// fill these callbacks when they are built; tests fill their own. A callback left empty stands
// for a window that is not there.
#pragma once

#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;

struct EditorHost {
    // The main window, or nullptr.
    std::function<QWidget*()> mainWindow;
    // The picture a result slot of the main window shows; a null picture for an empty slot.
    std::function<QPixmap(int slot)> slotPicture;
    // The main window's result slot takes a new tooltip (its name box and its picture).
    std::function<void(int slot, const QString& tip)> showSlotTooltip;
    // The catalogue row of the result slot's image was just written: the metadata view shows it
    // again when it shows that slot.
    std::function<void(int slot)> showSlotRow;
    // The editor's options have changed: the main window enables its commands to match.
    std::function<void()> applyEditorOptionCommands;
    // The templates window, when one exists (it is the opener in template mode).
    std::function<QWidget*()> templatesWindow;
    // Opens the templates list, modeless, owned by the options dialog.
    std::function<void(QWidget* owner)> defineTemplates;
    // Hides the value-list popup window.
    std::function<void()> hidePopupList;
};
EditorHost& EditorHooks();

// The main window through the host, or nullptr.
QWidget* EditorMainWindow();
