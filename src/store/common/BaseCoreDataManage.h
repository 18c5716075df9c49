#pragma once
// One store connection confined to one queue: the base of the engine's and the pickers' store
// managers. Changes collect in one open transaction (begun by the first write) until `saveData`
// commits them; a failed save rolls everything back and reports the failure, so the store is
// either as before or fully written. Other connections see a committed save at their next read.
// Lookups answer nothing (an empty optional), never an empty list, when no row matches.
#include "store/entities/EntityTable.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DispatchQueue;
class UserDefaults;

class BaseCoreDataManage {
public:
    // How the manager opens the store: the engine's manager, created first, creates and migrates
    // the file; every other connection needs it current already.
    enum class Opening { migrate, attach };

    // `storeDirectory`: where "Ledgerwick.sqlite" lives; by default the application data folder.
    explicit BaseCoreDataManage(QString storeDirectory = defaultStoreDirectory(), Opening opening = Opening::migrate);
    virtual ~BaseCoreDataManage();
    BaseCoreDataManage(const BaseCoreDataManage&) = delete;
    BaseCoreDataManage& operator=(const BaseCoreDataManage&) = delete;

    static QString defaultStoreDirectory();

    // The queue every call runs on; set by the owner right after creation.
    void setContextQueue(DispatchQueue* queue) { contextQueue_ = queue; }
    DispatchQueue* contextQueue() const { return contextQueue_; }
    bool isOnContextQueue() const;

    // Opens the store; every operation calls it first. Later calls answer the outcome of the
    // first, so a store that cannot be opened is reported by every operation and never retried
    // behind the user's back.
    StoreStatus open();
    SqliteConnection* connection() const { return connection_.get(); }
    // Closes the connection for the program's exit, dropping unsaved changes; every later call
    // answers `StoreError::closed`.
    void close();

    bool hasChanges() const { return transaction_.has_value(); }
    // Commits the open changes; does nothing without changes. A failure rolls back, is shown in
    // the store's error alert and is returned.
    StoreStatus saveData();
    // Drops the open changes.
    void rollback();
    // Saves the open changes after a step that succeeded; drops them after one that failed and
    // answers its failure.
    StoreStatus saveOrUndo(const StoreStatus& step);
    // Runs `steps` as one save: the saves they make keep their changes open, and all of it is
    // committed once `steps` succeeded, or dropped whole when a step failed or dropped its own
    // changes. Holds the saved balances' and the change log's sections throughout, as a screen's
    // write does, since the steps' own sections end before the commit.
    StoreStatus saveTogether(const std::function<StoreStatus()>& steps);
    // Runs on the manager's queue just before each write transaction begins (the first write of
    // every save): where a test makes an edit land at a save, or holds the save open. None by
    // default; set while the manager is idle.
    void setBeforeEachSave(std::function<void()> hook) { beforeEachSave_ = std::move(hook); }

    template <class E> StoreStatus insert(E& row) // getNewManagedObjectForName
    {
        return write([&] { return EntityTable<E>::insert(*connection_, row); });
    }
    template <class E> StoreStatus update(const E& row)
    {
        return write([&] { return EntityTable<E>::update(*connection_, row); });
    }
    template <class E> StoreStatus deleteManagedObject(const E& row)
    {
        return write([&] { return EntityTable<E>::remove(*connection_, row.pk); });
    }
    // Runs a write of several statements on this manager's connection inside its open changes
    // (the id upkeep, bulk fix-ups): saved or dropped with them.
    StoreStatus perform(const std::function<StoreStatus(SqliteConnection&)>& change)
    {
        return write([&] { return change(*connection_); });
    }
    template <class E> StoreStatus deleteCollection(const std::vector<E>& rows)
    {
        for (const E& row : rows) {
            if (auto removed = deleteManagedObject(row); !removed)
                return removed;
        }
        return {};
    }

    // getEntities:byPredicate: — nothing when no row matches.
    template <class E>
    StoreResult<std::optional<std::vector<E>>> getEntities(const SqlFilter& filter, const QVariantList& parameters = {})
    {
        checkQueue();
        if (auto opened = open(); !opened)
            return opened.error();
        auto rows = EntityTable<E>::select(*connection_, filter, parameters);
        if (!rows) {
            showError(rows.error());
            return rows.error();
        }
        if (rows.value().empty())
            return std::optional<std::vector<E>>();
        return std::optional<std::vector<E>>(std::move(rows).value());
    }
    template <class E> StoreResult<std::optional<std::vector<E>>> getEntities()
    {
        return getEntities<E>("ORDER BY \"pk\"");
    }
    template <class E>
    StoreResult<std::optional<E>> getEntity(const SqlFilter& filter, const QVariantList& parameters = {})
    {
        auto rows = getEntities<E>(filter, parameters);
        if (!rows)
            return rows.error();
        if (!rows.value())
            return std::optional<E>();
        return std::optional<E>(std::move(rows.value()->front()));
    }

    // The next client id (MaxObjectId), taken in this manager's open changes, which it begins
    // when none are open: the caller inserts its object before it saves, and takes the sections
    // its write needs before the first id.
    StoreResult<qint64> nextClientId();
    // Where earlier versions counted client ids; the standard defaults unless a test gives its own.
    void setUserDefaults(UserDefaults* defaults) { defaults_ = defaults; }

    // Shows the store's error alert ("Core Data", the error text, "OK") on the main thread.
    static void showError(const StoreError& error);

private:
    StoreStatus write(const std::function<StoreStatus()>& change);
    // The connection belongs to the context queue: a call from elsewhere is a programming error.
    void checkQueue() const;

    QString storeDirectory_;
    Opening opening_;
    DispatchQueue* contextQueue_ = nullptr;
    UserDefaults* defaults_ = nullptr;
    std::unique_ptr<SqliteConnection> connection_;
    std::optional<StoreError> openFailure_;
    std::optional<SqliteTransaction> transaction_;
    std::function<void()> beforeEachSave_;
    // Depth of `saveTogether`, and whether changes were dropped within it.
    int heldSaves_ = 0;
    bool heldDropped_ = false;
};
