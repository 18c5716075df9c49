#include "foundation/Cents.h"

double roundToCents(double value)
{
    const double product = value * 100.0;
    double rounded = std::round(product);
    // Rounding the product to a double can land it exactly on a half that the true product
    // does not reach (2.675 is stored as 2.67499999…, yet 2.675 * 100 gives 267.5). The
    // product's rounding error tells on which side of the half the true product lies.
    const double error = std::fma(value, 100.0, -product);
    if (error != 0.0 && std::fabs(product - std::trunc(product)) == 0.5)
        rounded = error < 0.0 ? std::floor(product) : std::ceil(product);
    return rounded / 100.0;
}
