#pragma once
// The check every amount field makes before an operation is saved: "," read as ".", the text
// evaluated by the calculator, and the value judged by the one amount rule (finite, above 0, at
// most the ceiling the service can hold).
#include "foundation/AmountRule.h"

#include <QString>

class AmountCheck {
public:
    using Verdict = AmountRule::Verdict;

    struct Outcome {
        Verdict verdict = Verdict::invalid;
        double value = 0.0;
        QString normalizedText; // the text with "," replaced, as the field shows it
    };

    static Outcome check(const QString& text);
    // What the user is told about an amount above the ceiling (localised).
    static QString aboveCeilingMessage();
};
