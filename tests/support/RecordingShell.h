// A desktop shell for tests: records what would be opened, started, raised or mailed instead of
// doing it. The trash, renames and the clipboard are the real ones (tests point the trash at a
// folder of their own); a test may run its own step just before a rename.
#pragma once

#include <QStringList>
#include <QUrl>
#include <functional>

#include "platform/Shell.h"

class RecordingShell : public DesktopShell {
public:
    RecordingShell() { DesktopShell::install(this); }
    ~RecordingShell() override { DesktopShell::install(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened << url.toString(QUrl::FullyEncoded);
        return true;
    }
    void showProperties(const QString& path, QWidget*) override { properties << path; }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        started << QStringList{program} + arguments;
        return programsStart;
    }
    bool raiseWindowTitled(const QString& title) override
    {
        raised << title;
        return false;
    }
    bool renameNoReplace(const QString& from, const QString& to, QString& reason) override
    {
        if (beforeRename)
            beforeRename();
        return DesktopShell::renameNoReplace(from, to, reason);
    }
    void composeMail(const QStringList& arguments, std::function<void(const QString&)> failed) override
    {
        mails << arguments;
        if (!mailFailure.isEmpty())
            failed(mailFailure);
    }

    QStringList opened;
    QStringList properties;
    QList<QStringList> started; // program, then its arguments
    bool programsStart = true;
    QStringList raised;
    QList<QStringList> mails;   // xdg-email's arguments
    QString mailFailure;        // when set, every mail fails with this reason
    std::function<void()> beforeRename;
};
