/*
 * Collects a reply body in memory until the next piece would pass the threshold. It then moves
 * what it holds into a temporary file and writes every later piece there. A failed open or write
 * marks the body broken and drops the file. finish() flushes the file, and bytes() reads a
 * file-kept body back by name.
 */
#include "sync/protocol/transport/ReplyBody.h"

#include <QFile>

ReplyBody::ReplyBody(QByteArray bytes)
    : memory_(std::move(bytes))
    , size_(memory_.size())
{
}

void ReplyBody::clear()
{
    memory_.clear();
    file_.reset();
    size_ = 0;
    broken_ = false;
}

bool ReplyBody::append(const QByteArray& bytes)
{
    if (broken_ || bytes.isEmpty())
        return !broken_;
    // Example: threshold 100, 80 bytes held, a 30-byte piece arrives. 110 > 100, so the 80 bytes
    // move to the file before the 30 are written.
    if (!file_ && fileAbove_ && size_ + bytes.size() > *fileAbove_) {
        file_ = std::make_unique<QTemporaryFile>();
        broken_ = !file_->open() || file_->write(memory_) != memory_.size();
        memory_.clear();
    }
    if (file_)
        broken_ = broken_ || file_->write(bytes) != bytes.size();
    else
        memory_.append(bytes);
    size_ += bytes.size();
    if (broken_)
        file_.reset();
    return !broken_;
}

bool ReplyBody::finish()
{
    if (file_ && !broken_ && !file_->flush()) {
        broken_ = true;
        file_.reset();
    }
    return !broken_;
}

QByteArray ReplyBody::bytes() const
{
    if (!file_)
        return memory_;
    QFile file(file_->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
