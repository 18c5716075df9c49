/*
 * Turns the balance inputs into rows. Each place gets its non-zero balances as currency lines,
 * converted into the target when one is chosen, rounded to cents and sorted. Places for duty move
 * after the others, and a total row sums the open rows per currency. `retotal` replaces only the
 * last row, so it depends on `build` leaving the total there.
 */
#include "reports/BalanceTree.h"

#include "foundation/Cents.h"
#include "platform/Localization.h"
#include "reports/BalanceOptions.h"
#include "reports/BalanceRates.h"

#include <algorithm>

namespace {

SubBalanceObject lineIn(const Currency& currency, double sum)
{
    SubBalanceObject line;
    line.sum = sum;
    line.currency = currency.name;
    line.currency_id = currency.moId;
    line.isDefault = currency.isDefault;
    return line;
}

// The currency lines of one place: each non-zero balance, converted when it can be, the lines
// that landed in the target merged into one after the others. Each line is rounded to cents as
// the total rounds its sums, so the total is the sum of the lines as they are shown.
std::vector<SubBalanceObject> linesOf(const PlaceBalances& place, const BalanceInputs& inputs,
                                      const BalanceRates& rates)
{
    const Currency* target = inputs.target ? &*inputs.target : nullptr;
    std::vector<SubBalanceObject> lines;
    std::optional<SubBalanceObject> merged;
    for (const SavedBalance& balance : place.balances) {
        if (balance.balance == 0.0)
            continue;
        // A balance whose currency is gone still shows, under its id with no name.
        const Currency* own = BalanceOptions::currencyForId(balance.currencyID, inputs.currencies);
        Currency unknown;
        unknown.moId = balance.currencyID;
        SubBalanceObject line = balance.getSubBalanceObject(own ? *own : unknown, target, rates.all());
        line.sum = roundToCents(line.sum);
        // Every line that ends up in the target is folded into one line, and each partial sum is
        // rounded again; for example, converted lines of 10.00 and 5.50 give a single 15.50 line.
        if (target && line.currency_id == target->moId) {
            if (merged)
                merged->sum = roundToCents(merged->sum + line.sum);
            else
                merged = line;
            continue;
        }
        lines.push_back(line);
    }
    if (merged)
        lines.push_back(*merged);
    // A place whose balances are all zero still shows one zero line: in the target, otherwise in
    // the default currency, otherwise in an empty Currency.
    if (lines.empty()) {
        const std::optional<Currency>& shown = inputs.target ? inputs.target : inputs.defaultCurrency;
        lines.push_back(lineIn(shown.value_or(Currency()), 0.0));
    }
    return lines;
}

} // namespace

std::vector<BalanceRow> BalanceTree::build(const BalanceInputs& inputs)
{
    std::vector<BalanceRow> list = placeRows(inputs);
    // stable_partition keeps the stored order within each group. Every row from placeRows has a
    // place, so dereferencing `place` is valid here.
    std::stable_partition(list.begin(), list.end(), [](const BalanceRow& row) { return !row.place->isForDuty; });
    list.push_back(totalRow(list, inputs));
    for (size_t i = 0; i < list.size(); ++i)
        list[i].index = int(i);
    return list;
}

std::vector<BalanceRow> BalanceTree::placeRows(const BalanceInputs& inputs)
{
    // With no target, no rates are passed, so the place lines get nothing to convert with.
    const BalanceRates rates(inputs.target ? inputs.currencies : std::vector<Currency>());
    std::vector<BalanceRow> rows;
    for (const PlaceBalances& place : inputs.places) {
        BalanceRow row;
        row.place = place.place;
        row.name = place.place.name;
        // A place's collapse key is its id as decimal text.
        row.closed = inputs.collapsed.contains(row.key());
        row.currencies = linesOf(place, inputs, rates);
        sortLines(row.currencies);
        rows.push_back(std::move(row));
    }
    return rows;
}

BalanceRow BalanceTree::totalRow(const std::vector<BalanceRow>& rows, const BalanceInputs& inputs)
{
    const BalanceRates rates(inputs.currencies);
    const Currency* target = inputs.target ? &*inputs.target : nullptr;
    // The total converts only when the target itself has a rate, because each converted line is
    // divided by that rate.
    const bool convertible = target && rates.has(target->moId);
    QHash<qint32, double> totals;
    for (const Currency& currency : inputs.currencies)
        totals.insert(currency.moId, 0.0);
    for (const BalanceRow& row : rows) {
        if (row.closed)
            continue;
        for (const SubBalanceObject& line : row.currencies) {
            qint32 id = line.currency_id;
            double sum = line.sum;
            // The total converts with the rates as they are, where a place line rounds them first.
            if (convertible && id != target->moId && rates.has(id)) {
                // For example, a line of 100 at rate 2 into a target at rate 4 adds 50 to the
                // target's total.
                sum = sum * rates.of(id) / rates.of(target->moId);
                id = target->moId;
            }
            // Only currencies of the family are totalled. A line kept under the bare id of a
            // deleted currency is left out of the total.
            if (totals.contains(id))
                totals[id] = roundToCents(totals.value(id) + sum);
        }
    }
    BalanceRow total;
    total.name = totalName();
    total.closed = inputs.collapsed.contains(QString::fromLatin1(BalanceRow::totalKey));
    for (const Currency& currency : inputs.currencies) {
        const double sum = totals.value(currency.moId);
        // A currency whose total is zero is left out, except the default currency when no target
        // is chosen, which then shows even at zero.
        if (sum != 0.0 || (currency.isDefault && !target)) {
            SubBalanceObject line = lineIn(currency, sum);
            line.isRecordOfTotal = true;
            total.currencies.push_back(line);
        }
    }
    sortLines(total.currencies);
    // The total always comes right after the given rows.
    total.index = int(rows.size());
    return total;
}

void BalanceTree::retotal(std::vector<BalanceRow>& list, const BalanceInputs& inputs)
{
    // The list must end with the total row, as `build` leaves it, and must not be empty.
    list.pop_back();
    list.push_back(totalRow(list, inputs));
}

QString BalanceTree::totalName()
{
    return Localized(QStringLiteral("Итого"));
}

void BalanceTree::sortLines(std::vector<SubBalanceObject>& lines)
{
    // Orders lines with the default currency first, then by ascending currency id, then by the
    // larger sum first; the stable sort keeps full ties in their input order.
    std::stable_sort(lines.begin(), lines.end(), [](const SubBalanceObject& a, const SubBalanceObject& b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        if (a.currency_id != b.currency_id)
            return a.currency_id < b.currency_id;
        return a.sum > b.sum;
    });
}
