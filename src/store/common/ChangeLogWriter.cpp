/*
 * Keeps one change-log row per object and type. write looks the row up and mergedAction folds the
 * new action into it. The result is a delete, an update or an insert of that row inside the
 * caller's transaction.
 */
#include "store/common/ChangeLogWriter.h"

#include "store/entities/EntityTable.h"

StoreResult<std::optional<ChangeListCD>>
ChangeLogWriter::getChangeListForObjectWithType(SqliteConnection& connection, qint32 objectId, qint32 objectTypeId)
{
    return EntityTable<ChangeListCD>::first(connection,
                                            "WHERE \"objectId\" = ?1 AND \"objectTypeId\" = ?2 ORDER BY \"pk\" LIMIT 1",
                                            {objectId, objectTypeId});
}

std::optional<qint32> ChangeLogWriter::mergedAction(const std::optional<ChangeListCD>& previous, qint32 action)
{
    // Only an add that has not been sent yet (empty sentAddition) absorbs the new action. With no
    // row, another action, or a sent addition, the new action is kept as given.
    if (!previous || previous->actionId != ChangeListCD::add || !previous->sentAddition.isEmpty())
        return action;
    if (action == ChangeListCD::remove)
        return std::nullopt;
    return qint32(ChangeListCD::add);
}

StoreStatus ChangeLogWriter::write(SqliteConnection& connection, const Change& change)
{
    if (change.objectId == 0)
        return {};
    auto found = getChangeListForObjectWithType(connection, change.objectId, change.objectTypeId);
    if (!found)
        return found.error();
    std::optional<ChangeListCD>& existing = found.value();
    const std::optional<qint32> action = mergedAction(existing, change.actionId);
    // Nothing comes back only when a row existed, so existing is set here. For example, add then
    // remove deletes the row instead of writing one.
    if (!action)
        return EntityTable<ChangeListCD>::remove(connection, existing->pk);

    ChangeListCD row = existing.value_or(ChangeListCD{});
    row.actionId = *action;
    row.objectId = change.objectId;
    row.objectTypeId = change.objectTypeId;
    row.typeChanged = change.typeChanged;
    row.date = change.date;
    row.userId = change.userId;
    // Changed after it was handed out for an upload: pending again, whatever that upload's answer.
    row.syncInProgress = false;
    return existing ? EntityTable<ChangeListCD>::update(connection, row)
                    : EntityTable<ChangeListCD>::insert(connection, row);
}
