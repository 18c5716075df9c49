#pragma once
// What a tap and a delete do on the operation screen's day lists, whichever tab is shown: a row
// opens its record (or pair) for editing in the form; its context menu and the Delete key delete
// it when the tab's strategy allows. The rows are those the strategy read last.
#include "platform/ui/TableDataSource.h"

#include <functional>

class BaseFinancesDS;

class DayListDelegate final : public TableDelegate {
public:
    // `strategy` answers the tab shown; `changed` runs after a tap or delete changed the form or
    // the day.
    DayListDelegate(std::function<BaseFinancesDS*()> strategy, std::function<void()> changed);

    void didSelectRowAt(const IndexPath& indexPath) override;
    bool canEditRowAt(const IndexPath& indexPath) const override;
    void commitDeleteRowAt(const IndexPath& indexPath) override;

private:
    std::function<BaseFinancesDS*()> strategy_;
    std::function<void()> changed_;
};
