/*
 * Moves the current user's change-log rows (ChangeListCD) through an upload. getChangeList marks
 * pending rows as handed out and returns them as dictionaries, and notFixedChangeList offers the
 * handed-out rows again. The remember and settle methods store the texts that were sent and
 * rewrite rows to the service's ids, while changeListFixReplaceList deletes answered rows and
 * moves later rows onto the service's ids. Writers take the ChangeLogWriter named lock, and most
 * wrap their statements in manager_.saveOrUndo so each call is saved whole or undone. An object's
 * row is its first row by pk for the user, object id and type; the rest builds the dictionaries
 * sent for records, purchases, places and currencies.
 */
#include "store/engine/ChangeLogUpload.h"

#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "platform/NamedLock.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/StoreErrorReport.h"
#include "store/engine/AnsweredChanges.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/JsonIntegers.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

using Rows = std::optional<std::vector<ChangeListCD>>;

QVariantList dictionaries(const std::vector<ChangeListCD>& rows)
{
    QVariantList list;
    for (const ChangeListCD& row : rows)
        list.append(row.getChangeListDictionary());
    return list;
}

// Saves what the step wrote, or undoes all of it.
} // namespace

std::optional<std::vector<ChangeListCD>> ChangeLogUpload::sortedChangeListCD(std::vector<ChangeListCD> rows)
{
    // An empty list answers nullopt, so callers see no rows and no list the same way.
    if (rows.empty())
        return std::nullopt;
    // A stable sort, so rows with the same date and object id keep the pk order of the query; a
    // missing object id sorts as 0.
    std::stable_sort(rows.begin(), rows.end(), [](const ChangeListCD& a, const ChangeListCD& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.objectId.value_or(0) < b.objectId.value_or(0);
    });
    return rows;
}

StoreResult<Rows> ChangeLogUpload::rowsOfCurrentUser(bool inProgress)
{
    // With no current user the answer is an empty optional, not an error.
    if (!manager_.currentUser())
        return Rows();
    LW_TRY_ASSIGN(
        rows,
        manager_.getEntities<ChangeListCD>("WHERE \"userId\" = ?1 AND \"syncInProgress\" = ?2 ORDER BY \"pk\"",
                                           {manager_.userID(), inProgress}));
    // Rows come back ordered by date and then object id, not by pk.
    return rows ? sortedChangeListCD(std::move(*rows)) : Rows();
}

StoreResult<Rows> ChangeLogUpload::changeListCurrentUser()
{
    if (!manager_.currentUser())
        return Rows();
    // All of the user's rows, handed out or not, in pk order and without the date sort.
    return manager_.getEntities<ChangeListCD>("WHERE \"userId\" = ?1 ORDER BY \"pk\"", {manager_.userID()});
}

StoreResult<Rows> ChangeLogUpload::changeListCurrentUserNotSync()
{
    if (!manager_.currentUser())
        return Rows();
    // Only pending rows, in pk order and unsorted.
    return manager_.getEntities<ChangeListCD>("WHERE \"userId\" = ?1 AND \"syncInProgress\" = 0 ORDER BY \"pk\"",
                                              {manager_.userID()});
}

StoreResult<Rows> ChangeLogUpload::getChangeListByID(qint64 userId)
{
    // Takes any user id, not only the current user's.
    return manager_.getEntities<ChangeListCD>("WHERE \"userId\" = ?1 ORDER BY \"pk\"", {userId});
}

