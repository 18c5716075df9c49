/*
 * Turns a change set into the screen change flags to raise: screenChangesOf asks
 * screenChangesOfKind about each kind key that has an id in any of the given arrays on one side.
 */
#include "sync/engine/RunChanges.h"

#include "sync/protocol/ChangeList.h"

StoreEvents::Changes screenChangesOfKind(const QString& kind)
{
    if (kind == QLatin1String("records"))
        return StoreEvents::records | StoreEvents::pairs | StoreEvents::balances | StoreEvents::smsItems;
    if (kind == QLatin1String("accums") || kind == QLatin1String("orders"))
        return StoreEvents::shopping;
    // Every other key, such as places or currencies, also raises balances.
    return StoreEvents::places | StoreEvents::balances;
}

StoreEvents::Changes screenChangesOf(const ChangeList& changeList, const QString& mode, const QStringList& arrays)
{
    StoreEvents::Changes changes;
    for (const QString& kind : ChangeList::kinds()) {
        for (const QString& array : arrays) {
            if (!changeList.ids(mode, kind, array).isEmpty()) {
                changes |= screenChangesOfKind(kind);
                // One non-empty array is enough for a kind, so its other arrays are not checked.
                break;
            }
        }
    }
    return changes;
}
