#pragma once
// A tag of the family; `users` is its one owning user in spite of the plural name.
#include "store/entities/RowRef.h"

#include <QString>
#include <QVariantMap>

struct Tags {
    qint64 pk = 0;
    qint32 moId = 0;
    QString name;
    qint32 sort = 0;
    bool isHidden = false;
    bool isFamily = false;
    RowRef users;
    RowRef family;

    void setDataFromDictionary(const QVariantMap& dictionary);
};
