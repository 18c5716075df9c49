#pragma once
// The user's choice between balances in their own currencies and balances recalculated into one
// target currency, kept per user in the per-user state dictionary. The one place where the
// balance code reads the target.
#include "store/entities/Currency.h"

#include <QString>

#include <optional>
#include <vector>

class BalanceOptions {
public:
    // The stored target among the currencies; a stored id that matches none (the currency was
    // deleted) is removed from the user's dictionary and reads as none.
    static std::optional<Currency> balanceCurrency(const QString& identString, const std::vector<Currency>& currencies);
    static const Currency* currencyForId(qint32 id, const std::vector<Currency>& currencies);
    // Stores the choice (none: own currencies) and posts the change notification, also when the
    // choice is the one already stored.
    static void choose(const QString& identString, std::optional<qint32> currencyId);
};
