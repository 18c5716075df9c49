// Serial queues and the main queue: ordering, inline sync, delayed blocks; work off the main
// thread that comes back to it.
#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"
#include "platform/OffMainThread.h"
#include "support/EventLoop.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

TEST(DispatchQueue, SyncFromInsideTheQueueRunsInline)
{
    DispatchQueue queue("inline");
    int depth = 0;
    queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        queue.sync([&] { depth = 2; }); // would deadlock if it waited for itself
    });
    EXPECT_EQ(depth, 2);
    EXPECT_FALSE(queue.isCurrent());
}

// A queue that lets callers run its blocks does so only while it is idle: the block runs on the
// calling thread and counts as on the queue there. A block dropped with its context leaves the
// queue idle.
TEST(DispatchQueue, AnIdleQueueLetsTheCallerRunASyncBlock)
{
    DispatchQueue queue("caller", DispatchQueue::SyncBlocks::runOnCallerWhenIdle);
    std::atomic<bool> dropped{false};
    queue.async([&] { // on the queue's thread, where its contexts live
        auto* gone = new QObject;
        queue.async(gone, [] { ADD_FAILURE() << "ran for a context that went"; });
        delete gone;
        dropped = true;
    });
    EXPECT_TRUE(waitUntil([&] { return dropped.load(); }));
    QThread* ranOn = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        queue.sync([&] { ranOn = QThread::currentThread(); });
        return ranOn == QThread::currentThread();
    })) << "the queue never became idle again";

    bool current = false;
    bool nested = false;
    queue.sync([&] {
        ranOn = QThread::currentThread();
        current = queue.isCurrent();
        queue.sync([&] { nested = true; });
    });
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_TRUE(current);
    EXPECT_TRUE(nested);
    EXPECT_FALSE(queue.isCurrent());

    DispatchQueue onQueue("queue");
    onQueue.sync([&] { ranOn = QThread::currentThread(); });
    EXPECT_NE(ranOn, QThread::currentThread());
}

// A block that the caller could run itself still comes after every block queued before it, and
// never beside one.
TEST(DispatchQueue, ASyncBlockRunByTheCallerKeepsItsTurn)
{
    DispatchQueue queue("turns", DispatchQueue::SyncBlocks::runOnCallerWhenIdle);
    constexpr int blocks = 2000;
    for (int round = 0; round < 5; ++round) {
        int ran = 0; // touched only by blocks of the queue
        std::atomic<bool> inside{false};
        std::atomic<bool> overlapped{false};
        for (int i = 0; i < blocks; ++i) {
            queue.async([&] {
                overlapped = overlapped || inside.exchange(true);
                ++ran;
                inside = false;
            });
        }
        int seen = -1;
        queue.sync([&] {
            overlapped = overlapped || inside.load();
            seen = ran;
        });
        EXPECT_EQ(seen, blocks) << "round " << round;
        EXPECT_FALSE(overlapped.load());
    }
}

TEST(DispatchQueue, AsyncKeepsSubmissionOrderPerSubmitter)
{
    DispatchQueue queue("order");
    constexpr int submitters = 4;
    constexpr int perSubmitter = 2500;
    std::map<int, std::vector<int>> seen; // touched only on the queue
    std::vector<std::thread> threads;
    for (int s = 0; s < submitters; ++s) {
        threads.emplace_back([&, s] {
            for (int i = 0; i < perSubmitter; ++i)
                queue.async([&seen, s, i] { seen[s].push_back(i); });
        });
    }
    for (auto& t : threads)
        t.join();
    queue.sync([] {}); // everything submitted before has run

    ASSERT_EQ(seen.size(), static_cast<size_t>(submitters));
    for (const auto& [submitter, values] : seen) {
        ASSERT_EQ(values.size(), static_cast<size_t>(perSubmitter)) << submitter;
        for (int i = 0; i < perSubmitter; ++i)
            ASSERT_EQ(values[i], i) << "submitter " << submitter;
    }
}

TEST(DispatchQueue, AfterRunsLaterOnTheQueue)
{
    DispatchQueue queue("after");
    std::atomic<bool> ranOnQueue{false};
    std::atomic<bool> done{false};
    queue.after(0.05, [&] {
        ranOnQueue = queue.isCurrent();
        done = true;
    });
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_TRUE(ranOnQueue.load());
}

