// The desktop's own work behind the image commands: detached programs, raising a window by its
// title through EWMH, the freedesktop trash (Trash.cpp), renames that never replace, the
// clipboard and xdg-email. Test doubles of DesktopShell override what they must not do for real.
#include "platform/Shell.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QtGui/qguiapplication_platform.h>

#include "platform/FileWriting.h"
#include "platform/TextTable.h"
#include "platform/Trash.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// ---- X11 windows ----

struct FreeDeleter {
    // The library allocates XCB replies with malloc, and this deleter lets unique_ptr release them
    // with free().
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The atom is interned with only_if_exists set to 0, so a name the server lacks is created.
// XCB_ATOM_NONE comes back only when no reply arrives.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The property as bytes; empty when the window has none (a title is at most a few kilobytes).
QByteArray Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // The length is counted in 32-bit units, so at most 16384 × 4 bytes are read from offset 0; a
    // longer value comes back cut. Passing 0 for delete leaves the property on the window.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 16384), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The UTF-8 _NET_WM_NAME is preferred. The older WM_NAME string is used when that property is
// missing or empty.
QString WindowTitle(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8)
{
    const QByteArray name = Property(c, window, netWmName, utf8);
    if (!name.isEmpty())
        return QString::fromUtf8(name);
    return QString::fromLocal8Bit(Property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

// Works only where Qt runs on X11; elsewhere nativeInterface yields null and false is returned.
bool RaiseX11Window(const QString& title)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || title.isEmpty())
        return false;
    // Only the first screen's root window and its client list are searched.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const xcb_atom_t activeWindow = Atom(c, "_NET_ACTIVE_WINDOW");
    const QByteArray list = Property(c, screen->root, clientList, XCB_ATOM_WINDOW);
    // _NET_CLIENT_LIST is an array of window ids. The integer division drops any trailing partial
    // id.
    const auto* windows = reinterpret_cast<const xcb_window_t*>(list.constData());
    const qsizetype count = list.size() / qsizetype(sizeof(xcb_window_t));
    xcb_window_t exact = XCB_WINDOW_NONE;
    xcb_window_t prefix = XCB_WINDOW_NONE;
    // The search stops at the first exact title; until then, the first window whose title begins
    // with the text is remembered. With "Photos - a.jpg" listed before "Photos", a search for
    // "Photos" raises the second window.
    for (qsizetype i = 0; i < count && exact == XCB_WINDOW_NONE; ++i) {
        const QString name = WindowTitle(c, windows[i], netWmName, utf8);
        if (name == title)
            exact = windows[i];
        else if (prefix == XCB_WINDOW_NONE && name.startsWith(title))
            prefix = windows[i];
    }
    const xcb_window_t found = exact != XCB_WINDOW_NONE ? exact : prefix;
    if (found == XCB_WINDOW_NONE || activeWindow == XCB_ATOM_NONE)
        return false;
    // The window manager activates it on this request (source 2: a pager, which it trusts).
    xcb_client_message_event_t message{};
    // The _NET_ACTIVE_WINDOW client message goes to the root window with the substructure masks,
    // and its window field names the window to activate.
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = found;
    message.type = activeWindow;
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Flushing sends the request now rather than with Qt's next traffic.
    xcb_flush(c);
    return true;
}

} // namespace

bool DesktopShell::startProgram(const QString& program, const QStringList& arguments)
{
    // An empty program is refused without an attempt. startDetached leaves the program running
    // independently of this one.
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

bool DesktopShell::raiseWindowTitled(const QString& title) { return RaiseX11Window(title); }

bool DesktopShell::moveToTrash(const QString& path, QString& reason) { return MoveFileToTrash(path, reason); }

bool DesktopShell::renameNoReplace(const QString& from, const QString& to, QString& reason)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // With RENAME_NOREPLACE the rename fails with EEXIST when the target exists, in one atomic
    // step. EINVAL means the file system lacks the flag; ENOSYS means the kernel lacks the call.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Any other error, EEXIST included, is final, and its text is passed back.
    if (errno != EINVAL && errno != ENOSYS) {
        reason = SystemReason(errno);
        return false;
    }
    // A file system without the no-replace rename: a new link fails on an existing name.
    if (::link(source.constData(), target.constData()) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    // Once the new link exists, the old name is removed. If that fails, the new link is removed
    // again, so the file keeps only its old name.
    if (::unlink(source.constData()) != 0) {
        reason = SystemReason(errno);
        ::unlink(target.constData());
        return false;
    }
    return true;
}

void DesktopShell::setClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clearing first removes every previous format, so nothing stale remains beside the new
    // content.
    clipboard->clear();
    clipboard->setText(text);
}

void DesktopShell::setClipboardImage(const QImage& image)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (!image.isNull())
        clipboard->setImage(image);
}

void DesktopShell::composeMail(const QStringList& arguments, std::function<void(const QString&)> failed)
{
    // Not owned by any object: a process object that is destroyed kills its program, and the
    // user's mail program must stay open when this program ends. It goes once xdg-email ends.
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-email"));
    process->setArguments(arguments);
    // Standard output is discarded, while the error output stays readable for the failure reason.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    // Waits up to Qt's default of 30 seconds for the start.
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        // A process that never started can be deleted at once; its reason was copied beforehand.
        delete process;
        failed(reason);
        return;
    }
    // The process object is the connection's context, so the connection ends with it. deleteLater
    // is used because this runs inside the process's own signal.
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         // A crash or a nonzero exit is reported. For example, exit code 3 with no
                         // error output gives the MailProgramEnded text with 3 in place of '#'.
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             QString reason = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
                             if (reason.isEmpty())
                                 reason = TableText(QStringLiteral("Messages/MailProgramEnded"))
                                              .replace(QLatin1Char('#'), QString::number(exitCode));
                             failed(reason);
                         }
                         process->deleteLater();
                     });
}
