#pragma once
// One history row of a currency exchange: the outgoing side as for a transfer (without places)
// plus the incoming amount, its currency and the rate.
#include "store/entities/MoveMoneyObject.h"

#include <optional>

struct ChangeMoneyObject : MoveMoneyObject {
    double sumIn = 0.0;
    // The larger amount per one unit of the smaller; 0 when a side is zero (no finite rate).
    double exchange = 0.0;
    QString currencyIn;

    // The larger amount per one unit of the smaller; nothing when a side is zero or not finite.
    static std::optional<double> rateOf(double sold, double bought);
};
