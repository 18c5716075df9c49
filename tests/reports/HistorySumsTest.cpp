// The history's sums per currency as tables of cases: which rows add up, which currencies appear
// and in which order, rounding to cents with halves away from zero, and the totals of ranges
// taken from their rounded lines with totals of exactly 0 left out.
#include "reports/HistorySums.h"

#include <gtest/gtest.h>

namespace {

Currency currency(qint32 id, const char* name, bool isDefault = false)
{
    Currency c;
    c.moId = id;
    c.name = QString::fromLatin1(name);
    c.isDefault = isDefault;
    return c;
}

// The family's currencies in the order the store lists them: the default first, then by id.
const std::vector<Currency> currencies{currency(2, "RUB", true), currency(1, "EUR"), currency(3, "USD")};

HistoryRow expense(double sum, qint32 currencyId)
{
    ExpenseObject row;
    row.sum = sum;
    row.currencyId = currencyId;
    return {row, 0};
}

HistoryRow transfer(double sum, qint32 currencyId)
{
    MoveMoneyObject row;
    row.sum = sum;
    row.currencyId = currencyId;
    return {row, 0};
}

HistoryRow exchange(double sum, qint32 currencyId)
{
    ChangeMoneyObject row;
    row.sum = sum;
    row.currencyId = currencyId;
    row.sumIn = 10;
    return {row, 0};
}

QString text(const std::vector<CurrencySum>& sums)
{
    QStringList lines;
    for (const CurrencySum& sum : sums)
        lines << QStringLiteral("%1=%2").arg(sum.currency).arg(sum.sum, 0, 'f', 2);
    return lines.join(QLatin1Char(' '));
}

} // namespace

TEST(HistorySumsTest, RowsAddUpPerCurrency)
{
    const struct {
        const char* name;
        std::vector<HistoryRow> rows;
        QString expected;
    } cases[] = {
        {"nothing", {}, ""},
        {"expenses and incomes, the default currency first",
         {expense(-10, 1), expense(25.5, 2), expense(-0.5, 2)},
         "RUB=25.00 EUR=-10.00"},
        {"a transfer alone shows its currency with 0", {transfer(-100, 3)}, "USD=0.00"},
        {"an exchange adds nothing either", {exchange(-50, 1), expense(-1.25, 1)}, "EUR=-1.25"},
        {"halves round away from zero",
         {expense(0.005, 1), expense(-0.005, 2), expense(-2.675, 3)},
         "RUB=-0.01 EUR=0.01 USD=-2.67"},
        {"a currency the family no longer has counts nowhere", {expense(-7, 99), expense(-3, 1)}, "EUR=-3.00"},
    };
    for (const auto& c : cases) {
        const auto sums = HistorySums::sumsByCurrencyForRows(c.rows, currencies);
        EXPECT_EQ(text(sums), c.expected) << c.name;
        for (const CurrencySum& sum : sums)
            EXPECT_NE(sum.currencyId, 0) << c.name;
    }
}

TEST(HistorySumsTest, TotalsAddTheRangesRoundedLinesAndDropZero)
{
    const auto range = [](std::vector<HistoryRow> rows) {
        return HistoryRangeRow{{}, HistorySums::sumsByCurrencyForRows(rows, currencies)};
    };
    const struct {
        const char* name;
        std::vector<HistoryRangeRow> ranges;
        QString expected;
    } cases[] = {
        {"no ranges", {}, ""},
        {"empty ranges", {range({}), range({})}, ""},
        // Each day rounds 0.004 + 0.002 to 0.01; the week adds the rounded days: 0.03, not 0.02.
        {"rounded lines add up",
         {range({expense(0.004, 1), expense(0.002, 1)}), range({expense(0.006, 1)}), range({expense(0.005, 1)})},
         "EUR=0.03"},
        {"a total of exactly 0 is left out", {range({expense(-5, 1), transfer(-1, 3)}), range({expense(5, 1)})}, ""},
        {"each currency over every range",
         {range({expense(-5, 1)}), range({expense(-2, 2), expense(1, 1)})},
         "RUB=-2.00 EUR=-4.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(HistorySums::totalsByCurrencyForRanges(c.ranges, currencies)), c.expected) << c.name;
}
