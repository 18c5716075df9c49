#pragma once
// The one rule every amount the user enters must keep before it becomes a record: a finite
// number above 0 and not above 9223372036854 (the largest amount the service takes). The widget's
// keys stop at that ceiling, and the import refuses a stored amount outside it.
class AmountRule {
public:
    static constexpr double ceiling = 9223372036854.0;

    static bool accepts(double amount);
};
