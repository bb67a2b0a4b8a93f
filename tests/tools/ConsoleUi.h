// The UiServices of the command-line test tools: nobody is there to answer a box, so each box
// is printed on standard error as "[title] text" and answered with the tool's fixed choice.
#pragma once

#include <cstdio>

#include "platform/UiServices.h"

class ConsoleUi final : public UiServices {
public:
    // answer: what a Yes/No question gets (Yes or No); other boxes get Ok.
    explicit ConsoleUi(MsgResult answer = MsgResult::No) : answer_(answer) {}

    MsgResult messageBox(MsgIcon, const QString& title, const QString& text, MsgButtons buttons) override
    {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(QString(text).replace("\r\n", " | ")));
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? answer_ : MsgResult::Ok;
    }
    // An input box gets this answer; none cancels it.
    void setInputAnswer(std::optional<QString> answer) { input_ = std::move(answer); }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return input_; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    QAction* popupMenu(QMenu*, const QPoint&) override { return nullptr; }
    int execModal(QDialog*) override { return 0; }
    void beep() override {}
    void setWaitCursor(bool) override {}

private:
    MsgResult answer_;
    std::optional<QString> input_;
};
