// The application delegate through its lifecycle, with the clock moved by the test: the cover
// and the locks after a pause (configured by the settings or by the keys of older versions, on a
// phone and at a tablet's first activation), the timer and the background run per user and period, the
// pasteboard check, the widget-payment import unless the balance screen started a refresh, and
// the root chosen by who is logged in, with the introduction of SMS import once per user.
#include "RecordingLockScreens.h"
#include "fakes/FakeAuthenticator.h"
#include "fakes/ManualClock.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/UserDefaults.h"
#include "shell/LedgerwickAppDelegate.h"
#include "shell/LockOperations.h"
#include "shell/MainScreenEntries.h"
#include "shell/PassCodeStore.h"
#include "shell/WindowRoots.h"
#include "store/common/StoreEvents.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Records each root the delegate installs, in order; isMainScreenRoot looks only at the last
// entry, so a test can append "main" by hand to make the main screen count as shown without
// another setWindowRootView.
class FakeRoots final : public WindowRoots {
public:
    void setLoginViewAsRoot() override { shown << "login"; }
    void setMainScreenAsRoot() override { shown << "main"; }
    bool isMainScreenRoot() const override { return !shown.isEmpty() && shown.back() == "main"; }
    QStringList shown;
};

// Widget navigation is ignored; a test picks what refreshBalanceController reports, and while
// balanceStartedNothing stays true the delegate imports the widget payments itself.
class FakeEntries final : public MainScreenEntries {
public:
    void showFinancesFromWidgetWithAmount(const QString&) override { }
    void showSettingsFromWidget(qint64) override { }
    bool refreshBalanceController() override { return balanceStartedNothing; }
    bool balanceStartedNothing = true;
};

// Each test starts with no user, no lock of either kind and a phone delegate; TearDown clears the
// same global settings, defaults and user state again, since they outlive a single test.
class LifecycleTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetCurrentUserState();
        clearLocks();
        build(false);
    }

    void TearDown() override
    {
        resetCurrentUserState();
        clearLocks();
    }

    // Both switches go off and the stored code goes, and so does the older "isTouchId" defaults
    // key, which on its own still configures a fingerprint lock (see the older-key case below).
    static void clearLocks()
    {
        AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
        AppSettingsScanner::sharedAppSettings().setIsTouchId(false);
        PassCodeStore::remove();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("isTouchId"));
    }

    // A freshly launched delegate on a phone or a tablet.
    void build(bool tablet)
    {
        // The old delegate goes first, before the lock operations it was built on are replaced.
        app.reset();
        // Drops the recorded calls and the passCodeShown flag of the previous build.
        screens = {};
        // The exit callback only records the status instead of ending the process; the tablet flag
        // decides whether the delegate itself asks for the passcode at the first activation.
        lock = std::make_unique<LockOperations>(
            screens, reader, [this](int status) { exits << status; }, tablet);
        // Every hook counts or records its call, so a test can assert how often the delegate
        // synchronised, updated settings, read the pasteboard, imported widget payments,
        // introduced SMS import or looked for the services message.
        LedgerwickAppDelegate::Hooks hooks;
        hooks.executeSynchronization = [this] { ++runs; };
        // Read at each call, so a test may change interval after the build and before the delegate
        // asks for it.
        hooks.interval = [this] { return interval; };
        hooks.updateSettings = [this] { ++settingsUpdates; };
        hooks.pasteboardText = [] { return QStringLiteral("Покупка 100 р"); };
        hooks.synchronizePasteboardText = [this](const QString& text) { pasteboard << text; };
        hooks.loadWidgetOperations = [this] { ++imports; };
        hooks.showNewSmsFeature = [this] { ++introductions; };
        hooks.startWhatsNew = [this] { ++whatsNewChecks; };
        restart(std::move(hooks));
    }

    // A new process of the application: the delegate made afresh with the same hooks.
    void restart(LedgerwickAppDelegate::Hooks hooks)
    {
        // The new delegate starts without any per-process memory, while the logged-in user and the
        // per-user state in the global stores stay as they were.
        app.reset();
        app = std::make_unique<LedgerwickAppDelegate>(roots, entries, *lock, std::move(hooks));
    }

    // What one activation laid and asked for, after a pause of `seconds` (none: the first one).
    QStringList activate(std::optional<int> seconds)
    {
        // A pause is a resign followed by moving the clock; without a value the delegate becomes
        // active with no resign before it, as at launch.
        if (seconds) {
            app->applicationWillResignActive();
            clock.advanceSeconds(*seconds);
        }
        // Cleared after the resign, so a cover laid by resigning is not in the result and only
        // this activation's calls are returned.
        screens.calls.clear();
        screens.passCodeShown = false;
        app->applicationDidBecomeActive();
        // Without this the reader's answer to whether it can check is still queued and
        // reader.evaluations would not yet count a check started by this activation.
        QCoreApplication::processEvents(); // the reader's answer, where a fingerprint lock asked it
        return screens.calls;
    }

    void logIn(const char* ident) { setCurrentUserIdentString(QString::fromLatin1(ident)); }

    // Time moves only through advanceSeconds, so each pause is exactly the number of seconds the
    // test passes.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    FakeRoots roots;
    FakeEntries entries;
    RecordingLockScreens screens;
    FakeAuthenticator reader;
    QList<int> exits;
    std::unique_ptr<LockOperations> lock;
    std::unique_ptr<LedgerwickAppDelegate> app;
    // The synchronisation period handed to the delegate: a positive value runs a timer, -1 runs
    // once on entering the background, 0 does neither.
    int interval = 0;
    int runs = 0;
    int settingsUpdates = 0;
    int imports = 0;
    int introductions = 0;
    int whatsNewChecks = 0;
    QStringList pasteboard;
};

