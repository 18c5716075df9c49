/*
 * Implements the screens' writes declared in UIUpdateStorage.h. Each public method hands a body to
 * write(), tagged with what it changes, and the body works through private helpers on the open
 * connection: addRecord, updateRecord, removeRecordIn, removeLinksIn, addLinks and updateLinks.
 * Any helper error is returned from the body, so the whole write is discarded. Saved balances stay
 * in step with records: an update or removal first takes the stored record's amount out of its
 * balance. An add or update then puts the new amount in, within the same write. Change-log rows
 * are keyed by the record's moId, which logRecord reads back from the store.
 */
#include "store/screens/UIUpdateStorage.h"

#include "foundation/Days.h"
#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/RecordOwner.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/entities/EntityTable.h"
#include "store/sqlite/StoreTry.h"

#include <cmath>

namespace {

// Builds a missingObject error that names the kind and the key, for example "The record 42 is not
// in the store".
StoreError missing(const char* what, qint64 key)
{
    return StoreError{StoreError::missingObject,
                      QStringLiteral("The %1 %2 is not in the store").arg(QLatin1String(what)).arg(key)};
}

// An empty status means the object may be stored. A NaN amount fails the isfinite test even though
// it is not equal to 0. Negative amounts pass.
StoreStatus checkRecordObject(const RecordObject& object)
{
    if (object.sum == 0.0 || !std::isfinite(object.sum))
        return StoreError{StoreError::invalidRecord, QStringLiteral("The amount %1 cannot be stored").arg(object.sum)};
    if (!object.date.isValid())
        return StoreError{StoreError::invalidRecord, QStringLiteral("The record has no valid date")};
    return {};
}

// Keeps two cases apart: a failed read passes its own error through, while a read that finds no
// row becomes a missingObject error.
StoreResult<Record> existingRecord(SqliteConnection& db, qint64 recordPk)
{
    auto found = EntityTable<Record>::byKey(db, recordPk);
    if (!found)
        return found.error();
    if (!found.value())
        return missing("record", recordPk);
    return std::move(*found.value());
}

// A link whose record1 or record2 is unset also counts as missing, so callers may dereference both
// sides without checking.
StoreResult<RecordLinks> existingLinks(SqliteConnection& db, qint64 linksPk)
{
    auto found = EntityTable<RecordLinks>::byKey(db, linksPk);
    if (!found)
        return found.error();
    if (!found.value() || !found.value()->record1 || !found.value()->record2)
        return missing("transfer", linksPk);
    return std::move(*found.value());
}

// The link's record1 is the outgoing side: From, unless only To is negative.
bool fromIsOutgoing(const RecordObject& to, const RecordObject& from)
{
    // For example, To -100 with From +50 gives false, so To becomes record1. From -50 with To +100
    // gives true. Both sides positive also gives true.
    return !(from.sum > 0.0 && to.sum < 0.0);
}

} // namespace

// --- Records -------------------------------------------------------------------------------

StoreResult<qint64> UIUpdateStorage::addNewRecordByRecordObject(const RecordObject& object)
{
    // Uses recordWrite and writes no change-log row; only the new key leaves the body.
    return write<qint64>(recordWrite, [&](SqliteConnection& db) -> StoreResult<qint64> {
        auto added = addRecord(db, object);
        if (!added)
            return added.error();
        return added.value().pk;
    });
}

// The whole update, including its balance changes, commits or is discarded together.
StoreStatus UIUpdateStorage::updateRecordByRecordObject(qint64 recordPk, const RecordObject& object)
{
    return write<void>(recordWrite, [&](SqliteConnection& db) { return updateRecord(db, recordPk, object); });
}

// Tagged pairWrite, not recordWrite, because removeRecordIn removes the whole pair when the record
// belongs to one.
StoreStatus UIUpdateStorage::removeRecord(qint64 recordPk)
{
    return write<void>(pairWrite, [&](SqliteConnection& db) { return removeRecordIn(db, recordPk); });
}

