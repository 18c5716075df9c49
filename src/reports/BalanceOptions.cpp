/*
 * Keeps the balance target currency as a currency id in the per-user state dictionary; reading
 * resolves that id against the given currencies, and choosing posts balanceOptionsChanged.
 */
#include "reports/BalanceOptions.h"

#include "foundation/NotificationNames.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "platform/NotificationCenter.h"

#include <algorithm>

std::optional<Currency> BalanceOptions::balanceCurrency(const QString& identString,
                                                        const std::vector<Currency>& currencies)
{
    const QVariant stored = UserStateDictionary::value(identString, UserStateKeys::balanceTargetCurrencyId);
    // No stored value means no target: amounts stay in their own currencies.
    if (!stored.isValid())
        return std::nullopt;
    if (const Currency* currency = currencyForId(stored.toInt(), currencies))
        return *currency;
    // An id that matches none of the currencies is cleared from the store, so later reads return
    // nothing at the first check.
    UserStateDictionary::setValueForKey(identString, UserStateKeys::balanceTargetCurrencyId, QVariant());
    return std::nullopt;
}

const Currency* BalanceOptions::currencyForId(qint32 id, const std::vector<Currency>& currencies)
{
    const auto found =
        std::find_if(currencies.begin(), currencies.end(), [id](const Currency& c) { return c.moId == id; });
    // The pointer points into `currencies` and holds only while that vector is unchanged.
    return found == currencies.end() ? nullptr : &*found;
}

void BalanceOptions::choose(const QString& identString, std::optional<qint32> currencyId)
{
    // No id stores an empty value, which balanceCurrency reads as no choice.
    UserStateDictionary::setValueForKey(identString, UserStateKeys::balanceTargetCurrencyId,
                                        currencyId ? QVariant(*currencyId) : QVariant());
    NotificationCenter::defaultCenter().post(NotificationNames::balanceOptionsChanged);
}
