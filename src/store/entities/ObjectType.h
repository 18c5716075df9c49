#pragma once
// The kind of a MyObject; each family has one of each.
#include "store/entities/RowRef.h"

#include <QString>

struct ObjectType {
    enum Kind : qint32 { source = 1, repository = 2, category = 3 };

    qint64 pk = 0;
    qint32 moId = 0;
    QString name; // "source", "repository" or "category"
    RowRef family;
};
