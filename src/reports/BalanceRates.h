#pragma once
// The rates a balance may be converted with: currency id -> `course`, for every currency whose
// rate is a finite number other than 0. A currency left out converts nothing, in either role,
// so a rate of 0 or a broken one keeps the amount in its own currency instead of zeroing it or
// making it infinite.
#include "store/entities/Currency.h"

#include <QHash>

#include <vector>

class BalanceRates {
public:
    explicit BalanceRates(const std::vector<Currency>& currencies);

    bool has(qint32 currencyId) const { return rates_.contains(currencyId); }
    double of(qint32 currencyId) const { return rates_.value(currencyId); }
    const QHash<qint32, double>& all() const { return rates_; }

private:
    QHash<qint32, double> rates_;
};
