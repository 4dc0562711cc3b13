#include "SingleInstance.h"

#include "Log.h"

#include "Scheduler.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QByteArray kOpenRequest = "open\n";
}

SingleInstance::SingleInstance(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        QFile::remove(socketPath());
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd); // drops the lock
}

QString SingleInstance::lockPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("halyn.lock"));
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("halyn.socket"));
}

SingleInstance::Role SingleInstance::claim()
{
    if (m_lockFd >= 0)
        return Role::Primary;
    const QByteArray path = QFile::encodeName(lockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::write(QStringLiteral("single-instance lock %1 unavailable: %2")
                       .arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno))));
        return Role::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Role::Secondary;
        Log::write(QStringLiteral("single-instance lock %1 unavailable: %2")
                       .arg(lockPath(), QString::fromLocal8Bit(std::strerror(error))));
        return Role::Unavailable;
    }
    m_lockFd = fd;
    acceptRequests();
    return Role::Primary;
}

void SingleInstance::acceptRequests()
{
    // Holding the lock, a socket file left by a crashed run is ours to replace.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        Log::write(
            QStringLiteral("cannot listen for later launches on %1: %2").arg(socketPath(), m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // One short line per connection; anything else is ignored.
                if (!peer->canReadLine()) {
                    if (peer->bytesAvailable() > kOpenRequest.size())
                        peer->abort();
                    return;
                }
                const QByteArray line = peer->readLine(kOpenRequest.size() + 1);
                peer->disconnectFromServer();
                if (line == kOpenRequest)
                    Q_EMIT openRequested();
            });
        }
    });
}

bool SingleInstance::requestOpen(int timeoutMs) const
{
    // The running program takes its lock before it listens, so a launch in that gap tries again
    // when the folder changes (the socket appears there), never on a clock; the deadline is the
    // Scheduler's. The folder is watched before the first try, so no change is missed.
    QEventLoop loop;
    QLocalSocket socket;
    QFileSystemWatcher folder({m_folder});
    bool sent = false;
    const auto attempt = [&] {
        if (socket.state() == QLocalSocket::UnconnectedState)
            socket.connectToServer(socketPath());
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(kOpenRequest); });
    QObject::connect(&socket, &QLocalSocket::bytesWritten, &loop, [&] {
        if (socket.bytesToWrite() > 0)
            return;
        sent = true;
        loop.quit();
    });
    QObject::connect(&folder, &QFileSystemWatcher::directoryChanged, &loop, attempt);
    // The socket appears at bind(), a moment before listen(): a refusal then has no event of its
    // own to wait for, so it alone is asked again shortly, within the deadline.
    TaskHandle again;
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError error) {
        if (error == QLocalSocket::ConnectionRefusedError)
            again = QtScheduler::shared().after(0.02, attempt);
    });
    const TaskHandle deadline = QtScheduler::shared().after(std::max(timeoutMs, 0) / 1000.0, [&] { loop.quit(); });
    attempt();
    if (socket.state() != QLocalSocket::UnconnectedState || timeoutMs > 0)
        loop.exec();
    socket.disconnectFromServer();
    return sent;
}
