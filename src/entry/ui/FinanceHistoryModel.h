#pragma once
// The day list of the expenses and incomes tabs: one row per record of the selected day (time,
// category or source, comment, signed amount and currency) and a last row with the day's total
// per currency (one per line), or the tab's "nothing today" text. It follows the records and the
// names they show.
#include "entry/ui/DayListModel.h"

class BaseFinancesDS;
struct Record;

class FinanceHistoryModel final : public DayListModel {
    Q_OBJECT
public:
    explicit FinanceHistoryModel(QObject* parent = nullptr);

    // The tab whose day is shown; none shows nothing. Read on the next reading.
    void setStrategy(BaseFinancesDS* strategy) { strategy_ = strategy; }

private:
    void read() override;
    TableCell recordCell(const Record& record) const;
    // "Итого: " beside each currency's total, one per line ("12.50 RUB", "3.00 Eur"), or the
    // tab's "nothing today" text.
    TableCell totalCell() const;

    BaseFinancesDS* strategy_ = nullptr;
};
