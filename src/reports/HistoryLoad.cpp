/*
 * Runs one history read: run makes a storage, and read opens a read transaction over it, loads the
 * current family's currencies and runs the caller's body on a HistoryLoad bound to that storage
 * and a name cache. rows and rangeRow are the queries the body calls.
 */
#include "reports/HistoryLoad.h"

#include "reports/HistoryCoreDataFacade.h"
#include "reports/HistoryNames.h"
#include "reports/HistorySums.h"
#include "reports/ReportsLog.h"
#include "store/entities/CurrentAccount.h"
#include "store/screens/HistoryCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreTry.h"

HistoryLoad::HistoryLoad(HistoryCoreDataStorage& storage, HistoryNames& names, std::vector<Currency> currencies)
    : storage_(storage)
    , names_(names)
    , currencies_(std::move(currencies))
{
}

HistoryContent HistoryLoad::run(const QString& storeDirectory, DispatchQueue& queue, const Body& body)
{
    // Local to this call, so it is gone once run returns and read has finished with it.
    HistoryCoreDataStorage storage(storeDirectory, queue);
    auto content = read(storage, body);
    if (content)
        return std::move(content).value();
    qCWarning(lwReports) << "history not read:" << content.error().code << content.error().message;
    // A failure still yields a content, flagged, so the caller gets a result either way.
    HistoryContent failed;
    failed.failed = true;
    return failed;
}

StoreResult<HistoryContent> HistoryLoad::read(HistoryCoreDataStorage& storage, const Body& body)
{
    LW_TRY_ASSIGN(db, storage.connection());
    LW_TRY_ASSIGN(transaction, SqliteTransaction::read(*db));
    LW_TRY_ASSIGN(family, CurrentAccount::family(*db));
    // Without a current family there is nothing to scope the currency query by, so the load stops
    // with missingObject.
    if (!family)
        return StoreError{StoreError::missingObject, QStringLiteral("the current family is not in the store")};
    LW_TRY_ASSIGN(currencies,
                  EntityTable<Currency>::select(*db, UICoreDataStorage::getCurranciesFilter(), {family->pk}));
    HistoryNames names(*db);
    HistoryLoad load(storage, names, std::move(currencies));
    LW_TRY_ASSIGN(content, body(load));
    // The commit comes after the body, so all of the body's queries share one transaction. A
    // failed commit fails the whole load even though content was built.
    LW_TRY(transaction.commit());
    return content;
}

StoreResult<std::vector<HistoryRow>> HistoryLoad::rows(const DateRange& range, const Types& types)
{
    return HistoryCoreDataFacade::getRecordsForDateRangeAndOperationTypes(range, types, storage_, names_);
}

StoreResult<HistoryRangeRow> HistoryLoad::rangeRow(const DateRange& range, const Types& types)
{
    LW_TRY_ASSIGN(parts, HistoryCoreDataFacade::getSumPartsForDateRangeAndOperationTypes(range, types, storage_));
    return HistoryRangeRow{range, HistorySums::sumsByCurrency(parts, currencies_)};
}
