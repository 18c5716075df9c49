#pragma once
// Checks an amount expression and turns it into postfix order (shunting-yard). Stops at the
// first fault, in this order: a ")" without "(", a "(" without ")", an operator short of
// operands, anything but exactly one value left. There is no unary minus or plus.
#include "entry/kit/calculator/ExpressionResult.h"

class ExpressionValidator {
public:
    static ExpressionResult Validate(const QString& text);

private:
    static void toPostfix(std::vector<RawToken> tokens, ExpressionResult& outcome);
    static void checkOperands(int tokenCount, ExpressionResult& outcome);
};
