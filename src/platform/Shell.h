// The desktop shell as the windows use it: opening a document, folder or address with its
// application, starting a program and waiting for it, a file's properties and a new e-mail.
// Everything goes through DesktopShell, so tests see what would be opened instead of opening it.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

class DesktopShell {
public:
    virtual ~DesktopShell() = default;
    // Hands the address to the desktop (QDesktopServices); false when nothing handled it.
    virtual bool openUrl(const QUrl& url) = 0;
    // The desktop's properties dialog of a file, else a small dialog of our own.
    virtual void showProperties(const QString& path, QWidget* owner) = 0;

    // The shell in force; the desktop unless a test installed its own.
    static DesktopShell& instance();
    // Installs a shell (not owned); nullptr restores the desktop.
    static void install(DesktopShell* shell);
};

// Result codes in the manner of the system shell: above 32 means success.
inline constexpr int ShellSuccess = 33;
inline constexpr int ShellFileNotFound = 2;
inline constexpr int ShellAccessDenied = 5;
inline constexpr int ShellNoAssociation = 31;

// Opens an existing local file or folder, or an address whose scheme is http, https, ftp or
// mailto. Any other text (file: or javascript: addresses, missing files) is refused.
int ShellOpenFile(const QString& pathOrAddress);

// Starts a program with its arguments (never through a shell command line) and waits for its
// end while the windows keep painting; a program that cannot start is reported in a box.
void ShellAndWait(const QString& program, const QStringList& arguments = QStringList());

// The properties dialog of a file.
void ShowFileProperties(const QString& path, QWidget* owner);

// A new message to the address with the subject, both percent-encoded into a mailto address.
int ShellSendMail(const QString& address, const QString& subject);

// The mailto address that ShellSendMail opens.
QString MailtoAddress(const QString& address, const QString& subject);
