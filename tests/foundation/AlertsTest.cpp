// Alerts reach the registered presenter on the main thread, from any thread, without the caller
// waiting; the waiting indicators keep their state across shows.
#include "fakes/RecordingAlertPresenter.h"
#include "foundation/AlertHelper.h"
#include "foundation/AllFunc.h"
#include "foundation/WaitIndicatorAlert.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Keeps the titles in button order, so a test can compare them with one vector literal.
std::vector<QString> buttonTitles(const AlertRequest& request)
{
    std::vector<QString> titles;
    for (const auto& button : request.buttons)
        titles.push_back(button.title);
    return titles;
}

class AlertsTest : public testing::Test {
protected:
    // Waits for the queued presentations and returns the single newest alert.
    const AlertRequest& shownAlert(std::size_t count = 1)
    {
        // Presentations arrive through the event loop, so this waits for at least count recorded
        // alerts. back() of the id-ordered list is then the newest.
        EXPECT_TRUE(waitUntil([&] { return presenter.all().size() >= count; }));
        return presenter.alert(presenter.all().back());
    }

    // Installed as the shared presenter for each test and removed when the fixture is destroyed.
    RecordingAlertPresenter presenter;
};

TEST_F(AlertsTest, ButtonsExistOnlyForTitlesThatAreSet)
{
    // Both button titles are null QStrings, so the request must arrive with no buttons at all.
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        nullptr, QStringLiteral("T"), QStringLiteral("M"), QString(), {}, QString(), {});
    EXPECT_TRUE(shownAlert(1).buttons.empty());

    QObject screen;
    // Each show adds one alert, so the count passed to shownAlert rises by one per call in this
    // test.
    AlertHelper::showAlertFromWithMessage(&screen, QStringLiteral("M"));
    const AlertRequest& fromScreen = shownAlert(2);
    EXPECT_TRUE(fromScreen.title.isNull());
    EXPECT_EQ(fromScreen.presentingScreen.data(), &screen);
    EXPECT_EQ(buttonTitles(fromScreen), std::vector<QString>{QStringLiteral("OK")});

    AlertHelper::showAlertFromRootWithMessage(QStringLiteral("M"));
    EXPECT_TRUE(shownAlert(3).presentingScreen.isNull());
}

