#pragma once
// One currency's line of a history sum: the amount rounded to cents and the currency's name and
// id (the id tells ranges' lines apart when their totals are added up).
#include <QString>

struct CurrencySum {
    double sum = 0.0;
    QString currency;
    qint32 currencyId = 0;
    friend bool operator==(const CurrencySum&, const CurrencySum&) = default;
};
