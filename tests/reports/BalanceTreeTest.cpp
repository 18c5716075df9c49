// The balance list as tables of cases: lines per currency, conversion into the target with the
// place's rounded rates against the total's unrounded ones, merged lines, rates that cannot
// convert, places without balances, collapsed rows left out of the total, debt places last.
#include "reports/BalanceTree.h"

#include "reports/BalanceOptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds a currency whose rate is what conversion reads; the cases use a rate of 0 or infinity for
// a currency that cannot convert.
Currency currency(qint32 id, const QString& name, double course, bool isDefault = false)
{
    Currency c;
    c.moId = id;
    c.name = name;
    c.course = course;
    c.isDefault = isDefault;
    return c;
}

// A place (debt when `duty`) with balances as (currency id, amount).
PlaceBalances place(qint32 id, std::vector<std::pair<qint32, double>> balances, bool duty = false)
{
    PlaceBalances p;
    p.place.moId = id;
    p.place.name = QStringLiteral("p%1").arg(id);
    p.place.isForDuty = duty;
    // Each pair becomes its own SavedBalance in the given order, so two pairs with the same
    // currency stay two entries. The merge case depends on that.
    for (const auto& [currencyId, amount] : balances) {
        SavedBalance b;
        b.currencyID = currencyId;
        b.balance = amount;
        p.balances.push_back(b);
    }
    return p;
}

// "key=id:sum,id:sum" per row, "*" after a closed row's key, rows joined by " | ".
std::string render(const std::vector<BalanceRow>& list)
{
    // Sums are printed with four decimals, so a line that rounds to cents, such as 0.004 shown as
    // 0.0000, is visible in the text.
    QStringList rows;
    for (const BalanceRow& row : list) {
        QStringList lines;
        for (const SubBalanceObject& line : row.currencies)
            lines << QStringLiteral("%1:%2").arg(line.currency_id).arg(line.sum, 0, 'f', 4);
        // The star goes before "=", so a closed row reads as "10*=..." and a closed total as
        // "total*=...".
        rows << row.key() + (row.closed ? "*" : "") + "=" + lines.join(',');
    }
    return rows.join(" | ").toStdString();
}

// 1 is the family's default (rate 1), 2 has rate 2, 3 has no usable rate.
const std::vector<Currency> family = {currency(1, "RUB", 1.0, true), currency(2, "USD", 2.0), currency(3, "XAU", 0.0)};

