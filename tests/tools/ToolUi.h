// The UiServices of the window-driving test tools: boxes are printed on standard error as
// "[title] text" (line breaks as " | ") and answered OK, or a question with the next queued
// answer (Yes when none is queued), beeps as "BEEP", input boxes take the answers queued by the
// tool, and each modal window is handed to the tool's driver. A tool that keeps the lines sets
// its own printer.
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdio>
#include <functional>

#include "platform/UiServices.h"

class ToolUi final : public UiServices {
public:
    QStringList inputs;
    QList<MsgResult> answers;
    std::function<void(QDialog&)> modalDriver;
    std::function<void(const QString&)> printer = [](const QString& line) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    };
    int beeps = 0;

    MsgResult messageBox(MsgIcon, const QString& title, const QString& text, MsgButtons buttons) override
    {
        printer(QLatin1Char('[') + title + QLatin1String("] ") + QString(text).replace(QLatin1String("\r\n"), QLatin1String(" | ")));
        if (buttons != MsgButtons::YesNo && buttons != MsgButtons::YesNoCancel)
            return MsgResult::Ok;
        return answers.isEmpty() ? MsgResult::Yes : answers.takeFirst();
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        if (inputs.isEmpty())
            return std::nullopt;
        return inputs.takeFirst();
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    // Runs a popup menu for a tool that drives one; without a driver nothing is chosen.
    std::function<QAction*(QMenu*, const QPoint&)> popupDriver;
    QAction* popupMenu(QMenu* menu, const QPoint& at) override { return popupDriver ? popupDriver(menu, at) : nullptr; }
    int execModal(QDialog* dialog) override
    {
        if (modalDriver)
            modalDriver(*dialog);
        return dialog->result();
    }
    void beep() override
    {
        ++beeps;
        printer(QStringLiteral("BEEP"));
    }
    void setWaitCursor(bool) override {}
};
