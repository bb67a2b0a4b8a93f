// The UiServices of the benchmarks that drive windows: nobody answers a box, so each gets a
// fixed answer at once (a box left to the desktop would wait for ever under an offscreen
// platform), and with `report` it is printed on standard error, since a box in a measured run
// usually means the run measures a failure.
#pragma once

#include <QDialog>
#include <cstdio>

#include "platform/UiServices.h"

class BenchUi : public UiServices {
public:
    explicit BenchUi(MsgResult answer, bool report) : answer_(answer), report_(report) {}
    MsgResult messageBox(MsgIcon, const QString& title, const QString& text, MsgButtons) override
    {
        if (report_)
            std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(text));
        return answer_;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    QAction* popupMenu(QMenu*, const QPoint&) override { return nullptr; }
    int execModal(QDialog*) override { return QDialog::Rejected; }
    void beep() override {}
    void setWaitCursor(bool) override {}

private:
    MsgResult answer_;
    bool report_;
};