// Each case compares the whole rendered list, place rows and total together. A mismatch therefore
// shows every row at once, tagged with the case's description.
TEST(BalanceTree, RowsAndTotals)
{
    // An empty target means no conversion. Collapsed holds the keys of rows that start closed, for
    // example "10" or "total".
    struct Case {
        const char* what;
        std::vector<PlaceBalances> places;
        std::vector<Currency> currencies;
        std::optional<qint32> target;
        QSet<QString> collapsed;
        // Worked example for the second case: 100 at rate 2 plus 50 at rate 1 gives 250 in
        // currency 1. The 7 in currency 3 has rate 0, so it stays on its own line in the row and
        // in the total.
        std::string expected;
    } cases[] = {
        {"own currencies: the default first, then by id, zero balances skipped",
         {place(10, {{2, 10.0}, {1, 5.0}, {3, 0.0}})},
         family,
         {},
         {},
         "10=1:5.0000,2:10.0000 | total=1:5.0000,2:10.0000"},
        {"converted into the target and merged there; the unconvertible stays apart",
         {place(10, {{2, 100.0}, {1, 50.0}, {3, 7.0}})},
         family,
         1,
         {},
         "10=1:250.0000,3:7.0000 | total=1:250.0000,3:7.0000"},
        {"two balances already in the target merge into one line",
         {place(10, {{2, 1.0}, {2, 2.0}, {1, 4.0}})},
         family,
         2,
         {},
         "10=2:5.0000 | total=2:5.0000"},
        {"a target without a usable rate converts nothing",
         {place(10, {{2, 100.0}, {1, 50.0}})},
         family,
         3,
         {},
         "10=1:50.0000,2:100.0000 | total=1:50.0000,2:100.0000"},
        {"a non-finite rate converts nothing",
         {place(10, {{2, 1.0}, {1, 1.0}})},
         {currency(1, "RUB", 1.0, true), currency(2, "USD", std::numeric_limits<double>::infinity())},
         1,
         {},
         "10=1:1.0000,2:1.0000 | total=1:1.0000,2:1.0000"},
        {"a place line converts with the source rate to 6 and the target rate to 5 decimals",
         {place(10, {{2, 10000.0}})},
         {currency(1, "RUB", 1.000004, true), currency(2, "USD", 2.0000004)},
         1,
         {},
         "10=1:20000.0000 | total=1:20000.0000"},
        {"a target rate that rounds to 0 keeps the place line, the total still converts",
         {place(10, {{2, 0.01}})},
         {currency(1, "RUB", 0.000004, true), currency(2, "USD", 2.0)},
         1,
         {},
         "10=2:0.0100 | total=1:5000.0000"},
        {"a place without balances shows 0 in the default currency",
         {place(10, {})},
         family,
         {},
         {},
         "10=1:0.0000 | total=1:0.0000"},
        {"... and in the target when one is chosen; the total then lists no zero line",
         {place(10, {})},
         family,
         2,
         {},
         "10=2:0.0000 | total="},
        {"no places: only the total, the default currency at 0", {}, family, {}, {}, "total=1:0.0000"},
        {"a balance in a currency that is gone shows under its id and counts for no total",
         {place(10, {{9, 3.0}, {1, 1.0}})},
         family,
         {},
         {},
         "10=1:1.0000,9:3.0000 | total=1:1.0000"},
        {"a collapsed place is left out of the total; a collapsed total changes no place",
         {place(10, {{1, 1.0}}), place(11, {{1, 2.0}})},
         family,
         {},
         {"10", "total"},
         "10*=1:1.0000 | 11=1:2.0000 | total*=1:2.0000"},
        {"debt places come last, each group in its given order",
         {place(20, {{1, -1.0}}, true), place(10, {{1, 1.0}}), place(21, {{1, 2.0}}, true), place(11, {{1, 3.0}})},
         family,
         {},
         {},
         "10=1:1.0000 | 11=1:3.0000 | 20=1:-1.0000 | 21=1:2.0000 | total=1:5.0000"},
        {"a line rounds to cents as the total does",
         {place(10, {{1, 0.004}}), place(11, {{1, 0.004}})},
         family,
         {},
         {},
         "10=1:0.0000 | 11=1:0.0000 | total=1:0.0000"},
        {"a converted line rounds to cents as the total does: 0.03 at half the rate is 0.01 in both",
         {place(10, {{2, 0.03}}), place(11, {{2, 0.03}, {1, 0.01}})},
         {currency(1, "RUB", 1.0, true), currency(2, "USD", 0.5)},
         1,
         {},
         "10=1:0.0100 | 11=1:0.0200 | total=1:0.0300"},
    };
    // For the case whose target rate 0.000004 rounds to 0, the place row keeps its 0.01 in
    // currency 2. The total still converts: 0.01 × 2 / 0.000004 = 5000.
    for (const Case& c : cases) {
        BalanceInputs inputs;
        inputs.places = c.places;
        inputs.currencies = c.currencies;
        // The default is taken as the first currency, so every case's currency list must start
        // with its default.
        inputs.defaultCurrency = c.currencies.front();
        // The lookup result is dereferenced without a check, so each target id must exist in that
        // case's currencies.
        if (c.target)
            inputs.target = *BalanceOptions::currencyForId(*c.target, c.currencies);
        inputs.collapsed = c.collapsed;
        const auto list = BalanceTree::build(inputs);
        EXPECT_EQ(render(list), c.expected) << c.what;
        // Indices must run from 0 upward in list order, with the total last, even when debt places
        // are moved behind the others.
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].index, int(i)) << c.what;
        EXPECT_TRUE(list.back().isTotal()) << c.what;
    }
}

// Flips a row's closed flag after the build and checks that retotal recomputes only the total. The
// place rows keep the lines they were built with.
TEST(BalanceTree, TotalFollowsRowsOpenedAndClosedAfterTheBuild)
{
    BalanceInputs inputs;
    inputs.places = {place(10, {{1, 1.0}, {2, 3.0}}), place(11, {{1, 2.0}})};
    inputs.currencies = family;
    inputs.defaultCurrency = family.front();
    auto list = BalanceTree::build(inputs);
    ASSERT_EQ(render(list), "10=1:1.0000,2:3.0000 | 11=1:2.0000 | total=1:3.0000,2:3.0000");

    // Closing row 10 drops both of its lines from the total. Currency 2 disappears, since 3 − 3 =
    // 0 is left out, and currency 1 falls from 3 to 2.
    list[0].closed = true;
    BalanceTree::retotal(list, inputs);
    EXPECT_EQ(render(list), "10*=1:1.0000,2:3.0000 | 11=1:2.0000 | total=1:2.0000");
    // After retotal the total keeps its last index and its name.
    EXPECT_EQ(list.back().index, 2);
    EXPECT_EQ(list.back().name, BalanceTree::totalName());

    // Reopening the row restores the first total exactly, so retotal can be called any number of
    // times in either direction.
    list[0].closed = false;
    BalanceTree::retotal(list, inputs);
    EXPECT_EQ(render(list), "10=1:1.0000,2:3.0000 | 11=1:2.0000 | total=1:3.0000,2:3.0000");
}

} // namespace