StoreResult<std::optional<QVariantList>> ChangeLogUpload::getChangeList()
{
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    std::vector<ChangeListCD> sent;
    JsonIntegers marks; // [key, action] of each row sent
    // The rows are read inside the write transaction that marks them (it holds the store's write
    // lock from its start), so a row another connection marked meanwhile is never handed out here.
    const auto mark = [&]() -> StoreStatus {
        LW_TRY_ASSIGN(rows, rowsOfCurrentUser(false));
        std::vector<ChangeListCD> pending = allRows(std::move(rows));
        for (ChangeListCD& row : pending) {
            // Ids below firstServerId belong to the client, so such a row is always sent as an
            // addition whatever action it had.
            if (row.objectId && *row.objectId < firstServerId) {
                if (row.actionId == ChangeListCD::remove) {
                    LW_TRY(manager_.deleteManagedObject(row)); // never sent, never deleted remotely
                    continue;
                }
                row.actionId = ChangeListCD::add;
            }
            if (!row.objectId) {
                // A row without an object id is reported with the user's mail and then deleted; it
                // is never sent.
                sendErrorReportChangeListNullID(row.getChangeListDictionary(),
                                                manager_.currentUser() ? manager_.currentUser()->mail : QString());
                LW_TRY(manager_.deleteManagedObject(row));
                continue;
            }
            // This is set on the copy sent out; the database rows change only through the single
            // UPDATE below.
            row.syncInProgress = true;
            // Each pair holds the row's pk and its action, which may have been rewritten to add
            // above.
            marks.appendRow({row.pk, row.actionId});
            sent.push_back(row);
        }
        // When nothing is marked, the deletions above are still saved through saveOrUndo.
        if (marks.isEmpty())
            return {};
        // Only the action and the mark change, in one statement for all the rows.
        return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
            LW_TRY_ASSIGN(s,
                          c.prepare(QStringLiteral(
                              R"(UPDATE "ChangeListCD" SET "actionId" = "j"."value" ->> 1, "syncInProgress" = 1 )"
                              R"(FROM json_each(?1) AS "j" WHERE "ChangeListCD"."pk" = "j"."value" ->> 0)")));
            // In each [pk, action] pair of ?1, ->> 0 reads the pk and ->> 1 reads the action.
            return s.bind(1, marks.text()).run();
        });
    };
    // mark runs inside perform, and saveOrUndo saves the deletions and the UPDATE together or
    // undoes all of them; on failure the error returns before sent is used.
    LW_TRY(manager_.saveOrUndo(manager_.perform([&](SqliteConnection&) { return mark(); })));
    // When no rows are sent the answer is an empty optional rather than an empty list.
    if (sent.empty())
        return std::optional<QVariantList>();
    return std::optional<QVariantList>(dictionaries(sent));
}

StoreResult<std::optional<QVariantList>> ChangeLogUpload::notFixedChangeList()
{
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    // These are the rows already marked as handed out by an earlier getChangeList.
    LW_TRY_ASSIGN(rows, rowsOfCurrentUser(true));
    std::vector<ChangeListCD> sent = allRows(std::move(rows));
    // Additions to send again that were changed or deleted since the settling handed them out
    // (pending again), still of a client id (below 50000): sent as changes or deletions, they
    // would name no object of the service, and unsent, the service's copy would arrive as a
    // second object.
    static_assert(firstServerId == 50000);
    LW_TRY_ASSIGN(changedSince,
                  rowsWithSent("WHERE \"userId\" = ?1 AND \"syncInProgress\" = 0 "
                               "AND \"objectId\" < 50000 AND COALESCE(\"sentAddition\", '') != '' "
                               "ORDER BY \"pk\""));
    for (ChangeListCD& row : changedSince) {
        // Only the copies are offered as additions; their stored rows keep their action and stay
        // pending.
        row.actionId = ChangeListCD::add;
        sent.push_back(std::move(row));
    }
    // Both lists are merged and sorted by date, then by object id.
    const std::optional<std::vector<ChangeListCD>> sorted = sortedChangeListCD(std::move(sent));
    if (!sorted)
        return std::optional<QVariantList>();
    return std::optional<QVariantList>(dictionaries(*sorted));
}

StoreStatus ChangeLogUpload::returnChangeListToPending()
{
    if (!manager_.currentUser())
        return {};
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    const qint64 userId = manager_.userID();
    return manager_.saveOrUndo(manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        LW_TRY_ASSIGN(s,
                      c.cached(QStringLiteral("UPDATE \"ChangeListCD\" SET \"syncInProgress\" = 0 WHERE "
                                              "\"userId\" = ?1 AND COALESCE(\"sentAddition\", '') = ''")));
        return s->bind(1, userId).run();
    }));
}

