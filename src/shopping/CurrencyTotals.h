#pragma once
// The totals line of a shopping list: for each of the family's currencies, in their order, the
// sum of the prices of the items in it, rounded to cents once after summing. A currency no item
// uses has no line.
#include "store/entities/Currency.h"
#include "store/entities/Purchase.h"

#include <vector>

struct CurrencyTotal {
    double sum = 0.0;
    Currency currency;
};

class CurrencyTotals {
public:
    static std::vector<CurrencyTotal> recountCurrencyArray(const std::vector<Purchase>& purchases,
                                                           const std::vector<Currency>& currencies);
};
