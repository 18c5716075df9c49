#pragma once
// One token of an amount expression: an operator (parentheses included) or a number as typed,
// with its position in the token list so an error can point at it.
#include <QString>

struct RawToken {
    enum Kind { none = 0, operatorToken = 1, number = 2 };

    int Type = none;
    QString LinearToken;
    int Index = -1;
};