StoreStatus ChangeLogUpload::rememberSentAdditions(qint32 objectTypeId, const QList<QPair<QString, QString>>& maps)
{
    return rememberSent("sentAddition", objectTypeId, maps);
}

StoreStatus ChangeLogUpload::rememberSentChanges(qint32 objectTypeId, const QList<QPair<QString, QString>>& maps)
{
    return rememberSent("sentChange", objectTypeId, maps);
}

StoreStatus ChangeLogUpload::rememberSent(const char* column, qint32 objectTypeId,
                                          const QList<QPair<QString, QString>>& maps)
{
    if (maps.isEmpty())
        return {};
    // Each object's first row takes its text; an object given twice keeps the later text. The
    // texts of all objects go in one statement, as one bound JSON array of [object id, text].
    QHash<qint64, QString> texts;
    // Object ids arrive as text and become int32 keys.
    for (const auto& [objectId, map] : maps)
        texts.insert(WireFormat::int32(objectId), map);
    QJsonArray items;
    for (auto text = texts.cbegin(); text != texts.cend(); ++text)
        items.append(QJsonArray{text.key(), text.value().isNull() ? QJsonValue() : QJsonValue(text.value())});
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    const qint64 userId = manager_.userID();
    return manager_.saveOrUndo(manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        LW_TRY_ASSIGN(
            s,
            c.prepare(QStringLiteral(R"(UPDATE "ChangeListCD" SET "%1" = "j"."value" ->> 1 FROM json_each(?1) AS "j" )"
                                     R"(WHERE "ChangeListCD"."pk" = (SELECT "f"."pk" FROM "ChangeListCD" AS "f" )"
                                     R"(WHERE "f"."userId" = ?2 AND "f"."objectId" = "j"."value" ->> 0 )"
                                     R"(AND "f"."objectTypeId" = ?3 )"
                                     R"(ORDER BY "f"."pk" LIMIT 1))")
                          .arg(QLatin1String(column))));
        const QString json = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
        // ?1 is the array of [object id, text], ?2 the user and ?3 the object type.
        return s.bind(1, json).bind(2, userId).bind(3, objectTypeId).run();
    }));
}

StoreResult<std::vector<ChangeListCD>> ChangeLogUpload::sentAdditions()
{
    return rowsWithSent("WHERE \"userId\" = ?1 AND COALESCE(\"sentAddition\", '') != '' ORDER BY \"pk\"");
}

StoreResult<std::vector<ChangeListCD>> ChangeLogUpload::sentChanges()
{
    return rowsWithSent("WHERE \"userId\" = ?1 AND COALESCE(\"sentChange\", '') != '' ORDER BY \"pk\"");
}

StoreResult<QString> ChangeLogUpload::sentAdditionOfDeletion(qint32 objectId, qint32 objectTypeId)
{
    LW_TRY_ASSIGN(row, rowOf(objectId, objectTypeId));
    // Empty unless the object's first row is a deletion, in which case it is that row's
    // sentAddition.
    return row && row->actionId == ChangeListCD::remove ? row->sentAddition : QString();
}

StoreResult<std::vector<ChangeListCD>> ChangeLogUpload::rowsWithSent(const SqlFilter& filter)
{
    if (!manager_.currentUser())
        return std::vector<ChangeListCD>();
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    // ?1 of every filter passed here is the user id.
    LW_TRY_ASSIGN(rows, manager_.getEntities<ChangeListCD>(filter, {manager_.userID()}));
    return allRows(std::move(rows));
}

StoreStatus ChangeLogUpload::logChange(qint32 objectId, qint32 objectTypeId, const QString& typeChanged)
{
    ChangeLogWriter::Change change;
    change.objectId = objectId;
    change.objectTypeId = objectTypeId;
    change.actionId = ChangeListCD::change;
    change.typeChanged = typeChanged;
    change.date = Clock::shared().now();
    change.userId = manager_.userID();
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    // The change is written under the lock and saved at once, or undone if writing fails.
    return manager_.saveOrUndo(
        manager_.perform([&](SqliteConnection& c) { return ChangeLogWriter::write(c, change); }));
}

