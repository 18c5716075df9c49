#include "launch/SingleInstance.h"

#include "platform/FileWriter.h"
#include "platform/PrivateDirectory.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {
constexpr int connectTimeoutMs = 1000;
// A URL longer than this is not one of ours; the line is dropped, the connection closed.
constexpr qint64 maxMessageBytes = 64 * 1024;
// Unix socket paths are limited to 108 bytes; past this a plain name in the temp dir is used.
constexpr int maxSocketPath = 100;
// The holder writes its socket's name right after it took its locks; a later start looks for it
// this long before it says that the holder does not answer.
constexpr int holderAnswerMs = 10000;
constexpr unsigned long lookAgainMs = 50;

// What the holder answers once it has taken a later start's line and asked its window to the front.
const QByteArray inFront = QByteArrayLiteral("in front\n");

const QString lockName = QStringLiteral("instance.lock");
// The holder's process id and the full name of its socket, a line each.
const QString addressName = QStringLiteral("instance.address");
constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString socketNameOf(const QString& folder)
{
    const QString id =
        QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    const QString name = QCoreApplication::applicationName() + QLatin1Char('-') + id;
    // The runtime directory is private to the user (0700), so no one else can connect.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString path = QDir(runtime).filePath(name);
    return !runtime.isEmpty() && path.size() <= maxSocketPath ? path : name;
}

QString addressPath(const QString& folder)
{
    return QDir(folder).filePath(addressName);
}

// One folder however it is written: "X", "X/", "X/." and a link to X are the same folder.
QString identityOf(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}
} // namespace

SingleInstance::SingleInstance(const QStringList& folders, QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(!folders.isEmpty());
    QStringList identities;
    for (const QString& path : folders) {
        PrivateDirectory::make(path);
        // A folder named twice (the data and the settings in one) is locked once: a second lock
        // on its one file would find it held, by this very start.
        const QString identity = identityOf(path);
        if (identities.contains(identity))
            continue;
        identities << identity;
        auto lock = std::make_unique<QLockFile>(QDir(path).filePath(lockName));
        // Held for the program's whole life: only a holder that is gone makes it stale, never its age.
        lock->setStaleLockTime(0);
        folders_.push_back({path, std::move(lock)});
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance()
{
    releaseFolders();
}

SingleInstance::Role SingleInstance::start(const QString& url)
{
    const QDeadlineTimer deadline(holderAnswerMs);
    for (;;) {
        const auto held = std::find_if(folders_.begin(), folders_.end(),
                                       [](const Folder& folder) { return !folder.lock->tryLock(0); });
        if (held == folders_.end())
            return listen();
        if (held->lock->error() != QLockFile::LockFailedError)
            return runUnchecked(QStringLiteral("cannot make the lock %1; running without the one-instance check")
                                    .arg(held->lock->fileName()));
        releaseFolders();
        const HandOver handedOver = handOver(*held, url, deadline);
        if (handedOver == HandOver::answered)
            return Role::Later;
        // The holder may be starting and not yet hear, or have just ended: then the lock is free.
        // A line it took and never answered is not sent again: it may yet act on it.
        if (handedOver == HandOver::unanswered || deadline.hasExpired()) {
            problem_ = holderOf(*held);
            return Role::Held;
        }
        QThread::msleep(lookAgainMs);
    }
}

void SingleInstance::releaseFolders()
{
    // Nothing is left beside a lock once it goes: an address there would name a socket no one
    // listens on.
    for (const Folder& folder : folders_) {
        if (!folder.lock->isLocked())
            continue;
        QFile::remove(addressPath(folder.path));
        folder.lock->unlock();
    }
}

SingleInstance::Role SingleInstance::runUnchecked(const QString& problem)
{
    // A start no later one can reach holds nothing: the locks it kept would make every later
    // start on its folders wait for an answer that never comes.
    releaseFolders();
    server_.close();
    problem_ = problem;
    return Role::Failed;
}

SingleInstance::Role SingleInstance::listen()
{
    const QString name = socketNameOf(folders_.front().path);
    // Only the holder of the folders listens on this name: a socket left there by one that died goes.
    QLocalServer::removeServer(name);
    if (!server_.listen(name))
        return runUnchecked(QStringLiteral("cannot listen on %1; running without the one-instance check").arg(name));
    const QByteArray address = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
        QFile::encodeName(server_.fullServerName()) + '\n';
    for (const Folder& folder : folders_) {
        // The lock names the program and its host; like everything else in the folder, the
        // user's alone.
        QFile::setPermissions(folder.lock->fileName(), ownerReadWrite);
        if (!FileWriter::standard().writeAtomically(addressPath(folder.path), address))
            return runUnchecked(QStringLiteral("cannot write %1; running without the one-instance check")
                                    .arg(addressPath(folder.path)));
    }
    return Role::First;
}

SingleInstance::HandOver SingleInstance::handOver(const Folder& folder, const QString& url,
                                                  const QDeadlineTimer& deadline)
{
    qint64 holder = 0;
    QFile file(addressPath(folder.path));
    if (!folder.lock->getLockInfo(&holder, nullptr, nullptr) || !file.open(QIODevice::ReadOnly))
        return HandOver::notTaken;
    // An address left by an earlier holder names a socket that is not this holder's.
    const QList<QByteArray> lines = file.read(maxMessageBytes).split('\n');
    if (lines.size() < 2 || lines.front().toLongLong() != holder)
        return HandOver::notTaken;
    return send(QFile::decodeName(lines.at(1)), url, deadline);
}

SingleInstance::HandOver SingleInstance::send(const QString& socketName, const QString& url,
                                              const QDeadlineTimer& deadline)
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return HandOver::notTaken;
    socket.write(url.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        return HandOver::notTaken;
    // The holder answers once its window was asked to the front; one that ends meanwhile (its
    // display gone) hangs up without an answer, and its folders are free for this start.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    if (socket.canReadLine() && socket.readLine(maxMessageBytes) == inFront)
        return HandOver::answered;
    return socket.state() == QLocalSocket::ConnectedState ? HandOver::unanswered : HandOver::notTaken;
}

QString SingleInstance::holderOf(const Folder& folder)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!folder.lock->getLockInfo(&pid, &host, &program))
        return QStringLiteral("%1 is in use by another program, which does not answer").arg(folder.path);
    return QStringLiteral("%1 is in use by %2 (process %3 on %4), which does not answer")
        .arg(folder.path, program)
        .arg(pid)
        .arg(host);
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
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
            emit activationRequested(QString::fromUtf8(line));
            // Heard by the main window, which came to the front: the later start can end.
            if (socket->state() == QLocalSocket::ConnectedState) {
                socket->write(inFront);
                socket->disconnectFromServer();
            }
        };
        connect(socket, &QLocalSocket::readyRead, socket, deliver);
        connect(socket, &QLocalSocket::disconnected, socket, [deliver, socket] {
            deliver();
            socket->deleteLater();
        });
    }
}
