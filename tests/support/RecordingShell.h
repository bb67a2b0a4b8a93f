// A desktop shell for tests: records what would be opened instead of opening it. Installed for
// its own life.
#pragma once

#include <QStringList>
#include <QUrl>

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
    QStringList opened;
    QStringList properties;
};
