// The decisions of the lifecycle as tables: what an activation does about the cover and the
// locks after a pause (and after a fingerprint check without a verdict), and when the
// application synchronises on its own.
#include "shell/ActivationLockTable.h"
#include "shell/SyncTimerRules.h"

#include <gtest/gtest.h>

namespace {

using Step = ActivationLockTable::Step;

// Under 15 s only the cover is lifted (14.999 still counts as short); 15.0 already asks. With no
// pause, a fingerprint lock, alone or with a passcode, gives no step, while a passcode or no lock
// only lifts the cover.
TEST(ActivationLockTable, EachConfigurationByPause)
{
    // Locks are given as {passcode, touchId}.
    const ActivationLockTable::Locks both{true, true}, passcode{true, false}, touchId{false, true}, none{};
    struct Case {
        ActivationLockTable::Locks locks;
        // No value stands for the first activation, with no pause before it.
        std::optional<double> away;
        std::vector<Step> steps;
    } cases[] = {
        {both, 14.0, {Step::removeBackgroundView}},
        {both, 16.0, {Step::pinAndTouchIdBothEnabled}},
        {both, std::nullopt, {}},
        {passcode, 14.0, {Step::removeBackgroundView}},
        {passcode, 14.999, {Step::removeBackgroundView}},
        {passcode, 15.0, {Step::removeBackgroundView, Step::pinCodeEnabled}},
        {passcode, 16.0, {Step::removeBackgroundView, Step::pinCodeEnabled}},
        {passcode, std::nullopt, {Step::removeBackgroundView}},
        {touchId, 14.0, {Step::removeBackgroundView}},
        {touchId, 16.0, {Step::touchIdEnabled}},
        {touchId, std::nullopt, {}},
        {none, 14.0, {Step::removeBackgroundView}},
        {none, 3600.0, {Step::removeBackgroundView}},
        {none, std::nullopt, {Step::removeBackgroundView}},
    };
    for (const Case& c : cases) {
        // On failure the message prints both lock flags and the pause, with -1 for none.
        EXPECT_EQ(ActivationLockTable::stepsFor(c.locks, c.away), c.steps)
            << c.locks.passcode << c.locks.touchId << " away " << c.away.value_or(-1);
    }
}

// After a fingerprint check without a verdict no pause is short enough: the passcode when one is
// set, else the fingerprint again, at once, after a while, and since launch.
TEST(ActivationLockTable, AfterACheckWithoutAVerdictEveryPauseAsksAgain)
{
    const ActivationLockTable::Locks both{true, true}, touchId{false, true}, none{};
    // Both locks expect the passcode steps here, not the fingerprint again.
    const std::vector<Step> passcode{Step::removeBackgroundView, Step::pinCodeEnabled};
    struct Case {
        ActivationLockTable::Locks locks;
        std::vector<Step> steps;
    } cases[] = {
        {both, passcode},
        {touchId, {Step::touchIdEnabled}},
        {none, {Step::removeBackgroundView}},
    };
    for (const Case& c : cases) {
        for (const std::optional<double> away : {std::optional(0.5), std::optional(14.0), std::optional(600.0),
                                                 std::optional<double>()}) {
            for (const bool tablet : {false, true}) {
                // The fourth argument marks a check without a verdict; neither the pause nor the
                // tablet flag changes the steps then.
                EXPECT_EQ(ActivationLockTable::stepsFor(c.locks, away, tablet, true), c.steps)
                    << c.locks.passcode << c.locks.touchId << " away " << away.value_or(-1) << " tablet " << tablet;
            }
        }
    }
}

// Only an ordinary ident with a positive interval gets a timer of that period, and only it with -1
// runs on entering the background; 0, the demo ident and an empty ident get neither.
TEST(SyncTimerRules, TimerAndBackgroundRunByUserAndPeriod)
{
    const QString ordinary = QStringLiteral("1000000000007");
    const QString demo = QStringLiteral("1000000000539");
    struct Case {
        QString ident;
        int interval;
        // No value means no timer.
        std::optional<int> timer;
        bool backgroundRun;
    } cases[] = {
        {ordinary, 60, 60, false},          {ordinary, 3600, 3600, false},        {ordinary, 1, 1, false},
        {ordinary, 0, std::nullopt, false}, {ordinary, -1, std::nullopt, true},   {demo, 60, std::nullopt, false},
        {demo, -1, std::nullopt, false},    {QString(), 60, std::nullopt, false}, {QString(), -1, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SyncTimerRules::timerPeriod(c.ident, c.interval), c.timer)
            << c.ident.toStdString() << " " << c.interval;
        EXPECT_EQ(SyncTimerRules::synchronizesOnEnteringBackground(c.ident, c.interval), c.backgroundRun)
            << c.ident.toStdString() << " " << c.interval;
    }
}

} // namespace
