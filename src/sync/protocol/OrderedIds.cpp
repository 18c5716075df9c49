/*
 * Keeps the list and the set in step: each change goes to both, and a duplicate or absent id
 * changes neither.
 */
#include "sync/protocol/OrderedIds.h"

void OrderedIds::append(const QString& id)
{
    if (members_.contains(id))
        return;
    members_.insert(id);
    order_.append(id);
}

void OrderedIds::remove(const QString& id)
{
    if (members_.remove(id))
        order_.removeOne(id);
}

void OrderedIds::clear()
{
    order_.clear();
    members_.clear();
}
