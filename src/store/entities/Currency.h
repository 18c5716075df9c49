#pragma once
// A currency of the family, its server dictionary, its upload form and the upkeep of the
// `currencyID` copies of its records and saved balances after an id replacement.
#include "store/entities/CurrencyObject.h"
#include "store/entities/RowRef.h"
#include "store/sqlite/StoreError.h"

#include <QString>
#include <QVariantMap>

class SqliteConnection;

struct Currency {
    qint64 pk = 0;
    qint32 moId = 0;
    QString name;
    QString code; // empty when the service gives none and for a currency made here
    double course = 0.0; // the service's rate; 1.0 for a currency made here
    bool isDefault = false;
    bool isHidden = false;
    bool isAutoupdate = false;
    RowRef family;

    void setDataFromDictionary(const QVariantMap& dictionary);
    CurrencyObject getCurrencyObject() const;

    StoreStatus updateRecordsCurrencyId(SqliteConnection& connection) const;
    StoreStatus updateBalancesForCurrencyCurrencyId(SqliteConnection& connection) const;
};