StoreResult<qint64> UIUpdateStorage::addNewRecordLogged(const RecordObject& object, const QString& typeChanged)
{
    // The log row is written after the insert so it can use the new record's moId. If logging
    // fails, the returned error also discards the insert.
    return write<qint64>(recordWrite, [&](SqliteConnection& db) -> StoreResult<qint64> {
        auto added = addRecord(db, object);
        if (!added)
            return added.error();
        if (auto logged = logRecord(db, added.value(), ChangeListCD::add, typeChanged); !logged)
            return logged.error();
        return added.value().pk;
    });
}

StoreStatus UIUpdateStorage::updateRecordLogged(qint64 recordPk, const RecordObject& read, const RecordObject& saved,
                                                const QString& typeChanged)
{
    return write<void>(recordWrite, [&](SqliteConnection& db) -> StoreStatus {
        // The record as stored now is the base for withEdit, so fields the form did not change
        // keep whatever the store holds.
        LW_TRY_ASSIGN(record, existingRecord(db, recordPk));
        LW_TRY(updateRecord(db, recordPk, record.recordObject().withEdit(read, saved)));
        // Logged after the update, by key, so the row carries the moId the store holds at this
        // point.
        return logRecord(db, recordPk, ChangeListCD::change, typeChanged);
    });
}

StoreStatus UIUpdateStorage::removeRecordLogged(qint64 recordPk, const QString& typeChanged)
{
    return write<void>(pairWrite, [&](SqliteConnection& db) -> StoreStatus {
        auto found = EntityTable<Record>::byKey(db, recordPk);
        if (!found)
            return found.error();
        // A record that is already gone counts as success with nothing written, so a second
        // removal is harmless.
        if (!found.value())
            return {};
        // Logged before the removal, because logRecord reads the record from the store and would
        // fail with missingObject afterwards.
        if (auto logged = logRecord(db, recordPk, ChangeListCD::remove, typeChanged); !logged)
            return logged;
        return removeRecordIn(db, recordPk);
    });
}

StoreStatus UIUpdateStorage::removeRecordLinksWithTypeByRecordId(const QString& typeChanged, qint64 recordPk)
{
    return write<void>(pairWrite, [&](SqliteConnection& db) -> StoreStatus {
        // Finds the link on either side of the record; LIMIT 1 takes only one match.
        auto link =
            EntityTable<RecordLinks>::first(db, "WHERE \"record1\" = ?1 OR \"record2\" = ?1 LIMIT 1", {recordPk});
        if (!link)
            return link.error();
        // No link, or a link without record1, leaves nothing to remove and succeeds.
        if (!link.value() || !link.value()->record1)
            return {};
        // Only record1, the outgoing side, gets the delete row, even though removeLinksIn removes
        // both records.
        if (auto logged = logRecord(db, *link.value()->record1, ChangeListCD::remove, typeChanged); !logged)
            return logged;
        return removeLinksIn(db, link.value()->pk);
    });
}

StoreStatus UIUpdateStorage::logRecord(SqliteConnection& db, qint64 recordPk, qint32 actionId,
                                       const QString& typeChanged)
{
    // Reads the stored record to get its moId; a missing record refuses the log row.
    auto record = existingRecord(db, recordPk);
    if (!record)
        return record.error();
    return logRecord(db, record.value(), actionId, typeChanged);
}

StoreStatus UIUpdateStorage::logRecord(SqliteConnection& db, const Record& record, qint32 actionId,
                                       const QString& typeChanged)
{
    // Stamps the row with the clock's current time and the current user, not with the record's own
    // date or owner.
    return ChangeLogWriter::write(
        db, {record.moId, actionId, ChangeListCD::record, typeChanged, Clock::shared().now(), currentUserId()});
}