StoreStatus ChangeLogUpload::settleSentAddition(const ChangeListCD& row, qint32 serverId,
                                                const std::function<StoreStatus()>& adoptServerId)
{
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    ChangeListCD settled = row;
    // With no service id, a deletion's row is removed, and any other row becomes an addition that
    // is still marked as handed out.
    if (serverId == 0) {
        if (row.actionId == ChangeListCD::remove)
            return manager_.saveOrUndo(manager_.deleteManagedObject(row));
        settled.actionId = ChangeListCD::add;
        settled.syncInProgress = true; // sent again before anything else, a change made since included
        return manager_.saveOrUndo(manager_.update(settled));
    }
    const auto rewrite = [&]() -> StoreStatus {
        // An addition's row is finished once the service's id is known; a change or deletion row
        // stays, moved to the service id with its sent and settling texts cleared.
        if (row.actionId == ChangeListCD::add)
            return manager_.deleteManagedObject(row);
        settled.objectId = serverId;
        settled.sentAddition.clear();
        settled.settlingRead.clear();
        return manager_.update(settled);
    };
    if (auto rewritten = rewrite(); !rewritten) {
        // On failure the rewrite is rolled back; on success this method saves nothing itself and
        // calls adoptServerId next.
        manager_.rollback();
        return rewritten;
    }
    return adoptServerId();
}

StoreResult<std::optional<ChangeListCD>> ChangeLogUpload::rowNow(const ChangeListCD& row)
{
    std::optional<ChangeListCD> now;
    LW_TRY(manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        // The row is looked up again by pk to see its current stored state.
        LW_TRY_ASSIGN(found, EntityTable<ChangeListCD>::byKey(c, row.pk));
        now = std::move(found);
        return {};
    }));
    // Answers the stored row, or nothing when byKey finds none.
    return now;
}

StoreStatus ChangeLogUpload::setLaterChange(qint32 objectId, qint32 objectTypeId, const QString& later)
{
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    return manager_.saveOrUndo(
        changeRowOf(QStringLiteral("UPDATE \"ChangeListCD\" SET \"settlingRead\" = ?4 WHERE \"pk\" = %1"), objectId,
                    objectTypeId, later));
}

StoreResult<std::vector<ChangeListCD>> ChangeLogUpload::additionsSentAgain()
{
    // Rows that hold both a sent addition and a settling text.
    return rowsWithSent("WHERE \"userId\" = ?1 AND COALESCE(\"sentAddition\", '') != '' AND "
                        "COALESCE(\"settlingRead\", '') != '' ORDER BY \"pk\"");
}

StoreResult<std::vector<ChangeListCD>> ChangeLogUpload::laterChangesToChoose()
{
    // Rows that hold a settling text but no sent addition.
    return rowsWithSent("WHERE \"userId\" = ?1 AND COALESCE(\"settlingRead\", '') != '' AND "
                        "COALESCE(\"sentAddition\", '') = '' ORDER BY \"pk\"");
}

StoreResult<QString> ChangeLogUpload::changeListObjectTypeByIdentStr(const QString& objectId, qint32 objectTypeId)
{
    LW_TRY_ASSIGN(row, rowOf(WireFormat::int32(objectId), objectTypeId));
    // The typeChanged of the object's first row, or an empty string when there is no row.
    return row ? row->typeChanged : QString();
}

StoreResult<std::optional<ChangeListCD>> ChangeLogUpload::rowOf(qint64 objectId, qint32 objectTypeId)
{
    return manager_.getEntity<ChangeListCD>(
        "WHERE \"userId\" = ?1 AND \"objectId\" = ?2 AND \"objectTypeId\" = ?3 ORDER BY \"pk\" LIMIT 1",
        {manager_.userID(), objectId, objectTypeId});
}

