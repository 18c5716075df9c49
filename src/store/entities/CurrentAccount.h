#pragma once
// The logged-in user and the current family of the process-wide user state, as rows of the
// store the caller's connection sees; nothing when the store does not hold them.
#include "store/entities/Family.h"
#include "store/entities/User.h"
#include "store/sqlite/StoreError.h"

#include <optional>

class SqliteConnection;

class CurrentAccount {
public:
    static StoreResult<std::optional<User>> user(SqliteConnection& connection);
    static StoreResult<std::optional<Family>> family(SqliteConnection& connection);
};
