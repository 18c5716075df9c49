// Saved balances recounted from the records and compared with the service's balances: cent
// rounding of the recount, the tomorrow cut-off, and the mismatch codes as a table of cases.
#include "EngineStoreFixture.h"

#include "foundation/GlobalState.h"

namespace {

// Places 10 and 11 and currency 1 are added, and place 12 comes hidden, so the comparison skips
// it.
class BalanceRecountTest : public EngineStoreFixture {
protected:
    void SetUp() override
    {
        EngineStoreFixture::SetUp();
        addPlaces({10, 11});
        addCurrencies({1});
        QVariantMap hidden = place(12, {{"is_hidden", "t"}});
        ASSERT_OK(ServerListApply(manager).setPlaceList({hidden}));
    }

    // Writes one saved balance for the place in currency 1, linked by the primary keys of the
    // place and the currency, and commits it at once.
    void setLocal(qint32 placeId, double balance)
    {
        SavedBalance row;
        row.balance = balance;
        row.familyID = familyId;
        row.repositiryID = placeId;
        row.currencyID = 1;
        row.repository = manager.existentMyObjectByID(placeId).value()->pk;
        row.currency = manager.existentCurrencyByID(1).value()->pk;
        ASSERT_OK(manager.insert(row));
        ASSERT_OK(manager.saveData());
    }

    // A service balance item with its fields as text and the sum in cents.
    static QVariant server(qint32 placeId, qint64 cents)
    {
        return QVariantMap{
            {"place_id", QString::number(placeId)}, {"currency_id", "1"}, {"sum", QString::number(cents)}};
    }
};

} // namespace

TEST_F(BalanceRecountTest, theRecountRoundsToCentsAndLeavesOutTomorrow)
{
    // The third record is dated at the start of tomorrow, which is the cut-off, so it adds nothing
    // to place 11's rounded cent.
    importRecords({record(60001, 0, 10, 1, at(1), 3, {{"sum", "0.4"}}),
                   record(60002, 0, 11, 1, at(1), 3, {{"sum", "-0.5"}}), record(60003, -9900, 11, 1, at(9, 0))});
    ASSERT_OK(BalanceRecount(manager).calculateBalance());
    const auto rows = balances();
    EXPECT_FALSE(rows.contains({10, 1})); // 0.004
    EXPECT_EQ(rows.value({11, 1}), -1); // -0.005 -> -0.01
    EXPECT_EQ(manager.recountDate(), at(9, 0)); // the start of tomorrow
}

TEST_F(BalanceRecountTest, serverCheckCases)
{
    using Mismatch = std::optional<BalanceRecount::Mismatch>;
    struct Case {
        const char* name;
        std::vector<std::pair<qint32, double>> local;
        QVariantList server;
        Mismatch expected;
    };
    // One cent of difference agrees and two cents differ. A local balance with no service item
    // agrees only up to a cent, and a service item with no local row is ignored only at a cent. A
    // second service item for the same place and currency is left over and differs.
    const Case cases[] = {
        {"one cent apart agrees", {{10, 10.00}}, {server(10, 1001)}, std::nullopt},
        {"two cents apart", {{10, 10.00}}, {server(10, 1002)}, BalanceRecount::serverDiffers},
        {"local without server item", {{10, -5.00}}, {}, BalanceRecount::localWithoutServer},
        {"a cent without server item agrees", {{10, 0.01}}, {}, std::nullopt},
        {"a server cent without local row is ignored", {}, {server(11, 1)}, std::nullopt},
        {"server balance without local row", {}, {server(11, -250)}, BalanceRecount::serverWithoutLocal},
        {"a hidden place is not compared", {{12, 7.00}}, {}, std::nullopt},
        {"a repeated server item left over",
         {{10, 3.00}},
         {server(10, 300), server(10, 500)},
         BalanceRecount::leftOverDiffers},
    };
    for (const Case& c : cases) {
        // Clears the saved balances, so each case starts from its own local rows only.
        ASSERT_OK(BalanceRecount(manager).removeBalances());
        for (const auto& [placeId, balance] : c.local)
            setLocal(placeId, balance);
        auto found = BalanceRecount(manager).findMismatch(c.server);
        ASSERT_OK(found);
        EXPECT_EQ(found.value(), c.expected) << c.name;
    }
}

TEST_F(BalanceRecountTest, aMismatchIsReportedOnceWithTheLastActionsItTakes)
{
    setLocal(10, -5.00);
    clearLastActions();
    addLastAction(QStringLiteral("removeRecord"));
    const qsizetype before = reportCount();
    // A mismatch makes checkBalance false and sends exactly one report. Its error code 1 belongs
    // to the local balance with no service item, and it takes the last actions with it, leaving
    // the list empty.
    EXPECT_FALSE(BalanceRecount(manager).checkBalance({}).value());
    ASSERT_EQ(reportCount(), before + 1);
    const QVariantMap report = lastReport();
    EXPECT_EQ(report.value("Subject").toString(), "Ledgerwick. Not matching balances report.");
    EXPECT_TRUE(report.value("Body").toString().contains("error code: 1"));
    EXPECT_TRUE(report.value("Body").toString().contains("last actions: (removeRecord)"));
    EXPECT_TRUE(lastActionsArray().isEmpty());
}

TEST_F(BalanceRecountTest, aRestrictedMemberTakesTheServerBalances)
{
    setLocal(10, -5.00);
    ASSERT_OK(manager.setUserRightAccess(true));
    // With restricted rights the check passes and the local balances are replaced by the
    // service's. The place 10 row goes, and the item for place 99, which does not exist here, is
    // not stored.
    EXPECT_TRUE(BalanceRecount(manager).checkBalance({server(11, 1234), server(99, 1)}).value());
    EXPECT_EQ(balances(), (QMap<QPair<qint32, qint32>, qint64>{{{11, 1}, 1234}}));
}