StoreStatus ChangeLogUpload::changeRowOf(const QString& change, qint64 objectId, qint32 objectTypeId,
                                         const QString& value)
{
    // One statement per row instead of a read of the whole row and a write of every column: an
    // upload of a thousand objects changes a thousand rows.
    static const QString row = QStringLiteral("(SELECT \"pk\" FROM \"ChangeListCD\" WHERE \"userId\" = ?1 AND "
                                              "\"objectId\" = ?2 AND \"objectTypeId\" = ?3 ORDER BY \"pk\" LIMIT 1)");
    const qint64 userId = manager_.userID();
    return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        LW_TRY_ASSIGN(s, c.cached(change.arg(row)));
        s->bind(1, userId).bind(2, objectId).bind(3, objectTypeId);
        // A null value leaves ?4 unbound, which suits the statements that have no ?4.
        if (!value.isNull())
            s->bind(4, value);
        return s->run();
    });
}

StoreStatus ChangeLogUpload::deleteRowOf(qint64 objectId, qint32 objectTypeId)
{
    // Removes only the object's first row; any later rows of the same object stay.
    return changeRowOf(QStringLiteral("DELETE FROM \"ChangeListCD\" WHERE \"pk\" = %1"), objectId, objectTypeId);
}

StoreStatus ChangeLogUpload::changeListFixIdentStr(const QString& objectId, qint32 objectTypeId)
{
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    return manager_.saveOrUndo(deleteRowOf(WireFormat::int32(objectId), objectTypeId));
}

StoreStatus ChangeLogUpload::dropHandedOutRow(const QString& objectId, qint32 objectTypeId)
{
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    // The row is deleted only while the first row is handed out; a first row that is pending again
    // stays.
    return manager_.saveOrUndo(
        changeRowOf(QStringLiteral("DELETE FROM \"ChangeListCD\" WHERE \"pk\" = %1 AND \"syncInProgress\" = 1"),
                    WireFormat::int32(objectId), objectTypeId));
}

