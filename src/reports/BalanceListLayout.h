#pragma once
// Where the rows of the balance list appear in the balance table: each row gives a header row
// holding its first currency line, and an open row one more table row for each further line;
// before the first build the table holds one loading row.
#include "reports/BalanceRow.h"

#include <optional>
#include <vector>

class BalanceListLayout {
public:
    struct Slot {
        int listRow = 0;
        int line = 0; // 0: the header row
    };

    static int rowCount(const std::vector<BalanceRow>& list);
    // Nothing for the loading row or a table row past the end.
    static std::optional<Slot> slotAt(const std::vector<BalanceRow>& list, int tableRow);
};
