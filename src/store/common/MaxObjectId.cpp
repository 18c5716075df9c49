#include "store/common/MaxObjectId.h"

#include "platform/UserDefaults.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreSchema.h"
#include "store/sqlite/StoreTry.h"

#include <algorithm>

namespace {

// The counter is a 32-bit signed quantity: the increment wraps as such (without overflowing).
qint32 after(qint32 value)
{
    return qint32(quint32(value) + 1u);
}

// The highest client id the store holds: the objects this device makes, and the change-log rows
// of objects sent or deleted whose answer has not come.
StoreResult<qint32> highestHeld(SqliteConnection& connection)
{
    LW_TRY_ASSIGN(highest,
                  connection.scalarInteger(QStringLiteral(R"SQL(
SELECT COALESCE(max(id), 0) FROM (
    SELECT max("moId") AS id FROM "Record" WHERE "moId" BETWEEN 1 AND %1
    UNION ALL SELECT max("moId") FROM "Currency" WHERE "moId" BETWEEN 1 AND %1
    UNION ALL SELECT max("moId") FROM "MyObject" WHERE "moId" BETWEEN 1 AND %1
    UNION ALL SELECT max("moId") FROM "Purchase" WHERE "moId" BETWEEN 1 AND %1
    UNION ALL SELECT max("moId") FROM "SmsHistory" WHERE "moId" BETWEEN 1 AND %1
    UNION ALL SELECT max("objectId") FROM "ChangeListCD" WHERE "objectId" BETWEEN 1 AND %1))SQL")
                                               .arg(MaxObjectId::firstServerId - 1)));
    return qint32(highest);
}

// The last id handed out in this store; for a store without its row yet, the highest id it holds
// or the defaults' counter, whichever is higher.
StoreResult<qint32> lastHandedOut(SqliteConnection& connection, const UserDefaults& defaults)
{
    auto statement = connection.cached(QStringLiteral("SELECT \"lastId\" FROM \"ClientIdCounter\""));
    if (!statement)
        return statement.error();
    SqliteStatement& s = *statement.value();
    auto row = s.step();
    if (!row)
        return row.error();
    if (row.value()) {
        const qint32 last = qint32(s.int64At(0));
        s.reset();
        return last;
    }
    s.reset();
    LW_TRY_ASSIGN(held, highestHeld(connection));
    const QVariant counted = defaults.value(QLatin1String(MaxObjectId::counterKey));
    return counted.isValid() ? std::max(held, WireFormat::int32(counted)) : held;
}

} // namespace

StoreResult<qint64> MaxObjectId::nextClientId(SqliteConnection& connection, const UserDefaults& defaults)
{
    if (!connection.inTransaction())
        return StoreError{0, QStringLiteral("a client id is taken only inside the write that inserts its object")};
    LW_TRY_ASSIGN(last, lastHandedOut(connection, defaults));
    const qint32 next = after(last);
    auto statement = connection.cached(
        QStringLiteral("INSERT OR REPLACE INTO \"ClientIdCounter\" (\"only\", \"lastId\") VALUES (1, ?1)"));
    if (!statement)
        return statement.error();
    LW_TRY(statement.value()->bind(1, next).run());
    return qint64(next);
}

StoreResult<std::optional<qint64>> MaxObjectId::getObjectForNameById(const QString& entityName,
                                                                     SqliteConnection& connection, qint64 moId)
{
    // The name selects one of our own tables: only a known entity name ever reaches the SQL text.
    if (!StoreSchema::entityNames().contains(entityName))
        return StoreError{StoreError::unknownEntity, QStringLiteral("no entity named %1").arg(entityName)};
    auto statement = connection.cached(
        QStringLiteral("SELECT \"pk\" FROM \"%1\" WHERE \"moId\" = ?1 ORDER BY \"pk\" LIMIT 1").arg(entityName));
    if (!statement)
        return statement.error();
    SqliteStatement& s = *statement.value();
    auto row = s.bind(1, moId).step();
    if (!row)
        return row.error();
    const std::optional<qint64> key = row.value() ? std::optional<qint64>(s.int64At(0)) : std::nullopt;
    s.reset();
    return key;
}
