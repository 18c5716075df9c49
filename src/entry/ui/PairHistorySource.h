#pragma once
// The day list of the transfers and exchanges tabs: one row per pair whose outgoing record lies
// in the selected day (time, places, comment; amounts, and the rate of an exchange). A row opens
// its pair for editing; its context menu and the Delete key delete it when the strategy allows.
#include "platform/ui/TableDataSource.h"

#include <functional>

class PairFinancesDS;

class PairHistorySource final : public TableDataSource, public TableDelegate {
public:
    // `changed` runs after a tap or delete changed the form or the day.
    explicit PairHistorySource(std::function<void()> changed);

    void setStrategy(PairFinancesDS* strategy) { strategy_ = strategy; }

    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    // A pair by the key of its link.
    QString rowIdAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;
    bool canEditRowAt(const IndexPath& indexPath) const override;
    void commitDeleteRowAt(const IndexPath& indexPath) override;

private:
    std::function<void()> changed_;
    PairFinancesDS* strategy_ = nullptr;
};
