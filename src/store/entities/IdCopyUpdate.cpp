/*
 * Runs one of five fixed UPDATE statements, picked by the Copy value, binding the new moId as ?1
 * and the related row's key as ?2.
 */
#include "store/entities/IdCopyUpdate.h"

#include "store/sqlite/SqliteConnection.h"

StoreStatus IdCopyUpdate::apply(SqliteConnection& connection, Copy copy, qint64 relatedPk, qint64 moId)
{
    // Indexed by the Copy enumerator's value, so the order must match the enum; for example,
    // balanceRepositoryId is 3 and selects the fourth statement.
    static const char* const statements[] = {
        R"(UPDATE "Record" SET "accountId" = ?1 WHERE "account" = ?2)",
        R"(UPDATE "Record" SET "objectId" = ?1 WHERE "object" = ?2)",
        R"(UPDATE "Record" SET "currencyID" = ?1 WHERE "currency" = ?2)",
        R"(UPDATE "SavedBalance" SET "repositiryID" = ?1 WHERE "repository" = ?2)",
        R"(UPDATE "SavedBalance" SET "currencyID" = ?1 WHERE "currency" = ?2)",
    };
    auto statement = connection.cached(QString::fromLatin1(statements[static_cast<int>(copy)]));
    if (!statement)
        return statement.error();
    return statement.value()->bind(1, moId).bind(2, relatedPk).run();
}
