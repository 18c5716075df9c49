#pragma once
// Who a record write acts for: the user's row and the moId of the user's family, which keys the
// saved balances (0 for a user without a family). A write for a user the store does not hold is
// refused, so no record is left without an owner.
#include "store/sqlite/StoreError.h"

class SqliteConnection;

struct RecordOwner {
    qint64 userPk = 0;
    qint32 familyId = 0;

    static StoreResult<RecordOwner> forUserId(SqliteConnection& connection, qint64 userMoId);
};