TEST_F(LifecycleTest, EachConfiguredLockAfterAShortAndALongPause)
{
    // "touch": a fingerprint check was started.
    struct Case {
        const char* configured;
        std::function<void()> configure;
        // Expected calls for the first activation and for pauses of 14 s and 16 s, which lie on
        // either side of the 15 s limit the rules table checks.
        QStringList first, after14, after16;
    } cases[] = {
        {"none", [] {}, {"uncover"}, {"uncover"}, {"uncover"}},
        {"passcode by the settings",
         [] {
             // A code kept by the store plus the settings switch; the next case shows a plain code
             // in the defaults is enough without any switch.
             PassCodeStore::store(QStringLiteral("2580"));
             AppSettingsScanner::sharedAppSettings().setIsPassCode(true);
         },
         {"uncover"},
         {"uncover"},
         {"uncover", "passcode"}},
        {"passcode by an older version's plain code",
         [] { UserDefaults::standard().setValue(QStringLiteral("passCode"), QStringLiteral("2580")); },
         {"uncover"},
         {"uncover"},
         {"uncover", "passcode"}},
        {"touch id by the settings",
         [] { AppSettingsScanner::sharedAppSettings().setIsTouchId(true); },
         {},
         {"uncover"},
         {"cover", "touch"}},
        {"touch id by an older version's key",
         [] { UserDefaults::standard().setValue(QStringLiteral("isTouchId"), true); },
         {},
         {"uncover"},
         {"cover", "touch"}},
        {"both",
         [] {
             // With both locks set only the fingerprint check starts here; the passcode would
             // follow a match, which this test never gives, so the calls equal the
             // fingerprint-only cases.
             PassCodeStore::store(QStringLiteral("2580"));
             AppSettingsScanner::sharedAppSettings().setIsTouchId(true);
         },
         {},
         {"uncover"},
         {"cover", "touch"}},
    };
    // Each case configures before the build, so the delegate sees the locks from its start, and
    // the clock keeps running across cases without effect since only pauses matter.
    for (Case& c : cases) {
        clearLocks();
        c.configure();
        build(false);
        // Appends "touch" when the reader was asked and resets the count, so each activation is
        // judged on its own check.
        const auto withChecks = [this](QStringList calls) {
            if (reader.evaluations > 0)
                calls << "touch";
            reader.evaluations = 0;
            return calls;
        };
        EXPECT_EQ(withChecks(activate(std::nullopt)), c.first) << c.configured << ": first activation";
        EXPECT_EQ(withChecks(activate(14)), c.after14) << c.configured << ": 14 s";
        EXPECT_EQ(withChecks(activate(16)), c.after16) << c.configured << ": 16 s";
    }
}

