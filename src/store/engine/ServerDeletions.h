#pragma once
// The service's deletions applied to the store. None of them saves (the engine saves once
// after a whole pass), except the deletion of a currency, which also corrects saved balances:
// every transfer or exchange one of its records belongs to goes with both records, and the
// side in another currency has its amount taken back first.
#include "store/sqlite/StoreError.h"

class CoreDataManage;

class ServerDeletions {
public:
    explicit ServerDeletions(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    StoreStatus deleteSourceByID(qint32 moId) { return deleteMyObject(moId); }
    StoreStatus deletePlaceByID(qint32 moId) { return deleteMyObject(moId); }
    StoreStatus deleteCategoryByID(qint32 moId) { return deleteMyObject(moId); }
    StoreStatus deleteTagByID(qint32 moId);
    StoreStatus deletePurchaseGroupByID(qint32 moId);
    StoreStatus deletePurchaseByID(qint32 moId);
    StoreStatus deleteCurrencyByID(qint32 moId);

private:
    StoreStatus deleteMyObject(qint32 moId);

    CoreDataManage& manager_;
};
