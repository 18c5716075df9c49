/*
 * Fills the day list with one row per pair of the current strategy, with each row keyed by its
 * link's pk. The model listens for record, pair and place events.
 */
#include "entry/ui/PairHistoryModel.h"

#include "entry/PairFinancesDS.h"

PairHistoryModel::PairHistoryModel(QObject* parent)
    : DayListModel(StoreEvents::records | StoreEvents::pairs | StoreEvents::places, parent)
{
}

void PairHistoryModel::read()
{
    // The old rows are dropped first, so a missing strategy leaves the list empty rather than
    // stale.
    clear();
    if (!strategy_)
        return;
    for (const PairFinancesDS::Pair& pair : strategy_->pairs()) {
        TableCell cell;
        cell.text = strategy_->rowTitle(pair);
        // textKept is the length of the pair's time string. A five-character time such as 09:30
        // gives 5.
        cell.textKept = int(pair.from.time().size()); // the title begins with the time
        cell.detailText = strategy_->rowDetail(pair);
        rows_.push_back({QString::number(pair.links.pk), cell});
    }
}
