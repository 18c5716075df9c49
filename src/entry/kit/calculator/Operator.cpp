/*
 * Holds one table of the eight operator characters, found by a linear search. A code is the row
 * index plus one, so code 0 stays free for noOperator, and each lookup builds a fresh Operator
 * from its row.
 */
#include "entry/kit/calculator/Operator.h"

#include <array>
#include <utility>

namespace {

// Parentheses take no operands and have level -1, so they never compete on precedence.
struct Row {
    char text;
    int operands;
    int level;
    int associativity;
};

// Indexed by code - 1.
constexpr std::array<Row, 8> table{{
    {'+', 2, 4, Operator::left},
    {'-', 2, 4, Operator::left},
    {'*', 2, 3, Operator::left},
    {'/', 2, 3, Operator::left},
    {'%', 2, 3, Operator::left},
    {'^', 2, 2, Operator::right},
    {'(', 0, -1, Operator::noAssociativity},
    {')', 0, -1, Operator::noAssociativity},
}};

} // namespace

Operator::Operator(int symbol, QString symbolText, int operandCount, int precedenceLevel, int associativity)
    : Symbol(symbol)
    , SymbolText(std::move(symbolText))
    , OperandCount(operandCount)
    , PrecedenceLevel(precedenceLevel)
    , Associativity(associativity)
{
}

int Operator::ParseOperatorSymbol(QChar character)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (character == QLatin1Char(table[i].text))
            return int(i) + 1;
    }
    return noOperator;
}

std::optional<Operator> Operator::GetOperatorBySymbol(int symbol)
{
    // Codes outside 1 to 8, noOperator included, give nothing instead of indexing past the table.
    if (symbol < plus || symbol > close)
        return std::nullopt;
    const Row& row = table[std::size_t(symbol - 1)];
    return Operator(symbol, QString(QLatin1Char(row.text)), row.operands, row.level, row.associativity);
}

std::optional<Operator> Operator::GetOperatorBySymbolText(QChar character)
{
    return GetOperatorBySymbol(ParseOperatorSymbol(character));
}