// Resigning lays the cover only once a lock is configured, here by a stored code alone, and not
// while the passcode view is already up.
TEST_F(LifecycleTest, ResigningCoversTheWindowOnlyWhenALockIsSetAndThePasscodeIsNotAlreadyAsked)
{
    app->applicationWillResignActive();
    EXPECT_TRUE(screens.calls.isEmpty()) << "no lock, no cover";
    PassCodeStore::store(QStringLiteral("2580"));
    app->applicationWillResignActive();
    EXPECT_EQ(screens.calls, QStringList{"cover"});
    screens.calls.clear();
    // Stands for the passcode view being on screen.
    screens.passCodeShown = true;
    app->applicationWillResignActive();
    EXPECT_TRUE(screens.calls.isEmpty()) << "the passcode view hides the window already";
}

TEST_F(LifecycleTest, ATabletAsksForThePasscodeAtItsFirstActivation)
{
    PassCodeStore::store(QStringLiteral("2580"));
    build(true);
    // A tablet asks for the passcode itself at launch; a phone only uncovers, since the front
    // screen asks.
    EXPECT_EQ(activate(std::nullopt), (QStringList{"uncover", "passcode", "uncover"}));
    build(false);
    EXPECT_EQ(activate(std::nullopt), QStringList{"uncover"}) << "a phone leaves it to the front screen";
}

// The switch alone, with no stored code, is turned off by an activation in both the shared
// settings and the "Settings" dictionary of the defaults.
TEST_F(LifecycleTest, APasscodeSwitchWithoutACodeIsSwitchedOffOnActivation)
{
    AppSettingsScanner::sharedAppSettings().setIsPassCode(true);
    activate(16);
    EXPECT_FALSE(AppSettingsScanner::sharedAppSettings().isPassCode());
    EXPECT_FALSE(UserDefaults::standard().dictionaryForKey(QStringLiteral("Settings")).value("isPassCode").toBool());
    EXPECT_FALSE(screens.calls.contains("passcode")) << "no code that could open it";
}

// An ordinary user with a 60 s period: the root goes to the main screen, the timer starts with one
// run at once and the widget payments are imported once; resigning stops the timer and becoming
// active starts it again with another run.
TEST_F(LifecycleTest, TheTimerRunsForAnOrdinaryUserAndStopsOnResigning)
{
    interval = 60;
    logIn("1000000000007");
    app->setWindowRootView();
    EXPECT_EQ(roots.shown, QStringList{"main"});
    EXPECT_TRUE(app->isTimerRunning());
    EXPECT_EQ(runs, 1) << "a run at once when the timer starts";
    EXPECT_EQ(imports, 1);

    app->applicationWillResignActive();
    EXPECT_FALSE(app->isTimerRunning());
    app->applicationDidBecomeActive();
    EXPECT_TRUE(app->isTimerRunning());
    EXPECT_EQ(runs, 2);
}

// Neither a 60 s period nor -1 starts the timer or a background run for this ident, across a whole
// resign, background and return cycle.
TEST_F(LifecycleTest, TheDemoUserNeverSynchronises)
{
    for (const int period : {60, -1}) {
        interval = period;
        logIn("1000000000539");
        app->setWindowRootView();
        app->applicationDidBecomeActive();
        app->applicationWillResignActive();
        app->applicationDidEnterBackground();
        app->applicationWillEnterForeground();
        app->applicationDidBecomeActive();
        EXPECT_FALSE(app->isTimerRunning()) << period;
    }
    EXPECT_EQ(runs, 0);
}

// With -1 no timer runs; each entry into the background makes one run and one settings update, so
// two entries give two of each.
TEST_F(LifecycleTest, PeriodMinusOneRunsOnceOnEachEntryIntoTheBackground)
{
    interval = -1;
    logIn("1000000000007");
    app->setWindowRootView();
    app->applicationDidBecomeActive();
    EXPECT_FALSE(app->isTimerRunning());
    EXPECT_EQ(runs, 0);
    for (int entry = 1; entry <= 2; ++entry) {
        app->applicationWillResignActive();
        app->applicationDidEnterBackground();
        EXPECT_EQ(runs, entry);
        app->applicationWillEnterForeground();
        app->applicationDidBecomeActive();
        EXPECT_EQ(runs, entry) << "becoming active runs nothing more";
    }
    EXPECT_EQ(settingsUpdates, 2);
}

