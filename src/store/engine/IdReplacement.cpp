/*
 * Applies the service's id answers. For places, currencies and purchases, forEachReplacement runs
 * one lambda per item: it finds the row by its old id, writes the new id through the manager, then
 * rewrites the store's copies on the manager's connection. Records take a set-based path:
 * recordsHolding reads every record that holds an old id, recordMoves works out in memory where
 * each one ends, writeRecordIds writes them in one statement and replacePartnerIds moves the
 * partner ids. Every path ends in saveOrUndo, which turns the combined status into one save or one
 * undo.
 */
#include "store/engine/IdReplacement.h"

#include "store/common/ReplacedIds.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/JsonIntegers.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

#include <initializer_list>
#include <map>
#include <set>

namespace {

// Copies of an old id that no relationship reaches: rows made before the object they name was
// in the store (their relationship is empty) and plain id columns. A client id is unique across
// every entity, so the old id names this object and nothing else.
StoreStatus replaceCopies(SqliteConnection& connection, std::initializer_list<const char*> statements, qint64 oldID,
                          qint64 newID)
{
    // Each statement is bound with ?1 as the new id and ?2 as the old id. The first failure is
    // returned at once; the statements already run stay for the caller's saveOrUndo to undo.
    for (const char* sql : statements) {
        auto statement = connection.cached(QString::fromLatin1(sql));
        if (!statement)
            return statement.error();
        if (auto done = statement.value()->bind(1, newID).bind(2, oldID).run(); !done)
            return done;
    }
    return {};
}

// What a record answer does, worked out from the records that hold its client ids before it.
struct RecordMoves {
    std::map<qint64, qint32> idOfKey; // each moved record's key -> its id afterwards
    QHash<qint32, qint32> replaced; // old id -> new id of every item that found a record
};

// `holders` (key -> id) are the records that hold a client id of the items: the only records
// an item can reach, since a record's id changes only when an item takes it.
RecordMoves recordMoves(const std::vector<std::pair<qint32, qint32>>& items, const std::map<qint64, qint32>& holders)
{
    // Inverse of `holders`. The set keeps keys in ascending order, so begin() is the lowest key
    // holding an id.
    std::map<qint32, std::set<qint64>> keysOfId;
    for (const auto& [key, id] : holders)
        keysOfId[id].insert(key);
    RecordMoves moves;
    for (const auto& [oldID, newID] : items) {
        // operator[] creates an empty set for an id that no record holds, and such an item is
        // skipped.
        std::set<qint64>& holding = keysOfId[oldID];
        if (holding.empty())
            continue;
        // Example: holders {10→5, 11→5}, items (5,7), (5,8), (7,9). Key 10 goes to 7, key 11 goes
        // to 8, then key 10, now under 7, goes to 9. The result is idOfKey {10:9, 11:8} and
        // replaced {5:8, 7:9}, because a second insert for 5 overwrites the first.
        const qint64 key = *holding.begin();
        holding.erase(holding.begin());
        // The key is filed under its new id, so a later item naming that id as its client id finds
        // this record again.
        keysOfId[newID].insert(key);
        moves.idOfKey[key] = newID;
        moves.replaced.insert(oldID, newID);
    }
    return moves;
}

// The records that hold one of the items' client ids: key -> id.
StoreResult<std::map<qint64, qint32>> recordsHolding(SqliteConnection& connection,
                                                     const std::vector<std::pair<qint32, qint32>>& items)
{
    // The old ids become one JSON array text, read by json_each in the query below.
    JsonIntegers oldIDs;
    for (const auto& item : items)
        oldIDs.append(item.first);
    LW_TRY_ASSIGN(read,
                  connection.prepare(QStringLiteral(
                      R"(SELECT "pk", "moId" FROM "Record" WHERE "moId" IN (SELECT "value" FROM json_each(?1)))")));
    read.bind(1, oldIDs.text());
    std::map<qint64, qint32> holders;
    for (;;) {
        LW_TRY_ASSIGN(row, read.step());
        if (!row)
            return holders;
        // Keyed by primary key, so each record appears once even when several items name its id.
        holders.emplace(read.int64At(0), qint32(read.int64At(1)));
    }
}

StoreStatus writeRecordIds(SqliteConnection& connection, const std::map<qint64, qint32>& idOfKey)
{
    // An answer whose items found no record runs no statement.
    if (idOfKey.empty())
        return {};
    JsonIntegers rows;
    // Each row is a [key, id] pair; ->> 0 and ->> 1 in the update pick them out.
    for (const auto& [key, id] : idOfKey)
        rows.appendRow({key, id});
    LW_TRY_ASSIGN(write,
                  connection.prepare(QStringLiteral(R"(UPDATE "Record" SET "moId" = "j"."value" ->> 1 )"
                                                    R"(FROM json_each(?1) AS "j" )"
                                                    R"(WHERE "Record"."pk" = "j"."value" ->> 0)")));
    return write.bind(1, rows.text()).run();
}

} // namespace

