#pragma once
// A shopping list (the service's "order") and its server dictionary.
#include "store/entities/RowRef.h"

#include <QString>
#include <QVariantMap>

struct PurchaseGroup {
    qint64 pk = 0;
    qint32 moId = 0;
    QString name;
    bool isFamily = false;
    bool isOpen = false; // local only: the list the user opened last
    qint64 userId = 0; // owner
    RowRef family;

    void setDataFromDictionary(const QVariantMap& dictionary);
};
