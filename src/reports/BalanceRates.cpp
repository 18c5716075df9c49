/*
 * Maps each currency id to its course, leaving out courses that are zero, infinite or NaN.
 */
#include "reports/BalanceRates.h"

#include <cmath>

BalanceRates::BalanceRates(const std::vector<Currency>& currencies)
{
    for (const Currency& currency : currencies) {
        if (std::isfinite(currency.course) && currency.course != 0.0)
            rates_.insert(currency.moId, currency.course);
    }
}
