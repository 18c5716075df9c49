#include "foundation/AmountRule.h"

#include <cmath>

bool AmountRule::accepts(double amount)
{
    return std::isfinite(amount) && amount > 0.0 && amount <= ceiling;
}
