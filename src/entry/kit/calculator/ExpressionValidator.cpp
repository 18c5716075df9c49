/*
 * Parses the text, numbers its tokens, turns them into postfix by shunting-yard, and then counts
 * operands over the postfix list. Each step stops at its first fault through
 * ExpressionResult::fail, and the operand count runs only when the conversion succeeded.
 */
#include "entry/kit/calculator/ExpressionValidator.h"

#include "entry/kit/calculator/ExpressionParser.h"
#include "entry/kit/calculator/ExpressionUtility.h"
#include "entry/kit/calculator/Operator.h"

namespace {

Operator operatorOf(const RawToken& token)
{
    // A character that is no operator gives a default Operator: precedence -1, no associativity.
    return Operator::GetOperatorBySymbolText(token.LinearToken.front()).value_or(Operator());
}

// Whether `top` leaves the stack before `incoming` is pushed.
bool popsBefore(const Operator& incoming, const RawToken& top)
{
    // An open parenthesis on the stack is never popped by an operator, which keeps the bracketed
    // part together.
    if (!ExpressionUtility::IsArithmeticOperator(top))
        return false;
    const Operator stacked = operatorOf(top);
    // A lower level binds tighter. An incoming '+' (4) pops a stacked '*' (3); an incoming '^' (2,
    // right) does not pop a stacked '^' (2), so 2^3^2 is 2^(3^2).
    return (incoming.Associativity == Operator::left && incoming.PrecedenceLevel >= stacked.PrecedenceLevel) ||
        incoming.PrecedenceLevel > stacked.PrecedenceLevel;
}

} // namespace

ExpressionResult ExpressionValidator::Validate(const QString& text)
{
    std::vector<RawToken> tokens = ExpressionParser::Parse(text);
    // Positions are set here so that each error can point at its token.
    for (std::size_t i = 0; i < tokens.size(); ++i)
        tokens[i].Index = int(i);
    // The count is taken before the tokens are moved, for the index of the final error.
    const int count = int(tokens.size());
    ExpressionResult outcome;
    toPostfix(std::move(tokens), outcome);
    if (!outcome.IsError)
        checkOperands(count, outcome);
    return outcome;
}

void ExpressionValidator::toPostfix(std::vector<RawToken> tokens, ExpressionResult& outcome)
{
    std::vector<RawToken>& output = outcome.PostfixTokens;
    std::vector<RawToken> stack;
    for (RawToken& token : tokens) {
        if (token.Type == RawToken::number) {
            output.push_back(std::move(token));
        } else if (ExpressionUtility::IsOpenParenthesis(token)) {
            stack.push_back(std::move(token));
        } else if (ExpressionUtility::IsCloseParenthesis(token)) {
            while (!stack.empty() && !ExpressionUtility::IsOpenParenthesis(stack.back())) {
                output.push_back(std::move(stack.back()));
                stack.pop_back();
            }
            // The stack ran out without finding "(", so this ")" has no match.
            if (stack.empty())
                return outcome.fail("Mismatched Parenthesis.", token.Index);
            stack.pop_back();
        } else {
            const Operator incoming = operatorOf(token);
            while (!stack.empty() && popsBefore(incoming, stack.back())) {
                output.push_back(std::move(stack.back()));
                stack.pop_back();
            }
            stack.push_back(std::move(token));
        }
    }
    while (!stack.empty()) {
        // A "(" left after all the input has no ")".
        if (ExpressionUtility::IsOpenParenthesis(stack.back()))
            return outcome.fail("Mismatched Parenthesis.", stack.back().Index);
        output.push_back(std::move(stack.back()));
        stack.pop_back();
    }
}

void ExpressionValidator::checkOperands(int tokenCount, ExpressionResult& outcome)
{
    int depth = 0;
    for (const RawToken& token : outcome.PostfixTokens) {
        if (token.Type == RawToken::number) {
            // Each number adds one value; each operator takes two and leaves one, so the depth
            // drops by one.
            ++depth;
            continue;
        }
        if (depth < 2)
            return outcome.fail("Missing Operand for Operator.", token.Index);
        --depth;
    }
    // Exactly one value must remain: "1 2" leaves two, and an empty text leaves none; both fail at
    // the last token's index, which is -1 for an empty text.
    if (depth != 1)
        outcome.fail("Incomplete Expression.", tokenCount - 1);
}
