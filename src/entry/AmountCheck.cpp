/*
 * Checks an amount field's text. Commas become dots and the calculator evaluates the result. The
 * outcome stays invalid unless the value reads as a finite number above zero. A value past the
 * ceiling keeps its number but gets the aboveCeiling verdict.
 */
#include "entry/AmountCheck.h"

#include "entry/Calculator.h"
#include "platform/Localization.h"

#include <cmath>

AmountCheck::Outcome AmountCheck::check(const QString& text)
{
    Outcome outcome;
    // Set before any early return, so even an invalid outcome carries the replaced text: "1,5"
    // gives "1.5".
    outcome.normalizedText = QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    const ExpressionResult calculated = Calculator::calculate(outcome.normalizedText);
    if (calculated.IsError || !calculated.result)
        return outcome;
    bool read = false;
    const double value = calculated.result->toDouble(&read);
    if (!read || !std::isfinite(value) || value <= 0.0)
        return outcome;
    outcome.value = value;
    outcome.verdict = value > ceiling ? Verdict::aboveCeiling : Verdict::accepted;
    return outcome;
}

QString AmountCheck::aboveCeilingMessage()
{
    return Localized(QStringLiteral("Значение суммы не должно превышать 9223372036854"));
}
