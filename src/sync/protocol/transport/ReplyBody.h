#pragma once
// The body of one reply as it arrives: in memory, or, once it grows past the size its exchange
// allows in memory, in an owner-only temporary file, so a large reply is never held whole. A
// body that could not be written (no temporary file, a full disk) is broken: it keeps nothing
// more and its exchange fails. Bytes given as a whole make a body in memory.
#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <optional>

class ReplyBody {
public:
    ReplyBody() = default;
    ReplyBody(QByteArray bytes);

    // Bodies longer than this many bytes go to a file; none keeps every body in memory.
    void setFileAbove(std::optional<qsizetype> bytes) { fileAbove_ = bytes; }
    // Empties the body (its file goes) for a new reply.
    void clear();
    // False once the body is broken.
    bool append(const QByteArray& bytes);
    // Ends the body: all of it is in its file, for reading by name. False once it is broken.
    bool finish();

    bool isBroken() const { return broken_; }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // The file of a body kept in one; empty for a body in memory.
    QString fileName() const { return file_ ? file_->fileName() : QString(); }
    const QByteArray& memory() const { return memory_; }
    // The whole body: for a body in a file, read back (empty when that fails).
    QByteArray bytes() const;

private:
    std::optional<qsizetype> fileAbove_;
    QByteArray memory_;
    std::unique_ptr<QTemporaryFile> file_;
    qsizetype size_ = 0;
    bool broken_ = false;
};
