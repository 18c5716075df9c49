#pragma once
// Builds the balance list: one row per place with its balance in each currency (optionally
// recalculated into the target currency and merged there), debt places after all others, and a
// total row per currency that leaves closed rows out. Pure: it reads nothing but its inputs.
#include "reports/BalanceInputs.h"
#include "reports/BalanceRow.h"

#include <vector>

class BalanceTree {
public:
    // The place rows, debt places last, then the total row; every row carries its index.
    static std::vector<BalanceRow> build(const BalanceInputs& inputs);
    // The place rows in the order of the given places.
    static std::vector<BalanceRow> placeRows(const BalanceInputs& inputs);
    // The total of the rows that are not closed, per currency of the family.
    static BalanceRow totalRow(const std::vector<BalanceRow>& rows, const BalanceInputs& inputs);
    // Replaces the last row (the total) by the total of the other rows: after a row was opened
    // or closed.
    static void retotal(std::vector<BalanceRow>& list, const BalanceInputs& inputs);
    // The total row's title.
    static QString totalName();

private:
    static void sortLines(std::vector<SubBalanceObject>& lines);
};
