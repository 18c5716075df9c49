#pragma once
// What one row of the SMS history shows for an item: the operation it became (sum, currency and
// colour), or its processing state; its text and date; and whether it can be opened.
#include "store/entities/Record.h"
#include "store/entities/SmsHistory.h"

#include <QColor>
#include <QString>

#include <optional>

struct SmsHistoryRow {
    QString summa;
    QColor summaColor;
    QString message;
    QString date;
    bool canOpen = false;

    // `record`: the item's record when it still exists; `currencyName`: the name of the record's
    // (or the receipt's) currency, null when it has none.
    static SmsHistoryRow make(const SmsHistory& item, const std::optional<Record>& record, const QString& currencyName);
    // The operation screen's tab that shows the record.
    static int financeTabFor(const Record& record);
};
