// The locks without screens: the front screen's decision at start, a fingerprint check with each
// of its answers (a refused or cancelled one ends the process, told here instead of done), the
// cover kept while a check waits however soon the window comes back, a check without a verdict
// asked again at the next return however soon it comes, a machine without a
// reader, a reader asked without waiting for it, and the code as the defaults keep it: a salted
// hash that opens the lock after a restart, an older plain code taken once, and values nothing
// could open.
#include "RecordingLockScreens.h"
#include "fakes/FakeAuthenticator.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "shell/FrontViewController.h"
#include "shell/LockOperations.h"
#include "shell/LockSettings.h"
#include "shell/PassCodeStore.h"
#include "shell/WindowRoots.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class LoginRoot final : public WindowRoots {
public:
    explicit LoginRoot(QStringList& calls)
        : calls_(calls)
    {
    }
    void setLoginViewAsRoot() override { calls_ << "login"; }
    void setMainScreenAsRoot() override { calls_ << "main"; }
    bool isMainScreenRoot() const override { return false; }

private:
    QStringList& calls_;
};

class LockTest : public testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static void clear()
    {
        AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
        AppSettingsScanner::sharedAppSettings().setIsTouchId(false);
        PassCodeStore::remove();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("isTouchId"));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("Settings"));
        resetCurrentUserState();
    }

    // Runs the answer's hop to the main thread and its short settling delay, once the check has
    // started (after the reader said it can check).
    void answer(Authenticator::Result result)
    {
        ASSERT_TRUE(waitUntil([&] { return reader.isEvaluating(); }));
        const int before = int(screens.calls.size() + exits.size());
        reader.answer(result);
        waitUntil([&] { return int(screens.calls.size() + exits.size()) > before; });
    }

    RecordingLockScreens screens;
    FakeAuthenticator reader;
    QList<int> exits;
    LockOperations lock{screens, reader, [this](int status) { exits << status; }, false};
};

TEST_F(LockTest, TheFrontScreenChoosesByTheConfiguredLocks)
{
    struct Case {
        bool passcode, touchId;
        QStringList calls;
    } cases[] = {
        {false, false, {"login"}},
        {true, false, {"login", "passcode"}},
        {false, true, {"cover"}},
        {true, true, {"cover"}},
    };
    for (const Case& c : cases) {
        clear();
        if (c.passcode)
            PassCodeStore::store(QStringLiteral("1357"));
        AppSettingsScanner::sharedAppSettings().setIsTouchId(c.touchId);
        screens.calls.clear();
        LoginRoot roots(screens.calls);
        FrontViewController front(roots, lock);
        front.viewDidAppear();
        EXPECT_TRUE(screens.calls.isEmpty()) << "nothing before the window has been shown";
        waitUntil([&] { return !screens.calls.isEmpty(); });
        EXPECT_EQ(screens.calls, c.calls) << c.passcode << c.touchId;
        QCoreApplication::processEvents(); // the reader's answer that it can check
        EXPECT_EQ(reader.evaluations, c.touchId ? 1 : 0);
        reader.evaluations = 0;
        if (reader.isEvaluating()) { // answered, so the next start asks afresh
            reader.answer(Authenticator::Result::otherFailure);
            spinEventLoop(300);
        }
    }
}

// On a phone the new SMS feature's introduction stands in the main screen's place after a login
// from the keyring; the login screen would hide a logged-in user behind an empty password.
TEST_F(LockTest, AUserAlreadyLoggedInIsNotSentToTheLoginScreen)
{
    setCurrentUserIdentString(QStringLiteral("1000000001001"));
    LoginRoot roots(screens.calls);
    FrontViewController front(roots, lock);
    front.viewDidAppear();
    ASSERT_TRUE(runPostedWork());
    EXPECT_TRUE(screens.calls.isEmpty()) << screens.calls.join(QLatin1Char(' ')).toStdString();
}

