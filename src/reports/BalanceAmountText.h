#pragma once
// How the balance screens write an amount: digits grouped by three with a space, at least one
// integer digit and two fraction digits, split into the whole part and the fraction so the
// fraction can be drawn smaller. A sum that is no number or too large to write in cents (a
// recalculation whose rates overflow) is written "—" with no fraction, never as a huge number.
#include <QString>

class BalanceAmountText {
public:
    struct Parts {
        QString whole; // with its sign
        QString fraction;
    };

    static Parts split(double sum);
    // "1 234.56", or "—".
    static QString text(double sum);
};
