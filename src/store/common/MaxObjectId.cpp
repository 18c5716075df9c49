#include "store/common/MaxObjectId.h"

#include "platform/NamedLock.h"
#include "platform/UserDefaults.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreSchema.h"
#include "store/entities/WireFormat.h"

namespace {

StoreError unknownEntity(const QString& name)
{
    return StoreError{StoreError::unknownEntity, QStringLiteral("no entity named %1").arg(name)};
}

// The counter is a 32-bit signed quantity: the increment wraps as such (without overflowing).
qint64 nextAfter(const QVariant& stored)
{
    if (!stored.isValid())
        return 1;
    return qint32(quint32(WireFormat::int32(stored)) + 1u);
}

} // namespace

StoreResult<std::optional<qint64>> MaxObjectId::getObjectForNameById(const QString& entityName,
                                                                     SqliteConnection& connection, qint64 moId)
{
    // The name selects one of our own tables: only a known entity name ever reaches the SQL text.
    if (!StoreSchema::entityNames().contains(entityName))
        return unknownEntity(entityName);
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

StoreResult<qint64> MaxObjectId::getMaxIdObjectForName(const QString& entityName, SqliteConnection& connection,
                                                       UserDefaults& defaults)
{
    if (!StoreSchema::entityNames().contains(entityName))
        return unknownEntity(entityName);
    NamedLock::Guard section{QLatin1String(lockName)};
    std::optional<StoreError> failure;
    qint64 candidate = 0;
    defaults.update(QLatin1String(counterKey), [&](const QVariant& stored) -> QVariant {
        candidate = nextAfter(stored);
        for (;;) {
            auto taken = getObjectForNameById(entityName, connection, candidate);
            if (!taken) {
                failure = taken.error();
                return stored; // the counter stays where it was
            }
            if (!taken.value())
                return candidate;
            ++candidate;
        }
    });
    if (failure)
        return *failure;
    return candidate;
}

StoreResult<qint64> MaxObjectId::getMaxIdObjectForName(const QString& entityName, SqliteConnection& connection)
{
    return getMaxIdObjectForName(entityName, connection, UserDefaults::standard());
}
