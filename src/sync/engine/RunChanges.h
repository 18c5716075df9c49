#pragma once
// What a run changed on the screens, from the kinds of object of one side of its change sets:
// records (with their links, the balances they move and the SMS items that show them), the
// dictionaries (places, categories, sources, currencies, tags; a place also moves the balances
// shown under it) and the shopping lists and purchases.
#include "store/common/StoreEvents.h"

#include <QString>

class ChangeList;

// The screens' kinds of one kind key of a change set ("records", "places", "accums" …).
StoreEvents::Changes screenChangesOfKind(const QString& kind);
// The screens' kinds of every kind key that has an id in `arrays` ("add", "upd", "del") of
// `mode`'s side.
StoreEvents::Changes screenChangesOf(const ChangeList& changeList, const QString& mode, const QStringList& arrays);
