#pragma once
// The day list of the transfers and exchanges tabs: one row per pair whose outgoing record lies
// in the selected day (time, places, comment; amounts, and the rate of an exchange), named by
// the key of its link. It follows the records, their links and the names they show.
#include "entry/ui/DayListModel.h"

class PairFinancesDS;

class PairHistoryModel final : public DayListModel {
    Q_OBJECT
public:
    explicit PairHistoryModel(QObject* parent = nullptr);

    // The tab whose day is shown; none shows nothing. Read on the next reading.
    void setStrategy(PairFinancesDS* strategy) { strategy_ = strategy; }

private:
    void read() override;

    PairFinancesDS* strategy_ = nullptr;
};
