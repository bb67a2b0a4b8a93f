// The UiServices of the window-driving test tools: boxes are printed on standard error as
// "[title] text" (line breaks as " | ") and answered Yes or OK, beeps as "BEEP", input boxes
// take the answers queued by the tool, and each modal window is handed to the tool's driver.
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdio>
#include <functional>

#include "platform/UiServices.h"

class ToolUi final : public UiServices {
public:
    QStringList inputs;
    std::function<void(QDialog&)> modalDriver;
    int beeps = 0;

    MsgResult messageBox(MsgIcon, const QString& title, const QString& text, MsgButtons buttons) override
    {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(QString(text).replace("\r\n", " | ")));
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes : MsgResult::Ok;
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
    QAction* popupMenu(QMenu*, const QPoint&) override { return nullptr; }
    int execModal(QDialog* dialog) override
    {
        if (modalDriver)
            modalDriver(*dialog);
        return dialog->result();
    }
    void beep() override
    {
        ++beeps;
        std::fprintf(stderr, "BEEP\n");
    }
    void setWaitCursor(bool) override {}
};
