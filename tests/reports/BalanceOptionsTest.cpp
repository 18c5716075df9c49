// What the balance screens keep per user: the target currency (a deleted one reads as none and
// its key goes), the choice with its notification, and the collapsed rows with the clean-up of
// rows that are no longer listed.
#include "reports/BalanceOptions.h"
#include "reports/BalanceCollapseState.h"
#include "reports/BalanceOptionsList.h"

#include "foundation/NotificationNames.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Two separate user keys, so every test can check that state written for one user never shows up
// for the other.
const QString anna = QStringLiteral("reports-anna");
const QString boris = QStringLiteral("reports-boris");

class BalanceStateTest : public testing::Test {
protected:
    // Both users' stored state is wiped before each test, because choices and collapsed rows
    // persist in the user store and would otherwise leak between tests.
    void SetUp() override
    {
        for (const QString& user : {anna, boris})
            UserStateDictionary::update(user, [](QVariantMap& state) { state.clear(); });
    }

    // RUB has id 1 and USD id 2; any other id, such as the 7 used below, is absent from this list
    // and so counts as a deleted currency.
    static std::vector<Currency> currencies()
    {
        Currency rub;
        rub.moId = 1;
        rub.name = "RUB";
        Currency usd;
        usd.moId = 2;
        usd.name = "USD";
        return {rub, usd};
    }
};

TEST_F(BalanceStateTest, TheChoiceIsKeptPerUserAndAnnouncedEveryTime)
{
    // Choosing the same currency twice posts twice, so the notification fires on every choice, not
    // only on changes; clearing the choice with nullopt posts a third time and removes the stored
    // key.
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(&posts, NotificationNames::balanceOptionsChanged,
                                                    [&](const Notification&) { ++posts; });
    BalanceOptions::choose(anna, 2);
    BalanceOptions::choose(anna, 2);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(BalanceOptions::balanceCurrency(anna, currencies())->moId, 2);
    EXPECT_FALSE(BalanceOptions::balanceCurrency(boris, currencies()));

    BalanceOptions::choose(anna, std::nullopt);
    EXPECT_EQ(posts, 3);
    EXPECT_FALSE(BalanceOptions::balanceCurrency(anna, currencies()));
    EXPECT_FALSE(UserStateDictionary::dictionary(anna).contains(UserStateKeys::balanceTargetCurrencyId));
    // The observer is keyed by the address of posts, and its lambda captures posts by reference,
    // so it must be removed before posts goes out of scope.
    NotificationCenter::defaultCenter().removeObserver(&posts);
}

TEST_F(BalanceStateTest, ADeletedTargetReadsAsNoneAndItsKeyGoes)
{
    // Id 7 is not in currencies(), so reading it yields no currency and removes that key, while
    // the unrelated "date" entry stays.
    UserStateDictionary::update(anna, [](QVariantMap& state) {
        state.insert(UserStateKeys::balanceTargetCurrencyId, 7);
        state.insert("date", "kept");
    });
    EXPECT_FALSE(BalanceOptions::balanceCurrency(anna, currencies()));
    const QVariantMap state = UserStateDictionary::dictionary(anna);
    EXPECT_FALSE(state.contains(UserStateKeys::balanceTargetCurrencyId));
    EXPECT_EQ(state.value("date"), "kept");
}

TEST_F(BalanceStateTest, TheOptionsListOpensThenStoresTheChosenRow)
{
    const QString own = Localized("В исходной валюте");
    const auto into = [](const char* name) { return Localization::format("Пересчитать в валюту", {name}); };
    const auto texts = [](const BalanceOptionsList& list) {
        QStringList shown;
        for (const auto& row : list.rows())
            shown << (row.checked ? "[x] " : "") + row.text;
        return shown;
    };
    // A closed list shows only the chosen row; select(0) then opens it and returns false, and the
    // open list shows the own-currency row, RUB and the checked USD. select(1) then picks RUB, id
    // 1, and returns true.
    BalanceOptions::choose(anna, 2);
    BalanceOptionsList list(anna, currencies());
    EXPECT_EQ(texts(list), QStringList{into("USD")});
    EXPECT_FALSE(list.select(0)); // opens
    EXPECT_EQ(texts(list), (QStringList{own, into("RUB"), "[x] " + into("USD")}));
    EXPECT_TRUE(list.select(1));
    EXPECT_EQ(BalanceOptions::balanceCurrency(anna, currencies())->moId, 1);

    // With RUB stored, the first select opens the list and the second picks row 0, the
    // own-currency row, which clears the stored choice.
    BalanceOptionsList again(anna, currencies());
    again.select(0);
    EXPECT_TRUE(again.select(0));
    EXPECT_FALSE(BalanceOptions::balanceCurrency(anna, currencies()));
    EXPECT_EQ(texts(BalanceOptionsList(anna, currencies())), QStringList{own});
}

// A row with a place is stored under the place's id as text, for example "10"; a row with no place
// is stored as "total".
BalanceRow placeRow(qint32 id)
{
    BalanceRow row;
    row.place = MyObject();
    row.place->moId = id;
    return row;
}

TEST_F(BalanceStateTest, CollapsedRowsSurviveARestartForTheirUserOnly)
{
    BalanceRow place = placeRow(10);
    BalanceRow total;
    {
        BalanceCollapseState state(anna);
        state.toggle(place);
        state.toggle(total);
        EXPECT_TRUE(place.closed);
        EXPECT_TRUE(total.closed);
    }
    EXPECT_EQ(BalanceCollapseState(anna).keys(), (QSet<QString>{"10", "total"}));
    EXPECT_TRUE(BalanceCollapseState(boris).keys().isEmpty());

    BalanceCollapseState again(anna);
    again.toggle(place);
    EXPECT_FALSE(place.closed);
    EXPECT_EQ(BalanceCollapseState(anna).keys(), QSet<QString>{"total"});
}

TEST_F(BalanceStateTest, KeysOfPlacesNoLongerListedAreDroppedFromTheStoreOnly)
{
    // Listing only place 10 and the total leaves just "10" in the store, but the const object's
    // own key set still holds all three keys.
    UserStateDictionary::setValueForKey(anna, UserStateKeys::balanceCollapsedRows,
                                        QVariantMap{{"10", true}, {"11", true}, {"total", true}});
    const BalanceCollapseState state(anna);
    BalanceRow listed = placeRow(10);
    listed.closed = true;
    BalanceRow total;
    total.closed = true;
    state.dropStaleKeys({listed, total});
    EXPECT_EQ(UserStateDictionary::value(anna, UserStateKeys::balanceCollapsedRows).toMap(),
              (QVariantMap{{"10", true}}));
    EXPECT_EQ(state.keys().size(), 3);
}

} // namespace