TEST(DispatchQueue, DestructionRunsWhatWasQueued)
{
    std::atomic<int> ran{0};
    {
        DispatchQueue queue("drain");
        for (int i = 0; i < 100; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 100);
}

TEST(MainQueue, WorkerHopsToMainThreadWithoutWaiting)
{
    DispatchQueue worker("worker");
    std::atomic<bool> workerWentOn{false};
    std::atomic<bool> ranOnMain{false};
    worker.async([&] {
        MainQueue::async([&] { ranOnMain = MainQueue::isCurrent(); });
        workerWentOn = true;
    });
    // The main thread runs no events while it waits here, so a hop that waited for the main
    // thread would hold the worker until the deadline.
    QDeadlineTimer deadline(60000);
    while (!workerWentOn.load() && !deadline.hasExpired())
        QThread::msleep(1);
    EXPECT_TRUE(workerWentOn.load());
    EXPECT_FALSE(ranOnMain.load()) << "the block waits for the main thread's event loop";
    EXPECT_TRUE(waitUntil([&] { return ranOnMain.load(); }));
}

TEST(MainQueue, AfterWaitsItsDelay)
{
    // A lower bound only: a busy machine may run it late, never early (coarse timers may fire
    // up to 5% before their time).
    QElapsedTimer clock;
    clock.start();
    qint64 ranAfterMs = -1;
    MainQueue::after(0.05, [&] { ranAfterMs = clock.elapsed(); });
    EXPECT_TRUE(waitUntil([&] { return ranAfterMs >= 0; }));
    EXPECT_GE(ranAfterMs, 47);
}

TEST(MainQueue, BlockBoundToAContextIsDroppedWhenTheContextGoesFirst)
{
    auto context = std::make_unique<QObject>();
    DispatchQueue worker("worker");
    bool ran = false;
    bool ranWithLiveContext = false;
    QObject* live = context.get();
    worker.sync([&] { MainQueue::async(live, [&] { ran = true; }); });
    context.reset();
    QObject survivor;
    worker.sync([&] { MainQueue::async(&survivor, [&] { ranWithLiveContext = true; }); });
    EXPECT_TRUE(waitUntil([&] { return ranWithLiveContext; }));
    EXPECT_FALSE(ran);
}

// The same on a serial queue: a block bound to an object of the queue is dropped once that
// object went, and runs while it lives.
TEST(DispatchQueue, BlockBoundToAContextIsDroppedWhenTheContextGoesFirst)
{
    DispatchQueue worker("worker");
    bool ran = false;
    bool ranWithLiveContext = false;
    worker.sync([&] {
        auto* gone = new QObject;
        worker.async(gone, [&] { ran = true; });
        delete gone; // before the queue's next turn
        auto* live = new QObject;
        worker.async(live, [&, live] {
            ranWithLiveContext = true;
            delete live;
        });
    });
    worker.sync([] {});
    EXPECT_TRUE(ranWithLiveContext);
    EXPECT_FALSE(ran);
}

// Work off the main thread comes back there with its result to a context that still lives; a
// context gone meanwhile gets nothing, and the result goes to the release given for that case.
TEST(OffMainThread, TheResultComesBackOnTheMainThreadOnlyWhileTheContextLives)
{
    DispatchQueue worker("worker");
    for (const bool pool : {true, false}) {
        SCOPED_TRACE(pool ? "pool" : "queue");
        auto context = std::make_unique<QObject>();
        auto gone = std::make_unique<QObject>();
        std::atomic<bool> workedOffMain{false};
        std::optional<int> done;
        std::optional<int> released;
        std::atomic<bool> hold{true};
        const auto work = [&](int value) {
            return [&, value] {
                while (hold.load())
                    QThread::msleep(1);
                workedOffMain = !MainQueue::isCurrent();
                return value;
            };
        };
        const auto onDone = [&](int value) {
            EXPECT_TRUE(MainQueue::isCurrent());
            done = value;
        };
        const auto onGone = [&](int value) { released = value; };
        if (pool) {
            OffMainThread::onPool(context.get(), work(1), onDone, onGone);
            OffMainThread::onPool(gone.get(), work(2), onDone, onGone);
        } else {
            OffMainThread::onQueue(worker, context.get(), work(1), onDone, onGone);
            OffMainThread::onQueue(worker, gone.get(), work(2), onDone, onGone);
        }
        gone.reset(); // while its work runs
        hold = false;
        EXPECT_TRUE(waitUntil([&] { return done && released; }));
        EXPECT_TRUE(workedOffMain.load());
        EXPECT_EQ(done, 1);
        EXPECT_EQ(released, 2);
    }
}
