#include "entry/core/FastOperationsLoader.h"

#include "entry/sharedstore/FastOperationDTOs.h"
#include "entry/sharedstore/FastOperations.h"
#include "entry/sharedstore/FastOperationsDataSource.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "smsimport/core/SmsSynchronization.h"
#include "store/engine/RecordImport.h"
#include "store/common/StoreErrorReport.h"

#include <QDebug>

namespace {

constexpr qint32 expenseOperationType = 3;

bool replaceWhenNotOffered(qint64& id, qint64 defaultId, const QString& name)
{
    if (!name.isNull())
        return false;
    id = defaultId;
    return true;
}

} // namespace

FastOperationsLoader::FastOperationsLoader(CoreDataManage& dbManager,
                                           std::shared_ptr<const FastOperationsDataSource> dataSource)
    : dbManager_(dbManager)
    , dataSource_(std::move(dataSource))
{
}

bool FastOperationsLoader::loadFastOperations()
{
    if (currentUserIdentString().isNull())
        return false;
    const std::optional<QVariantList> payments = FastOperationDTOs::storedPayments();
    if (!payments) {
        qWarning() << "widget payments not read: the shared store is unreadable";
        return false;
    }
    if (payments->isEmpty())
        return false;
    bool allImported = true;
    std::vector<FastOperationDTO> wellFormed;
    for (const QVariant& stored : *payments) {
        if (std::optional<FastOperationDTO> payment = FastOperationDTO::fromStored(stored)) {
            wellFormed.push_back(*payment);
        } else {
            reportMalformedPayment(stored);
            allImported = false;
        }
    }
    checkLoadedRecords(wellFormed);
    for (const FastOperationDTO& payment : wellFormed)
        allImported = makeRecord(payment) && allImported;
    if (!FastOperationDTOs::removePayments(*payments)) {
        // Still stored: the next import would make every record a second time.
        qWarning() << "widget payments imported but could not be removed from the shared store";
    }
    if (allImported)
        return true;
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
        Localized(QStringLiteral("Внимание!")), Localized(QStringLiteral("Не удалось загрузить записи из виджета")),
        Localized(QStringLiteral("OK")), {});
    return false;
}

bool FastOperationsLoader::makeRecord(const FastOperationDTO& payment)
{
    const FastOperationKey& key = payment.key;
    StoreResult<Record> record =
        SmsSynchronization(dbManager_)
            .makeRecord(-payment.amount, qint32(key.currency_id), payment.date, qint32(key.repository_id),
                        qint32(key.category_id), expenseOperationType, key.comment);
    if (!record) {
        qWarning() << "widget payment not made into a record:" << record.error().message;
        return false;
    }
    const StoreStatus written = RecordImport(dbManager_).setListOfRecords({record.value()});
    if (!written)
        qWarning() << "widget payment not stored:" << written.error().message;
    return written.ok();
}

void FastOperationsLoader::checkLoadedRecords(std::vector<FastOperationDTO>& payments) const
{
    if (!dataSource_)
        return;
    bool replaced = false;
    for (FastOperationDTO& payment : payments)
        replaced = checkLoadedRecord(payment, *dataSource_) || replaced;
    if (replaced)
        FastOperations(dataSource_).synchronize();
}

bool FastOperationsLoader::checkLoadedRecord(FastOperationDTO& payment, const FastOperationsDataSource& dataSource)
{
    FastOperationKey& key = payment.key;
    const bool place = replaceWhenNotOffered(key.repository_id, dataSource.fastOperationsDefaultRepositoryId(),
                                             dataSource.fastOperationsRepositoryName(key.repository_id));
    const bool category = replaceWhenNotOffered(key.category_id, dataSource.fastOperationsDefaultCategoryId(),
                                                dataSource.fastOperationsCategoryName(key.category_id));
    const bool currency = replaceWhenNotOffered(key.currency_id, dataSource.fastOperationsDefaultCurrencyId(),
                                                dataSource.fastOperationsCurrencyName(key.currency_id));
    return place || category || currency;
}

void FastOperationsLoader::reportMalformedPayment(const QVariant& payment)
{
    StoreErrorReport::save(QStringLiteral("Ledgerwick. Malformed widget payment."),
                           StoreErrorReport::environmentLines() + QStringLiteral("payment:%1\n")
                               .arg(StoreErrorReport::describe(payment)));
}
