#pragma once
// A record with the rows its relationships point at, as the history rows need them.
#include "store/entities/Currency.h"
#include "store/entities/ExpenseObject.h"
#include "store/entities/MyObject.h"
#include "store/entities/Record.h"

#include <optional>

struct RecordDetails {
    Record record;
    std::optional<MyObject> account;
    std::optional<MyObject> object;
    std::optional<Currency> currency;

    static StoreResult<RecordDetails> load(SqliteConnection& connection, const Record& record);

    // The history row of a plain record (Record.getExpenseObject).
    ExpenseObject getExpenseObject() const;
};
