#pragma once
// Sets a numeric id copy column to the related row's current `moId` for every row that points at
// it: the shared step of the id upkeep of places and currencies.
#include "store/sqlite/StoreError.h"

class SqliteConnection;

class IdCopyUpdate {
public:
    enum class Copy { recordAccountId, recordObjectId, recordCurrencyId, balanceRepositoryId, balanceCurrencyId };

    static StoreStatus apply(SqliteConnection& connection, Copy copy, qint64 relatedPk, qint64 moId);
};
