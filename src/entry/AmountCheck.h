#pragma once
// The check every amount field makes before an operation is saved: "," read as ".", the text
// evaluated by the calculator, and the value accepted only when it is finite, above 0 and at
// most the ceiling the service can hold.
#include <QString>

class AmountCheck {
public:
    static constexpr double ceiling = 9223372036854.0;

    enum class Verdict { accepted, invalid, aboveCeiling };

    struct Outcome {
        Verdict verdict = Verdict::invalid;
        double value = 0.0;
        QString normalizedText; // the text with "," replaced, as the field shows it
    };

    static Outcome check(const QString& text);
    // What the user is told about an amount above the ceiling (localised).
    static QString aboveCeilingMessage();
};
