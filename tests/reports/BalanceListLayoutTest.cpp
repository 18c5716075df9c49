// Where the balance rows land in the table (open rows unfold their further lines, closed rows and
// single lines take one row, the loading row before the first build) and how amounts are written.
#include "reports/BalanceListLayout.h"
#include "reports/BalanceAmountText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

BalanceRow rowWithLines(size_t lines, bool closed)
{
    BalanceRow row;
    row.currencies.resize(lines);
    row.closed = closed;
    return row;
}

std::string layoutOf(const std::vector<BalanceRow>& list)
{
    QStringList texts;
    for (int i = 0; i < BalanceListLayout::rowCount(list); ++i) {
        const auto slot = BalanceListLayout::slotAt(list, i);
        texts << (slot ? QStringLiteral("%1.%2").arg(slot->listRow).arg(slot->line) : QStringLiteral("loading"));
    }
    return texts.join(' ').toStdString();
}

TEST(BalanceListLayout, RowsUnfoldOnlyWhileOpen)
{
    EXPECT_EQ(layoutOf({}), "loading");
    EXPECT_EQ(layoutOf({rowWithLines(3, false), rowWithLines(1, false), rowWithLines(2, true), rowWithLines(2, false)}),
              "0.0 0.1 0.2 1.0 2.0 3.0 3.1");
    EXPECT_EQ(layoutOf({rowWithLines(1, true), rowWithLines(0, false)}), "0.0 1.0");
    EXPECT_FALSE(BalanceListLayout::slotAt({rowWithLines(2, false)}, 2));
}

TEST(BalanceAmountText, GroupsThousandsAndKeepsTwoFractionDigits)
{
    struct Case {
        double sum;
        const char* whole;
        const char* fraction;
    } cases[] = {
        {0.0, "0", "00"},
        {1234567.891, "1 234 567", "89"},
        {-1000.5, "-1 000", "50"},
        {999.999, "1 000", "00"},
        {-0.001, "0", "00"},
        {123.4, "123", "40"},
        // A recalculation whose rates overflow: a dash, never a huge or negative number.
        {std::numeric_limits<double>::infinity(), "—", ""},
        {-std::numeric_limits<double>::infinity(), "—", ""},
        {std::numeric_limits<double>::quiet_NaN(), "—", ""},
        {1e300, "—", ""},
    };
    for (const Case& c : cases) {
        const auto parts = BalanceAmountText::split(c.sum);
        EXPECT_EQ(parts.whole, c.whole) << c.sum;
        EXPECT_EQ(parts.fraction, c.fraction) << c.sum;
    }
    EXPECT_EQ(BalanceAmountText::text(-1000.5), "-1 000.50");
    EXPECT_EQ(BalanceAmountText::text(std::numeric_limits<double>::infinity()), "—");
}

} // namespace
