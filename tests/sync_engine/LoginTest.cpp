// Logins against the stand-in service: a member known on the device logs in with one request,
// a first load that was interrupted (a list not fetched, or not written) starts over at the
// next login, and a local account made before registration moves to the service's user id
// and is asked to log in again; the wait alert names the stages of a first load in the user's
// language.
#include "EngineHarness.h"

#include "foundation/UserStateDictionary.h"
#include "platform/Localization.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/Purchase.h"
#include "store/entities/PurchaseGroup.h"
#include "support/EventLoop.h"
#include "sync/engine/SyncShellActions.h"

#include <QRegularExpression>

#include <functional>

namespace {

QStringList methodsOf(const QList<LoggedRequest>& requests)
{
    QStringList methods;
    for (const LoggedRequest& request : requests)
        methods.append(request.method);
    return methods;
}

qint64 annaId(StandinService& service)
{
    return service.withData([](StandinData& data) { return data.userByEmail(annaEmail)->id; });
}

} // namespace

// The wait alert of a first load names each stage in the user's language (Russian here): no
// stage text is left as the English key it is looked up by.
TEST_F(EngineTest, AFirstLoadNamesItsStagesInTheUsersLanguage)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(true), true);
    ASSERT_FALSE(alerts.all().empty());
    QStringList stages = alerts.messages(alerts.all().front());
    stages.removeDuplicates();
    EXPECT_GE(stages.size(), 8) << stages.join(QLatin1Char('|')).toStdString();
    for (const QString& stage : stages)
        EXPECT_FALSE(stage.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << stage.toStdString();
}

TEST_F(EngineTest, AMemberKnownOnTheDeviceLogsInWithOneRequest)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    service.log().clear();
    ASSERT_EQ(anna.login(), true);
    EXPECT_EQ(methodsOf(service.log().entries()), QStringList{QStringLiteral("getUserIdByLogin")});
    EXPECT_EQ(anna.records().size(), 3u);
}

namespace {

// How a first load is cut short, and how the cause is taken away again.
struct Interruption {
    const char* name;
    std::function<void(StandinService&, EngineDevice&)> interrupt;
    std::function<void(EngineDevice&)> heal;
};

class InterruptedFirstLoadTest : public EngineTest, public testing::WithParamInterface<Interruption> { };

} // namespace

TEST_P(InterruptedFirstLoadTest, TheNextLoginLoadsEverythingAgain)
{
    const Interruption& cut = GetParam();
    const QString ident = User::getStringIdFromInt(annaId(service));
    const auto markSet = [&] {
        return UserStateDictionary::value(ident, QStringLiteral("dataNotInitialized")).isValid();
    };
    EngineDevice anna(annaEmail, password);
    cut.interrupt(service, anna);
    EXPECT_EQ(anna.login(), false);
    EXPECT_TRUE(markSet());

    cut.heal(anna);
    service.log().clear();
    ASSERT_EQ(anna.login(), true);
    EXPECT_FALSE(markSet());
    EXPECT_EQ(service.log().entries(QStringLiteral("getRecordList")).size(), 1);
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_EQ(localBalances(anna.records()), serverBalances());
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, InterruptedFirstLoadTest,
    testing::Values(
        Interruption{"ListNotFetched",
                     [](StandinService& service, EngineDevice&) {
                         service.faults().add(QStringLiteral("getRecordList"),
                                              ScriptedFault::soapFault(QStringLiteral("50"), QStringLiteral("Down")));
                     },
                     [](EngineDevice&) {}},
        // The user, its family and the other lists are stored; the records are not.
        Interruption{"ListNotWritten",
                     [](StandinService&, EngineDevice& device) {
                         device.execute(QStringLiteral("CREATE TRIGGER \"injected_fault\" BEFORE INSERT ON \"Record\" "
                                                       "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
                     },
                     [](EngineDevice& device) { device.execute(QStringLiteral("DROP TRIGGER \"injected_fault\"")); }}),
    [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

namespace {

class RecordingShellActions final : public SyncShellActions {
public:
    void alertWrongLogin() override { }
    void alertServerError(const QString&) override { }
    void doLogout() override { ++logouts; }
    SyncBaseDelegate* loginDelegate() override { return &login; }

    OutcomeDelegate login;
    int logouts = 0;
};

} // namespace

TEST_F(EngineTest, ALocalAccountMovesToTheServiceIdAndIsAskedToLogInAgain)
{
    constexpr qint64 placeholder = SyncBase::placeholderUserId;
    EngineDevice anna(annaEmail, password);
    anna.execute(QStringLiteral(R"(INSERT INTO "User" ("moId", "mail") VALUES (%1, '%2');
                                   INSERT INTO "PurchaseGroup" ("moId", "name", "userId") VALUES (1, 'Groceries', %1);
                                   INSERT INTO "Purchase" ("moId", "name", "userId") VALUES (1, 'Milk', %1);
                                   INSERT INTO "ChangeListCD" ("actionId", "objectId", "objectTypeId", "userId")
                                       VALUES (1, 1, 7, %1);)")
                     .arg(placeholder)
                     .arg(QLatin1String(annaEmail)));
    ASSERT_TRUE(anna.engine().getUserByID(placeholder));
    anna.engine().setUserLoginPassword(annaEmail, password);
    auto shell = std::make_shared<RecordingShellActions>();
    anna.engine().setShellActions(shell);

    // A run of the local account logs it in instead.
    anna.startSync(std::make_shared<OutcomeDelegate>());
    ASSERT_TRUE(waitUntil([&] { return shell->login.outcome.has_value() && !anna.engine().isSyncProcess(); }, 30000));
    EXPECT_EQ(shell->login.outcome, true);

    const qint64 serverId = annaId(service);
    EXPECT_EQ(anna.engine().userID(), serverId);
    const auto owners = anna.onStore([](CoreDataManage& store) {
        QList<qint64> ids;
        const SqlFilter first("ORDER BY \"pk\"");
        ids.append(readValue(store.getEntity<User>(first)).value_or(User{}).moId);
        ids.append(readValue(store.getEntity<PurchaseGroup>(first)).value_or(PurchaseGroup{}).userId);
        ids.append(readValue(store.getEntity<Purchase>(first)).value_or(Purchase{}).userId);
        ids.append(readValue(store.getEntity<ChangeListCD>(first)).value_or(ChangeListCD{}).userId);
        return ids;
    });
    EXPECT_EQ(owners, QList<qint64>(4, serverId));

    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }, 30000));
    const auto asked = alerts.visible().back();
    EXPECT_EQ(alerts.alert(asked).message, Localized(QStringLiteral("PlaceholderUserMoved")));
    EXPECT_EQ(shell->logouts, 0);
    alerts.press(asked, QStringLiteral("OK"));
    EXPECT_EQ(shell->logouts, 1);
}
