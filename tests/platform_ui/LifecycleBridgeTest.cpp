// The desktop's states told as the application's lifecycle: each change in the order a phone
// tells it (resign before background, foreground before active), nothing for a repeated state,
// and a minimised window as the background until it is restored.
#include "platform/ui/LifecycleBridge.h"
#include "platform/ApplicationLifecycleDelegate.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class RecordingLifecycle final : public ApplicationLifecycleDelegate {
public:
    void applicationWillResignActive() override { calls << "resign"; }
    void applicationDidEnterBackground() override { calls << "background"; }
    void applicationWillEnterForeground() override { calls << "foreground"; }
    void applicationDidBecomeActive() override { calls << "active"; }
    void applicationSignificantTimeChange() override { calls << "time"; }
    QStringList calls;
};

TEST(LifecycleBridge, EachChangeInThePhonesOrder)
{
    using State = LifecycleBridge::State;
    struct Case {
        State from, to;
        QStringList calls;
    } cases[] = {
        {State::inactive, State::active, {"active"}},
        {State::active, State::inactive, {"resign"}},
        {State::active, State::background, {"resign", "background"}},
        {State::inactive, State::background, {"background"}},
        {State::background, State::active, {"foreground", "active"}},
        {State::background, State::inactive, {"foreground"}},
        {State::active, State::active, {}},
    };
    for (const Case& c : cases) {
        RecordingLifecycle delegate;
        LifecycleBridge bridge(delegate, nullptr);
        bridge.moveTo(c.from);
        delegate.calls.clear();
        bridge.moveTo(c.to);
        EXPECT_EQ(delegate.calls, c.calls) << int(c.from) << " -> " << int(c.to);
    }
}

// Minimised and restored so soon that the focus never left it (the window system hands no
// activation again): the window is active again all the same.
TEST(LifecycleBridge, AMinimisedWindowIsTheBackgroundUntilItIsRestored)
{
    RecordingLifecycle delegate;
    QWidget window;
    LifecycleBridge bridge(delegate, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bridge.moveTo(LifecycleBridge::State::active);
    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(bridge.state(), LifecycleBridge::State::background);
    EXPECT_EQ(delegate.calls, (QStringList{"active", "resign", "background"}));

    delegate.calls.clear();
    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(bridge.state(), LifecycleBridge::State::active);
    EXPECT_EQ(delegate.calls, (QStringList{"foreground", "active"}));
}

} // namespace
