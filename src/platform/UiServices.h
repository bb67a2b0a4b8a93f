// Every message box, input box, file/folder/colour dialog, popup menu, modal window, beep and
// wait cursor of the program goes through UiServices, so that tests can answer them
// (ScriptedUi in tests/support) and production shows the real Qt dialogs (QtUiServices).
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QMenu;
class QAction;
class QWidget;

enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

class UiServices {
public:
    virtual ~UiServices() = default;

    virtual MsgResult messageBox(MsgIcon icon, const QString& title, const QString& text,
                                 MsgButtons buttons = MsgButtons::Ok) = 0;
    // Returns nothing when the user cancels.
    virtual std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                            const QString& defaultText = QString()) = 0;
    // filter in Qt form ("Databases (*.db)"); an empty result means cancelled.
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    // confirmOverwrite false: the caller asks its own question about an existing file.
    virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                                 bool confirmOverwrite = true) = 0;
    // The chosen folder ends with "/"; empty when cancelled.
    virtual QString folderName(const QString& title, const QString& folder) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;
    // Shows the menu at a global position; returns the chosen action or nullptr.
    virtual QAction* popupMenu(QMenu* menu, const QPoint& globalPos) = 0;
    // Runs a modal window; returns its QDialog result code.
    virtual int execModal(QDialog* dialog) = 0;
    virtual void beep() = 0;
    virtual void setWaitCursor(bool on) = 0;

    // The services in force: those installed, else the default (QtUiServices in every program
    // with windows).
    static UiServices& instance();
    // Installs services (not owned); nullptr restores the default.
    static void install(UiServices* services);
    // Done once by the implementation the program links (not owned).
    static void setDefault(UiServices* services);
};

// The real dialogs, parented to the active window.
class QtUiServices : public UiServices {
public:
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
    // Nested requests are counted: the cursor returns when the last one ends.
    void setWaitCursor(bool on) override;

private:
    int waitDepth_ = 0;
};

// A box titled "Marbotane - 2.1.8" (MessageTitle() of ProgramName.h).
MsgResult ShowMessage(const QString& text, MsgIcon icon = MsgIcon::Information,
                      MsgButtons buttons = MsgButtons::Ok);
// A box with a title of the caller's choice (a few technical messages carry the bare title).
MsgResult ShowMessageTitled(const QString& title, const QString& text, MsgIcon icon = MsgIcon::Information,
                            MsgButtons buttons = MsgButtons::Ok);
void Beep();

// A check run before every message box, given its text. The tests install one that fails the
// test when a database connection holds a transaction (a box left waiting would keep its locks
// from every other workstation); the program runs none.
using MessageBoxCheck = std::function<void(const QString& text)>;
void SetMessageBoxCheck(MessageBoxCheck check);

// Work run just before each message box shown while the object lives (those of nested objects
// too, innermost first): for a step that runs no events of its own, where the user can reach
// its window only while one of its boxes is up.
class BeforeMessageBox {
public:
    explicit BeforeMessageBox(std::function<void()> work);
    ~BeforeMessageBox();
    BeforeMessageBox(const BeforeMessageBox&) = delete;
    BeforeMessageBox& operator=(const BeforeMessageBox&) = delete;

private:
    friend MsgResult ShowMessageTitled(const QString&, const QString&, MsgIcon, MsgButtons);
    static void runAll();
    std::function<void()> work_;
    BeforeMessageBox* outer_;
};

// Shows the wait cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor() { UiServices::instance().setWaitCursor(true); }
    ~WaitCursor() { UiServices::instance().setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