// The hook's text reaches synchronizePasteboardText only once someone is logged in.
TEST_F(LifecycleTest, ActivationChecksThePasteboardOnlyForALoggedInUser)
{
    app->applicationDidBecomeActive();
    EXPECT_TRUE(pasteboard.isEmpty());
    logIn("1000000000007");
    app->applicationDidBecomeActive();
    EXPECT_EQ(pasteboard, QStringList{"Покупка 100 р"});
}

TEST_F(LifecycleTest, WidgetPaymentsAreImportedUnlessTheBalanceRefreshStarted)
{
    logIn("1000000000007");
    app->applicationDidBecomeActive();
    EXPECT_EQ(imports, 1);
    // Reporting that the balance refresh started makes the delegate skip its own import.
    entries.balanceStartedNothing = false;
    app->applicationDidBecomeActive();
    EXPECT_EQ(imports, 1) << "the balance screen's own load imports them";
}

TEST_F(LifecycleTest, ATimeChangeTellsTheScreensTheDateChanged)
{
    int told = 0;
    QObject screen;
    // The receiver object ties the connection to this test, so it goes when screen is destroyed at
    // the end of the test.
    QObject::connect(&StoreEvents::shared(), &StoreEvents::updateDate, &screen, [&told] { ++told; });
    app->applicationSignificantTimeChange();
    EXPECT_EQ(told, 1);
}

// The message is looked for only after a stay in the background: at once without a lock, after the
// match with a fingerprint, and not when a passcode is asked; the stay counts only once.
TEST_F(LifecycleTest, TheServicesMessageIsLookedForOnceTheCoverIsGoneAfterABackgroundStay)
{
    // "whats new": the message was looked for after the activation (and its fingerprint check).
    struct Case {
        const char* configured;
        std::function<void()> configure;
        int secondsAway;
        bool background;
        QStringList expected;
    } cases[] = {
        {"no lock, short pause", [] {}, 5, true, {"uncover", "whats new"}},
        {"no lock, long pause", [] {}, 60, true, {"uncover", "whats new"}},
        {"no lock, never in the background", [] {}, 60, false, {"uncover"}},
        {"touch id, matched",
         [] { AppSettingsScanner::sharedAppSettings().setIsTouchId(true); },
         60,
         true,
         {"cover", "uncover", "whats new"}},
        {"passcode: the passcode view decides",
         [] { PassCodeStore::store(QStringLiteral("2580")); },
         60,
         true,
         {"uncover", "passcode"}},
    };
    for (Case& c : cases) {
        clearLocks();
        c.configure();
        build(false);
        logIn("1000000000007");
        app->setWindowRootView();
        // Reset after setWindowRootView, which may itself look for the message, so only the return
        // is counted.
        whatsNewChecks = 0;
        app->applicationWillResignActive();
        if (c.background)
            app->applicationDidEnterBackground();
        QStringList calls = activate(c.secondsAway);
        // An activation that started a check gets a match, and the test waits for the uncover to
        // follow the cover before taking all calls.
        if (reader.isEvaluating()) {
            reader.answer(Authenticator::Result::success);
            waitUntil([&] { return screens.calls.size() > 1; });
            calls = screens.calls;
        }
        if (whatsNewChecks > 0)
            calls << "whats new";
        EXPECT_EQ(calls, c.expected) << c.configured;
        // Guards against looking for the message more than once per stay, since the "whats new"
        // marker is appended only once.
        EXPECT_LE(whatsNewChecks, 1) << c.configured;

        // The stay in the background has been answered: a plain pause looks for nothing more.
        whatsNewChecks = 0;
        activate(5);
        EXPECT_EQ(whatsNewChecks, 0) << c.configured;
    }

    // Back from the background at the login screen: nothing over it, and nothing later either.
    clearLocks();
    resetCurrentUserState();
    build(false);
    app->setWindowRootView();
    whatsNewChecks = 0;
    app->applicationWillResignActive();
    app->applicationDidEnterBackground();
    activate(5);
    app->showWhatsNew();
    EXPECT_EQ(whatsNewChecks, 0) << "a passcode opened over the login screen leaves it to the login";
    logIn("1000000000007");
    roots.shown << "main";
    activate(5);
    EXPECT_EQ(whatsNewChecks, 0);
    app->showWhatsNew();
    EXPECT_EQ(whatsNewChecks, 1);
}

