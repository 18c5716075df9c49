#pragma once
// Splits an amount expression into number and operator tokens in one pass. Any other character
// (blank, letter, ",") is dropped but still ends the number before it.
#include "entry/kit/calculator/RawToken.h"

#include <vector>

class ExpressionParser {
public:
    static std::vector<RawToken> Parse(const QString& text);
};
