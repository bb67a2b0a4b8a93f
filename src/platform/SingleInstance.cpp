// Single instance over a Unix-domain stream socket. The name carries a hash of the user's home
// and of the program folder, so two copies of the program in two folders run side by side; the
// socket lies in the user's runtime folder, which no other user can reach. Plain sockets rather
// than Qt Network: that library and the ones it pulls in would be loaded at every start for
// this one exchange.
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray ActivateRequest = "activate\n";
// Long enough for a busy first instance to accept, short enough not to delay a first start.
constexpr int ConnectWaitMs = 500;

// False when the path is empty or would not fit whole (with its ending zero) in an address.
bool FillAddress(const QByteArray& file, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (file.isEmpty() || size_t(file.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    return true;
}

bool AddressOf(const QString& programFolder, sockaddr_un& address)
{
    return FillAddress(QFile::encodeName(InstanceSocketPath(programFolder)), address);
}

// A connected socket, or -1 with errno set. A socket file nobody listens on fails at once
// (ECONNREFUSED); a live instance whose queue of connections is full is tried again until the
// deadline, and then fails with EAGAIN.
int ConnectTo(const sockaddr_un& address, const QDeadlineTimer& deadline)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN && !deadline.hasExpired()) {
            ::poll(nullptr, 0, 10);
            continue;
        }
        ::close(fd);
        errno = error;
        return -1;
    }
}

bool SendAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !deadline.hasExpired()) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

QString InstanceServerName(const QString& programFolder)
{
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QByteArray key = (QDir::homePath() + QLatin1Char('|') + folder).toUtf8();
    return QStringLiteral("marbotane-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

QString InstanceSocketPath(const QString& programFolder)
{
    // Qt makes this folder the user's own (mode 0700) or gives none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    const QString path = runtime + QLatin1Char('/') + InstanceServerName(programFolder);
    // A shortened path would name another socket.
    sockaddr_un address;
    return FillAddress(QFile::encodeName(path), address) ? path : QString();
}

bool ActivatePreviousInstance(const QString& programFolder)
{
    sockaddr_un address;
    if (!AddressOf(programFolder, address))
        return false;
    // An instance that takes neither the connection nor the request in time counts as not answering.
    const QDeadlineTimer deadline(ConnectWaitMs);
    const int fd = ConnectTo(address, deadline);
    if (fd < 0)
        return false;
    const bool sent = SendAll(fd, ActivateRequest, deadline);
    ::close(fd);
    return sent;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

InstanceServer::~InstanceServer()
{
    for (auto it = requests_.cbegin(); it != requests_.cend(); ++it) {
        const int fd = int(it.key()->socket());
        delete it.key();
        ::close(fd);
    }
    if (listener_ >= 0) {
        delete listening_;
        ::close(listener_);
        ::unlink(socketFile_.constData());
    }
}

bool InstanceServer::listen(const QString& programFolder)
{
    sockaddr_un address;
    if (listener_ >= 0 || !AddressOf(programFolder, address))
        return false;
    const QByteArray file(address.sun_path);
    // Binding would take the name over from a live instance, so ask first whether one answers.
    const int probe = ConnectTo(address, QDeadlineTimer(ConnectWaitMs));
    if (probe >= 0) {
        ::close(probe);
        return false;
    }
    if (errno == ECONNREFUSED) {
        // A socket file nobody listens on: left by an instance that ended without removing it.
        struct stat status;
        if (::lstat(file.constData(), &status) == 0 && S_ISSOCK(status.st_mode))
            ::unlink(file.constData());
    } else if (errno != ENOENT) {
        return false; // alive but busy, or not ours to judge
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd); // another start took the name meanwhile, or something else lies there
        return false;
    }
    if (::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(file.constData());
        return false;
    }
    listener_ = fd;
    socketFile_ = file;
    listening_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &InstanceServer::acceptConnections);
    return true;
}

void InstanceServer::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            auto* connection = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            requests_.insert(connection, QByteArray());
            connect(connection, &QSocketNotifier::activated, this, [this, connection] { readRequest(connection); });
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The connection waits in the queue; look again a little later rather than spin on it.
            listening_->setEnabled(false);
            QTimer::singleShot(100, listening_, [notifier = listening_] { notifier->setEnabled(true); });
        }
        return;
    }
}

void InstanceServer::readRequest(QSocketNotifier* connection)
{
    const auto open = requests_.find(connection);
    if (open == requests_.end())
        return;
    QByteArray& request = *open;
    const int fd = int(connection->socket());
    // One line, never read past the length of the only request there is.
    while (request.size() < ActivateRequest.size() && !request.endsWith('\n')) {
        char chunk[16];
        const size_t wanted = std::min(sizeof chunk, size_t(ActivateRequest.size() - request.size()));
        const ssize_t n = ::read(fd, chunk, wanted);
        if (n > 0)
            request.append(chunk, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest of the line is still to come
        else
            break; // closed or failed before the end of its line
    }
    const bool activate = request == ActivateRequest;
    closeConnection(connection);
    if (activate)
        emit activationRequested();
}

void InstanceServer::closeConnection(QSocketNotifier* connection)
{
    requests_.remove(connection);
    connection->setEnabled(false);
    ::close(int(connection->socket()));
    connection->deleteLater();
}
