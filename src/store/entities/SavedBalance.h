#pragma once
// The running balance of one place in one currency for one family (one row per triple), its
// server dictionary and its balance-screen line, optionally recalculated into another currency.
#include "store/entities/Currency.h"
#include "store/entities/RowRef.h"
#include "store/entities/SubBalanceObject.h"

#include <QHash>
#include <QVariantMap>

struct SavedBalance {
    qint64 pk = 0;
    qint32 moId = 0;
    double balance = 0.0; // kept rounded to cents by its writers
    qint32 familyID = 0;
    qint32 repositiryID = 0;
    qint32 currencyID = 0;
    RowRef currency;
    RowRef repository;

    void setDataFromDictionary(const QVariantMap& dictionary);

    // `own` is the balance's currency; `target` the currency to recalculate into (none: stay).
    // `rates` maps currency ids to their rates.
    SubBalanceObject getSubBalanceObject(const Currency& own, const Currency* target,
                                         const QHash<qint32, double>& rates) const;
};