IdReplacement::Ids IdReplacement::idsFromDictOldIDNewID(const QVariantMap& item)
{
    // These key names come from the service's answer format; an item missing either key yields 0
    // and 0.
    const QString client = QStringLiteral("client_id");
    const QString server = QStringLiteral("server_id");
    if (!item.contains(client) || !item.contains(server))
        return {};
    return {WireFormat::int64(item.value(client)), WireFormat::int64(item.value(server))};
}

qint64 IdReplacement::updatedIDFromDict(const QVariantMap& item)
{
    const QVariant server = item.value(QStringLiteral("server_id"));
    // A "server_id" sent as a number, or any other status, gives 0 just as a missing one does.
    if (item.value(QStringLiteral("status")).toString() != QLatin1String("updated") ||
        server.typeId() != QMetaType::QString)
        return 0;
    return WireFormat::int64(server);
}

std::vector<std::pair<qint32, qint32>> IdReplacement::replacements(const QVariantList& answer)
{
    std::vector<std::pair<qint32, qint32>> items;
    for (const QVariant& item : answer) {
        const Ids ids = idsFromDictOldIDNewID(item.toMap());
        // An item with either id 0 is dropped. The rest are narrowed to 32 bits to match the moId
        // columns.
        if (ids.oldID != 0 && ids.newID != 0)
            items.emplace_back(qint32(ids.oldID), qint32(ids.newID));
    }
    return items;
}

template <class Replace> StoreStatus IdReplacement::forEachReplacement(const QVariantList& answer, Replace replace)
{
    // apply() runs to completion or to its first failure, and its status goes to saveOrUndo. After
    // a failure, later items are never tried.
    const auto apply = [&]() -> StoreStatus {
        for (const auto& [oldID, newID] : replacements(answer))
            LW_TRY(replace(oldID, newID));
        return {};
    };
    return manager_.saveOrUndo(apply());
}

StoreStatus IdReplacement::replacePlaceList(const QVariantList& answer)
{
    return forEachReplacement(answer, [&](qint32 oldID, qint32 newID) -> StoreStatus {
        LW_TRY_ASSIGN(place, manager_.existentMyObjectByID(oldID));
        // An old id the store does not hold is skipped without error, and the next item goes on.
        if (!place)
            return {};
        place->moId = newID;
        // The place row takes its new id first; the record, balance and copy updates that follow
        // run with the new id already stored.
        LW_TRY(manager_.update(*place));
        return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
            LW_TRY(place->updateRecordsAccountId(c));
            LW_TRY(place->updateRecordsObjectId(c));
            LW_TRY(place->updateBalanceForRepositRepId(c));
            // These catch rows that named the old id before the place existed, with an empty
            // relationship, plus the purchases' plain "placeId" column.
            return replaceCopies(
                c,
                {R"(UPDATE "Record" SET "accountId" = ?1 WHERE "accountId" = ?2 AND "account" IS NULL)",
                 R"(UPDATE "Record" SET "objectId" = ?1 WHERE "objectId" = ?2 AND "object" IS NULL)",
                 R"(UPDATE "SavedBalance" SET "repositiryID" = ?1 WHERE "repositiryID" = ?2 AND "repository" IS NULL)",
                 R"(UPDATE "Purchase" SET "placeId" = ?1 WHERE "placeId" = ?2)"},
                oldID, newID);
        });
    });
}

