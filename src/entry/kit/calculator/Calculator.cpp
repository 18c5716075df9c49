/*
 * Validates, then evaluates, then formats; result is set only when neither step failed, so an
 * error leaves it empty.
 */
#include "entry/kit/calculator/Calculator.h"

#include "entry/kit/calculator/CPrintf.h"
#include "entry/kit/calculator/ExpressionEvaluator.h"
#include "entry/kit/calculator/ExpressionValidator.h"

ExpressionResult Calculator::calculate(const QString& expression)
{
    ExpressionResult outcome = ExpressionValidator::Validate(expression);
    if (outcome.IsError)
        return outcome;
    const double value = ExpressionEvaluator::Evaluate(outcome);
    // Evaluation can fail on its own (a zero divisor, a value out of range), hence the second
    // check.
    if (!outcome.IsError)
        outcome.result = formatResult(value);
    return outcome;
}

QString Calculator::formatResult(double value)
{
    QString text = CPrintf::format("%.4lf", value);
    // Without a point there are no decimals, and the trimming would eat a whole number's zeros.
    if (!text.contains(QLatin1Char('.')))
        return text;
    // Example: 2.5000 trims to 2.5, and 3.0000 to "3." and then to 3.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
