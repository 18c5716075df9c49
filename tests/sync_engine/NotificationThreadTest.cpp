// What screens hear of a run arrives on the main thread, whichever thread of the engine tells
// it: a run started from a screen and a run a receipt code starts from the engine's queue. A run
// tells only the kinds of data it wrote.
#include "EngineHarness.h"

#include "store/common/StoreEvents.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace {

// Listens without a context, so each handler runs on the thread the signal was emitted on.
class DeliveryThreads {
public:
    DeliveryThreads()
    {
        StoreEvents& events = StoreEvents::shared();
        follow(QObject::connect(&events, &StoreEvents::startSync, [this] { heard("startSync"); }));
        follow(QObject::connect(&events, &StoreEvents::syncFinished, [this] { heard("syncFinished"); }));
        follow(QObject::connect(&events, &StoreEvents::recordsChanged, [this] { heard("recordsChanged"); }));
        follow(QObject::connect(&events, &StoreEvents::placesChanged, [this] { heard("placesChanged"); }));
        follow(QObject::connect(&events, &StoreEvents::shoppingChanged, [this] { heard("shoppingChanged"); }));
        follow(QObject::connect(&events, &StoreEvents::lastSync, [this] { heard("lastSync"); }));
    }
    ~DeliveryThreads()
    {
        for (const QMetaObject::Connection& connection : connections_)
            QObject::disconnect(connection);
    }

    qsizetype count(const QString& name) const
    {
        std::lock_guard hold(mutex_);
        return heard_.count(name);
    }
    QStringList offMain() const
    {
        std::lock_guard hold(mutex_);
        return offMain_;
    }

private:
    void follow(QMetaObject::Connection connection) { connections_.push_back(connection); }
    void heard(const char* name)
    {
        std::lock_guard hold(mutex_);
        heard_.append(QLatin1String(name));
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offMain_.append(QLatin1String(name));
    }

    std::vector<QMetaObject::Connection> connections_;
    mutable std::mutex mutex_;
    QStringList heard_;
    QStringList offMain_;
};

} // namespace

TEST_F(EngineTest, ScreensHearEverySignalOfARunOnTheMainThread)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    DeliveryThreads threads;

    anna.addExpense(ids, 3.0, QStringLiteral("tea")); // the run changes data: it tells what changed too
    ASSERT_EQ(anna.sync(), true);
    anna.engine().addQRCode(QStringLiteral("t=20240308T1200&s=250.00&fn=1&i=2&fp=3&n=1"));
    ASSERT_TRUE(waitUntil([&] { return threads.count("lastSync") == 2 && !anna.engine().isSyncProcess(); }, 30000));
    spinEventLoop(50);

    EXPECT_EQ(threads.count("startSync"), 2);
    EXPECT_GE(threads.count("syncFinished"), 1);
    EXPECT_EQ(threads.count("recordsChanged"), threads.count("syncFinished"));
    EXPECT_EQ(threads.offMain(), QStringList());
}

TEST_F(EngineTest, ARunTellsTheKindsItWroteAndNoOthers)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    spinEventLoop(50);
    DeliveryThreads threads;

    ASSERT_EQ(anna.sync(), true); // nothing to send or to receive
    spinEventLoop(50);
    EXPECT_EQ(threads.count("syncFinished"), 0);

    anna.addExpense(ids, 3.0, QStringLiteral("tea")); // an expense goes out and takes the service's id
    ASSERT_EQ(anna.sync(), true);
    spinEventLoop(50);
    EXPECT_GE(threads.count("recordsChanged"), 1);
    EXPECT_EQ(threads.count("placesChanged"), 0);
    EXPECT_EQ(threads.count("shoppingChanged"), 0);
}