StoreStatus IdReplacement::replaceCurrencyList(const QVariantList& answer)
{
    return forEachReplacement(answer, [&](qint32 oldID, qint32 newID) -> StoreStatus {
        LW_TRY_ASSIGN(currency, manager_.existentCurrencyByID(oldID));
        if (!currency)
            return {};
        currency->moId = newID;
        LW_TRY(manager_.update(*currency));
        return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
            LW_TRY(currency->updateRecordsCurrencyId(c));
            LW_TRY(currency->updateBalancesForCurrencyCurrencyId(c));
            // Same copy rewrite as for places, here for the currency columns of records and saved
            // balances that have no currency relationship.
            return replaceCopies(
                c,
                {R"(UPDATE "Record" SET "currencyID" = ?1 WHERE "currencyID" = ?2 AND "currency" IS NULL)",
                 R"(UPDATE "SavedBalance" SET "currencyID" = ?1 WHERE "currencyID" = ?2 AND "currency" IS NULL)"},
                oldID, newID);
        });
    });
}

StoreStatus IdReplacement::replaceAccumList(const QVariantList& answer)
{
    return forEachReplacement(answer, [&](qint32 oldID, qint32 newID) -> StoreStatus {
        LW_TRY_ASSIGN(purchase, manager_.existentPurchaseByID(oldID));
        if (!purchase)
            return {};
        purchase->moId = newID;
        LW_TRY(manager_.update(*purchase));
        // A screen that read the purchase before this write still reaches it (see ReplacedIds).
        return manager_.perform([&](SqliteConnection& c) {
            // The old id is noted under the store's file path, so only readers of this same store
            // see the mapping.
            ReplacedIds::note(c.path(), ChangeListCD::purchase, oldID, newID);
            return StoreStatus();
        });
    });
}

StoreStatus IdReplacement::replaceRecordList(const QVariantList& answer)
{
    const auto items = replacements(answer);
    // Even an answer with no usable item is saved, as for the other lists.
    if (items.empty())
        return manager_.saveOrUndo({});
    return manager_.saveOrUndo(manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        // Every holder is read before anything is written, so recordMoves works from the store as
        // it was before the answer.
        LW_TRY_ASSIGN(holders, recordsHolding(c, items));
        const RecordMoves moves = recordMoves(items, holders);
        LW_TRY(writeRecordIds(c, moves.idOfKey));
        // Partner ids use the final old→new mapping, so they move one step only: in the example
        // above, a partner id of 5 becomes 8.
        return replacePartnerIds(c, moves.replaced);
    }));
}

StoreStatus IdReplacement::replacePartnerIds(SqliteConnection& connection, const QHash<qint32, qint32>& replaced)
{
    if (replaced.isEmpty())
        return {};
    JsonIntegers sides; // [key, move id, change id] of each side that changes
    LW_TRY_ASSIGN(read,
                  connection.prepare(QStringLiteral(
                      R"(SELECT "pk", "moveId", "changeId" FROM "Record" WHERE "moveId" <> 0 OR "changeId" <> 0)")));
    for (;;) {
        LW_TRY_ASSIGN(row, read.step());
        if (!row)
            break;
        const qint32 moveId = qint32(read.int64At(1));
        const qint32 changeId = qint32(read.int64At(2));
        if (replaced.contains(moveId) || replaced.contains(changeId))
            sides.appendRow({read.int64At(0), replaced.value(moveId, moveId), replaced.value(changeId, changeId)});
    }
    // No side named a replaced record, so nothing is written.
    if (sides.isEmpty())
        return {};
    LW_TRY_ASSIGN(write,
                  connection.prepare(QStringLiteral(
                      R"(UPDATE "Record" SET "moveId" = "j"."value" ->> 1, "changeId" = "j"."value" ->> 2 )"
                      R"(FROM json_each(?1) AS "j" WHERE "Record"."pk" = "j"."value" ->> 0)")));
    return write.bind(1, sides.text()).run();
}
