// ScriptedUi: answers the program's boxes and dialogs from the test's queue and records them.
#include "support/ScriptedUi.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Names each kind of dialog for the failure messages below.
const char* kindName(ScriptedUi::Kind kind)
{
    switch (kind) {
    case ScriptedUi::Kind::Box: return "message box";
    case ScriptedUi::Kind::Input: return "input box";
    case ScriptedUi::Kind::OpenFile: return "open-file dialog";
    case ScriptedUi::Kind::SaveFile: return "save-file dialog";
    case ScriptedUi::Kind::Folder: return "folder dialog";
    case ScriptedUi::Kind::Colour: return "colour dialog";
    case ScriptedUi::Kind::Menu: return "popup menu";
    case ScriptedUi::Kind::Modal: return "modal window";
    }
    return "?";
}

// The answers a box with these buttons can give. A value not listed here falls back to Ok alone.
QList<MsgResult> allowedResults(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgResult::Ok};
    case MsgButtons::OkCancel: return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    }
    return {MsgResult::Ok};
}

// "&&" stands for a literal ampersand and a lone "&" marks a mnemonic. "&&" is parked as \x01
// while the lone ones are removed, then turned back: "Save && &Close" becomes "Save & Close".
QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Searches depth first, submenus included, and the first match in menu order wins. An action that
// opens a submenu is never matched by its own text.
QAction* findAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = findAction(sub, text))
                return found;
        } else if (!action->isSeparator() && withoutMnemonic(action->text()) == withoutMnemonic(text)) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// Installs itself as the UI services for its lifetime; the destructor removes it again.
ScriptedUi::ScriptedUi() { UiServices::install(this); }

ScriptedUi::~ScriptedUi()
{
    UiServices::install(nullptr);
    // Each answer still queued at the end gives a failure of its own.
    for (const Answer& a : answers_)
        ADD_FAILURE() << "a " << kindName(a.kind) << " was expected but never shown";
}

// Answers are used first in, first out, in the order the program shows its dialogs.
ScriptedUi& ScriptedUi::queue(Answer answer)
{
    answers_.push_back(std::move(answer));
    return *this;
}

ScriptedUi& ScriptedUi::answerBox(MsgResult result) { return queue({Kind::Box, result, {}, {}, {}}); }
ScriptedUi& ScriptedUi::answerInput(const QString& text) { return queue({Kind::Input, {}, text, {}, {}}); }
// Queues no text, so inputBox gives nullopt, as for a cancelled box.
ScriptedUi& ScriptedUi::cancelInput() { return queue({Kind::Input, {}, {}, {}, {}}); }
ScriptedUi& ScriptedUi::answerOpenFile(const QString& path) { return queue({Kind::OpenFile, {}, path, {}, {}}); }
ScriptedUi& ScriptedUi::answerSaveFile(const QString& path) { return queue({Kind::SaveFile, {}, path, {}, {}}); }
ScriptedUi& ScriptedUi::answerFolder(const QString& path) { return queue({Kind::Folder, {}, path, {}, {}}); }
ScriptedUi& ScriptedUi::answerColour(const QColor& colour) { return queue({Kind::Colour, {}, {}, colour, {}}); }
// Queues no colour, so colour() gives nullopt.
ScriptedUi& ScriptedUi::cancelColour() { return queue({Kind::Colour, {}, {}, {}, {}}); }
ScriptedUi& ScriptedUi::chooseMenuItem(const QString& text) { return queue({Kind::Menu, {}, text, {}, {}}); }
// Queues no item text, so popupMenu gives nullptr without triggering anything.
ScriptedUi& ScriptedUi::dismissMenu() { return queue({Kind::Menu, {}, {}, {}, {}}); }
ScriptedUi& ScriptedUi::driveModal(std::function<void(QDialog&)> driver)
{
    return queue({Kind::Modal, {}, {}, {}, std::move(driver)});
}

// A wait cursor still on at this point counts as shown again in the fresh record.
void ScriptedUi::clearRecords()
{
    boxes_.clear();
    dialogs_.clear();
    beeps_ = 0;
    waitShown_ = waitDepth_ > 0;
}

// Only the front answer can match. On a kind mismatch it stays queued, so a later dialog of its
// kind can still use it, or the destructor reports it.
std::optional<ScriptedUi::Answer> ScriptedUi::take(Kind kind, const QString& what)
{
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << what.toStdString();
        return std::nullopt;
    }
    if (answers_.front().kind != kind) {
        ADD_FAILURE() << "a " << kindName(answers_.front().kind) << " was expected, but a " << kindName(kind)
                      << " was shown: " << what.toStdString();
        return std::nullopt;
    }
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

