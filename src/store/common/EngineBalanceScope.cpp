/*
 * Builds the engine's scope from the family and the next midnight in UTC, and gives a record's
 * saved-balance key only when every condition holds.
 */
#include "store/common/EngineBalanceScope.h"

#include "foundation/Days.h"
#include "platform/Clock.h"
#include "store/entities/Record.h"

EngineBalanceScope EngineBalanceScope::forFamily(std::optional<qint32> familyId)
{
    return EngineBalanceScope{familyId, nextDay(Clock::shared().now()).toUTC()};
}

std::optional<SavedBalanceUpkeep::Key> EngineBalanceScope::keyFor(const Record& record) const
{
    // A record dated exactly at the cut-off counts as tomorrow's and moves nothing.
    if (!familyId || !record.account || !record.currency || !record.operationDate.isValid() ||
        record.operationDate >= cutOff)
        return std::nullopt;
    return SavedBalanceUpkeep::Key::forRecord(record, *familyId);
}