StoreStatus ChangeLogUpload::changeListFixReplaceList(const QVariantList& answer, qint32 objectTypeId)
{
    if (!manager_.currentUser())
        return {};
    JsonIntegers ids; // an id given n times takes the first n rows of its object
    JsonIntegers updated;
    JsonIntegers serverIds; // [id answered, the service's id of its object]
    for (const QVariant& item : answer) {
        const QVariantMap map = item.toMap();
        qint64 id = 0;
        qint64 serverId = 0;
        // An item with both client_id and server_id settles its client id; an "updated" item with
        // a text server_id keeps its own id, and its sent map is kept in AnsweredChanges.
        if (map.contains(QStringLiteral("client_id")) && map.contains(QStringLiteral("server_id"))) {
            id = WireFormat::int64(map.value(QStringLiteral("client_id")));
            serverId = WireFormat::int64(map.value(QStringLiteral("server_id")));
        } else if (map.value(QStringLiteral("status")).toString() == QLatin1String("updated") &&
                   map.value(QStringLiteral("server_id")).typeId() == QMetaType::QString) {
            id = WireFormat::int64(map.value(QStringLiteral("server_id")));
            serverId = id;
            updated.append(id);
        }
        // Items of neither shape, or whose id reads as 0, are ignored.
        if (id != 0) {
            ids.append(id);
            if (serverId != 0)
                serverIds.appendRow({id, serverId});
        }
    }
    NamedLock::Guard section{QLatin1String(ChangeLogWriter::lockName)};
    // An answer with nothing to settle still goes through saveOrUndo, with success.
    if (ids.isEmpty())
        return manager_.saveOrUndo({});
    const qint64 userId = manager_.userID();
    return manager_.saveOrUndo(manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        // Kept before the delete below, while the handed-out rows still carry their sentChange.
        if (!updated.isEmpty())
            LW_TRY(AnsweredChanges::keep(c, userId, objectTypeId, updated.text()));
        // The rows as they were handed out are done.
        LW_TRY_ASSIGN(done,
                      c.prepare(QStringLiteral(
                          R"(WITH "wanted"("id", "times") AS )"
                          R"((SELECT "value", count(*) FROM json_each(?3) GROUP BY "value"), )"
                          R"("numbered"("pk", "n", "times") AS )"
                          R"((SELECT "pk", row_number() OVER (PARTITION BY "objectId" ORDER BY "pk"), "times" )"
                          R"(FROM "ChangeListCD" JOIN "wanted" ON "objectId" = "id" )"
                          R"(WHERE "userId" = ?1 AND "objectTypeId" = ?2 AND "syncInProgress" = 1) )"
                          R"(DELETE FROM "ChangeListCD" WHERE "pk" IN )"
                          R"((SELECT "pk" FROM "numbered" WHERE "n" <= "times"))")));
        // Example: ids [7, 7, 9] give 7 two times and 9 one time, so the two oldest handed-out
        // rows of object 7 and the oldest of 9 are deleted; pending rows are never deleted.
        LW_TRY(done.bind(1, userId).bind(2, objectTypeId).bind(3, ids.text()).run());
        // Items that only named an updated object still produce a serverIds pair, but items
        // without a service id stop here.
        if (serverIds.isEmpty())
            return {};
        // A row changed since it was handed out keeps its latest action, now of the service's
        // object (an addition's row becomes a change), and goes out in the next run; what went
        // out is answered, so its maps go.
        LW_TRY_ASSIGN(pending,
                      c.prepare(QStringLiteral(
                          R"(UPDATE "ChangeListCD" SET "objectId" = "j"."value" ->> 1, )"
                          R"("actionId" = CASE WHEN "actionId" = 1 THEN 2 ELSE "actionId" END, )"
                          R"("settlingRead" = CASE WHEN COALESCE("sentAddition", '') = '' THEN "settlingRead" END, )"
                          R"("sentAddition" = NULL, "sentChange" = NULL FROM json_each(?3) AS "j" )"
                          R"(WHERE "ChangeListCD"."userId" = ?1 AND "ChangeListCD"."objectTypeId" = ?2 AND )"
                          R"("ChangeListCD"."syncInProgress" = 0 AND "ChangeListCD"."objectId" = "j"."value" ->> 0)")));
        // Touches only pending rows of the answered ids: action 1 becomes 2, settlingRead survives
        // only on rows without a sent addition, and both sent texts are cleared.
        return pending.bind(1, userId).bind(2, objectTypeId).bind(3, serverIds.text()).run();
    }));
}

StoreResult<std::optional<QVariantMap>> ChangeLogUpload::recordDictByRecordIDStr(const QString& recordId)
{
    // A single id is looked up through the batch method.
    LW_TRY_ASSIGN(found, recordDictsByRecordIDStrs({recordId}));
    const auto dictionary = found.constFind(recordId);
    if (dictionary == found.constEnd())
        return std::optional<QVariantMap>();
    return std::optional<QVariantMap>(*dictionary);
}

StoreResult<QHash<QString, QVariantMap>> ChangeLogUpload::recordDictsByRecordIDStrs(const QStringList& recordIds)
{
    QList<qint32> ids;
    for (const QString& text : recordIds) {
        // Ids that read as 0 are not looked up.
        if (const qint32 id = WireFormat::int32(text); id != 0)
            ids.append(id);
    }
    LW_TRY_ASSIGN(records, manager_.existentRecordsByIDs(ids));
    QHash<QString, QVariantMap> dictionaries;
    for (const QString& text : recordIds) {
        // Each input text maps to its record's dictionary; texts with no stored record are left
        // out, and a repeated text appears once.
        const auto record = records.constFind(WireFormat::int32(text));
        if (record != records.constEnd())
            dictionaries.insert(text, record->getDictionaryFromRecord());
    }
    return dictionaries;
}

