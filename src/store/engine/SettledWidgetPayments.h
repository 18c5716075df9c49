#pragma once
// The fingerprints of the widget payments a user's imports have settled (made into records, or
// found malformed and reported) and not yet seen taken out of the shared store, kept in the
// engine's store. The import writes them in the same transaction as its records, so a payment
// that the shared store still holds after a crash or a failed removal is recognised and never
// settled twice; once the removal has succeeded they are forgotten. A crash between the removal
// and forgetting leaves some behind: the next import's write drops those of payments the shared
// store no longer holds.
#include "store/sqlite/StoreError.h"

#include <QSet>
#include <QString>
#include <QStringList>

class BaseCoreDataManage;
class SqliteConnection;

class SettledWidgetPayments {
public:
    // The fingerprints stored for the user (its ident string).
    static StoreResult<QSet<QString>> fingerprints(BaseCoreDataManage& manager, const QString& user);
    // Inside the caller's open transaction: stores `settled` and drops `gone`.
    static StoreStatus write(SqliteConnection& connection, const QString& user, const QStringList& settled,
                             const QSet<QString>& gone);
    // Drops the fingerprints of payments taken out of the shared store; saves.
    static StoreStatus forget(BaseCoreDataManage& manager, const QString& user, const QStringList& taken);
};
