/*
 * Gathers consecutive digits and points into one number token, and adds an operator token for each
 * operator character.
 */
#include "entry/kit/calculator/ExpressionParser.h"

#include "entry/kit/calculator/ExpressionUtility.h"

std::vector<RawToken> ExpressionParser::Parse(const QString& text)
{
    std::vector<RawToken> tokens;
    QString pending;
    const auto endNumber = [&] {
        if (!pending.isEmpty())
            tokens.push_back(ExpressionUtility::CreateNumberConstantToken(pending));
        pending.clear();
    };
    // Digits split by any other character become two numbers: "1 2" gives the tokens 1 and 2.
    for (const QChar character : text) {
        if (ExpressionUtility::IsDigit(character)) {
            pending.append(character);
            continue;
        }
        endNumber();
        if (auto op = ExpressionUtility::CreateOperatorToken(character))
            tokens.push_back(std::move(*op));
    }
    // Flushes a number that runs to the end of the text.
    endNumber();
    return tokens;
}
