#include "store/common/MaxObjectId.h"

#include "platform/NamedLock.h"
#include "platform/UserDefaults.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreSchema.h"

#include <QHash>

#include <algorithm>

namespace {

StoreError unknownEntity(const QString& name)
{
    return StoreError{StoreError::unknownEntity, QStringLiteral("no entity named %1").arg(name)};
}

// The counter is a 32-bit signed quantity: the increment wraps as such (without overflowing).
qint32 wrapped(qint32 value, int step)
{
    return qint32(quint32(value) + quint32(step));
}

qint32 nextAfter(const QVariant& stored)
{
    return stored.isValid() ? wrapped(WireFormat::int32(stored), 1) : 1;
}

// The ids of the block reserved last, per defaults file; touched only inside the named section.
struct Reservation {
    qint32 next = 0;
    int remaining = 0;
    qint32 end = 0;
    int nextSize = 1; // the size of the block reserved next
};

QHash<QString, Reservation>& reservations()
{
    static QHash<QString, Reservation> all;
    return all;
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
    Reservation& block = reservations()[defaults.path()];
    for (;;) {
        // The block is ours while the stored counter still ends it: a reset or another writer of
        // the counter makes this process reserve again from what is stored.
        const QVariant stored = defaults.value(QLatin1String(counterKey));
        if (block.remaining == 0 || !stored.isValid() || WireFormat::int32(stored) != block.end) {
            const qint32 first = nextAfter(stored);
            const int size = block.nextSize;
            const qint32 end = wrapped(first, size - 1);
            if (!defaults.setValue(QLatin1String(counterKey), end))
                return StoreError{StoreError::fileAccess, QStringLiteral("the client id counter could not be stored")};
            block = Reservation{first, size, end, std::min(2 * size, largestBlock)};
        }
        const qint64 candidate = block.next;
        block.next = wrapped(block.next, 1);
        --block.remaining;
        auto taken = getObjectForNameById(entityName, connection, candidate);
        if (!taken)
            return taken.error(); // the candidate is skipped: a gap
        if (!taken.value())
            return candidate;
    }
}

StoreResult<qint64> MaxObjectId::getMaxIdObjectForName(const QString& entityName, SqliteConnection& connection)
{
    return getMaxIdObjectForName(entityName, connection, UserDefaults::standard());
}
