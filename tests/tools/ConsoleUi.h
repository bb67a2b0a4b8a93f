// The UiServices of the command-line test tools: nobody is there to answer a box, so each box
// is printed on standard error as "[title] text" and answered with the tool's fixed choice.
#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <cstdio>
#include <functional>

#include "platform/UiServices.h"

class ConsoleUi final : public UiServices {
public:
    // answer: what a Yes/No question gets (Yes or No); other boxes get Ok. verbose: each box
    // starts with its icon ("[error] [title] text", the text as it is) and beeps print "[beep]".
    explicit ConsoleUi(MsgResult answer = MsgResult::No, bool verbose = false) : answer_(answer), verbose_(verbose) {}
    void setAnswer(MsgResult answer) { answer_ = answer; }

    MsgResult messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override
    {
        ++boxCount;
        static const char* const icons[] = {"none", "information", "question", "warning", "error"};
        if (verbose_)
            std::fprintf(stderr, "[%s] [%s] %s\n", icons[int(icon)], qUtf8Printable(title), qUtf8Printable(text));
        else
            std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(QString(text).replace("\r\n", " | ")));
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? answer_ : MsgResult::Ok;
    }
    // An input box gets this answer; none cancels it.
    void setInputAnswer(std::optional<QString> answer) { input_ = std::move(answer); }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return input_; }
    // The next file dialog (open or save) gets this path; without one it is cancelled.
    void queueFileAnswer(const QString& path) { files_ << path; }
    QString openFileName(const QString&, const QString&, const QString&) override { return nextFile(); }
    QString saveFileName(const QString&, const QString&, const QString&, bool) override { return nextFile(); }
    QString folderName(const QString&, const QString&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    // Nobody picks an item: the menu closes without a choice. Verbose: its items are printed,
    // "[menu] caption|caption", a disabled one in brackets.
    QAction* popupMenu(QMenu* menu, const QPoint&) override
    {
        if (verbose_ && menu) {
            QStringList items;
            for (const QAction* a : menu->actions())
                if (a->isVisible() && !a->isSeparator())
                    items << (a->isEnabled() ? a->text() : QLatin1Char('(') + a->text() + QLatin1Char(')'));
            std::fprintf(stderr, "[menu] %s\n", qUtf8Printable(items.join(QLatin1Char('|'))));
        }
        return nullptr;
    }
    // A tool that works its modal windows sets a driver; without one they are not shown.
    std::function<int(QDialog*)> modalDriver;
    int execModal(QDialog* dialog) override { return modalDriver ? modalDriver(dialog) : 0; }
    void beep() override
    {
        if (verbose_)
            std::fprintf(stderr, "[beep]\n");
    }
    void setWaitCursor(bool) override {}

    int boxCount = 0; // boxes shown so far

private:
    QString nextFile() { return files_.isEmpty() ? QString() : files_.takeFirst(); }

    MsgResult answer_;
    bool verbose_;
    QStringList files_;
    std::optional<QString> input_;
};
