#include "ledgerwick/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
constexpr int connectTimeoutMs = 1000;
// A URL longer than this is not one of ours; the line is dropped, the connection closed.
constexpr qint64 maxMessageBytes = 64 * 1024;
// Unix socket paths are limited to 108 bytes; past this a plain name in the temp dir is used.
constexpr int maxSocketPath = 100;

QString socketNameOf(const QString& key)
{
    const QString id =
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    const QString name = QStringLiteral("ledgerwick-") + id;
    // The runtime directory is private to the user (0700), so no one else can connect.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString path = QDir(runtime).filePath(name);
    return !runtime.isEmpty() && path.size() <= maxSocketPath ? path : name;
}
} // namespace

SingleInstance::SingleInstance(const QStringList& keys, QObject* parent)
    : QObject(parent)
{
    for (const QString& key : keys) {
        Listener listener{socketNameOf(key), std::make_unique<QLocalServer>()};
        QLocalServer& server = *listener.server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        connect(&server, &QLocalServer::newConnection, this, [this, &server] { acceptConnection(server); });
        listeners_.push_back(std::move(listener));
    }
    if (!listeners_.empty())
        socketName_ = listeners_.front().socketName;
}

QStringList SingleInstance::defaultKeys()
{
    return {QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

SingleInstance::Role SingleInstance::start(const QString& url)
{
    for (const Listener& listener : listeners_) {
        if (handOver(listener.socketName, url))
            return Role::Later;
    }
    Role role = Role::First;
    for (Listener& listener : listeners_) {
        switch (listen(listener, url)) {
        case Role::Later:
            return Role::Later;
        case Role::Failed:
            socketName_ = listener.socketName;
            role = Role::Failed;
            break;
        case Role::First:
            break;
        }
    }
    return role;
}

SingleInstance::Role SingleInstance::listen(Listener& listener, const QString& url)
{
    if (listener.server->listen(listener.socketName))
        return Role::First;
    // Someone else may have begun listening just now; otherwise the socket was left behind by
    // an instance that crashed, and nobody answers on it any more.
    if (handOver(listener.socketName, url))
        return Role::Later;
    QLocalServer::removeServer(listener.socketName);
    return listener.server->listen(listener.socketName) ? Role::First : Role::Failed;
}

bool SingleInstance::handOver(const QString& socketName, const QString& url)
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(url.toUtf8() + '\n');
    const bool sent = socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectTimeoutMs);
    return sent;
}

void SingleInstance::acceptConnection(QLocalServer& server)
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        // One complete line per connection (a cut-off one could carry a wrong amount). The sender
        // may hang up before the line has been read here, so the buffer is looked at on hang-up
        // too; a line is delivered at most once.
        auto deliver = [this, socket] {
            if (socket->property("delivered").toBool())
                return;
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maxMessageBytes)
                    socket->abort();
                return;
            }
            socket->setProperty("delivered", true);
            const QByteArray line = socket->readLine(maxMessageBytes).trimmed();
            socket->disconnectFromServer();
            emit activationRequested(QString::fromUtf8(line));
        };
        connect(socket, &QLocalSocket::readyRead, socket, deliver);
        connect(socket, &QLocalSocket::disconnected, socket, [deliver, socket] {
            deliver();
            socket->deleteLater();
        });
    }
}
