#pragma once
// The day view of the history: every operation of one calendar day of the chosen types, latest
// first, with the day's expense and income sums per currency. Days are stepped by calendar days.
#include "reports/BaseHistoryDS.h"

class DayHistoryDS final : public BaseHistoryDS {
public:
    DayHistoryDS(HistoryParent* parent, QString storeDirectory);

    QString getButtonDateTitle() const override;
    // Takes a deleted operation out of the rows shown (the reload after the delete's
    // notification brings the sums up to date).
    void removeRow(int row);

protected:
    void makeDateWithShift(int steps) override;
    HistoryLoad::Body loader() const override;
};
