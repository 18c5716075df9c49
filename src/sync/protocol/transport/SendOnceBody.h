#pragma once
// A request body that is sent once. The transport sends a request again on its own when a
// connection closes before any answer came (a kept-alive connection the peer closed meanwhile),
// which for a call the service may already have applied means applying it twice. It rewinds the
// body for that, and this body refuses to be rewound until an answer has come, so the transport
// gives such a request up (ContentReSendError) instead. A redirect is an answer: the call goes on
// to the new address with its body.
#include <QByteArray>
#include <QIODevice>
#include <QPointer>

class QNetworkReply;

class SendOnceBody : public QIODevice {
public:
    explicit SendOnceBody(QByteArray bytes);

    // The reply the body is sent with; it owns the body from now on.
    void attachTo(QNetworkReply* reply);
    qint64 size() const override { return bytes_.size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    QPointer<QNetworkReply> reply_;
};
