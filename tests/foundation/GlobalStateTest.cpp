// The process-wide user state: the last-actions ring, the ident-string rule, the user setters
// with what they tell the widget, the logout reset and the device values.
#include "foundation/GlobalState.h"
#include "foundation/UserIdent.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// SetUp calls initGlobalState() before every test, and the tests here rely on that to start with
// an empty ring and no user. It also installs a receiver that records every ident string the state
// hands to the widget. TearDown installs empty functions, so no lambda that captures this fixture
// outlives it.
class GlobalStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        initGlobalState();
        setLoggedUserIdReceiver([this](const QString& ident) { widgetCalls.append(ident); });
    }
    void TearDown() override
    {
        setLoggedUserIdReceiver({});
        setUserSettingsReloader({});
    }

    // Every ident string the widget was told, in call order; a null entry means it was told there
    // is no user.
    QStringList widgetCalls;
};

// The ring keeps 20 entries. Adding the 21st drops "action 1" and leaves 2 to 21, oldest first.
TEST_F(GlobalStateTest, TwentyFirstActionDropsTheOldest)
{
    for (int i = 1; i <= 21; ++i)
        addLastAction(QStringLiteral("action %1").arg(i));
    const QStringList actions = lastActionsArray();
    ASSERT_EQ(actions.size(), 20);
    EXPECT_EQ(actions.first(), QStringLiteral("action 2"));
    EXPECT_EQ(actions.last(), QStringLiteral("action 21"));
}

// takeLastActions() returns the entries oldest first and leaves the ring empty, with no separate
// clear call needed.
TEST_F(GlobalStateTest, TakeLastActionsEmptiesTheRingInOneStep)
{
    addLastAction(QStringLiteral("addNewRecord"));
    addLastAction(QStringLiteral("removeRecord"));
    EXPECT_EQ(takeLastActions(), (QStringList{QStringLiteral("addNewRecord"), QStringLiteral("removeRecord")}));
    EXPECT_TRUE(lastActionsArray().isEmpty());
}

// One thread reads and clears while this one adds 500 entries. Only the bound of 20 is checked,
// because the final count depends on how the two threads interleave.
TEST_F(GlobalStateTest, RingSurvivesConcurrentAddAndClear)
{
    std::thread reporter([] {
        for (int i = 0; i < 500; ++i) {
            lastActionsArray();
            clearLastActions();
        }
    });
    for (int i = 0; i < 500; ++i)
        addLastAction(QStringLiteral("addNewRecord"));
    reporter.join();
    EXPECT_LE(lastActionsArray().size(), 20);
}

// Each id is written as "1" followed by the id padded with zeros to 12 digits, so 539 gives "1" +
// "000000000539". A 13-digit id does not fit the padding and comes out as 14 characters. Every
// case is also read back to its id.
TEST(UserIdentTest, IdentStringsFromIds)
{
    const struct {
        qint64 id;
        const char* ident;
    } cases[] = {
        {0, "1000000000000"},
        {539, "1000000000539"},
        {123456789012, "1123456789012"}, // 12 digits: no zeros, 13 characters
        {1234567890123, "11234567890123"}, // 13 digits: written in full, 14 characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserIdent::stringFromId(c.id), QLatin1String(c.ident)) << c.id;
        EXPECT_EQ(UserIdent::idFromString(QLatin1String(c.ident)), c.id) << c.ident;
    }
}

