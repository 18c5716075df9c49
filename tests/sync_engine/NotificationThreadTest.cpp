// The notifications screens observe arrive on the main thread, whichever thread of the engine
// posts them: a run started from a screen and a run a receipt code starts from the engine's queue.
#include "EngineHarness.h"

#include "foundation/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace {

// Observes without a context, so each handler runs on the thread the notification reached.
class DeliveryThreads {
public:
    explicit DeliveryThreads(const QList<QString>& names)
    {
        for (const QString& name : names) {
            NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& posted) {
                std::lock_guard hold(mutex_);
                heard_.append(posted.name);
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    offMain_.append(posted.name);
            });
        }
    }
    ~DeliveryThreads() { NotificationCenter::defaultCenter().removeObserver(this); }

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
    mutable std::mutex mutex_;
    QStringList heard_;
    QStringList offMain_;
};

} // namespace

TEST_F(EngineTest, ScreensHearEveryNotificationOfARunOnTheMainThread)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const QString startSync = NotificationNames::startSync;
    const QString syncFinished = NotificationNames::syncFinished;
    const QString lastSync = NotificationNames::lastSync;
    DeliveryThreads threads({startSync, syncFinished, lastSync});

    anna.addExpense(ids, 3.0, QStringLiteral("tea")); // the run changes data: "finished" is posted too
    ASSERT_EQ(anna.sync(), true);
    anna.engine().addQRCode(QStringLiteral("t=20240308T1200&s=250.00&fn=1&i=2&fp=3&n=1"));
    ASSERT_TRUE(waitUntil([&] { return threads.count(lastSync) == 2 && !anna.engine().isSyncProcess(); }, 30000));
    spinEventLoop(50);

    EXPECT_EQ(threads.count(startSync), 2);
    EXPECT_GE(threads.count(syncFinished), 1);
    EXPECT_EQ(threads.offMain(), QStringList());
}
