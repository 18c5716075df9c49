#pragma once
// The outcome of checking or calculating an amount expression: the postfix tokens, the error (if
// any) with the token at fault, and the value's text when there was no error.
#include "entry/kit/calculator/RawToken.h"

#include <QString>

#include <optional>
#include <vector>

struct ExpressionResult {
    std::vector<RawToken> PostfixTokens;
    bool IsError = false;
    int ErrorTokenIndex = -1;
    QString ErrorMessage;
    std::optional<QString> result;

    // Marks the outcome failed with the localised text of `messageKey`.
    void fail(const char* messageKey, int tokenIndex);
};
