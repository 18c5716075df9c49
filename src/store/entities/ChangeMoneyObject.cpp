/*
 * Derives an exchange rate from both sides' amounts, ignoring their signs.
 */
#include "store/entities/ChangeMoneyObject.h"

#include <cmath>

std::optional<double> ChangeMoneyObject::rateOf(double sold, double bought)
{
    const double rate = std::fabs(sold) / std::fabs(bought);
    // Sold 100, bought 4 gives 25; sold 4, bought 100 gives 0.04, which is inverted to 25. A zero
    // side gives an infinity or NaN, and that is refused.
    const double larger = rate < 1.0 ? 1.0 / rate : rate;
    if (!std::isfinite(larger))
        return std::nullopt;
    return larger;
}