StoreResult<Record> UIUpdateStorage::addRecord(SqliteConnection& db, const RecordObject& object)
{
    if (auto valid = checkRecordObject(object); !valid)
        return valid.error();
    // The owner comes from the object's user_id and supplies both the user key stored on the
    // record and the family used for the balance.
    auto owner = RecordOwner::forUserId(db, User::getIntIdFromString(object.user_id));
    if (!owner)
        return owner.error();
    Record record;
    // The date is set before setDataFromRecordObject, so the record is filled with its date
    // already in place.
    record.operationDate = object.date;
    if (auto filled = record.setDataFromRecordObject(db, object); !filled)
        return filled.error();
    auto id = nextClientId();
    if (!id)
        return id.error();
    // The client id from nextClientId is narrowed to qint32 to become the record's moId.
    record.moId = qint32(id.value());
    record.user = owner.value().userPk;
    if (auto inserted = EntityTable<Record>::insert(db, record); !inserted)
        return inserted.error();
    // The balance is counted after the insert, so a failed balance write also discards the new
    // record.
    if (auto counted = countInBalance(db, record, owner.value().familyId, true); !counted)
        return counted.error();
    return record;
}

StoreStatus UIUpdateStorage::updateRecord(SqliteConnection& db, qint64 recordPk, const RecordObject& object)
{
    if (auto valid = checkRecordObject(object); !valid)
        return valid;
    auto owner = RecordOwner::forUserId(db, User::getIntIdFromString(object.user_id));
    if (!owner)
        return owner.error();
    auto record = existingRecord(db, recordPk);
    if (!record)
        return record.error();
    const qint32 familyId = owner.value().familyId;
    // The old amount comes out of the balance under the record's stored place and currency before
    // setDataFromRecordObject can change them. For example, 100 moved from place A to place B
    // gives A −100, then B +100 after the update.
    if (auto out = countInBalance(db, record.value(), familyId, false); !out)
        return out;
    record.value().operationDate = object.date;
    if (auto filled = record.value().setDataFromRecordObject(db, object); !filled)
        return filled;
    if (auto updated = EntityTable<Record>::update(db, record.value()); !updated)
        return updated;
    // Both the removal from the old balance and the addition to the new one use the family of the
    // new owner.
    return countInBalance(db, record.value(), familyId, true);
}

StoreStatus UIUpdateStorage::removeRecordIn(SqliteConnection& db, qint64 recordPk)
{
    auto record = existingRecord(db, recordPk);
    if (!record)
        return record.error();
    auto link = EntityTable<RecordLinks>::first(db, "WHERE \"record1\" = ?1 OR \"record2\" = ?1 LIMIT 1", {recordPk});
    if (!link)
        return link.error();
    // A record in a pair is removed through removeRecordLinks, a nested write that removes both
    // sides and their balances.
    if (link.value())
        return removeRecordLinks(link.value()->pk);
    // Balances here use the current user's family, not the family of the record's owner.
    auto owner = RecordOwner::forUserId(db, currentUserId());
    if (!owner)
        return owner.error();
    if (auto out = countInBalance(db, record.value(), owner.value().familyId, false); !out)
        return out;
    return EntityTable<Record>::remove(db, recordPk);
}

// --- Transfers and exchanges -----------------------------------------------------------------

StoreStatus UIUpdateStorage::removeRecordLinks(qint64 linksPk)
{
    return write<void>(pairWrite, [&](SqliteConnection& db) { return removeLinksIn(db, linksPk); });
}

StoreResult<qint64> UIUpdateStorage::addRecordLinksByRecordToAndRecordFrom(const RecordObject& to,
                                                                           const RecordObject& from)
{
    // Runs addLinks inside a pairWrite, so both records, the link and the two log rows commit
    // together.
    return write<qint64>(pairWrite, [&](SqliteConnection& db) { return addLinks(db, to, from); });
}

