// Notifications: delivery thread by context, removal, user info.
#include "platform/NotificationCenter.h"
#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

// An observer registered with a context (the fourth argument) is called on the context's thread,
// here the main one, even when posting happens on a worker queue. The userInfo map reaches the
// handler unchanged.
TEST(NotificationCenter, ContextObserverRunsOnItsThreadWithUserInfo)
{
    NotificationCenter center;
    QObject screen; // lives on the main thread
    QVariantMap received;
    bool onMain = false;
    center.addObserver(
        &screen, "LWNotificationSyncFinished",
        [&](const Notification& n) {
            received = n.userInfo;
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        },
        &screen);

    DispatchQueue worker("poster");
    // sync returns once post has run on the worker. The delivery itself is queued to the main
    // thread, so waitUntil has to spin the event loop before the handler runs.
    worker.sync([&] { center.post("LWNotificationSyncFinished", {{"changes", 3}}); });
    EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(received.value("changes").toInt(), 3);
}

// With no context the handler runs inside post itself, so calls can be checked right away. The
// post of "B" matches no observer.
TEST(NotificationCenter, PlainObserverRunsOnPostingThreadAndOnlyForItsName)
{
    NotificationCenter center;
    int token = 0;
    int calls = 0;
    // The address of token serves only as the observer's identity.
    center.addObserver(&token, "A", [&](const Notification&) { ++calls; });
    center.post("B");
    center.post("A");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, RemovedObserverIsNotCalledEvenWhenAlreadyQueued)
{
    NotificationCenter center;
    QObject screen;
    int calls = 0;
    center.addObserver(
        &screen, "A", [&](const Notification&) { ++calls; }, &screen);
    DispatchQueue worker("poster");
    // This post only queues a call towards the main thread. removeObserver then runs before the
    // main loop gets to it, and spinning the loop shows the queued call is dropped. The later
    // direct post is not delivered either.
    worker.sync([&] { center.post("A"); }); // queued towards the main thread
    center.removeObserver(&screen);
    spinEventLoop(30);
    center.post("A");
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, DeadContextIsSkipped)
{
    NotificationCenter center;
    int calls = 0;
    auto* screen = new QObject;
    center.addObserver(
        screen, "A", [&](const Notification&) { ++calls; }, screen);
    // The context is deleted before anything is posted, so the post must find it gone and skip the
    // handler rather than call into it.
    delete screen;
    center.post("A");
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, PostOnMainThreadDoesNotWaitForTheMainThread)
{
    NotificationCenter center;
    std::atomic<bool> delivered{false};
    int token = 0;
    center.addObserver(&token, "A", [&](const Notification&) { delivered = MainQueue::isCurrent(); });
    DispatchQueue worker("poster");
    // The main thread is blocked in sync while the worker posts, so postOnMainThread must return
    // without waiting for it. Delivery happens only once waitUntil spins the main loop, which is
    // why delivered is still false just after.
    worker.sync([&] { center.postOnMainThread("A"); });
    EXPECT_FALSE(delivered.load());
    EXPECT_TRUE(waitUntil([&] { return delivered.load(); }));
}
