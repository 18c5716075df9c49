/*
 * Gathers the balance inputs. Places and their saved balances are read inside one read transaction
 * on the place manager; currencies, the default currency and the stored target come from the
 * storage afterwards.
 */
#include "reports/BalanceSnapshotReader.h"

#include "reports/BalanceOptions.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "store/sqlite/StoreTry.h"

BalanceSnapshotReader::BalanceSnapshotReader(UICoreDataManage& places, UICoreDataStorage& storage)
    : places_(places)
    , storage_(storage)
{
}

StoreResult<BalanceInputs> BalanceSnapshotReader::read(const QString& identString)
{
    BalanceInputs inputs;
    // A failed place read returns that error from `read`; a missing currency list is not an error
    // and reads as empty.
    LW_TRY_ASSIGN(places, placesWithBalances());
    inputs.places = std::move(places);
    inputs.currencies = storage_.getCurrancies().value_or(std::vector<Currency>());
    inputs.defaultCurrency = storage_.getDefaultCurrency();
    // The target is matched against the currencies just read, so a target currency that was
    // deleted reads as none.
    inputs.target = BalanceOptions::balanceCurrency(identString, inputs.currencies);
    return inputs;
}

StoreResult<std::vector<PlaceBalances>> BalanceSnapshotReader::placesWithBalances()
{
    LW_TRY(places_.open());
    LW_TRY_ASSIGN(transaction, SqliteTransaction::read(*places_.connection()));
    LW_TRY_ASSIGN(listed, places_.repositoriesForBalance());
    std::vector<PlaceBalances> result;
    for (MyObject& place : listed.value_or(std::vector<MyObject>())) {
        LW_TRY_ASSIGN(balances,
                      places_.getEntities<SavedBalance>("WHERE \"repository\" = ?1 ORDER BY \"pk\"", {place.pk}));
        result.push_back({std::move(place), balances.value_or(std::vector<SavedBalance>())});
    }
    LW_TRY(transaction.commit());
    return result;
}
