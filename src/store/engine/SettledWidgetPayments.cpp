/*
 * Keeps each user's settled fingerprints as rows of "SettledWidgetPayment". fingerprints opens the
 * store and reads them with its own statement. write runs in the caller's transaction and deletes
 * `gone` before inserting `settled`. forget runs its deletes through the manager's perform and
 * saves only when they succeeded.
 */
#include "store/engine/SettledWidgetPayments.h"

#include "store/common/BaseCoreDataManage.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

namespace {

// One statement run for each fingerprint of the list.
template <class List>
StoreStatus runForEach(SqliteConnection& connection, const QString& sql, const QString& user, const List& fingerprints)
{
    // Each fingerprint runs the cached statement once, so an empty list runs nothing; the first
    // failure stops the loop and is answered, and earlier runs stay in the caller's transaction.
    for (const QString& fingerprint : fingerprints) {
        LW_TRY_ASSIGN(statement, connection.cached(sql));
        LW_TRY(statement->bind(1, user).bind(2, fingerprint).run());
    }
    return {};
}

const QString deleteOne =
    QStringLiteral("DELETE FROM \"SettledWidgetPayment\" WHERE \"user\" = ?1 AND \"fingerprint\" = ?2");

} // namespace

StoreResult<QSet<QString>> SettledWidgetPayments::fingerprints(BaseCoreDataManage& manager, const QString& user)
{
    LW_TRY(manager.open());
    LW_TRY_ASSIGN(statement,
                  manager.connection()->cached(
                      QStringLiteral("SELECT \"fingerprint\" FROM \"SettledWidgetPayment\" WHERE \"user\" = ?1")));
    statement->bind(1, user);
    QSet<QString> found;
    for (;;) {
        LW_TRY_ASSIGN(row, statement->step());
        if (!row)
            break;
        // A set, so a fingerprint stored in several rows is answered once.
        found.insert(statement->textAt(0));
    }
    statement->reset();
    return found;
}

StoreStatus SettledWidgetPayments::write(SqliteConnection& connection, const QString& user, const QStringList& settled,
                                         const QSet<QString>& gone)
{
    // Deletes come first, so a fingerprint in both `gone` and `settled` ends up stored.
    LW_TRY(runForEach(connection, deleteOne, user, gone));
    return runForEach(connection,
                      QStringLiteral("INSERT OR IGNORE INTO \"SettledWidgetPayment\" (\"user\", \"fingerprint\") "
                                     "VALUES (?1, ?2)"),
                      user, settled);
}

StoreStatus SettledWidgetPayments::forget(BaseCoreDataManage& manager, const QString& user, const QStringList& taken)
{
    LW_TRY(
        manager.perform([&](SqliteConnection& connection) { return runForEach(connection, deleteOne, user, taken); }));
    // Not reached when perform fails, so a failed delete is never saved.
    return manager.saveData();
}