TEST_F(LockTest, AFingerprintOpensTheCoverAndBothLocksThenAskForThePasscode)
{
    lock.touchIdEnabled();
    EXPECT_EQ(screens.calls, QStringList{"cover"});
    answer(Authenticator::Result::success);
    EXPECT_EQ(reader.lastReason, Localized(QStringLiteral("Please authorize")));
    EXPECT_EQ(screens.calls, (QStringList{"cover", "uncover"}));

    screens.calls.clear();
    lock.pinAndTouchIdBothEnabled();
    answer(Authenticator::Result::success);
    EXPECT_EQ(screens.calls, (QStringList{"cover", "uncover", "passcode"}));
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(LockTest, ARefusedOrCancelledFingerprintEndsTheProcessAndOtherFailuresKeepTheCover)
{
    for (const auto result : {Authenticator::Result::authenticationFailed, Authenticator::Result::userCancel}) {
        exits.clear();
        lock.pinAndTouchIdBothEnabled();
        answer(result);
        EXPECT_EQ(exits, QList<int>{1});
    }
    screens.calls.clear();
    lock.touchIdEnabled();
    ASSERT_TRUE(waitUntil([&] { return reader.isEvaluating(); }));
    reader.answer(Authenticator::Result::otherFailure);
    spinEventLoop(300);
    EXPECT_EQ(screens.calls, QStringList{"cover"}) << "the next activation decides again";
    EXPECT_EQ(exits, QList<int>{1});
}

TEST_F(LockTest, TheCoverStaysUntilTheFingerprintAnswersHoweverSoonTheWindowComesBack)
{
    const struct {
        bool passcode;
        QStringList afterMatch;
    } cases[] = {{false, {"uncover"}}, {true, {"uncover", "passcode"}}};
    for (const auto& c : cases) {
        clear();
        if (c.passcode)
            PassCodeStore::store(QStringLiteral("1357"));
        AppSettingsScanner::sharedAppSettings().setIsTouchId(true);
        screens.calls.clear();
        reader.evaluations = 0;
        if (c.passcode)
            lock.pinAndTouchIdBothEnabled();
        else
            lock.touchIdEnabled();
        ASSERT_TRUE(waitUntil([&] { return reader.isEvaluating(); }));
        for (const double secondsAway : {3.0, 20.0}) { // within the grace period, and past it
            lock.applicationWillResignActive();
            lock.applicationDidBecomeActive(secondsAway);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(screens.calls.contains("uncover")) << c.passcode;
        EXPECT_FALSE(screens.calls.contains("passcode")) << c.passcode;
        EXPECT_EQ(reader.evaluations, 1) << "no second check over the first";

        screens.calls.clear();
        answer(Authenticator::Result::success);
        EXPECT_EQ(screens.calls, c.afterMatch) << c.passcode;
        screens.passCodeShown = false;
    }
    EXPECT_TRUE(exits.isEmpty());

    // Once the check has answered, the next return decides again.
    clear();
    AppSettingsScanner::sharedAppSettings().setIsTouchId(true);
    lock.applicationDidBecomeActive(20.0);
    EXPECT_TRUE(waitUntil([&] { return reader.isEvaluating(); }));
}

// A check that ended without a verdict (no reader, the reader busy or unplugged) opens nothing,
// and no return is soon enough to be spared: the fingerprint alone is asked again, both locks ask
// for the passcode. Only once a check passed is a short pause spared again.
TEST_F(LockTest, ACheckWithoutAVerdictIsAskedAgainHoweverSoonTheWindowComesBack)
{
    const auto noVerdict = [&] {
        ASSERT_TRUE(waitUntil([&] { return reader.isEvaluating(); }));
        reader.answer(Authenticator::Result::otherFailure);
        spinEventLoop(300);
    };
    const auto returnAfter = [&](double secondsAway) {
        lock.applicationWillResignActive();
        lock.applicationDidBecomeActive(secondsAway);
        QCoreApplication::processEvents(); // the reader's answer that it can check
    };

    AppSettingsScanner::sharedAppSettings().setIsTouchId(true);
    lock.touchIdEnabled();
    noVerdict();
    returnAfter(3.0);
    EXPECT_EQ(screens.calls, (QStringList{"cover", "cover", "cover"})) << "nothing lifts the cover";
    EXPECT_EQ(reader.evaluations, 2) << "the fingerprint again";
    answer(Authenticator::Result::success);
    EXPECT_EQ(screens.calls.back(), "uncover");
    screens.calls.clear();
    returnAfter(3.0);
    EXPECT_EQ(screens.calls, (QStringList{"cover", "uncover"})) << "a check passed: the short pause is spared";
    EXPECT_EQ(reader.evaluations, 2);

    // The reader gone by the return: the machine cannot check fingerprints, and skips that lock as
    // it does at launch.
    screens.calls.clear();
    lock.touchIdEnabled();
    noVerdict();
    reader.available = false;
    returnAfter(3.0);
    EXPECT_EQ(screens.calls, (QStringList{"cover", "cover", "cover", "uncover"}));
    EXPECT_EQ(reader.evaluations, 3);
    reader.available = true;

    // Both locks: the passcode, however long the time away.
    PassCodeStore::store(QStringLiteral("1357"));
    for (const double secondsAway : {3.0, 20.0}) {
        screens.calls.clear();
        reader.evaluations = 0;
        lock.pinAndTouchIdBothEnabled();
        noVerdict();
        EXPECT_EQ(screens.calls, QStringList{"cover"});
        returnAfter(secondsAway);
        EXPECT_EQ(screens.calls, (QStringList{"cover", "cover", "uncover", "passcode"})) << secondsAway;
        EXPECT_EQ(reader.evaluations, 1) << "no second check of a reader that gave no verdict";
        screens.passCodeShown = false; // the right code entered
        screens.calls.clear();
        returnAfter(3.0);
        EXPECT_EQ(screens.calls, (QStringList{"cover", "uncover"})) << "the passcode passed";
    }
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(LockTest, AMachineWithoutAReaderSkipsTheFingerprintAndSwitchesItOff)
{
    reader.available = false;
    lock.touchIdEnabled();
    QCoreApplication::processEvents();
    EXPECT_EQ(screens.calls, (QStringList{"cover", "uncover"}));
    screens.calls.clear();
    lock.pinAndTouchIdBothEnabled();
    QCoreApplication::processEvents();
    EXPECT_EQ(screens.calls, (QStringList{"cover", "uncover", "passcode"}));
    EXPECT_EQ(reader.evaluations, 0);

    AppSettingsScanner::sharedAppSettings().setIsTouchId(true);
    UserDefaults::standard().setValue(QStringLiteral("Settings"), QVariantMap{{QStringLiteral("isTouchId"), 1}});
    LockSettings::switchOffTouchIdWhenUnavailable(reader);
    EXPECT_TRUE(AppSettingsScanner::sharedAppSettings().isTouchId()) << "until the reader has answered";
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppSettingsScanner::sharedAppSettings().isTouchId());
    EXPECT_FALSE(LockSettings::configuredLocks().touchId);
}

TEST_F(LockTest, TheReaderIsAskedWithoutWaitingAndALateAnswerForGoneLocksIsDropped)
{
    reader.holdsAvailability = true;
    lock.touchIdEnabled();
    EXPECT_EQ(screens.calls, QStringList{"cover"}) << "the cover hides the window while the reader is asked";
    EXPECT_EQ(reader.evaluations, 0);
    reader.answerAvailability();
    EXPECT_EQ(reader.evaluations, 1);

    // The operations went away (the application closing) before the reader answered.
    auto gone = std::make_unique<LockOperations>(
        screens, reader, [this](int status) { exits << status; }, false);
    screens.calls.clear();
    gone->pinAndTouchIdBothEnabled();
    gone.reset();
    reader.available = false;
    reader.answerAvailability();
    EXPECT_EQ(screens.calls, QStringList{"cover"});
}

TEST_F(LockTest, TheCodeIsKeptAsASaltedHashThatStillOpensAfterARestart)
{
    ASSERT_TRUE(PassCodeStore::store(QStringLiteral("0420")));
    const QString first = UserDefaults::standard().stringForKey(QStringLiteral("passCode"));
    EXPECT_FALSE(first.contains(QStringLiteral("0420")));
    PassCodeStore::store(QStringLiteral("0420"));
    EXPECT_NE(UserDefaults::standard().stringForKey(QStringLiteral("passCode")), first) << "a fresh salt each time";

    UserDefaults::standard().reload();
    EXPECT_TRUE(PassCodeStore::isSet());
    EXPECT_TRUE(PassCodeStore::matches(QStringLiteral("0420")));
    EXPECT_FALSE(PassCodeStore::matches(QStringLiteral("0421")));
    EXPECT_FALSE(PassCodeStore::matches(QStringLiteral("420")));
}

TEST_F(LockTest, AnOlderPlainCodeOpensOnceAndIsHashed)
{
    UserDefaults::standard().setValue(QStringLiteral("passCode"), QStringLiteral("0007"));
    EXPECT_TRUE(PassCodeStore::isSet());
    EXPECT_FALSE(PassCodeStore::matches(QStringLiteral("7000")));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("passCode")), QStringLiteral("0007"))
        << "a wrong code changes nothing";
    EXPECT_TRUE(PassCodeStore::matches(QStringLiteral("0007")));
    EXPECT_NE(UserDefaults::standard().stringForKey(QStringLiteral("passCode")), QStringLiteral("0007"));
    EXPECT_TRUE(PassCodeStore::matches(QStringLiteral("0007")));
}

TEST_F(LockTest, AStoredValueNoCodeCouldOpenIsNoLock)
{
    const QVariant values[] = {QString(),
                               QStringLiteral("12345"),
                               QStringLiteral("12a4"),
                               QStringLiteral("pbkdf2-sha256$x$$"),
                               QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
                               QVariantList{1, 2}};
    for (const QVariant& value : values) {
        UserDefaults::standard().setValue(QStringLiteral("passCode"), value);
        AppSettingsScanner::sharedAppSettings().setIsPassCode(true);
        EXPECT_FALSE(PassCodeStore::isSet()) << value.toString().toStdString();
        EXPECT_FALSE(PassCodeStore::matches(QStringLiteral("1234")));
        LockSettings::switchOffPassCodeWithoutCode();
        EXPECT_FALSE(LockSettings::configuredLocks().passcode) << "the switch goes off with the code";
    }
}

} // namespace
