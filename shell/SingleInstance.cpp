#include "shell/SingleInstance.h"

#include "platform/Utf16.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

QString RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

}  // namespace

CSingleInstance::CSingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::Accept);
}

CSingleInstance::~CSingleInstance()
{
    Release();
}

void CSingleInstance::Release()
{
    if (m_server.isListening()) {
        m_server.close();
        QLocalServer::removeServer(SocketPath());
    }
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

QString CSingleInstance::LockPath() const
{
    return RuntimeFolder() + QStringLiteral("/oxv+-") + m_name + QStringLiteral(".lock");
}

QString CSingleInstance::SocketPath() const
{
    return RuntimeFolder() + QStringLiteral("/oxv+-") + m_name + QStringLiteral(".socket");
}

bool CSingleInstance::Acquire()
{
    m_lock = std::make_unique<QLockFile>(LockPath());
    m_lock->setStaleLockTime(0);  // only a dead owner makes a lock stale
    if (!m_lock->tryLock(0)) {
        // Only a lock held by a running copy means another copy: a folder
        // that cannot take the lock must not keep the program from starting.
        const bool heldByAnother = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        if (heldByAnother)
            return false;
        qWarning("oxv+: cannot take the single-instance lock %s; starting anyway", qPrintable(LockPath()));
        return true;
    }
    // A socket left by a copy that died is ours now.
    QLocalServer::removeServer(SocketPath());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(SocketPath());
    return true;
}

bool CSingleInstance::SendToRunning(const QString& path, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const std::string bytes = PathFromQString(path);
    socket.write(QByteArray(bytes.data(), qsizetype(bytes.size())) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running copy closes the connection once it has the line.
    socket.waitForDisconnected(timeoutMs);
    return true;
}

void CSingleInstance::Accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine().chopped(1);
            const QString path = PathToQString(std::string(line.constData(), std::size_t(line.size())));
            socket->disconnectFromServer();
            emit Requested(path);
        });
    }
}
