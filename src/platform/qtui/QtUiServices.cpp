// The Qt implementation of UiServices: message boxes, input boxes, file, folder and colour
// dialogs, menus, modal windows, the beep and the wait cursor.
#include "platform/UiServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

// MsgIcon::None, and any value outside the enum, give no icon.
QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The buttons in the order shown; the first one is the default.
QList<QPair<QMessageBox::StandardButton, MsgResult>> qtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {{QMessageBox::Ok, MsgResult::Ok}};
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, MsgResult::Ok}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::RetryCancel: return {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}};
    }
    // A value outside the enum gets a single Ok button.
    return {{QMessageBox::Ok, MsgResult::Ok}};
}

// When no window of the program is active this is nullptr, and the dialog then has no parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// The default of every program that links this file: all those with windows do (see
// CMakeLists.txt); a headless tool leaves it and the Qt GUI libraries out.
[[maybe_unused]] const bool registered = [] {
    // Runs once during static initialisation of this file, before main. The function-local static
    // behind setDefault makes this work whatever order the files are initialised in.
    static QtUiServices services;
    UiServices::setDefault(&services);
    return true;
}();

} // namespace

MsgResult QtUiServices::messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons)
{
    // Built with no buttons, so that only those from qtButtons appear, in their order.
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::NoButton, dialogParent());
    const auto choices = qtButtons(buttons);
    for (const auto& choice : choices)
        box.addButton(choice.first);
    box.setDefaultButton(choices.first().first);
    // For a standard button, exec returns that button's code, so the result can be compared with
    // choice.first.
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    // When the box is closed without a button, a one-button box answers with that button,
    // otherwise with the last one: YesNo gives No, while OkCancel and YesNoCancel give Cancel.
    for (const auto& choice : choices)
        if (choice.first == clicked)
            return choice.second;
    // Closed without a button (Escape on a box without Cancel): the safest answer.
    return choices.size() == 1 ? choices.first().second : choices.last().second;
}

std::optional<QString> QtUiServices::inputBox(const QString& title, const QString& prompt, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false when the user cancels, even if the text still holds the default. An accepted
    // empty entry returns an empty string, not nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtUiServices::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
}

QString QtUiServices::saveFileName(const QString& title, const QString& folder, const QString& filter,
                                   bool confirmOverwrite)
{
    // Empty options keep Qt's own overwrite question; DontConfirmOverwrite leaves that question to
    // the caller.
    const QFileDialog::Options options =
        confirmOverwrite ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getSaveFileName(dialogParent(), title, folder, filter, nullptr, options);
}

QString QtUiServices::folderName(const QString& title, const QString& folder)
{
    // Example: "/home/u/Pictures" becomes "/home/u/Pictures/". A cancelled dialog returns empty
    // and gets no slash.
    QString chosen = QFileDialog::getExistingDirectory(dialogParent(), title, folder);
    if (!chosen.isEmpty() && !chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    return chosen;
}

std::optional<QColor> QtUiServices::colour(const QColor& initial)
{
    // getColor returns an invalid colour when cancelled, and that becomes nullopt.
    const QColor chosen = QColorDialog::getColor(initial, dialogParent());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QAction* QtUiServices::popupMenu(QMenu* menu, const QPoint& globalPos) { return menu->exec(globalPos); }

int QtUiServices::execModal(QDialog* dialog) { return dialog->exec(); }

void QtUiServices::beep() { QApplication::beep(); }

void QtUiServices::setWaitCursor(bool on)
{
    if (on) {
        // Example: on, on, off keeps the wait cursor, and the second off restores the normal one.
        // An off with the count at zero does nothing, so the cursor is never restored more often
        // than it was set.
        if (waitDepth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (waitDepth_ > 0 && --waitDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}
