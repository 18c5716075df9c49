#pragma once
// One currency line of a place on the balance screen.
#include <QString>

struct SubBalanceObject {
    double sum = 0.0;
    QString currency;
    qint32 currency_id = 0;
    bool isDefault = false;
    bool isRecordOfTotal = false;
};
