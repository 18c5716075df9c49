#pragma once
// A loan as the expense and income tabs save it: first the debt place the typed name names
// (found in any letter case and shown again, or made, each with its change-log row), then the
// pair between it and the form's place in one store write: two records of type 4 marked as debt,
// each naming the other place as its category, the outgoing side negative, the amount in whole
// cents and "Создание долга" as the comment when the form has none.
#include "store/sqlite/StoreError.h"

#include <QDateTime>
#include <QString>

class UICoreDataStorage;

class DebtEntry {
public:
    struct Loan {
        bool lent = true; // money leaves the place; false: borrowed into it
        qint32 place = 0;
        QString debtor;
        double amount = 0.0;
        qint32 currencyId = 0;
        QString comment;
        QDateTime date;
    };

    // True when saved; false when the name names no debt place and none can be made under it
    // (it is empty, or an ordinary place has it); the store's error when it refused a write.
    static StoreResult<bool> save(UICoreDataStorage& storage, const Loan& loan);
};
