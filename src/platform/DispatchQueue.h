#pragma once
// A named serial queue: one thread with its own event loop that runs submitted blocks one at a
// time, in the order they were submitted. Objects that must live on the queue (network managers,
// timers, store connections) are created from inside a block and used only there.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

class DispatchQueue {
public:
    using Block = std::function<void()>;

    // Where `sync` runs its block when called from another thread. A queue whose blocks hold no
    // object bound to its thread (a store connection, say) may let a caller run the block itself
    // while the queue has nothing queued or running: the block still runs alone and in order,
    // and the caller is spared the two thread switches of a round trip.
    enum class SyncBlocks { runOnQueue, runOnCallerWhenIdle };

    explicit DispatchQueue(const QString& label, SyncBlocks syncBlocks = SyncBlocks::runOnQueue);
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
    // True when the calling code runs on this queue: on its thread, or inside a block that the
    // calling thread runs for it (see SyncBlocks).
    bool isCurrent() const;

    // The QObject that lives on the queue's thread: the parent or context of objects
    // (timers, network managers) that belong to the queue.
    QObject* context() const;

private:
    class Pending;

    // Runs a block of the queue: alone, whichever thread runs it.
    void runAlone(const Block& block);
    // Runs the block on the calling thread when the queue is idle; false when it is not.
    bool syncOnCaller(const Block& block);

    QString label_;
    SyncBlocks syncBlocks_;
    std::mutex running_; // held while a block of the queue runs
    std::atomic<int> pending_{0}; // blocks queued and not yet run or dropped
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> context_;
};