StoreStatus UIUpdateStorage::updateRecordLinksByRecordToAndRecordFrom(qint64 linksPk, const RecordObject& to,
                                                                      const RecordObject& from)
{
    return write<void>(pairWrite, [&](SqliteConnection& db) -> StoreStatus {
        LW_TRY_ASSIGN(links, existingLinks(db, linksPk));
        // The side order comes from the new sums, so a pair whose signs change has its sides
        // swapped between record1 and record2.
        return updateLinks(links, fromIsOutgoing(to, from), to, from);
    });
}

StoreStatus UIUpdateStorage::updateRecordLinksLogged(qint64 linksPk, const PairValues& read, const PairValues& saved,
                                                     const QString& typeChanged)
{
    return write<void>(pairWrite, [&](SqliteConnection& db) -> StoreStatus {
        LW_TRY_ASSIGN(links, existingLinks(db, linksPk));
        // The sides meet the records they were read from, and are written back onto the same.
        const bool fromFirst = fromIsOutgoing(saved.to, saved.from);
        LW_TRY_ASSIGN(first, existingRecord(db, *links.record1));
        LW_TRY_ASSIGN(second, existingRecord(db, *links.record2));
        // When fromFirst is true, record1 holds From; otherwise record1 holds To.
        const Record& from = fromFirst ? first : second;
        const Record& to = fromFirst ? second : first;
        LW_TRY(updateLinks(links, fromFirst, to.recordObject().withEdit(read.to, saved.to),
                           from.recordObject().withEdit(read.from, saved.from)));
        // Logs record1 and then record2, each read back by key so the rows carry the stored moIds.
        for (const qint64 side : {*links.record1, *links.record2}) {
            if (auto logged = logRecord(db, side, ChangeListCD::change, typeChanged); !logged)
                return logged;
        }
        return {};
    });
}

StoreStatus UIUpdateStorage::removeLinksIn(SqliteConnection& db, qint64 linksPk)
{
    auto links = existingLinks(db, linksPk);
    if (!links)
        return links.error();
    auto owner = RecordOwner::forUserId(db, currentUserId());
    if (!owner)
        return owner.error();
    // Both records are taken out of their balances before the link is removed, while they can
    // still be read.
    for (const qint64 side : {*links.value().record1, *links.value().record2}) {
        auto record = existingRecord(db, side);
        if (!record)
            return record.error();
        if (auto out = countInBalance(db, record.value(), owner.value().familyId, false); !out)
            return out;
    }
    return EntityTable<RecordLinks>::remove(db, linksPk); // the schema's trigger takes both records
}

StoreResult<qint64> UIUpdateStorage::addLinks(SqliteConnection& db, const RecordObject& to, const RecordObject& from)
{
    // Calls the public add, so this add runs as a savepoint of the outer pair write. From gets its
    // key first.
    auto fromPk = addNewRecordByRecordObject(from);
    if (!fromPk)
        return fromPk.error();
    auto toPk = addNewRecordByRecordObject(to); // a failure undoes the From side with this write
    if (!toPk)
        return toPk.error();
    // If the current family is absent, the link is stored without a family instead of the write
    // failing.
    auto family = EntityTable<Family>::byMoId(db, currentFamilyId());
    if (!family)
        return family.error();

    RecordLinks links;
    // The type depends only on To's isCurrency_change flag.
    links.type = to.isCurrency_change ? RecordLinks::change : RecordLinks::move;
    const bool fromFirst = fromIsOutgoing(to, from);
    links.record1 = fromFirst ? fromPk.value() : toPk.value();
    links.record2 = fromFirst ? toPk.value() : fromPk.value();
    links.family = family.value() ? RowRef(family.value()->pk) : std::nullopt;
    if (auto inserted = EntityTable<RecordLinks>::insert(db, links); !inserted)
        return inserted.error();

    // The log rows take "change" or "move" as their typeChanged, not a word supplied by the
    // caller.
    const QString word = links.type == RecordLinks::change ? QStringLiteral("change") : QStringLiteral("move");
    for (const qint64 side : {fromPk.value(), toPk.value()}) {
        // The record's key is passed as a ManagedObjectID, so the row uses the moId the store
        // holds for that record. Each row is its own nested write.
        auto logged = addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
            std::nullopt, ChangeListCD::add, ChangeListCD::record, word, Clock::shared().now(),
            ManagedObjectID{QStringLiteral("Record"), side});
        if (!logged)
            return logged.error();
    }
    return links.pk;
}

