// The keyboard of the main window: one handler sees every key pressed in the window (but in the
// search box, which keeps its keys while it has the focus) and moves the current image through
// the grid, turns pages, marks, opens and deletes the current image. The key still reaches the
// control with the focus afterwards, except Tab and Shift+Tab when they moved the choice.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "common/Settings.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/SearchPanel.h"

int frmMarbotane::CurrentSlot() const
{
    const ResultsPage* page = ResultsPage::of(this);
    return page ? page->CurrentSlot() : -1;
}

void frmMarbotane::chooseSlot(int slot) { ResultsPage::of(this)->ImageThumb_Click(slot); }

void frmMarbotane::chooseLastFilledSlot()
{
    const ResultsPage* page = ResultsPage::of(this);
    for (int slot = SlotCount - 1; slot >= 0; --slot) {
        if (page->SlotHoldsImage(slot)) {
            chooseSlot(slot);
            return;
        }
    }
}

bool frmMarbotane::Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift)
{
    ResultsPage* page = ResultsPage::of(this);
    const int i = page->CurrentSlot();
    const auto chooseIfFilled = [&](int slot) {
        if (page->SlotHoldsImage(slot))
            chooseSlot(slot);
    };
    const auto forward = [&] {
        if (i < 0) {
            chooseSlot(0);
        } else if (i < SlotCount - 1) {
            chooseIfFilled(i + 1);
        } else {
            page->cmdForward_Click();
            chooseSlot(0);
        }
    };
    const auto back = [&] {
        if (i < 0) {
            chooseSlot(0);
        } else if (i > 0) {
            chooseSlot(i - 1);
        } else {
            page->cmdBack_Click();
            chooseLastFilledSlot();
        }
    };

    switch (KeyCode) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Without a result the key keeps its usual work of moving the focus.
        if (i < 0 && !page->SlotHoldsImage(0))
            return false;
        const bool withModifier = (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
        if (KeyCode == Qt::Key_Backtab || withModifier)
            back();
        else
            forward();
        return true;
    }
    case Qt::Key_Pause:
    case Qt::Key_S:
        if (i >= 0) {
            picCheckImage_Click(i);
            ImageThumb[i]->setFocus();
        }
        break;
    case Qt::Key_Escape:
        if (DisplayImageOption) {
            if (frmDisplayImage* preview = page->PreviewWindow(); preview && preview->isVisible())
                preview->showMinimized();
        }
        break;
    case Qt::Key_PageUp:
        page->cmdBack_Click();
        break;
    case Qt::Key_PageDown:
        page->cmdForward_Click();
        break;
    case Qt::Key_End:
        page->cmdEnd_Click();
        break;
    case Qt::Key_Home:
        page->cmdBegin_Click();
        break;
    case Qt::Key_Left:
        back();
        break;
    case Qt::Key_Up:
        if (i >= 5)
            chooseIfFilled(i - 5);
        break;
    case Qt::Key_Right:
        forward();
        break;
    case Qt::Key_Down:
        if (i < 0)
            chooseIfFilled(0);
        else if (i < 5)
            chooseIfFilled(i + 5);
        break;
    case Qt::Key_Insert:
        if (i >= 0)
            DisplayMetadata(i, QString());
        break;
    case Qt::Key_Delete:
        DeleteCurrentImage();
        break;
    default:
        break;
    }
    return false;
}

namespace {

// A key combination that is the shortcut of one of the window's menu items belongs to that item.
bool IsMenuShortcut(const QWidget* window, const QKeyEvent* key)
{
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : window->findChildren<QAction*>())
        if (!action->shortcut().isEmpty() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return true;
    return false;
}

// The events by which a user acts on a window: keys, mouse buttons and wheel, context menus
// and drops.
bool IsUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

bool frmMarbotane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == FrameHelp)
        styleHelpPanel();
    // A disabled window (the editor is open on one of its images) takes no key, click or drop
    // at all: it can still become the active window and be clicked, and acting here would
    // mark, move, delete or reopen the image being edited.
    if (!isEnabled() && IsUserInput(event)) {
        const auto* target = qobject_cast<QWidget*>(watched);
        if (target && target->window() == this)
            return true;
    }
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // Only the first delivery: an event the focus widget leaves goes on to its parents.
        auto* target = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // The menu bar in keyboard mode keeps its arrows and Enter.
        const bool first = target && target->window() == this && (focus ? target == focus : target == this)
                           && !qobject_cast<QMenuBar*>(target);
        const SearchPanel* panel = SearchPanel::of(this);
        auto* key = static_cast<QKeyEvent*>(event);
        if (first && panel && panel->KeyPreview && !IsMenuShortcut(this, key))
            return Form_KeyDown(key->key(), key->modifiers());
        return false;
    }
    return slotEvent(watched, event);
}
