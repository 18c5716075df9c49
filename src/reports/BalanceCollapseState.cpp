/*
 * Loads the set of collapsed row keys once from the user's stored map, and writes the whole set
 * back as key -> true on each toggle and when stale keys are dropped.
 */
#include "reports/BalanceCollapseState.h"

#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"

BalanceCollapseState::BalanceCollapseState(QString identString)
    : identString_(std::move(identString))
{
    const QVariantMap stored = UserStateDictionary::value(identString_, UserStateKeys::balanceCollapsedRows).toMap();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Only entries whose value reads as true count; any other entry is ignored and is dropped
        // at the next store.
        if (it.value().toBool())
            keys_.insert(it.key());
    }
}

void BalanceCollapseState::toggle(BalanceRow& row)
{
    row.closed = !row.closed;
    if (row.closed)
        keys_.insert(row.key());
    else
        keys_.remove(row.key());
    store(keys_);
}

void BalanceCollapseState::dropStaleKeys(const std::vector<BalanceRow>& list) const
{
    QSet<QString> closedPlaces;
    for (const BalanceRow& row : list) {
        if (!row.isTotal() && row.closed)
            closedPlaces.insert(row.key());
    }
    // The list's size less one is taken as its number of places: with two places plus the total
    // and three stored keys, the store is rewritten with the closed places only. An empty list
    // gives -1, so an empty set is stored.
    const qsizetype placeRows = qsizetype(list.size()) - 1;
    if (keys_.size() > placeRows)
        store(closedPlaces);
}

void BalanceCollapseState::store(const QSet<QString>& keys) const
{
    QVariantMap stored;
    for (const QString& key : keys)
        stored.insert(key, true);
    UserStateDictionary::setValueForKey(identString_, UserStateKeys::balanceCollapsedRows, stored);
}
