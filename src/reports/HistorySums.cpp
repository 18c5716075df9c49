/*
 * Totals operations per currency in two steps. Parts are first tallied in a map keyed by currency
 * id. The family's currency list is then walked, so its order decides the output and ids not in it
 * drop out.
 */
#include "reports/HistorySums.h"

#include "foundation/Cents.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct Tally {
    double sum = 0.0;
    bool seen = false;
};

} // namespace

std::vector<CurrencySum> HistorySums::sumsByCurrencyForRows(const std::vector<HistoryRow>& rows,
                                                            const std::vector<Currency>& currencies)
{
    std::vector<Part> parts;
    parts.reserve(rows.size());
    for (const HistoryRow& row : rows) {
        const ExpenseObject* expense = row.expense();
        parts.push_back({row.currencyId(), expense ? std::optional<double>(expense->sum) : std::nullopt});
    }
    return sumsByCurrency(parts, currencies);
}

std::vector<CurrencySum> HistorySums::sumsByCurrency(const std::vector<Part>& parts,
                                                     const std::vector<Currency>& currencies)
{
    std::unordered_map<qint32, Tally> tallies;
    for (const Part& part : parts) {
        Tally& tally = tallies[part.currencyId];
        // Being seen, not having a nonzero sum, decides whether a currency is listed. A part
        // without an amount adds nothing, so a currency with only transfers appears with 0.
        tally.seen = true;
        tally.sum += part.amount.value_or(0.0);
    }
    std::vector<CurrencySum> sums;
    for (const Currency& currency : currencies) {
        const auto found = tallies.find(currency.moId);
        if (found != tallies.end() && found->second.seen)
            sums.push_back({roundToCents(found->second.sum), currency.name, currency.moId});
    }
    return sums;
}

std::vector<CurrencySum> HistorySums::totalsByCurrencyForRanges(const std::vector<HistoryRangeRow>& ranges,
                                                                const std::vector<Currency>& currencies)
{
    std::vector<CurrencySum> totals;
    for (const Currency& currency : currencies) {
        double total = 0.0;
        for (const HistoryRangeRow& range : ranges) {
            const auto line = std::find_if(range.sums.begin(), range.sums.end(),
                                           [&](const CurrencySum& sum) { return sum.currencyId == currency.moId; });
            if (line != range.sums.end())
                total += line->sum;
        }
        // Unlike sumsByCurrency, a total of exactly 0 is left out, whether nothing occurred or the
        // lines cancel: -100.00 and +100.00 give no line.
        if (total != 0.0)
            totals.push_back({roundToCents(total), currency.name, currency.moId});
    }
    return totals;
}
