#pragma once
// One shopping-list item (the service's "accum") in its three dictionary forms: the server
// dictionary (price in cents), the edit map that the editor and the upload read (price in units
// as text), and that edit map read back. User ids cross as ident strings and are kept numeric.
#include "store/entities/Currency.h"
#include "store/entities/Family.h"
#include "store/entities/PurchaseGroup.h"
#include "store/entities/RowRef.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <vector>

struct Purchase {
    qint64 pk = 0;
    qint32 moId = 0;
    QString name;
    QString comment;
    double price = 0.0; // currency units
    qint32 priority = 0;
    QDateTime created;
    bool isBuying = false; // local only: ticked off
    bool isAccum = false;
    bool isFamily = false;
    qint32 placeId = 0;
    qint64 userId = 0;
    qint32 orderId = 0;
    RowRef currency;
    RowRef group;

    void setDataFromDictionary(const QVariantMap& dictionary);
    void updateDataFromDictionary(const QVariantMap& dictionary);
    // The related rows are the purchase's currency, its group and the group's family (each may
    // be missing; its keys are then left out).
    QVariantMap getDictionaryFromPurchase(const Currency* currencyRow, const PurchaseGroup* groupRow,
                                          const Family* familyRow) const;
    static QString getStringFromDate(const QDateTime& date);
    // Whether the two show the person the same purchase: its name, comment, price, currency and
    // place (its ids, order and tick left out, which a run or the person may change meanwhile).
    bool showsAs(const Purchase& shown) const;
};

// The total of a shopping list: the prices summed, then rounded to cents; 0 for none.
double sumPurchasePrices(const std::vector<Purchase>& purchases);
