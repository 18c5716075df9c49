#pragma once
// Cent rounding, used by every saved balance, balance and history sum: the value times 100,
// rounded to the nearest integer with halves away from zero, divided by 100. The value as
// stored decides, so 2.675 (stored just below 2.675) gives 2.67 and -2.675 gives -2.67.
#include <cmath>

double roundToCents(double value);

// The sum of `amountOf(item)` over a list, rounded to cents; 0 for an empty list.
// sumRecordDifferences and sumPurchasePrices are this sum over their entities.
template <typename List, typename AmountOf> double sumToCents(const List& items, AmountOf amountOf)
{
    double sum = 0.0;
    for (const auto& item : items)
        sum += amountOf(item);
    return roundToCents(sum);
}
