#pragma once
// One payment entered in the widget: the fast operation's key, the amount as entered (currency
// units, positive) and when it was entered.
#include "entry/sharedstore/FastOperationKey.h"

#include <QDateTime>

#include <optional>

struct FastOperationDTO {
    FastOperationKey key;
    double amount = 0.0;
    QDateTime date;

    // Nothing for a malformed payment: not a dictionary, no number under "amount" that an
    // amount may be (finite, above 0, not above the ceiling), or no date under "date". Such a
    // payment cannot become a record.
    static std::optional<FastOperationDTO> fromStored(const QVariant& stored);
    QVariantMap dictionaryValue() const;
};
