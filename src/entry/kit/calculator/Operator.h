#pragma once
// The properties of the eight operator characters of an amount expression: code, operand count,
// precedence (a lower level binds tighter) and associativity. A lookup makes a new value; a
// character or code that is no operator gives nothing.
#include <QChar>
#include <QString>

#include <optional>

class Operator {
public:
    enum Code {
        noOperator = 0,
        plus = 1,
        minus = 2,
        times = 3,
        divide = 4,
        modulo = 5,
        power = 6,
        open = 7,
        close = 8
    };
    enum Associativity { noAssociativity = 0, left = 1, right = 2 };

    Operator() = default;
    Operator(int symbol, QString symbolText, int operandCount, int precedenceLevel, int associativity);

    static int ParseOperatorSymbol(QChar character);
    static std::optional<Operator> GetOperatorBySymbol(int symbol);
    static std::optional<Operator> GetOperatorBySymbolText(QChar character);

    int Symbol = noOperator;
    QString SymbolText;
    int OperandCount = 0;
    int PrecedenceLevel = -1;
    int Associativity = noAssociativity;
};
