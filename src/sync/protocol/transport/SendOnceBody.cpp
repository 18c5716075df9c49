/*
 * A read-only device over fixed bytes, read from its current position. It refuses any seek
 * elsewhere until its reply carries an HTTP status.
 */
#include "sync/protocol/transport/SendOnceBody.h"

#include <QNetworkReply>

#include <algorithm>
#include <cstring>

SendOnceBody::SendOnceBody(QByteArray bytes)
    : bytes_(std::move(bytes))
{
    open(QIODevice::ReadOnly);
}

void SendOnceBody::attachTo(QNetworkReply* reply)
{
    setParent(reply);
    reply_ = reply;
}

bool SendOnceBody::seek(qint64 pos)
{
    // Before attachTo() there is no reply, so no rewind is allowed. A seek to the current position
    // always passes.
    const bool answered = reply_ && reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (pos != this->pos() && !answered)
        return false;
    return QIODevice::seek(pos);
}

qint64 SendOnceBody::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::clamp(qint64(bytes_.size()) - pos(), qint64(0), maxSize);
    std::memcpy(data, bytes_.constData() + pos(), size_t(count));
    return count;
}