TEST_F(LifecycleTest, TheSmsIntroductionStandsBeforeTheServicesMessage)
{
    const char* ident = "1000000000704";
    // The user's state is reset to a single "date" entry, a state for which setWindowRootView
    // shows the introduction.
    UserStateDictionary::update(QString::fromLatin1(ident), [](QVariantMap& state) {
        state.clear();
        state.insert(QStringLiteral("date"), QStringLiteral("1"));
    });
    logIn(ident);
    app->setWindowRootView();
    EXPECT_EQ(introductions, 1);
    // The message waits for the introduction; the second setWindowRootView has no introduction
    // left to show, so it looks for the message at once.
    EXPECT_EQ(whatsNewChecks, 0) << "the introduction's closing looks for it";
    app->setWindowRootView();
    EXPECT_EQ(introductions, 1);
    EXPECT_EQ(whatsNewChecks, 1) << "no introduction, so the message is looked for at once";
}

// Even with a 60 s period, nobody logged in gets the login root, no timer and no import.
TEST_F(LifecycleTest, NobodyLoggedInGetsTheLoginScreenAndNoTimer)
{
    interval = 60;
    app->setWindowRootView();
    EXPECT_EQ(roots.shown, QStringList{"login"});
    EXPECT_FALSE(app->isTimerRunning());
    EXPECT_EQ(imports, 0);
}

} // namespace

TEST_F(LifecycleTest, TheSmsIntroductionShowsOncePerUserAndOncePerProcess)
{
    // Hooks for each restart that do nothing but count introductions, so the count carries across
    // the restarted delegates.
    const auto hooksOf = [this] {
        LedgerwickAppDelegate::Hooks hooks;
        hooks.executeSynchronization = [] {};
        hooks.interval = [] { return 0; };
        hooks.pasteboardText = [] { return QString(); };
        hooks.synchronizePasteboardText = [](const QString&) {};
        hooks.loadWidgetOperations = [] {};
        hooks.showNewSmsFeature = [this] { ++introductions; };
        return hooks;
    };
    const char* anna = "1000000000701";
    const char* boris = "1000000000702";
    const char* fresh = "1000000000703"; // no state dictionary yet
    // The per-user state outlives a test: each user starts as this test needs him.
    for (const char* ident : {anna, boris, fresh})
        UserStateDictionary::update(QString::fromLatin1(ident), [ident, fresh](QVariantMap& state) {
            state.clear();
            if (ident != fresh)
                state.insert(QStringLiteral("date"), QStringLiteral("1"));
        });

    // Anna's first login shows it; Boris, after her in the same process, does not get it.
    logIn(anna);
    app->setWindowRootView();
    EXPECT_EQ(introductions, 1);
    // The second user in the same process is not introduced, since the process already showed it
    // once.
    logIn(boris);
    app->setWindowRootView();
    EXPECT_EQ(introductions, 1);

    // After a restart: Anna never again, Boris now.
    restart(hooksOf());
    logIn(anna);
    app->setWindowRootView();
    EXPECT_EQ(introductions, 1);
    restart(hooksOf());
    logIn(boris);
    app->setWindowRootView();
    EXPECT_EQ(introductions, 2);
    // No new login: the second user stays logged in and, introduced already, is not shown it
    // again.
    restart(hooksOf());
    app->setWindowRootView();
    EXPECT_EQ(introductions, 2);

    // A user without a state dictionary is shown it, and nothing is remembered for him.
    restart(hooksOf());
    logIn(fresh);
    app->setWindowRootView();
    EXPECT_EQ(introductions, 3);
    // The fresh user's state stays empty, so nothing records that he was shown it.
    EXPECT_TRUE(UserStateDictionary::dictionary(QString::fromLatin1(fresh)).isEmpty());
}
