/*
 * Serves the table straight from the strategy set with setStrategy. Row counts, texts and row ids
 * are looked up in strategy_->pairs() on every call. Taps and deletions are forwarded to the
 * strategy by row index, and then the changed callback runs so the owner can refresh the form or
 * the day.
 */
#include "entry/ui/PairHistorySource.h"

#include "entry/PairFinancesDS.h"

PairHistorySource::PairHistorySource(std::function<void()> changed)
    : changed_(std::move(changed))
{
}

int PairHistorySource::numberOfRowsInSection(int /*section*/) const
{
    // With no strategy there are zero rows, so the table has no row to ask the other methods
    // about.
    return strategy_ ? int(strategy_->pairs().size()) : 0;
}

TableCell PairHistorySource::cellForRowAt(const IndexPath& indexPath) const
{
    const PairFinancesDS::Pair& pair = strategy_->pairs()[std::size_t(indexPath.row)];
    TableCell cell;
    cell.text = strategy_->rowTitle(pair);
    cell.detailText = strategy_->rowDetail(pair);
    return cell;
}

QString PairHistorySource::rowIdAt(const IndexPath& indexPath) const
{
    return QString::number(strategy_->pairs()[std::size_t(indexPath.row)].links.pk);
}

void PairHistorySource::didSelectRowAt(const IndexPath& indexPath)
{
    strategy_->selectHistoryRow(indexPath.row);
    changed_();
}

bool PairHistorySource::canEditRowAt(const IndexPath& indexPath) const
{
    // With no strategy set, no row is editable.
    return strategy_ && strategy_->canEditRow(indexPath.row);
}

void PairHistorySource::commitDeleteRowAt(const IndexPath& indexPath)
{
    strategy_->commitDelete(indexPath.row);
    changed_();
}
