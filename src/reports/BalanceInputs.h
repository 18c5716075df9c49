#pragma once
// Everything the balance list is built from: the places in the order of the store's balance list
// (own purse first, then by `sort`), the family's currencies in the store's order, the default
// currency, the target currency chosen in the options (none: own currencies) and the keys of the
// collapsed rows.
#include "reports/PlaceBalances.h"
#include "store/entities/Currency.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

struct BalanceInputs {
    std::vector<PlaceBalances> places;
    std::vector<Currency> currencies;
    std::optional<Currency> defaultCurrency;
    std::optional<Currency> target;
    QSet<QString> collapsed;
};
