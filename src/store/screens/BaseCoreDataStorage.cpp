/*
 * Gives each storage one SQLite connection, opened lazily on its queue and kept for the storage's
 * life. A failed open is remembered and answered to every later call, and `close` swaps in a
 * `closed` error so nothing reopens. `performWrite` either opens a savepoint inside the
 * transaction already running or takes the two named sections and then BEGIN. Both paths hand the
 * change to `runInside`, which commits only after the change succeeds. The row helpers check the
 * entity name against the schema, format it into cached SQL and bind the internal key.
 */
#include "store/screens/BaseCoreDataStorage.h"

#include "foundation/AlertHelper.h"
#include "platform/DispatchQueue.h"
#include "platform/Localization.h"
#include "platform/NamedLock.h"
#include "platform/UserDefaults.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/MaxObjectId.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreFile.h"
#include "store/sqlite/StoreLog.h"
#include "store/sqlite/StoreSchema.h"

namespace {

// The storage's alert: the "Замечание" title and the message with the error's text.
void showStorageAlert(const char* message, const StoreError& error)
{
    qCWarning(lwStore) << message << error.code << error.message;
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(Localized(QStringLiteral("Замечание")),
                                                                    QString::fromLatin1(message).arg(error.message),
                                                                    Localized(QStringLiteral("OK")), {});
}

StoreStatus runInside(SqliteConnection& connection, const std::function<StoreStatus(SqliteConnection&)>& change,
                      StoreResult<SqliteTransaction> transaction)
{
    // A failed BEGIN or SAVEPOINT is returned before the change runs, so nothing of it reaches the
    // store.
    if (!transaction)
        return transaction.error();
    if (auto changed = change(connection); !changed)
        return changed; // the guard undoes everything the change did
    auto committed = transaction.value().commit();
    // Only a failed commit raises the alert; a failed change is returned silently and the caller
    // decides what to show.
    if (!committed)
        showStorageAlert("Error in core data saving: %1", committed.error());
    return committed;
}

} // namespace

BaseCoreDataStorage::BaseCoreDataStorage(QString storeDirectory, std::unique_ptr<DispatchQueue> queue)
    : storeDirectory_(std::move(storeDirectory))
    , queue_(std::move(queue))
{
}

BaseCoreDataStorage::BaseCoreDataStorage(QString storeDirectory, DispatchQueue& queue)
    : storeDirectory_(std::move(storeDirectory))
    , borrowedQueue_(&queue)
{
}

BaseCoreDataStorage::~BaseCoreDataStorage() = default;

bool BaseCoreDataStorage::isOnStorageQueue() const
{
    const DispatchQueue* queue = storageQueue();
    // A storage with no queue (the main thread's) counts as always being on its queue.
    return !queue || queue->isCurrent();
}

void BaseCoreDataStorage::dispatchBlock(const std::function<void()>& block) const
{
    if (DispatchQueue* queue = storageQueue())
        queue->sync(block); // inline when already on the queue
    else
        block();
}

StoreResult<SqliteConnection*> BaseCoreDataStorage::connection()
{
    // Q_ASSERT_X only checks in debug builds; a release build runs on with whatever thread called.
    Q_ASSERT_X(isOnStorageQueue(), "BaseCoreDataStorage", "used off its storage queue");
    if (connection_)
        return connection_.get();
    // The first failure is kept and never retried, so a store that cannot open is not reopened on
    // every call. After `close` this answers `closed`.
    if (openFailure_)
        return *openFailure_;
    auto opened = StoreFile::connect(storeDirectory_);
    if (!opened) {
        openFailure_ = opened.error();
        return opened.error();
    }
    connection_ = std::move(opened).value();
    return connection_.get();
}

void BaseCoreDataStorage::close()
{
    // Going through `dispatchBlock` puts the close behind the blocks already queued. Setting
    // `openFailure_` stops `connection()` from opening a fresh connection afterwards.
    dispatchBlock([this] {
        connection_.reset();
        openFailure_ = StoreError{StoreError::closed, QStringLiteral("the store is closed")};
    });
}

StoreStatus BaseCoreDataStorage::performWrite(const std::function<StoreStatus(SqliteConnection&)>& change)
{
    auto opened = connection();
    if (!opened)
        return opened.error();
    SqliteConnection& db = *opened.value();
    // A nested write opens only a savepoint: the outer write already holds both sections and the
    // write lock, and taking the sections again is not needed.
    if (db.inTransaction())
        return runInside(db, change, SqliteTransaction::savepoint(db));

    // The guards are taken in the documented lock order and live until `runInside` returns. They
    // are released after COMMIT or rollback, in reverse order.
    NamedLock::Guard balance{QLatin1String(SavedBalanceUpkeep::lockName)};
    NamedLock::Guard changeList{QLatin1String(ChangeLogWriter::lockName)};
    return runInside(db, change, SqliteTransaction::begin(db));
}

void BaseCoreDataStorage::showFetchError(const StoreError& error)
{
    showStorageAlert("Error in retrieving sms records: %1", error);
}

StoreResult<std::optional<qint64>> BaseCoreDataStorage::getObjectForNameById(const QString& entityName, qint64 moId)
{
    auto opened = connection();
    if (!opened)
        return opened.error();
    return MaxObjectId::getObjectForNameById(entityName, *opened.value(), moId);
}

StoreResult<SqliteStatement*> BaseCoreDataStorage::statementForObject(const char* sql, const ManagedObjectID& object)
{
    // The name is checked before the connection is even asked for, so an unknown entity fails with
    // `unknownEntity` and no SQL is built.
    if (!StoreSchema::entityNames().contains(object.entityName))
        return StoreError{StoreError::unknownEntity, QStringLiteral("no entity named %1").arg(object.entityName)};
    auto opened = connection();
    if (!opened)
        return opened.error();
    // The cache key is the formatted text, so each table gets its own statement. The key goes to
    // ?1, and the caller must step and reset the statement it receives.
    auto statement = opened.value()->cached(QString::fromLatin1(sql).arg(object.entityName));
    if (!statement)
        return statement.error();
    statement.value()->bind(1, object.pk);
    return statement.value();
}

StoreResult<std::optional<qint64>> BaseCoreDataStorage::moIdOfObject(const ManagedObjectID& object)
{
    auto statement = statementForObject("SELECT \"moId\" FROM \"%1\" WHERE \"pk\" = ?1", object);
    if (!statement)
        return statement.error();
    SqliteStatement& s = *statement.value();
    auto row = s.step();
    if (!row)
        return row.error();
    // No row means nothing is returned. The reset leaves the cached statement ready for the next
    // object.
    const std::optional<qint64> moId = row.value() ? std::optional<qint64>(s.int64At(0)) : std::nullopt;
    s.reset();
    return moId;
}

StoreStatus BaseCoreDataStorage::deleteManagedObject(const ManagedObjectID& object)
{
    // The delete runs as its own write, or as a savepoint when a write is already open. A key with
    // no row deletes nothing and still succeeds.
    return performWrite([&](SqliteConnection&) -> StoreStatus {
        auto statement = statementForObject("DELETE FROM \"%1\" WHERE \"pk\" = ?1", object);
        if (!statement)
            return statement.error();
        return statement.value()->run();
    });
}

StoreResult<qint64> BaseCoreDataStorage::nextClientId()
{
    auto opened = connection();
    if (!opened)
        return opened.error();
    // A test's defaults replace the standard ones only once `setUserDefaults` has been called.
    return MaxObjectId::nextClientId(*opened.value(), defaults_ ? *defaults_ : UserDefaults::standard());
}
