#include "entry/kit/calculator/ExpressionEvaluator.h"

#include "entry/kit/calculator/CPrintf.h"
#include "entry/kit/calculator/ExpressionUtility.h"
#include "entry/kit/calculator/Operator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Truncated toward zero and clamped into the 32-bit range.
qint64 toInt32(double value)
{
    return qint64(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

double remainder(double dividend, double divisor)
{
    const qint64 left = toInt32(dividend);
    const qint64 right = toInt32(divisor);
    // Worked in 64 bits, so INT_MIN % -1 is 0 instead of a trap.
    return right == 0 ? double(left) : double(left % right);
}

std::optional<double> apply(int code, double left, double right)
{
    switch (code) {
    case Operator::plus:
        return left + right;
    case Operator::minus:
        return left - right;
    case Operator::times:
        return left * right;
    case Operator::divide:
        if (std::round(right * 1000000.0) == 0.0)
            return std::nullopt;
        return left / right;
    case Operator::modulo:
        return remainder(left, right);
    case Operator::power:
        return std::pow(left, right);
    default:
        return notANumber;
    }
}

} // namespace

double ExpressionEvaluator::numberOf(const RawToken& token)
{
    const QString& text = token.LinearToken;
    qsizetype end = 0;
    bool point = false;
    for (; end < text.size(); ++end) {
        if (text[end] == QLatin1Char('.')) {
            if (point)
                break;
            point = true;
        }
    }
    bool ok = false;
    const double value = QStringView(text).left(end).toDouble(&ok);
    // A number too large for a double reads as infinite, which the evaluation refuses; any other
    // unreadable text (a lone ".") is 0.
    return ok || std::isinf(value) ? value : 0.0;
}

RawToken ExpressionEvaluator::EvaluateArithmetic(const RawToken& left, const RawToken& right, const RawToken& op,
                                                 ExpressionResult& outcome)
{
    const int code = Operator::ParseOperatorSymbol(op.LinearToken.isEmpty() ? QChar() : op.LinearToken.front());
    const double leftValue = numberOf(left);
    const double rightValue = numberOf(right);
    // A number too large to read is out of range wherever it stands: divided into, or cut to 32
    // bits by the remainder, it would still give a finite value.
    if (!std::isfinite(leftValue) || !std::isfinite(rightValue)) {
        outcome.fail("Value out of range.", op.Index);
        return {};
    }
    const std::optional<double> value = apply(code, leftValue, rightValue);
    if (!value) {
        outcome.fail("Dividing by zero.", op.Index);
        return {};
    }
    if (!std::isfinite(*value)) {
        outcome.fail("Value out of range.", op.Index);
        return {};
    }
    return ExpressionUtility::CreateNumberConstantToken(CPrintf::format("%lf", *value));
}

double ExpressionEvaluator::Evaluate(ExpressionResult& outcome)
{
    std::vector<RawToken> stack;
    for (const RawToken& token : outcome.PostfixTokens) {
        if (token.Type == RawToken::number) {
            stack.push_back(token);
            continue;
        }
        if (stack.size() < 2)
            return notANumber; // validation guarantees operands; a hand-made list may not
        const RawToken right = std::move(stack.back());
        stack.pop_back();
        const RawToken left = std::move(stack.back());
        stack.pop_back();
        stack.push_back(EvaluateArithmetic(left, right, token, outcome));
        if (outcome.IsError)
            return notANumber;
    }
    if (stack.size() != 1)
        return 0.0;
    const double value = numberOf(stack.front());
    if (!std::isfinite(value)) {
        outcome.fail("Value out of range.", int(outcome.PostfixTokens.size()) - 1);
        return notANumber;
    }
    return value;
}
