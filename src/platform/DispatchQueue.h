#pragma once
// A named serial queue: one thread with its own event loop that runs submitted blocks one at a
// time, in the order they were submitted. Objects that must live on the queue (network managers,
// timers, store connections) are created from inside a block and used only there.
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QThread;

class DispatchQueue {
public:
    using Block = std::function<void()>;

    explicit DispatchQueue(const QString& label);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const QString& label() const { return label_; }

    // Queues the block and returns at once.
    void async(Block block);
    // The same, for blocks that use an object which may go away first: `context` (an object that
    // lives on this queue, owned by that object) is destroyed with it, and a block still queued
    // for a destroyed context is dropped instead of run.
    void async(QObject* context, Block block);
    // Runs the block on the queue and waits for it. Called from the queue itself it runs inline,
    // so a block that calls another operation of the same queue never waits for itself.
    void sync(const Block& block);
    // Queues the block to run once, after the given number of seconds.
    void after(double seconds, Block block);
    // True when the calling code runs on this queue.
    bool isCurrent() const;

    // The QObject that lives on the queue's thread: the parent or context of objects
    // (timers, network managers) that belong to the queue.
    QObject* context() const;

private:
    QString label_;
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> context_;
};
