#pragma once
// One history row of a transfer, taken from the outgoing record (record1) except the target place.
#include <QDateTime>
#include <QString>

struct MoveMoneyObject {
    QString comment;
    double sum = 0.0; // negative: the outgoing side
    QString currency;
    QDateTime date;
    QString time;
    QString repositoryFrom;
    QString repositoryTo;
    qint32 currencyId = 0;
    qint32 repositoryFromId = 0;
    qint32 repositoryToId = 0;
    qint32 objectId = 0; // record1's id
};
