// ScriptedUi: the UiServices of a test. It records every box, dialog, menu and modal window the
// code shows, and answers them from one queue in the order the test expects them. A box or
// dialog that the test did not queue, or one of another kind than the next answer, fails the
// test; so does an answer left unused when the ScriptedUi ends. It is installed for its own life.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "platform/UiServices.h"

class ScriptedUi : public UiServices {
public:
    struct Box {
        MsgIcon icon;
        QString title;
        QString text;
        MsgButtons buttons;
    };
    enum class Kind { Box, Input, OpenFile, SaveFile, Folder, Colour, Menu, Modal };
    // Every input box, file, folder and colour dialog, menu and modal window, in order. For a
    // menu, items holds the texts of its visible actions; for a modal window, title is its
    // window title and detail its class name.
    struct Dialog {
        Kind kind;
        QString title;
        QString detail; // prompt, start folder, or class name
        QString extra;  // default text or filter
        QStringList items;
    };

    ScriptedUi();
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // The answers, queued in the order the code will ask for them.
    ScriptedUi& answerBox(MsgResult result);
    ScriptedUi& answerInput(const QString& text);
    ScriptedUi& cancelInput();
    ScriptedUi& answerOpenFile(const QString& path); // "" cancels
    ScriptedUi& answerSaveFile(const QString& path); // "" cancels
    ScriptedUi& answerFolder(const QString& path);   // "" cancels
    ScriptedUi& answerColour(const QColor& colour);
    ScriptedUi& cancelColour();
    // Chooses the menu action with this text ('&' mnemonics ignored) and triggers it, as a click would.
    ScriptedUi& chooseMenuItem(const QString& text);
    ScriptedUi& dismissMenu();
    // The modal window is shown and handed to the driver, which works its controls and calls
    // its OK or Cancel handler; the window must be closed when the driver returns.
    ScriptedUi& driveModal(std::function<void(QDialog&)> driver);

    const QList<Box>& boxes() const { return boxes_; }
    const QList<Dialog>& dialogs() const { return dialogs_; }
    int beeps() const { return beeps_; }
    bool waitCursor() const { return waitDepth_ > 0; }
    bool waitCursorWasShown() const { return waitShown_; }
    // Forgets what was recorded (not the queue).
    void clearRecords();

    MsgResult messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt, const QString& defaultText) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                         bool confirmOverwrite = true) override;
    QString folderName(const QString& title, const QString& folder) override;
    std::optional<QColor> colour(const QColor& initial) override;
    QAction* popupMenu(QMenu* menu, const QPoint& globalPos) override;
    int execModal(QDialog* dialog) override;
    void beep() override;
    void setWaitCursor(bool on) override;

private:
    struct Answer {
        Kind kind;
        std::optional<MsgResult> result;
        std::optional<QString> text;
        std::optional<QColor> colour;
        std::function<void(QDialog&)> driver;
    };
    ScriptedUi& queue(Answer answer);
    // The next answer when it is of this kind; otherwise the test fails and nothing is taken.
    std::optional<Answer> take(Kind kind, const QString& what);
    QString fileAnswer(Kind kind, const QString& title, const QString& folder, const QString& filter);

    std::deque<Answer> answers_;
    QList<Box> boxes_;
    QList<Dialog> dialogs_;
    int beeps_ = 0;
    int waitDepth_ = 0;
    bool waitShown_ = false;
};
