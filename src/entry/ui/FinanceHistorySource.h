#pragma once
// The operation screen's day list: one row per record of the selected day (time, category or
// source, comment, signed amount and currency) and a last row with the day's total per
// currency, or the tab's "nothing today" text. A record row opens it for editing; its context
// menu and the Delete key delete it when the strategy allows.
#include "platform/ui/TableDataSource.h"

#include <functional>

class BaseFinancesDS;

class FinanceHistorySource final : public TableDataSource, public TableDelegate {
public:
    // `changed` runs after a tap or delete changed the form or the day.
    explicit FinanceHistorySource(std::function<void()> changed);

    void setStrategy(BaseFinancesDS* strategy) { strategy_ = strategy; }

    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    // A record by its key, the last row as the total.
    QString rowIdAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;
    bool canEditRowAt(const IndexPath& indexPath) const override;
    void commitDeleteRowAt(const IndexPath& indexPath) override;

    // "Итого: " and each currency's total, e.g. "Итого: 12.50 RUB, 3.00 Eur".
    QString totalText() const;

private:
    TableCell recordCell(int row) const;

    std::function<void()> changed_;
    BaseFinancesDS* strategy_ = nullptr;
};
