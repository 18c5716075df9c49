#pragma once
// How the balance screens write an amount: digits grouped by three with a space, at least one
// integer digit and two fraction digits, split into the whole part and the fraction so the
// fraction can be drawn smaller.
#include <QString>

class BalanceAmountText {
public:
    struct Parts {
        QString whole; // with its sign
        QString fraction;
    };

    static Parts split(double sum);
};
