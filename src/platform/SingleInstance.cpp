// Single instance over QLocalServer/QLocalSocket. The name carries a hash of the user's home
// and of the program folder, so two copies of the program in two folders run side by side.
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray ActivateRequest = "activate\n";
// Long enough for a busy first instance to accept, short enough not to delay a first start.
constexpr int ConnectWaitMs = 500;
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

bool ActivatePreviousInstance(const QString& programFolder)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName(programFolder));
    if (!socket.waitForConnected(ConnectWaitMs))
        return false;
    socket.write(ActivateRequest);
    const bool sent = socket.waitForBytesWritten(ConnectWaitMs);
    socket.disconnectFromServer();
    return sent;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto handle = [this, socket] {
                if (socket->canReadLine() && socket->readLine() == ActivateRequest)
                    emit activationRequested();
            };
            connect(socket, &QLocalSocket::readyRead, this, handle);
            handle();
        }
    });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString& programFolder)
{
    const QString name = InstanceServerName(programFolder);
    // Listening would take the name over from a live instance, so ask first whether one answers.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(ConnectWaitMs))
        return false;
    // What is left is a socket file of an instance that ended without removing it.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}
