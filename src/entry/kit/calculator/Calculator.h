#pragma once
// Evaluates the arithmetic an amount field accepts ("120+35*2"): + - * / % ^ and parentheses.
// The caller replaces "," by "." first, tests `IsError` and only then reads `result`, the value
// with at most four decimals and no trailing zeros.
#include "entry/kit/calculator/ExpressionResult.h"

class Calculator {
public:
    static ExpressionResult calculate(const QString& expression);
    // The "%.4lf" text of the value, trailing zeros and point trimmed.
    static QString formatResult(double value);
};