TEST_F(AlertsTest, ButtonsRunTheirOwnActionAndANullActionJustCloses)
{
    int first = 0;
    int second = 0;
    // Two distinct actions let the test show that pressing "Two" runs only its own.
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        nullptr, QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("One"), [&] { ++first; },
        QStringLiteral("Two"), [&] { ++second; });
    shownAlert(1);
    presenter.press(presenter.all().back(), QStringLiteral("Two"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // An empty action: pressing its button must still close the alert, which press() records as
    // dismissed.
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(QStringLiteral("T"), QStringLiteral("M"),
                                                                    QStringLiteral("Close"), {});
    shownAlert(2);
    presenter.press(presenter.all().back(), QStringLiteral("Close"));
    EXPECT_TRUE(presenter.visible().empty());
}

// A presenter that notes the thread it is called on.
class ThreadNotingPresenter final : public AlertPresenter {
public:
    // Registers itself like the recording presenter but keeps only the thread of the last
    // present() call. presentedOn is atomic because the worker reads it while the main thread
    // writes it.
    ThreadNotingPresenter() { AlertPresenter::setShared(this); }
    ~ThreadNotingPresenter() override { AlertPresenter::setShared(nullptr); }
    AlertId present(const AlertRequest&) override
    {
        presentedOn = QThread::currentThread();
        return 1;
    }
    void update(AlertId, const QString&, const QString&) override { }
    void dismiss(AlertId, const std::function<void()>& completion) override { completion(); }

    std::atomic<QThread*> presentedOn{nullptr};
};

TEST(AlertFromWorkerTest, AppearsOnTheMainThreadWhileTheWorkerGoesOn)
{
    ThreadNotingPresenter presenter;
    std::atomic<bool> workerFinished{false};
    std::atomic<bool> presentedBeforeWorkerReturned{false};
    // The worker checks, before the main thread spins its loop, that present() has not yet run.
    // This shows the call only queued the alert.
    std::thread worker([&] {
        AlertHelper::showAlertFromRootWithMessage(QStringLiteral("from the engine"));
        // The main thread has not spun its loop yet, so the alert cannot be up: the worker
        // got here without waiting for it.
        presentedBeforeWorkerReturned = presenter.presentedOn.load() != nullptr;
        workerFinished = true;
    });
    worker.join();
    EXPECT_TRUE(workerFinished);
    EXPECT_FALSE(presentedBeforeWorkerReturned);
    // Only now is the main loop spun, letting the queued present() run, which must happen on the
    // application's thread.
    ASSERT_TRUE(waitUntil([&] { return presenter.presentedOn.load() != nullptr; }));
    EXPECT_EQ(presenter.presentedOn.load(), QCoreApplication::instance()->thread());
}

TEST_F(AlertsTest, WaitIndicatorWithTargetButNoActionHasNoCancel)
{
    QObject owner;
    // An owner with no cancel action: the indicator is not cancelable, has no button and is shown
    // in its own window.
    WaitIndicatorAlert alert(QStringLiteral("Wait"), QString(), &owner, {});
    EXPECT_FALSE(alert.cancelable());
    const AlertRequest& shown = shownAlert(1);
    EXPECT_TRUE(shown.buttons.empty());
    EXPECT_TRUE(shown.ownWindow);
}

TEST_F(AlertsTest, CancelCallsTheOwnerOnceAndOnlyWhileItExists)
{
    int cancels = 0;
    auto owner = std::make_unique<QObject>();
    // The cancel action is tied to owner. The cancel button is pressed twice, once while the owner
    // lives and once after it is destroyed, and exactly one call is expected.
    WaitIndicatorAlert alert(QStringLiteral("Sync"), QStringLiteral("…"), owner.get(), [&] { ++cancels; });
    EXPECT_TRUE(alert.cancelable());
    EXPECT_EQ(buttonTitles(shownAlert(1)), std::vector<QString>{QStringLiteral("Отмена")});
    presenter.press(presenter.all().back(), QStringLiteral("Отмена"));
    EXPECT_EQ(cancels, 1);

    // Showing the same object again presents a second alert, id 2, which still carries the cancel
    // button.
    alert.alertShow(); // one object, many shows
    shownAlert(2);
    owner.reset();
    presenter.press(presenter.all().back(), QStringLiteral("Отмена"));
    EXPECT_EQ(cancels, 1);
}

TEST_F(AlertsTest, DeferredWaitIndicatorShowsOnlyWhenAsked)
{
    QObject owner;
    // The deferred constructor presents nothing until alertShow(); its placeholder title is a
    // single space.
    WaitIndicatorAlert alert(&owner, [] {});
    EXPECT_EQ(alert.title(), QStringLiteral(" "));
    // Dismissing an indicator that was never shown must not reach the presenter. Spinning the loop
    // gives any queued call the chance to arrive before the check.
    alert.dismiss(); // not shown: nothing happens
    spinEventLoop(20);
    EXPECT_TRUE(presenter.all().empty());

    alert.setTitleMessage(QStringLiteral("Login"), QStringLiteral("wait"));
    alert.alertShow();
    const AlertRequest& shown = shownAlert(1);
    EXPECT_EQ(shown.title, QStringLiteral("Login"));
    // One button is expected because the deferred form was given a cancel action.
    EXPECT_EQ(shown.buttons.size(), 1u);
}

TEST_F(AlertsTest, FlagChangeShowsANewAlertAfterTheOldOneIsGone)
{
    QObject owner;
    WaitIndicatorAlert alert(&owner, [] {});
    alert.setTitleMessageCancelable(QStringLiteral("A"), QStringLiteral("a"), false);
    alert.alertShow();
    shownAlert(1);

    // The cancelable flag is unchanged, so the shown alert is updated in place rather than
    // replaced: still one alert, now titled B.
    alert.setTitleMessage(QStringLiteral("B"), QStringLiteral("b")); // same flag: in place
    spinEventLoop(20);
    ASSERT_EQ(presenter.all().size(), 1u);
    EXPECT_EQ(presenter.alert(presenter.all().front()).title, QStringLiteral("B"));

    // Turning cancelable on changes the buttons. The old alert is dismissed, and a second one with
    // a cancel button becomes the only visible alert.
    alert.setTitleMessageCancelable(QStringLiteral("C"), QStringLiteral("c"), true);
    const AlertRequest& replaced = shownAlert(2);
    EXPECT_EQ(replaced.title, QStringLiteral("C"));
    EXPECT_EQ(replaced.buttons.size(), 1u);
    EXPECT_EQ(presenter.visible(), std::vector<AlertPresenter::AlertId>{presenter.all().back()});
}

TEST_F(AlertsTest, ReleasingTheIndicatorTakesItDown)
{
    {
        WaitIndicatorAlert alert(QStringLiteral("Export"), QString());
        shownAlert(1);
    }
    // The indicator's scope has ended, and its destructor must take the alert down, which
    // visible() reports once the loop has run.
    EXPECT_TRUE(waitUntil([&] { return presenter.visible().empty(); }));
}

TEST_F(AlertsTest, WaitIndicatorDrivenFromAWorker)
{
    std::thread engine([] {
        // Built and updated entirely on a worker thread. message() reflects the update at once,
        // while the presenter only sees what reaches the main thread.
        WaitIndicatorAlert alert(QStringLiteral("Sync"), QStringLiteral("1 of 3"));
        alert.setTitleMessage(QStringLiteral("Sync"), QStringLiteral("3 of 3"));
        EXPECT_EQ(alert.message(), QStringLiteral("3 of 3")); // at once, before anything is shown
    }); // released on the worker: taken down on the main thread
    engine.join();
    // The newest recorded alert already carries the final message, so the update made before
    // showing is folded into the presentation.
    const AlertRequest& shown = shownAlert(1);
    EXPECT_EQ(shown.message, QStringLiteral("3 of 3"));
    EXPECT_TRUE(waitUntil([&] { return presenter.visible().empty(); }));
}

TEST_F(AlertsTest, SimpleWaitingAlert)
{
    bool done = false;
    // Hiding a null alert runs the completion synchronously.
    AllFunc::hideWaitingAlertCompletion(nullptr, [&] { done = true; });
    EXPECT_TRUE(done); // at once, without the event loop

    auto alert = AllFunc::showWaitingAlertWithTitleMessage(QStringLiteral("Registration"), QString());
    done = false;
    // The hide is queued behind the show, so the alert is presented, then dismissed, and only then
    // does the completion run.
    AllFunc::hideWaitingAlertCompletion(alert, [&] { done = true; }); // queued behind the show
    EXPECT_TRUE(waitUntil([&] { return done; }));
    // Exactly one alert was presented; it is no longer visible and has no buttons.
    ASSERT_EQ(presenter.all().size(), 1u);
    EXPECT_TRUE(presenter.visible().empty());
    EXPECT_TRUE(presenter.alert(presenter.all().front()).buttons.empty());
}

} // namespace
