#pragma once
// Reads what the balance list is built from. The places and their saved balances come from one
// read transaction on the screen's own place manager, so the list never mixes two states of the
// store and never waits for the engine's balance section while an import runs; the currencies
// and the chosen target come from the screens' storage.
#include "reports/BalanceInputs.h"
#include "store/sqlite/StoreError.h"

#include <QString>

class UICoreDataManage;
class UICoreDataStorage;

class BalanceSnapshotReader {
public:
    BalanceSnapshotReader(UICoreDataManage& places, UICoreDataStorage& storage);

    // The inputs for the user with that ident string; `collapsed` is left empty for the caller.
    StoreResult<BalanceInputs> read(const QString& identString);

private:
    StoreResult<std::vector<PlaceBalances>> placesWithBalances();

    UICoreDataManage& places_;
    UICoreDataStorage& storage_;
};
