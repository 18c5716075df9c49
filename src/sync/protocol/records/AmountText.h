#pragma once
// The forms of the service's numbers that become amounts and rates in the store. An amount
// travels as cents: an optional minus sign, digits and an optional fraction, with no more
// significant digits than a double holds exactly (so the store keeps the amount the service
// meant) and no further from zero than the largest amount the service takes. A rate is any
// finite decimal number.
#include <QStringView>

class AmountText {
public:
    static bool isCents(QStringView text);
    static bool isRate(QStringView text);
};
