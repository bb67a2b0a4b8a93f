// The single instance at the socket level: a socket file left behind by an instance that ended,
// a live listener that is not taken over, what a connection must send to bring the window
// forward, and a runtime folder too deep for a socket address.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/SingleInstance.h"
#include "support/TempProgramFolder.h"

namespace {

sockaddr_un AddressOf(const QString& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray file = QFile::encodeName(path);
    std::memcpy(address.sun_path, file.constData(), std::min(sizeof address.sun_path - 1, size_t(file.size())));
    return address;
}

// A listening socket at the path, as a live instance holds; closing it leaves its file behind,
// as an instance that was killed does.
int ListenAt(const QString& path)
{
    const sockaddr_un address = AddressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ADD_FAILURE() << "cannot listen at " << path.toStdString();
        return -1;
    }
    return fd;
}

int ConnectTo(const QString& path)
{
    const sockaddr_un address = AddressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ADD_FAILURE() << "cannot connect to " << path.toStdString();
        return -1;
    }
    return fd;
}

ino_t InodeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

TEST(SingleInstance, aLiveListenerIsNeverTakenOverButTheFileItLeavesBehindIs)
{
    TempProgramFolder folder;
    const QString path = InstanceSocketPath(folder.path());
    ASSERT_FALSE(path.isEmpty());
    const int live = ListenAt(path);
    ASSERT_GE(live, 0);
    const ino_t liveFile = InodeOf(path);
    {
        InstanceServer server;
        EXPECT_FALSE(server.listen(folder.path()));
    }
    EXPECT_EQ(InodeOf(path), liveFile);
    ::close(live);
    ASSERT_EQ(InodeOf(path), liveFile); // left behind, nobody listening
    EXPECT_FALSE(ActivatePreviousInstance(folder.path()));

    {
        InstanceServer server;
        ASSERT_TRUE(server.listen(folder.path()));
        QSignalSpy requests(&server, &InstanceServer::activationRequested);
        EXPECT_TRUE(ActivatePreviousInstance(folder.path()));
        EXPECT_TRUE(requests.wait(5000));
    }
    // An instance that ends normally leaves nothing behind.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(SingleInstance, onlyTheWholeRequestLineBringsTheWindowForward)
{
    TempProgramFolder folder;
    InstanceServer server;
    ASSERT_TRUE(server.listen(folder.path()));
    const QString path = InstanceSocketPath(folder.path());
    QSignalSpy requests(&server, &InstanceServer::activationRequested);
    struct Case {
        QList<QByteArray> pieces; // sent one after the other
        int requests;
    };
    const Case cases[] = {
        {{"activate\n"}, 1},
        {{"acti", "vate\n"}, 1},
        {{"activate\nactivate\n"}, 1}, // one request per connection
        {{}, 0},
        {{"activate"}, 0},
        {{"activated\n"}, 0},
        {{"act\n"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces.join('|').toStdString());
        requests.clear();
        const int fd = ConnectTo(path);
        ASSERT_GE(fd, 0);
        for (const QByteArray& piece : c.pieces) {
            ASSERT_EQ(::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL), piece.size());
            QTest::qWait(20); // lets the server read a part of the line
        }
        ::shutdown(fd, SHUT_WR);
        // The server has decided once it closes its end (a reset when it left bytes unread).
        const auto closedByServer = [fd] {
            char byte;
            return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        };
        QTRY_VERIFY_WITH_TIMEOUT(closedByServer(), 5000);
        ::close(fd);
        EXPECT_EQ(requests.count(), c.requests);
    }
}

TEST(SingleInstance, aRuntimeFolderTooDeepForASocketAddressIsRefusedNotShortened)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // Deep enough that the folder fits in an address but the socket's name does not.
    const QString deep = base.path() + u'/' + QString(std::max<qsizetype>(1, 90 - base.path().size()), u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    TempProgramFolder folder;
    const QString path = InstanceSocketPath(folder.path());
    InstanceServer server;
    const bool listened = server.listen(folder.path());
    const bool handedOver = ActivatePreviousInstance(folder.path());
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    else
        qunsetenv("XDG_RUNTIME_DIR");

    EXPECT_TRUE(path.isEmpty()) << path.toStdString();
    EXPECT_FALSE(listened);
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(QDir(deep).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
}
