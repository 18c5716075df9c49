/*
 * Groups the purchases by currency key, following the currency list's order, and sums each group
 * with sumPurchasePrices.
 */
#include "shopping/CurrencyTotals.h"

#include <algorithm>
#include <iterator>

std::vector<CurrencyTotal> CurrencyTotals::recountCurrencyArray(const std::vector<Purchase>& purchases,
                                                                const std::vector<Currency>& currencies)
{
    std::vector<CurrencyTotal> totals;
    for (const Currency& currency : currencies) {
        std::vector<Purchase> inCurrency;
        // Makes one pass over all purchases for each currency. A purchase whose key matches no
        // listed currency falls in no total.
        std::copy_if(purchases.begin(), purchases.end(), std::back_inserter(inCurrency),
                     [&](const Purchase& purchase) { return purchase.currency == currency.pk; });
        if (!inCurrency.empty())
            totals.push_back({sumPurchasePrices(inCurrency), currency});
    }
    return totals;
}
