#pragma once
// A tiny HTTP server on 127.0.0.1 for protocol tests: answers each request with the reply its
// script gives (status and body, no answer at all, or a closed connection) and keeps what it received. Lives on the
// thread that creates it, which must spin its event loop while requests are in flight.
#include <QByteArray>
#include <QList>
#include <QTcpServer>

#include <functional>

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    bool hang = false; // accept the request and never answer
    QByteArray headers = {}; // extra header lines, each ending in "\r\n"
    bool close = false; // take the request and close the connection without an answer
    // Answer and keep the connection open, then never read from it again: a connection that a
    // router between the two sides dropped without a word.
    bool keepAliveThenForget = false;
};

struct ReceivedRequest {
    QByteArray head;
    QByteArray body;
};

class LoopbackServer {
public:
    using Script = std::function<ScriptedReply(const ReceivedRequest&)>;

    explicit LoopbackServer(Script script);
    // "http://127.0.0.1:<port>/soap/"
    QString address() const;
    const QList<ReceivedRequest>& received() const { return received_; }
    // An address on which nothing listens: connections to it are refused.
    static QString refusingAddress();

private:
    void serve(QTcpSocket* socket);

    Script script_;
    QTcpServer server_;
    QList<ReceivedRequest> received_;
};
