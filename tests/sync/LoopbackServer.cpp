/*
 * Runs the scripted HTTP server behind the tests. The constructor listens on a local port, and
 * `serve` takes each accepted socket. `serve` gathers bytes until a whole request is in (the head
 * plus as many body bytes as Content-Length says), records it, asks the script for a reply, and
 * then answers, hangs or closes as that reply says. All of this runs in Qt signal handlers, so
 * nothing is served unless the creating thread's event loop runs.
 */
#include "sync/LoopbackServer.h"

#include <QTcpSocket>

LoopbackServer::LoopbackServer(Script script)
    : script_(std::move(script))
{
    // No port is given, so the system picks a free one; `address()` reads it back.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        // Takes every pending connection in one signal, since several may queue before the handler
        // runs.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

QString LoopbackServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/soap/").arg(server_.serverPort());
}

QString LoopbackServer::refusingAddress()
{
    // Gets a port the system just handed out and frees it at once, so nothing listens on it when
    // the address is returned.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/soap/").arg(port);
}

void LoopbackServer::serve(QTcpSocket* socket)
{
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Shared with the readyRead handler so the partial request survives between its calls for as
    // long as that connection lives.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer->left(headEnd);
        qsizetype length = 0;
        // Header names match case-insensitively, and 15 is the length of "content-length:". With
        // no such header the body is taken as empty.
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Example: a head ending at offset 100 with Content-Length 20 needs 124 bytes; with fewer,
        // the handler waits for the next readyRead.
        if (buffer->size() < headEnd + 4 + length)
            return;
        const ReceivedRequest request{head, buffer->mid(headEnd + 4, length)};
        // Emptied so the next request on a kept-alive connection is parsed from the start.
        buffer->clear();
        // Recorded before the script runs, so requests that are hung or closed still count in
        // `received()`.
        received_.append(request);
        const ScriptedReply reply = script_(request);
        if (reply.hang)
            return;
        if (reply.close) {
            socket->disconnectFromHost();
            return;
        }
        const QByteArray connection = reply.keepAliveThenForget ? "keep-alive" : "close";
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                      " Scripted\r\nContent-Type: text/xml\r\n"
                      "Connection: " +
                      connection + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n" +
                      reply.headers + "\r\n");
        socket->write(reply.body);
        // Removing every readyRead receiver leaves the socket open but unread, so any later
        // request on it gets no answer.
        if (reply.keepAliveThenForget)
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        else
            socket->disconnectFromHost();
    });
}
