// Reachability: which backend states mean "internet", and change callbacks on the main thread.
#include "platform/Reachability.h"
#include "platform/DispatchQueue.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

using State = QNetworkInformation::Reachability;

// Disconnected, Local and Site mean no internet. Online and also Unknown count as reachable.
TEST(Reachability, OnlyAKnownLackOfInternetIsUnreachable)
{
    const std::vector<std::pair<State, bool>> cases = {
        {State::Online, true}, {State::Unknown, true}, {State::Disconnected, false},
        {State::Local, false}, {State::Site, false},
    };
    for (const auto& [state, reachable] : cases)
        EXPECT_EQ(Reachability::isInternet(state), reachable) << int(state);
}

TEST(Reachability, ChangesReachTheCallbackOnTheMainThreadOnce)
{
    // A shared instance, so it is first set to a known reachable state. The first change below is
    // then a real change.
    Reachability& reachability = Reachability::shared();
    reachability.apply(State::Online);
    QObject screen;
    std::vector<bool> seen;
    bool onMain = true;
    reachability.onChange(&screen, [&](bool reachable) {
        seen.push_back(reachable);
        onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
    });

    DispatchQueue backend("backend");
    // Applied from another thread. Disconnected flips the state to unreachable, while Local keeps
    // it unreachable and must not call the callback again.
    backend.sync([&] {
        reachability.apply(State::Disconnected);
        reachability.apply(State::Local); // still unreachable: no second call
    });
    // The state reads as changed at once, even though the callback is queued to the main thread.
    EXPECT_FALSE(reachability.isReachable());
    reachability.apply(State::Online);
    EXPECT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    // After the two expected calls, spinning the loop a little longer checks that no third call
    // arrives.
    spinEventLoop(20);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(reachability.isReachable());
}
