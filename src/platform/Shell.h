// The desktop shell as the windows use it: opening a document, folder or address with its
// application, starting a program and waiting for it, a file's properties and a new e-mail;
// and the desktop services of the image commands: starting a program without waiting, bringing
// a window forward, the trash, renames that never replace, the clipboard and e-mail with
// attachments. Everything goes through DesktopShell, so tests see what would be opened instead
// of opening it.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QImage;
class QWidget;

class DesktopShell {
public:
    virtual ~DesktopShell() = default;
    // Hands the address to the desktop (QDesktopServices); false when nothing handled it.
    virtual bool openUrl(const QUrl& url) = 0;
    // The desktop's properties dialog of a file, else a small dialog of our own.
    virtual void showProperties(const QString& path, QWidget* owner) = 0;

    // The services below do the desktop's own work unless a test double overrides them.
    // Starts a program without waiting for it: the program path and its arguments, each one
    // argument, never a command line. False when it cannot start.
    virtual bool startProgram(const QString& program, const QStringList& arguments);
    // Brings forward the top-level window whose title is this text, else the first whose title
    // begins with it (EWMH on X11; nothing elsewhere). False when none was found.
    virtual bool raiseWindowTitled(const QString& title);
    // Moves a file to the freedesktop trash of its file system, where the user can restore it
    // (MoveFileToTrash, platform/Trash.h): the home trash, or its volume's trash, each checked
    // and made when missing. Folders and empty paths are refused, and so is every file for which
    // no safe trash exists. On failure reason says why.
    virtual bool moveToTrash(const QString& path, QString& reason);
    // Renames a file without ever replacing one that stands at the new path, even one made an
    // instant before. On failure reason says why.
    virtual bool renameNoReplace(const QString& from, const QString& to, QString& reason);
    // The clipboard is emptied, then receives the text, or the picture (offered as PNG and BMP
    // among others); a null picture leaves it empty.
    virtual void setClipboardText(const QString& text);
    virtual void setClipboardImage(const QImage& image);
    // Starts xdg-email with these arguments without waiting for the mail program. failed gets
    // the reason when it cannot start (before this returns) or ends with an error (later, from
    // the event loop). The mail program outlives this program.
    virtual void composeMail(const QStringList& arguments, std::function<void(const QString& reason)> failed);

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

// How a program started by ShellAndWait ended.
struct ShellWaitResult {
    bool started = false;
    bool timedOut = false; // stopped, with every process it started, at the time limit
    int exitCode = -1;     // its exit status; -1 when it did not end by itself
    QString errorOutput;   // what it wrote on its error output
};

// Starts a program with its arguments (never through a shell command line) and waits for its
// end while the windows keep painting; a program that cannot start is reported in a box. With a
// time limit (seconds, above 0) a program still running then is stopped.
ShellWaitResult ShellAndWait(const QString& program, const QStringList& arguments = QStringList(),
                             int timeLimitSeconds = 0);

// The properties dialog of a file.
void ShowFileProperties(const QString& path, QWidget* owner);

// A new message to the address with the subject, both percent-encoded into a mailto address.
int ShellSendMail(const QString& address, const QString& subject);

// The mailto address that ShellSendMail opens.
QString MailtoAddress(const QString& address, const QString& subject);
