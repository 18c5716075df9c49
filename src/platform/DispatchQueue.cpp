/*
 * Runs each queue's blocks on its own QThread, as queued calls on a context object living there,
 * and serialises them with the running_ mutex, so a sync block that a caller runs on its own
 * thread never overlaps a queued one. Pending counts a block from its queueing until it runs or is
 * dropped, and syncOnCaller checks that count to keep submission order. callerRuns records which
 * queues the current thread is running a block for, so isCurrent and a nested sync treat those
 * blocks as being on the queue.
 */
#include "platform/DispatchQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

// The queues whose blocks the current thread runs itself, innermost first.
struct CallerRun {
    const DispatchQueue* queue;
    const CallerRun* outer;
};
// Each thread keeps its own chain, linked through stack objects in syncOnCaller, so runs nested
// across queues unwind in order.
thread_local const CallerRun* callerRuns = nullptr;

} // namespace

// Counts a block as pending from its queueing until it has run or was dropped with its context.
class DispatchQueue::Pending {
public:
    explicit Pending(std::atomic<int>& count)
        : count_(&count)
    {
        count_->fetch_add(1);
    }
    // Moving hands the count to the new owner and leaves the source empty, so the count drops
    // once, however often the captured block is moved.
    Pending(Pending&& other) noexcept
        : count_(std::exchange(other.count_, nullptr))
    {
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    Pending& operator=(Pending&&) = delete;
    ~Pending()
    {
        if (count_)
            count_->fetch_sub(1);
    }

private:
    std::atomic<int>* count_;
};

DispatchQueue::DispatchQueue(const QString& label, SyncBlocks syncBlocks)
    : label_(label)
    , syncBlocks_(syncBlocks)
    , thread_(std::make_unique<QThread>())
    , context_(std::make_unique<QObject>())
{
    thread_->setObjectName(label);
    context_->moveToThread(thread_.get());
    thread_->start();
}

DispatchQueue::~DispatchQueue()
{
    // Blocks already queued still run first; the last block deletes the context on its own
    // thread, taking any queue-owned children with it, and ends the loop.
    QObject* context = context_.release();
    QThread* thread = thread_.get();
    QMetaObject::invokeMethod(
        context,
        [context, thread] {
            delete context;
            thread->quit();
        },
        Qt::QueuedConnection);
    // Returns once the thread has run every earlier block and the deleting one; the finished
    // QThread is then destroyed with thread_.
    thread_->wait();
}

void DispatchQueue::async(Block block)
{
    async(context_.get(), std::move(block));
}

void DispatchQueue::async(QObject* context, Block block)
{
    Q_ASSERT(context->thread() == thread_.get());
    QMetaObject::invokeMethod(
        context, [this, pending = Pending(pending_), block = std::move(block)] { runAlone(block); },
        Qt::QueuedConnection);
}

void DispatchQueue::sync(const Block& block)
{
    if (isCurrent()) {
        block();
        return;
    }
    if (syncBlocks_ == SyncBlocks::runOnCallerWhenIdle && syncOnCaller(block))
        return;
    // Otherwise the block is queued behind every earlier one; the references captured stay valid
    // because this frame waits on the semaphore until the block has run.
    QSemaphore done;
    async([&block, &done] {
        block();
        done.release();
    });
    done.acquire();
}

void DispatchQueue::after(double seconds, Block block)
{
    // A zero or negative delay fires on the next loop turn; 1.5 seconds becomes 1500 ms, and
    // fractions of a millisecond are cut off.
    const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0);
    QObject* context = context_.get();
    // The timer is started from inside a block, so it belongs to the queue's thread. While it
    // waits, the block is not counted as pending, so callers may run sync blocks inline in the
    // meantime.
    async([this, context, ms, block = std::move(block)]() mutable {
        QTimer::singleShot(ms, context, [this, block = std::move(block)] { runAlone(block); });
    });
}

bool DispatchQueue::isCurrent() const
{
    if (QThread::currentThread() == thread_.get())
        return true;
    for (const CallerRun* run = callerRuns; run; run = run->outer) {
        if (run->queue == this)
            return true;
    }
    return false;
}

QObject* DispatchQueue::context() const
{
    return context_.get();
}

void DispatchQueue::runAlone(const Block& block)
{
    const std::lock_guard hold(running_);
    block();
}

bool DispatchQueue::syncOnCaller(const Block& block)
{
    // A block running anywhere, or any block still queued, sends the caller to the queue, so
    // earlier submissions run first.
    std::unique_lock hold(running_, std::try_to_lock);
    if (!hold.owns_lock() || pending_.load() != 0)
        return false; // the block waits its turn on the queue
    // Pushes this queue onto the thread's chain for the block's duration, so isCurrent and a
    // nested sync inside the block see the queue as current; the destructor pops it on any exit.
    struct Entered {
        CallerRun run;
        explicit Entered(const DispatchQueue* queue)
            : run{queue, callerRuns}
        {
            callerRuns = &run;
        }
        ~Entered() { callerRuns = run.outer; }
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;
    } entered(this);
    block();
    return true;
}
