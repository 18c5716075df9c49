/*
 * Forwards taps and deletes on a day list's rows to whichever strategy is current, then tells the
 * screen. The strategy is asked for anew on each call, so a tab switch needs no rewiring.
 */
#include "entry/ui/DayListDelegate.h"

#include "entry/BaseFinancesDS.h"

DayListDelegate::DayListDelegate(std::function<BaseFinancesDS*()> strategy, std::function<void()> changed)
    : strategy_(std::move(strategy))
    , changed_(std::move(changed))
{
}

void DayListDelegate::didSelectRowAt(const IndexPath& indexPath)
{
    strategy_()->selectHistoryRow(indexPath.row);
    changed_();
}

bool DayListDelegate::canEditRowAt(const IndexPath& indexPath) const
{
    const BaseFinancesDS* strategy = strategy_();
    // With no strategy yet, no row can be edited.
    return strategy && strategy->canEditRow(indexPath.row);
}

void DayListDelegate::commitDeleteRowAt(const IndexPath& indexPath)
{
    strategy_()->commitDelete(indexPath.row);
    changed_();
}