StoreResult<std::optional<QVariantMap>> ChangeLogUpload::purchaseDictByPurchaseIDStr(const QString& purchaseId)
{
    const qint32 id = WireFormat::int32(purchaseId);
    if (id == 0)
        return std::optional<QVariantMap>();
    LW_TRY_ASSIGN(purchase, manager_.existentPurchaseByID(id));
    if (!purchase)
        return std::optional<QVariantMap>();
    // Currency, group and family are each optional, and any that is not found is passed on as a
    // null pointer.
    LW_TRY_ASSIGN(currency, manager_.getEntity<Currency>("WHERE \"pk\" = ?1", {purchase->currency.value_or(0)}));
    LW_TRY_ASSIGN(group, manager_.getEntity<PurchaseGroup>("WHERE \"pk\" = ?1", {purchase->group.value_or(0)}));
    std::optional<Family> family;
    if (group && group->family) {
        LW_TRY_ASSIGN(found, manager_.getEntity<Family>("WHERE \"pk\" = ?1", {*group->family}));
        family = std::move(found);
    }
    return std::optional<QVariantMap>(purchase->getDictionaryFromPurchase(
        currency ? &*currency : nullptr, group ? &*group : nullptr, family ? &*family : nullptr));
}

StoreResult<std::optional<RepositoryObject>> ChangeLogUpload::repositoryObjectByPlaceIDStr(const QString& placeId)
{
    const qint32 id = WireFormat::int32(placeId);
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (id == 0 || !family)
        return std::optional<RepositoryObject>();
    LW_TRY_ASSIGN(place, manager_.existentMyObjectByID(id));
    if (!place)
        return std::optional<RepositoryObject>();
    LW_TRY_ASSIGN(parent, manager_.getEntity<MyObject>("WHERE \"pk\" = ?1", {place->parent.value_or(0)}));
    // The parent's service id (moId) goes into the object, not its local pk; with no parent found,
    // none is set.
    RepositoryObject object = place->getRepositoryObject(parent ? std::optional<qint32>(parent->moId) : std::nullopt);
    // The object carries the family's moId.
    object.budget_family_id = family->moId;
    return std::optional<RepositoryObject>(object);
}

StoreResult<std::optional<CurrencyObject>> ChangeLogUpload::currencyObjectByCurrencyIDStr(const QString& currencyId)
{
    const qint32 id = WireFormat::int32(currencyId);
    LW_TRY_ASSIGN(family, manager_.currentFamily());
    if (id == 0 || !family)
        return std::optional<CurrencyObject>();
    LW_TRY_ASSIGN(currency, manager_.existentCurrencyByID(id));
    if (!currency)
        return std::optional<CurrencyObject>();
    CurrencyObject object = currency->getCurrencyObject();
    // The object carries the family's moId.
    object.family_id = family->moId;
    return std::optional<CurrencyObject>(object);
}

void ChangeLogUpload::sendErrorReportChangeListNullID(const QVariantMap& entry, const QString& login)
{
    const QString line = StoreErrorReport::line();
    // The body lists the row's action, date, object type and typeChanged, since its object id is
    // null.
    const QString body = QStringLiteral("\nThere was an error in ChangeListCD object \n") +
        StoreErrorReport::environmentLines() + line + QStringLiteral("\nError info:\n") + line +
        QStringLiteral("\nChangeList actionId:%1\nChangeList date:%2\nChangeList objectTypeId:%3\nChangeList "
                       "typeChanged:%4\n")
            .arg(entry.value(QStringLiteral("action_id")).toString(), entry.value(QStringLiteral("date")).toString(),
                 entry.value(QStringLiteral("object_type_id")).toString(),
                 entry.value(QStringLiteral("type_changed")).toString()) +
        line + QStringLiteral("\nlast actions: %1\n").arg(StoreErrorReport::describe(takeLastActions())) + line +
        QLatin1Char('\n');
    // Filed with the login the caller passes, which is empty when there is no current user.
    StoreErrorReport::save(QStringLiteral("Ledgerwick ChangeList with NULL objectId"), body, login);
}
