#include "store/entities/SavedBalance.h"

#include "store/entities/WireFormat.h"

#include <cmath>

namespace {

double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale; // halves away from zero
}

} // namespace

void SavedBalance::setDataFromDictionary(const QVariantMap& d)
{
    balance = WireFormat::amountFromCents(d.value(QStringLiteral("sum")));
    currencyID = WireFormat::int32(d.value(QStringLiteral("currency_id")));
    repositiryID = WireFormat::int32(d.value(QStringLiteral("place_id")));
}

SubBalanceObject SavedBalance::getSubBalanceObject(const Currency& own, const Currency* target,
                                                   const QHash<qint32, double>& rates) const
{
    SubBalanceObject line;
    line.sum = balance;
    line.currency = own.name;
    line.currency_id = currencyID;
    line.isDefault = own.isDefault;
    if (!target || !rates.contains(currencyID) || !rates.contains(target->moId))
        return line;
    // The target rate is rounded to 5 decimals, the source rate to 6; a target rate that rounds
    // to 0 would make the factor infinite and is treated like a rate of 0.
    const double targetRate = roundedTo(rates.value(target->moId), 5);
    if (targetRate == 0.0)
        return line;
    line.sum = balance * (roundedTo(rates.value(currencyID), 6) / targetRate);
    line.currency = target->name;
    line.currency_id = target->moId;
    line.isDefault = target->isDefault;
    return line;
}
