// One running instance per user and program folder. The first start listens on a local socket
// named after both; a second start connects, asks the first one to come forward and ends.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The socket name of the instance of this user for this program folder.
QString InstanceServerName(const QString& programFolder);

// Where that socket lives: in the user's own runtime folder, which only the user can reach.
// Empty when there is no such folder or the path is too long for a local socket address.
QString InstanceSocketPath(const QString& programFolder);

// A second start: when an instance for this program folder runs, asks it to come forward and
// returns true (the caller then ends); returns false when no instance answers.
bool ActivatePreviousInstance(const QString& programFolder);

// The first start: listens for later starts and reports each hand-over.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;
    // False when the name is taken by a live instance (or cannot be used at all).
    bool listen(const QString& programFolder);

signals:
    // A later start asked this instance to bring its main window forward.
    void activationRequested();

private:
    void acceptConnections();
    void readRequest(QSocketNotifier* connection);
    void closeConnection(QSocketNotifier* connection);

    int listener_ = -1;
    QSocketNotifier* listening_ = nullptr;
    QByteArray socketFile_;
    // Each open connection and what it sent so far of its request line.
    QHash<QSocketNotifier*, QByteArray> requests_;
};
