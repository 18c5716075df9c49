#pragma once
// One history row of a plain record (built by Record::getExpenseObject).
#include <QDateTime>
#include <QString>

struct ExpenseObject {
    QString category;
    QString comment;
    double sum = 0.0;
    QDateTime date;
    QString time; // "HH:mm"
    QString currency;
    QString repository;
    qint32 currencyId = 0;
    qint32 repositoryId = 0;
    qint32 objectId = 0; // the record's own id: the row opens or deletes that record
};
