/*
 * Sorts an entered amount into invalid, above the ceiling or accepted.
 */
#include "foundation/AmountRule.h"

#include <cmath>

AmountRule::Verdict AmountRule::judge(double amount)
{
    // NaN fails every comparison, so without isfinite it would pass as accepted.
    if (!std::isfinite(amount) || amount <= 0.0)
        return Verdict::invalid;
    return amount > ceiling ? Verdict::aboveCeiling : Verdict::accepted;
}

bool AmountRule::accepts(double amount)
{
    return judge(amount) == Verdict::accepted;
}
