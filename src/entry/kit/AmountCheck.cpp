/*
 * Turns typed text into a verdict and a value. A calculator error, an empty result or an
 * unreadable number leaves the verdict invalid and the value 0.
 */
#include "entry/kit/AmountCheck.h"

#include "entry/kit/calculator/Calculator.h"
#include "platform/Localization.h"

AmountCheck::Outcome AmountCheck::check(const QString& text)
{
    Outcome outcome;
    outcome.normalizedText = QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    const ExpressionResult calculated = Calculator::calculate(outcome.normalizedText);
    if (calculated.IsError || !calculated.result)
        return outcome;
    bool read = false;
    const double value = calculated.result->toDouble(&read);
    if (!read)
        return outcome;
    outcome.verdict = AmountRule::judge(value);
    // Only an invalid verdict drops the value; every other verdict carries the computed number.
    if (outcome.verdict != Verdict::invalid)
        outcome.value = value;
    return outcome;
}

QString AmountCheck::aboveCeilingMessage()
{
    return Localized(QStringLiteral("Значение суммы не должно превышать 9223372036854"));
}