// The reader skips the first character and takes the leading digits of the rest. If there are no
// digits the id is 0, any trailing text is ignored, and a value too large for the type is clamped
// to the qint64 maximum.
TEST(UserIdentTest, IdsFromIdentStrings)
{
    const struct {
        QString ident;
        qint64 id;
    } cases[] = {
        {QStringLiteral("X000000000539"), 539}, // the first character is never read
        {QString(), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral("1"), 0},
        {QStringLiteral("1abc"), 0},
        {QStringLiteral("1000000000539tail"), 539},
        {QStringLiteral("199999999999999999999999"), std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserIdent::idFromString(c.ident), c.id) << c.ident.toStdString();
}

// Setting the same ident twice reaches the widget only once.
TEST_F(GlobalStateTest, SettingTheIdentStringTellsTheWidgetOncePerChange)
{
    setCurrentUserIdentString(QStringLiteral("1000000000539"));
    setCurrentUserIdentString(QStringLiteral("1000000000539"));
    EXPECT_EQ(currentUserIdentString(), QStringLiteral("1000000000539"));
    EXPECT_EQ(currentUserId(), 539);
    EXPECT_EQ(widgetCalls, QStringList{QStringLiteral("1000000000539")});

    // The ident is set again before each clearing, so a real change happens. Clearing with either
    // null or empty text stores null and id 0, and it does not call the widget.
    for (const QString& empty : {QString(), QStringLiteral("")}) {
        setCurrentUserIdentString(QStringLiteral("1000000000539"));
        widgetCalls.clear();
        setCurrentUserIdentString(empty);
        EXPECT_TRUE(currentUserIdentString().isNull());
        EXPECT_EQ(currentUserId(), 0);
        EXPECT_TRUE(widgetCalls.isEmpty());
    }
}

// An empty login is kept as a null string, not as an empty one.
TEST_F(GlobalStateTest, LoginSetterKeepsOrClears)
{
    setCurrentUserLogin(QStringLiteral("a@example.org"));
    setCurrentUserLogin(QStringLiteral("a@example.org"));
    EXPECT_EQ(currentUserLogin(), QStringLiteral("a@example.org"));
    setCurrentUserLogin(QStringLiteral(""));
    EXPECT_TRUE(currentUserLogin().isNull());
}

// The reset clears the ident, login and family id, tells the widget once with null, and calls the
// reloader once. The check inside the reloader shows the ident is already cleared when it runs.
// The last-actions ring is kept.
TEST_F(GlobalStateTest, ResetClearsTheUserButKeepsTheRing)
{
    int reloads = 0;
    setUserSettingsReloader([&] {
        ++reloads;
        EXPECT_TRUE(currentUserIdentString().isNull()); // reloaded for nobody
    });
    setCurrentUserIdentString(QStringLiteral("1000000000539"));
    setCurrentUserLogin(QStringLiteral("a@example.org"));
    setCurrentFamilyId(77);
    addLastAction(QStringLiteral("addNewRecord"));
    widgetCalls.clear();

    resetCurrentUserState();

    EXPECT_TRUE(currentUserIdentString().isNull());
    EXPECT_TRUE(currentUserLogin().isNull());
    EXPECT_EQ(currentUserId(), 0);
    EXPECT_EQ(currentFamilyId(), 0);
    ASSERT_EQ(widgetCalls.size(), 1);
    EXPECT_TRUE(widgetCalls.first().isNull());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(lastActionsArray(), QStringList{QStringLiteral("addNewRecord")});
}

// A pad gets "vqm_tabl_cli" and a phone gets "vqm_cli". Only a phone with 568.0 counts as
// four-inch, and a pad with the same value does not. The default initGlobalState() at the end
// keeps later tests from seeing these traits.
TEST(DeviceStateTest, IdiomDecidesApiIdAndLayout)
{
    const struct {
        DeviceTraits traits;
        const char* apiId;
        bool fourInch;
    } cases[] = {
        {{true, 568.0}, "vqm_tabl_cli", false},
        {{false, 568.0}, "vqm_cli", true},
        {{false, 667.0}, "vqm_cli", false},
    };
    for (const auto& c : cases) {
        initGlobalState(c.traits);
        EXPECT_EQ(apiId(), QLatin1String(c.apiId));
        EXPECT_EQ(isPad(), c.traits.isPad);
        EXPECT_EQ(isPhone(), !c.traits.isPad);
        EXPECT_EQ(isFourInchPhone(), c.fourInch);
    }
    initGlobalState();
}

TEST(DeviceStateTest, EditLockIsOnlyTriedByScreens)
{
    // This thread holds the lock until the test ends. screenGotIt starts as true, so the test
    // passes only if try_lock really returned false, without blocking, in the other thread.
    std::unique_lock<std::mutex> engine(globalEditLock());
    bool screenGotIt = true;
    std::thread screen([&] {
        screenGotIt = globalEditLock().try_lock();
        if (screenGotIt)
            globalEditLock().unlock();
    });
    screen.join();
    EXPECT_FALSE(screenGotIt);
}

} // namespace
