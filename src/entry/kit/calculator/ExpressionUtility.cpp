/*
 * Classifies tokens by operator code: a token counts as a parenthesis or an arithmetic operator
 * only when it is an operator token of one character. The factory functions set the type and the
 * text but leave Index at -1; the validator numbers the parsed tokens.
 */
#include "entry/kit/calculator/ExpressionUtility.h"

#include "entry/kit/calculator/Operator.h"

namespace {

int codeOf(const RawToken& token)
{
    // A number token never matches, even when its text is a single character.
    if (token.Type != RawToken::operatorToken || token.LinearToken.size() != 1)
        return Operator::noOperator;
    return Operator::ParseOperatorSymbol(token.LinearToken.front());
}

} // namespace

bool ExpressionUtility::IsDigit(QChar character)
{
    return (character >= QLatin1Char('0') && character <= QLatin1Char('9')) || character == QLatin1Char('.');
}

bool ExpressionUtility::IsOpenParenthesis(const RawToken& token)
{
    return codeOf(token) == Operator::open;
}

bool ExpressionUtility::IsCloseParenthesis(const RawToken& token)
{
    return codeOf(token) == Operator::close;
}

bool ExpressionUtility::IsArithmeticOperator(const RawToken& token)
{
    const int code = codeOf(token);
    // Codes 1 to 6 run from plus to power; 7 and 8, the parentheses, fall outside that range.
    return code >= Operator::plus && code <= Operator::power;
}

std::optional<RawToken> ExpressionUtility::CreateOperatorToken(QChar character)
{
    const auto op = Operator::GetOperatorBySymbolText(character);
    if (!op)
        return std::nullopt;
    RawToken token;
    token.Type = RawToken::operatorToken;
    token.LinearToken = op->SymbolText;
    return token;
}

RawToken ExpressionUtility::CreateNumberConstantToken(const QString& text)
{
    RawToken token;
    token.Type = RawToken::number;
    token.LinearToken = text;
    return token;
}
