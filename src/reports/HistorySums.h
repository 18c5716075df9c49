#pragma once
// The history's sums per currency, in the order of the family's currencies (the default first,
// then by id). Only expenses and incomes add up; a transfer or exchange makes its currency appear
// with what the others give (0 when alone). Sums are rounded to cents, halves away from zero; a
// period's totals add its ranges' already rounded lines and leave out totals of exactly 0.
// Rows of a currency the family no longer has count nowhere.
#include "reports/CurrencySum.h"
#include "reports/HistoryRangeRow.h"
#include "reports/HistoryRow.h"
#include "store/entities/Currency.h"

#include <optional>
#include <vector>

class HistorySums {
public:
    // An operation's part in the sums: its currency, and its amount when it is an expense or an
    // income.
    struct Part {
        qint32 currencyId = 0;
        std::optional<double> amount;
    };

    static std::vector<CurrencySum> sumsByCurrencyForRows(const std::vector<HistoryRow>& rows,
                                                          const std::vector<Currency>& currencies);
    static std::vector<CurrencySum> sumsByCurrency(const std::vector<Part>& parts,
                                                   const std::vector<Currency>& currencies);
    static std::vector<CurrencySum> totalsByCurrencyForRanges(const std::vector<HistoryRangeRow>& ranges,
                                                              const std::vector<Currency>& currencies);
};
