#pragma once
// The one rule every amount the user enters must keep before it becomes a record: a finite
// number above 0 and not above 9223372036854 (the largest amount the service takes). The
// operation screen's amount check, the widget's keys (which stop at that ceiling) and the
// import of the widget's payments all ask it.
class AmountRule {
public:
    static constexpr double ceiling = 9223372036854.0;

    // Above the ceiling is told apart: the user gets a message of its own for it.
    enum class Verdict { accepted, invalid, aboveCeiling };

    static Verdict judge(double amount);
    static bool accepts(double amount);
};