StoreStatus UIUpdateStorage::updateLinks(const RecordLinks& links, bool fromFirst, const RecordObject& to,
                                         const RecordObject& from)
{
    // Two nested writes, record1 first. A failure on the second side discards the first only when
    // the caller wraps both in an outer write.
    if (auto first = updateRecordByRecordObject(*links.record1, fromFirst ? from : to); !first)
        return first;
    return updateRecordByRecordObject(*links.record2, fromFirst ? to : from);
}

// --- Change log and saved balances -------------------------------------------------------------

StoreStatus UIUpdateStorage::addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDate(
    std::optional<qint32> objectId, qint32 actionId, qint32 objectTypeId, const QString& typeChanged,
    const QDateTime& date)
{
    // Delegates with no object, so objectId alone is the id.
    return addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
        objectId, actionId, objectTypeId, typeChanged, date, std::nullopt);
}

StoreStatus UIUpdateStorage::addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
    std::optional<qint32> objectId, qint32 actionId, qint32 objectTypeId, const QString& typeChanged,
    const QDateTime& date, const std::optional<ManagedObjectID>& object)
{
    // Empty changes: a change-log write announces nothing to the screens.
    return write<void>({}, [&](SqliteConnection& db) -> StoreStatus {
        std::optional<qint64> id = objectId;
        // A given object takes precedence over objectId; its current moId replaces it.
        if (object) {
            auto current = moIdOfObject(*object);
            if (!current)
                return current.error();
            id = current.value();
        }
        // Without an id there is no row to write, and the call succeeds.
        if (!id)
            return {};
        return ChangeLogWriter::write(db, {qint32(*id), actionId, objectTypeId, typeChanged, date, currentUserId()});
    });
}

StoreResult<std::optional<ChangeListCD>> UIUpdateStorage::getChangeListForObjectWithType(qint32 objectId,
                                                                                         qint32 objectTypeId)
{
    std::optional<StoreResult<std::optional<ChangeListCD>>> result;
    // Reads on the writer's queue; dispatchBlock returns only after the block has run, so result
    // is set before it is moved out.
    dispatchBlock([&] {
        auto db = connection();
        if (!db)
            result.emplace(db.error());
        else
            result.emplace(ChangeLogWriter::getChangeListForObjectWithType(*db.value(), objectId, objectTypeId));
    });
    return std::move(*result);
}

StoreStatus UIUpdateStorage::changeBalanceForRecordForFamilyIdAdd(const Record& record, qint32 familyId, bool add)
{
    // The check is repeated here so that a record that does not count does not open a write at
    // all.
    if (!countsInBalance(record))
        return {};
    // Announces only balances, since no record or pair changes.
    return write<void>(StoreEvents::balances,
                       [&](SqliteConnection& db) { return countInBalance(db, record, familyId, add); });
}

bool UIUpdateStorage::countsInBalance(const Record& record)
{
    // Screens count a record dated strictly before the last second of today; the engine's
    // import and recount count up to the next midnight, and the daily recount heals the gap.
    return record.operationDate < endOfDay(Clock::shared().now());
}

StoreStatus UIUpdateStorage::countInBalance(SqliteConnection& db, const Record& record, qint32 familyId, bool add)
{
    if (!countsInBalance(record))
        return {};
    // The key combines the record's place and currency with the given family. An expense whose
    // difference is −250 adds −250 when added and +250 when taken out.
    return SavedBalanceUpkeep::add(db, SavedBalanceUpkeep::Key::forRecord(record, familyId),
                                   add ? record.difference : -record.difference);
}