// The box is recorded before its answer is taken, so it appears in boxes_ even when unanswered.
MsgResult ScriptedUi::messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons)
{
    boxes_.append({icon, title, text, buttons});
    const QList<MsgResult> allowed = allowedResults(buttons);
    // Unanswered, the box gives its safest answer: Cancel, No, or its only button.
    const MsgResult safest = allowed.contains(MsgResult::Cancel) ? MsgResult::Cancel
                           : allowed.contains(MsgResult::No)     ? MsgResult::No
                                                                 : allowed.first();
    const auto a = take(Kind::Box, text);
    if (!a)
        return safest;
    // An answer for a button the box lacks fails and gives the safest answer instead: Yes queued
    // for an OkCancel box gives Cancel.
    if (!allowed.contains(*a->result)) {
        ADD_FAILURE() << "the box has no button for the queued answer: " << text.toStdString();
        return safest;
    }
    return *a->result;
}

std::optional<QString> ScriptedUi::inputBox(const QString& title, const QString& prompt, const QString& defaultText)
{
    dialogs_.append({Kind::Input, title, prompt, defaultText, {}});
    const auto a = take(Kind::Input, prompt);
    // An answer queued by cancelInput has no text, so the box reads as cancelled.
    return a ? a->text : std::nullopt;
}

QString ScriptedUi::fileAnswer(Kind kind, const QString& title, const QString& folder, const QString& filter)
{
    dialogs_.append({kind, title, folder, filter, {}});
    const auto a = take(kind, title);
    // A missing answer, or one without text, gives an empty path, as a cancelled dialog does.
    return a ? a->text.value_or(QString()) : QString();
}

QString ScriptedUi::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    return fileAnswer(Kind::OpenFile, title, folder, filter);
}

QString ScriptedUi::saveFileName(const QString& title, const QString& folder, const QString& filter, bool)
{
    return fileAnswer(Kind::SaveFile, title, folder, filter);
}

QString ScriptedUi::folderName(const QString& title, const QString& folder)
{
    // A chosen folder always ends in a slash ("/tmp/a" becomes "/tmp/a/"); an empty answer stays
    // empty.
    QString chosen = fileAnswer(Kind::Folder, title, folder, QString());
    if (!chosen.isEmpty() && !chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    return chosen;
}

std::optional<QColor> ScriptedUi::colour(const QColor& initial)
{
    // The initial colour's name is recorded in the second field and names the dialog in failure
    // messages.
    dialogs_.append({Kind::Colour, QString(), initial.name(), QString(), {}});
    const auto a = take(Kind::Colour, initial.name());
    return a ? a->colour : std::nullopt;
}

QAction* ScriptedUi::popupMenu(QMenu* menu, const QPoint&)
{
    // A real menu announces itself before it shows, and code may fill it then.
    emit menu->aboutToShow();
    // Only visible, non-separator top-level items are listed, without mnemonics. Items inside
    // submenus are not listed, though findAction still finds them.
    QStringList items;
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            items << withoutMnemonic(action->text());
    dialogs_.append({Kind::Menu, menu->title(), QString(), QString(), items});
    const auto a = take(Kind::Menu, items.join(QLatin1String(", ")));
    // aboutToHide is emitted before the chosen action fires, even when there is no answer.
    emit menu->aboutToHide();
    if (!a || !a->text)
        return nullptr;
    QAction* chosen = findAction(menu, *a->text);
    // A hidden or disabled item cannot be chosen, so it fails and nothing is triggered.
    if (!chosen || !chosen->isVisible() || !chosen->isEnabled()) {
        ADD_FAILURE() << "the menu offers no enabled item " << a->text->toStdString();
        return nullptr;
    }
    // trigger() emits the action's signals as a click would; the action is also returned to the
    // caller.
    chosen->trigger();
    return chosen;
}

int ScriptedUi::execModal(QDialog* dialog)
{
    // The dialog's title and class name are recorded.
    dialogs_.append({Kind::Modal, dialog->windowTitle(), QString::fromLatin1(dialog->metaObject()->className()), QString(), {}});
    const auto a = take(Kind::Modal, dialog->windowTitle());
    // Without a matching answer, the dialog is never shown and counts as rejected.
    if (!a)
        return QDialog::Rejected;
    // If the driver destroys the dialog, only the code caught from finished is left to return.
    QPointer<QDialog> guard(dialog);
    std::optional<int> finished;
    const auto connection = QObject::connect(dialog, &QDialog::finished, [&finished](int r) { finished = r; });
    // The result is preset to Rejected, so a dialog the driver hides without done() gives
    // Rejected.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    a->driver(*dialog);
    if (!guard)
        return finished.value_or(QDialog::Rejected);
    // The lambda holds a reference to the local finished, so the connection is cut before the
    // function returns while the dialog lives on.
    QObject::disconnect(connection);
    // The driver must close the dialog. One left open is a failure, and it is hidden here.
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the modal window was left open: " << dialog->windowTitle().toStdString();
        dialog->hide();
    }
    // The code passed to done(), accept() or reject() wins; otherwise the dialog's own result is
    // used.
    return finished.value_or(dialog->result());
}

void ScriptedUi::beep() { ++beeps_; }

// Calls nest as a counter, and off calls beyond the on calls are ignored. waitShown_ stays true
// once set, until clearRecords.
void ScriptedUi::setWaitCursor(bool on)
{
    if (on) {
        ++waitDepth_;
        waitShown_ = true;
    } else if (waitDepth_ > 0) {
        --waitDepth_;
    }
}
