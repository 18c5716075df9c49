/*
 * Owns one lazily opened connection and at most one open transaction: write opens the store and
 * begins the transaction on first use, saveData commits it, and rollback drops it. saveTogether
 * nests saves by counting its depth in heldSaves_, deferring the commit to the outermost call and
 * turning any drop inside it into a failure of the whole.
 */
#include "store/common/BaseCoreDataManage.h"

#include "foundation/AlertHelper.h"
#include "platform/DispatchQueue.h"
#include "platform/Localization.h"
#include "platform/NamedLock.h"
#include "platform/UserDefaults.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/MaxObjectId.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/sqlite/StoreFile.h"
#include "store/sqlite/StoreLog.h"
#include "store/sqlite/StoreTry.h"

#include <QStandardPaths>

BaseCoreDataManage::BaseCoreDataManage(QString storeDirectory, Opening opening)
    : storeDirectory_(std::move(storeDirectory))
    , opening_(opening)
{
}

BaseCoreDataManage::~BaseCoreDataManage() = default;

QString BaseCoreDataManage::defaultStoreDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool BaseCoreDataManage::isOnContextQueue() const
{
    return contextQueue_ && contextQueue_->isCurrent();
}

void BaseCoreDataManage::checkQueue() const
{
    Q_ASSERT_X(!contextQueue_ || contextQueue_->isCurrent(), "BaseCoreDataManage", "used off its context queue");
}

StoreStatus BaseCoreDataManage::open()
{
    if (connection_)
        return {};
    if (openFailure_)
        return *openFailure_;
    // The migrating manager runs StoreFile::open, any other StoreFile::connect; a failure is kept
    // in openFailure_ and answered from then on.
    auto opened = opening_ == Opening::migrate ? StoreFile::open(storeDirectory_) : StoreFile::connect(storeDirectory_);
    if (!opened) {
        openFailure_ = opened.error();
        return opened.error();
    }
    connection_ = std::move(opened).value();
    return {};
}

void BaseCoreDataManage::close()
{
    checkQueue();
    transaction_.reset();
    connection_.reset();
    // Setting openFailure_ makes every later open, and so every write and lookup, answer the
    // closed error.
    openFailure_ = StoreError{StoreError::closed, QStringLiteral("the store is closed")};
}

StoreStatus BaseCoreDataManage::write(const std::function<StoreStatus()>& change)
{
    checkQueue();
    if (auto opened = open(); !opened)
        return opened;
    if (!transaction_) {
        // The hook runs only when a new transaction is about to begin, not for writes joining an
        // open one.
        if (beforeEachSave_)
            beforeEachSave_();
        auto begun = SqliteTransaction::begin(*connection_);
        if (!begun)
            return begun.error();
        transaction_.emplace(std::move(begun).value());
    }
    return change();
}

StoreStatus BaseCoreDataManage::saveData()
{
    checkQueue();
    // Inside saveTogether the commit is deferred and the changes stay open for the outermost call.
    if (!transaction_ || heldSaves_ > 0)
        return {};
    auto committed = transaction_->commit();
    // The transaction is reset whether or not the commit succeeded; a failed commit has already
    // rolled back.
    transaction_.reset();
    if (!committed) {
        qCWarning(lwStore) << "Unresolved error" << committed.error().code << committed.error().message;
        showError(committed.error());
    }
    return committed;
}

void BaseCoreDataManage::rollback()
{
    transaction_.reset();
    // A drop inside saveTogether is remembered, so the outer call fails even if later steps
    // succeed.
    heldDropped_ = heldDropped_ || heldSaves_ > 0;
}

StoreStatus BaseCoreDataManage::saveOrUndo(const StoreStatus& step)
{
    if (!step) {
        rollback();
        return step;
    }
    return saveData();
}

StoreStatus BaseCoreDataManage::saveTogether(const std::function<StoreStatus()>& steps)
{
    NamedLock::Guard balances{QLatin1String(SavedBalanceUpkeep::lockName)};
    NamedLock::Guard changeLog{QLatin1String(ChangeLogWriter::lockName)};
    // Only the outermost call clears the drop flag; nested calls keep it.
    if (heldSaves_++ == 0)
        heldDropped_ = false;
    StoreStatus done = steps();
    if (done && heldDropped_)
        done = StoreError{0, QStringLiteral("a step dropped its changes")};
    // A nested call leaves saving to the outer one and drops the changes on failure; the outermost
    // call then answers that failure, or the dropped-changes error if its steps went on to
    // succeed.
    if (--heldSaves_ > 0) {
        if (!done)
            rollback();
        return done;
    }
    return saveOrUndo(done);
}

StoreResult<qint64> BaseCoreDataManage::nextClientId()
{
    qint64 id = 0;
    LW_TRY(perform([&](SqliteConnection& connection) -> StoreStatus {
        // The id is taken through perform, so it joins, or begins, this manager's open
        // transaction; without test defaults the standard ones are used.
        LW_TRY_ASSIGN(taken, MaxObjectId::nextClientId(connection, defaults_ ? *defaults_ : UserDefaults::standard()));
        id = taken;
        return {};
    }));
    return id;
}

void BaseCoreDataManage::showError(const StoreError& error)
{
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(QStringLiteral("Core Data"), error.alertMessage(),
                                                                    Localized(QStringLiteral("OK")), {});
}
