#include "store/engine/ServerDeletions.h"

#include "platform/NamedLock.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"
#include "store/entities/RecordLinks.h"
#include "store/sqlite/StoreTry.h"

namespace {

template <class E, class Lookup> StoreStatus deleteExisting(CoreDataManage& manager, Lookup lookup)
{
    LW_TRY_ASSIGN(row, lookup());
    if (row)
        return manager.deleteManagedObject(*row);
    return {};
}

} // namespace

StoreStatus ServerDeletions::deleteMyObject(qint32 moId)
{
    return deleteExisting<MyObject>(manager_, [&] { return manager_.existentMyObjectByID(moId); });
}

StoreStatus ServerDeletions::deleteTagByID(qint32 moId)
{
    // A tag belongs to one user and one family through its own row: deleting it leaves both.
    return deleteExisting<Tags>(manager_, [&] { return manager_.existentTagByID(moId); });
}

StoreStatus ServerDeletions::deletePurchaseGroupByID(qint32 moId)
{
    return deleteExisting<PurchaseGroup>(manager_, [&] { return manager_.existentPurchaseGroupByID(moId); });
}

StoreStatus ServerDeletions::deletePurchaseByID(qint32 moId)
{
    return deleteExisting<Purchase>(manager_, [&] { return manager_.existentPurchaseByID(moId); });
}

StoreStatus ServerDeletions::deleteCurrencyByID(qint32 moId)
{
    LW_TRY_ASSIGN(currency, manager_.existentCurrencyByID(moId));
    if (!currency)
        return {};
    const auto links = manager_.getEntities<RecordLinks>(
        "WHERE \"record1\" IN (SELECT \"pk\" FROM \"Record\" WHERE \"currency\" = ?1) "
        "OR \"record2\" IN (SELECT \"pk\" FROM \"Record\" WHERE \"currency\" = ?1) ORDER BY \"pk\"",
        {currency->pk});
    if (!links)
        return links.error();
    {
        NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
        RecordImport records(manager_);
        for (const RecordLinks& link : links.value() ? *links.value() : std::vector<RecordLinks>{}) {
            // Each side's currency is read as it is before anything is unlinked, so the side
            // in another currency is the one taken back.
            for (const RowRef& side : {link.record1, link.record2}) {
                LW_TRY_ASSIGN(record, manager_.getEntity<Record>("WHERE \"pk\" = ?1", {side.value_or(0)}));
                if (record && record->currency != currency->pk) {
                    LW_TRY(records.changeBalanceNotSaveForRecord(*record, false));
                    break;
                }
            }
            LW_TRY(manager_.deleteManagedObject(link)); // both records go with the link
        }
        // Its other records and its saved balances go with the currency.
        LW_TRY(manager_.deleteManagedObject(*currency));
    }
    return manager_.saveData();
}
