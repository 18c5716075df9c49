// The value objects built for screens and the upload.
#include "store/entities/RecordLinks.h"
#include "store/entities/SavedBalance.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds one side of a pair: a record with the given moId and amount, dated 2024-03-08 09:05, a
// currency with moId + 100 and a place with moId + 200. Derived ids can then be traced back to
// their side, for example 202 is the place of side 2.
RecordDetails side(qint32 moId, double amount, const char* currencyName, const char* placeName)
{
    RecordDetails details;
    details.record.moId = moId;
    details.record.difference = amount;
    details.record.comment = "c";
    details.record.operationDate = QDateTime(QDate(2024, 3, 8), QTime(9, 5));
    details.currency = Currency{};
    details.currency->name = currencyName;
    details.currency->moId = moId + 100;
    details.account = MyObject{};
    details.account->name = placeName;
    details.account->moId = moId + 200;
    return details;
}

} // namespace

TEST(ValueObjectTest, anExchangeShowsTheLargerAmountPerUnitOfTheSmaller)
{
    // The rate is the larger absolute amount over the smaller: 100/2 = 50 in either direction,
    // 64/1 = 64, and equal amounts give 1. A zero on either side, or an infinite amount, gives 0.
    const struct {
        double out, in, rate;
    } cases[] = {{-100, 2, 50}, {-2, 100, 50}, {-64, 1, 64}, {-5, 5, 1},
                 {0, 5, 0},     {-5, 0, 0},    {0, 0, 0},    {-std::numeric_limits<double>::infinity(), 5, 0}};
    for (const auto& c : cases) {
        const ChangeMoneyObject row =
            RecordLinks::getChangeMoneyObject(side(1, c.out, "RUB", "A"), side(2, c.in, "USD", "B"));
        EXPECT_DOUBLE_EQ(row.exchange, c.rate) << c.out << " " << c.in;
        EXPECT_EQ(row.currencyIn, "USD");
        // sum is the outgoing amount, objectId is the outgoing record's moId, and currencyIn is
        // the incoming side's currency name.
        EXPECT_EQ(row.sum, c.out);
        EXPECT_EQ(row.objectId, 1);
        EXPECT_TRUE(row.repositoryFrom.isNull()); // an exchange row carries no places
    }
}

TEST(ValueObjectTest, historyRowsComeFromTheOutgoingSideAndTheRecordsOwnId)
{
    const RecordDetails from = side(1, -12.5, "RUB", "Кошелёк");
    // The first argument, the outgoing side, supplies sum, objectId and repositoryFrom.
    // repositoryToId is 2 + 200 = 202, taken from the incoming place.
    const MoveMoneyObject move = RecordLinks::getMoveMoneyObject(from, side(2, 12.5, "RUB", "Карта"));
    EXPECT_EQ(move.sum, -12.5);
    EXPECT_EQ(move.repositoryFrom, "Кошелёк");
    EXPECT_EQ(move.repositoryTo, "Карта");
    EXPECT_EQ(move.repositoryToId, 202);
    // time is the record's time as hours and minutes, 09:05.
    EXPECT_EQ(move.time, "09:05");
    EXPECT_EQ(move.objectId, 1);

    RecordDetails expense = from;
    expense.object = MyObject{};
    expense.object->moId = 42;
    expense.object->name = "Еда";
    const ExpenseObject row = expense.getExpenseObject();
    EXPECT_EQ(row.objectId, 1); // the record, not its category
    EXPECT_EQ(row.category, "Еда");
    // 201 and 101 are the outgoing side's place and currency ids, 1 + 200 and 1 + 100.
    EXPECT_EQ(row.repositoryId, 201);
    EXPECT_EQ(row.currencyId, 101);
}

TEST(ValueObjectTest, aBalanceIsRecalculatedWithItsRoundedRates)
{
    Currency rub, usd, eur;
    rub.moId = 1;
    rub.name = "RUB";
    usd.moId = 2;
    usd.name = "USD";
    usd.isDefault = true;
    eur.moId = 3;
    SavedBalance balance;
    balance.balance = 1000;
    balance.currencyID = 1;
    // Rates are keyed by currency moId, and RUB, the balance's currency, is at 1.0.
    const QHash<qint32, double> rates{{1, 1.0}, {2, 64.123456}, {3, 0.000001}};

    const SubBalanceObject converted = balance.getSubBalanceObject(rub, &usd, rates);
    // The USD rate 64.123456 is rounded to five decimals, 64.12346, before the 1000 RUB are
    // divided by it. The result takes the target's name, id and default flag.
    EXPECT_DOUBLE_EQ(converted.sum, 1000 * (1.0 / 64.12346));
    EXPECT_EQ(converted.currency, "USD");
    EXPECT_EQ(converted.currency_id, 2);
    EXPECT_TRUE(converted.isDefault);

    for (const Currency* target : std::initializer_list<const Currency*>{nullptr, &eur}) { // none; rate rounds to 0
        const SubBalanceObject same = balance.getSubBalanceObject(rub, target, rates);
        EXPECT_EQ(same.sum, 1000);
        EXPECT_EQ(same.currency, "RUB");
    }
    balance.currencyID = 9; // no rate for its own currency
    // With no rate for currency 9 the sum stays 1000, unconverted.
    EXPECT_EQ(balance.getSubBalanceObject(rub, &usd, rates).sum, 1000);
}

TEST(ValueObjectTest, uploadObjectsCarryTheServiceForms)
{
    MyObject place;
    place.moId = 41;
    place.name = "Кошелёк";
    place.isHidden = true;
    // With no parent, parent_id is 0. An absent purse owner becomes "0", flags become the words
    // true and false, and the type is 2.
    const RepositoryObject repository = place.getRepositoryObject(std::nullopt);
    EXPECT_EQ(repository.parent_id, 0);
    EXPECT_EQ(repository.purse_of_nuid, "0");
    EXPECT_EQ(repository.is_hidden, "true");
    EXPECT_EQ(repository.is_for_duty, "false");
    EXPECT_EQ(repository.type, 2);
    EXPECT_EQ(place.getRepositoryObject(7).parent_id, 7);

    Currency currency;
    currency.moId = 43;
    currency.course = 64.123456789; // more digits than a float keeps
    // The course survives as a double, so all nine decimals of 64.123456789 come back.
    EXPECT_EQ(currency.getCurrencyObject().course, 64.123456789);
    EXPECT_EQ(currency.getCurrencyObject().currensy_id, 43);

    RecordObject object;
    object.comment = "обед";
    QString text;
    QDebug(&text) << object;
    // The pattern checks the order in which the debug output names the fields, not their values.
    static const QRegularExpression order("record_id.*repository_id.*category_id.*currency_id.*user_id.*date.*sum.*"
                                          "comment.*isCurrency_change.*is_duty.*operation_type");
    EXPECT_TRUE(order.match(text).hasMatch()) << text.toStdString();
}
