#pragma once
// What the service's answer to a receipt photo upload means: the first of its keywords found in
// the body decides the message (or the wrong-login alert); the success suffix is added only when
// the "ok" keyword decided, and a body without a keyword is shown as it stands.
#include <QByteArray>
#include <QString>

struct UploadReply {
    bool wrongLogin = false;
    QString message;

    static UploadReply fromBody(const QByteArray& body);
};
