#include "reports/BalanceOptions.h"

#include "foundation/UserStateDictionary.h"
#include "platform/NotificationCenter.h"

#include <algorithm>

std::optional<Currency> BalanceOptions::balanceCurrency(const QString& identString, const std::vector<Currency>& currencies)
{
    const QVariant stored = UserStateDictionary::value(identString, QString::fromLatin1(targetKey));
    if (!stored.isValid())
        return std::nullopt;
    if (const Currency* currency = currencyForId(stored.toInt(), currencies))
        return *currency;
    UserStateDictionary::setValueForKey(identString, QString::fromLatin1(targetKey), QVariant());
    return std::nullopt;
}

const Currency* BalanceOptions::currencyForId(qint32 id, const std::vector<Currency>& currencies)
{
    const auto found = std::find_if(currencies.begin(), currencies.end(), [id](const Currency& c) { return c.moId == id; });
    return found == currencies.end() ? nullptr : &*found;
}

void BalanceOptions::choose(const QString& identString, std::optional<qint32> currencyId)
{
    UserStateDictionary::setValueForKey(identString, QString::fromLatin1(targetKey),
                                        currencyId ? QVariant(*currencyId) : QVariant());
    NotificationCenter::defaultCenter().post(QString::fromLatin1(changedNotification));
}
