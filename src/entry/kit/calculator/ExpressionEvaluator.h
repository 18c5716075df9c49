#pragma once
// Evaluates a validated postfix expression. Every intermediate value is carried as text with six
// decimals, as the value was typed. A divisor below 0.0000005 in magnitude and a value that is
// not finite (a typed number too large for a double, or a result) are errors; evaluation stops
// at the first one and gives no value.
#include "entry/kit/calculator/ExpressionResult.h"

class ExpressionEvaluator {
public:
    // The value of the expression; NaN when `outcome` holds an error afterwards.
    static double Evaluate(ExpressionResult& outcome);
    // `left op right` as a new number token; on an error the token is empty and `outcome` says why.
    static RawToken EvaluateArithmetic(const RawToken& left, const RawToken& right, const RawToken& op,
                                       ExpressionResult& outcome);
    // The leading decimal number of a token's text ("1.2.3" reads 1.2); 0 when there is none.
    static double numberOf(const RawToken& token);
};
