// The desktop shell: QDesktopServices (xdg-open) for documents and addresses, QProcess for
// programs, the FileManager1 D-Bus service for properties, and mailto addresses for e-mail.
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include "platform/ProgramName.h"
#include "platform/TextTable.h"
#include "platform/UiServices.h"

namespace {

// The desktop shell that instance() falls back to when no other shell is installed. It defines
// only the two pure methods here; every other service keeps DesktopShell's own definition.
class QtDesktopShell : public DesktopShell {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    // When the session bus is connected and a FileManager1 service is registered, the file manager
    // is asked for its dialog; otherwise, or when the message cannot be queued, the small dialog
    // built here is shown. send() does not wait for a reply, so a service that later refuses still
    // counts as handled.
    void showProperties(const QString& path, QWidget* owner) override
    {
        static const QString service = QStringLiteral("org.freedesktop.FileManager1");
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                               service, QStringLiteral("ShowItemProperties"));
            // ShowItemProperties takes a list of file URIs and a startup identifier. Only this one
            // file is listed, and the identifier is left empty.
            call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
            if (bus.send(call))
                return;
        }
        showOwnProperties(path, owner);
    }

private:
    // Where no file manager offers its dialog: name, place, size, dates and rights.
    static void showOwnProperties(const QString& path, QWidget* owner)
    {
        const QFileInfo info(path);
        // The dialog is parented to owner and deletes itself when closed, so nothing else holds or
        // frees it. show() below returns at once, because the dialog is modeless.
        auto* dialog = new QDialog(owner);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(info.fileName());
        auto* form = new QFormLayout(dialog);
        const QLocale locale;
        // Each row's value can be selected with the mouse for copying, but not edited.
        auto add = [&](const QString& label, const QString& value) {
            auto* text = new QLabel(value, dialog);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            form->addRow(label, text);
        };
        const auto text = [](const char* key) { return TableText(QLatin1String(key)); };
        add(text("Interface/PropertiesName"), info.fileName());
        add(text("Interface/PropertiesFolder"), QDir::toNativeSeparators(info.absolutePath()));
        if (info.exists()) {
            add(text("Interface/PropertiesSize"),
                text("Interface/PropertiesBytes").replace(QLatin1Char('#'), locale.toString(info.size())));
            add(text("Interface/PropertiesModified"), locale.toString(info.lastModified(), QLocale::LongFormat));
            // The row asks whether the file is read-only, so a writable file answers No.
            add(text("Interface/PropertiesReadOnly"),
                text(info.isWritable() ? "Interface/PropertiesNo" : "Interface/PropertiesYes"));
        } else {
            // A missing file still shows its name and folder, with a single state row in place of
            // size, date and rights.
            add(text("Interface/PropertiesState"), text("Messages/FileDoesNotExist"));
        }
        dialog->show();
    }
};

// The one slot that install() writes and instance() reads. It returns a reference so that
// install() can assign through it.
DesktopShell*& installedShell()
{
    static DesktopShell* shell = nullptr;
    return shell;
}

// Only these four schemes may be opened as addresses. The scheme is lowered first, so "HTTPS"
// passes.
bool IsOpenableScheme(const QString& scheme)
{
    static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto")};
    return allowed.contains(scheme.toLower());
}

} // namespace

// An installed shell takes precedence over the built-in one, which lives until the program ends.
DesktopShell& DesktopShell::instance()
{
    static QtDesktopShell desktop;
    return installedShell() ? *installedShell() : desktop;
}

void DesktopShell::install(DesktopShell* shell) { installedShell() = shell; }

// The text is tried first as an existing local path, then as a strict URL. For example,
// "C:/docs/a.txt" that is not found here parses with the one-letter scheme "c" and gives
// ShellFileNotFound, while "javascript:x" gives ShellAccessDenied.
int ShellOpenFile(const QString& pathOrAddress)
{
    if (pathOrAddress.isEmpty())
        return ShellFileNotFound;
    const QFileInfo local(pathOrAddress);
    // An existing path wins over any reading as an address. It is opened by its absolute file URL,
    // so relative paths work too.
    if (local.exists())
        return DesktopShell::instance().openUrl(QUrl::fromLocalFile(local.absoluteFilePath())) ? ShellSuccess
                                                                                               : ShellNoAssociation;
    const QUrl url(pathOrAddress, QUrl::StrictMode);
    // A one-letter scheme is a drive letter of a path that does not exist here.
    if (!url.isValid() || url.scheme().size() < 2)
        return ShellFileNotFound;
    if (!IsOpenableScheme(url.scheme()))
        return ShellAccessDenied;
    return DesktopShell::instance().openUrl(url) ? ShellSuccess : ShellNoAssociation;
}

ShellWaitResult ShellAndWait(const QString& program, const QStringList& arguments, int timeLimitSeconds)
{
    ShellWaitResult result;
    QProcess process;
    // Standard output goes straight to this program's own output; only the error output is
    // collected into the result.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // A group of its own, so that a stop at the time limit reaches what the program started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failed start or a crash end the wait from here. Other errors leave the loop running
    // until finished arrives.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            loop.quit();
    });
    // Error output is read as it arrives, so a full pipe never stalls the program.
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop,
                     [&process, &result] { result.errorOutput += QString::fromLocal8Bit(process.readAllStandardError()); });
    process.start(program, arguments);
    // With -1 this waits without limit until the start either succeeds or fails.
    if (!process.waitForStarted(-1)) {
        const QString commandLine = QStringList(QStringList{program} + arguments).join(QLatin1Char(' '));
        ShowMessageTitled(QLatin1String(ProductName), QStringLiteral("Error starting App:\r\nApp: ") + commandLine +
                                                               QStringLiteral("\r\nErr Desc: ") + process.errorString(),
                          MsgIcon::None);
        // started stays false and exitCode stays -1.
        return result;
    }
    result.started = true;
    // The child leads its own group, so killing the negated id reaches it and every process it
    // started in that group.
    const qint64 group = process.processId();
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&result, &loop, group] {
        result.timedOut = true;
        ::kill(-pid_t(group), SIGKILL);
        loop.quit();
    });
    // A limit of zero or below means the wait has no limit.
    if (timeLimitSeconds > 0)
        limit.start(std::chrono::seconds(timeLimitSeconds));
    // Paint the windows while waiting, but let no user input start other work meanwhile.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After a timeout, or when the loop has quit while the program still runs, the whole group is
    // killed and reaped. exitCode then stays -1.
    if (result.timedOut || process.state() != QProcess::NotRunning) {
        ::kill(-pid_t(group), SIGKILL);
        process.waitForFinished(-1);
        result.errorOutput += QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }
    // This picks up what arrived after the last readyRead, before the exit status is taken.
    result.errorOutput += QString::fromLocal8Bit(process.readAllStandardError());
    // A crash leaves exitCode at -1. A program that calls exit(3) gives 3.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

void ShowFileProperties(const QString& path, QWidget* owner) { DesktopShell::instance().showProperties(path, owner); }

QString MailtoAddress(const QString& address, const QString& subject)
{
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@")) +
           QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
}

int ShellSendMail(const QString& address, const QString& subject)
{
    // fromEncoded takes the percent-encoding exactly as built, rather than encoding it a second
    // time.
    const QUrl url = QUrl::fromEncoded(MailtoAddress(address, subject).toLatin1(), QUrl::StrictMode);
    return DesktopShell::instance().openUrl(url) ? ShellSuccess : ShellNoAssociation;
}
