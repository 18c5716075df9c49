// The balance stage against the service's balances, with a device whose records no longer add
// up to the service's: an ordinary member's manual run recounts, finds the mismatch, says so and
// marks the balances as not confirmed; a restricted member, who cannot see every record, takes
// the service's balances as they are (even in an automatic run).
#include "EngineHarness.h"

#include "platform/Localization.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/SavedBalance.h"
#include "support/EventLoop.h"

#include <cmath>

namespace {

struct BalanceCase {
    const char* name;
    bool restricted;
    bool manual;
    bool outcome;
};

class BalanceCheckTest : public EngineTest, public testing::WithParamInterface<BalanceCase> {
protected:
    static QMap<QString, qint64> savedBalances(EngineDevice& device)
    {
        return device.onStore([](CoreDataManage& store) {
            QMap<QString, qint64> balances;
            for (const SavedBalance& row :
                 readValue(store.getEntities<SavedBalance>()).value_or(std::vector<SavedBalance>{}))
                balances.insert(QStringLiteral("%1/%2").arg(row.repositiryID).arg(row.currencyID),
                                std::llround(row.balance * 100.0));
            return balances;
        });
    }
};

} // namespace

TEST_P(BalanceCheckTest, TheBalanceStageComparesOrTakesTheServicesBalances)
{
    const BalanceCase c = GetParam();
    service.withData([&](StandinData& data) {
        data.mutableUser(data.userByEmail(annaEmail)->id)->restricted = c.restricted;
        return 0;
    });
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    ASSERT_TRUE(anna.engine().userIsBalanceCorrected());
    anna.execute(QStringLiteral("UPDATE \"Record\" SET \"difference\" = \"difference\" - 5 WHERE \"moId\" = %1")
                     .arg(serverRecords().front().id));
    const size_t alertsBefore = alerts.all().size();
    service.log().clear();

    auto delegate = std::make_shared<OutcomeDelegate>();
    if (c.manual)
        anna.engine().executeDisplaySynchronizationForDelegate(delegate);
    else
        anna.startSync(delegate);
    ASSERT_TRUE(waitUntil([&] { return delegate->outcome.has_value() && !anna.engine().isSyncProcess(); }, 30000));
    spinEventLoop(20); // the alert is posted before the outcome

    EXPECT_EQ(delegate->outcome, c.outcome);
    EXPECT_EQ(anna.engine().userIsBalanceCorrected(), c.outcome);
    EXPECT_FALSE(service.log().entries(QStringLiteral("getBalance")).isEmpty());
    if (c.outcome) {
        EXPECT_EQ(alerts.all().size(), alertsBefore);
        EXPECT_EQ(savedBalances(anna), serverBalances());
    } else {
        ASSERT_EQ(alerts.all().size(), alertsBefore + 1);
        EXPECT_EQ(alerts.alert(alerts.all().back()).title,
                  Localized(QStringLiteral("Error while comparing balances with server")));
        EXPECT_NE(savedBalances(anna), serverBalances());
    }
}

INSTANTIATE_TEST_SUITE_P(Members, BalanceCheckTest,
                         testing::Values(BalanceCase{"MemberManualRun", false, true, false},
                                         BalanceCase{"RestrictedAutomaticRun", true, false, true}),
                         [](const testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });
