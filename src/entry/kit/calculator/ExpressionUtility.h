#pragma once
// Classifying characters and tokens of an amount expression, and making tokens.
#include "entry/kit/calculator/RawToken.h"

#include <QChar>

#include <optional>

class ExpressionUtility {
public:
    // "0" to "9" and "." only.
    static bool IsDigit(QChar character);
    static bool IsOpenParenthesis(const RawToken& token);
    static bool IsCloseParenthesis(const RawToken& token);
    // An operator token that is no parenthesis.
    static bool IsArithmeticOperator(const RawToken& token);
    static std::optional<RawToken> CreateOperatorToken(QChar character);
    static RawToken CreateNumberConstantToken(const QString& text);
};
