/*
 * Runs one import of widget payments. loadFastOperations reads the shared store and the
 * fingerprints already settled, and WaitingPayments sorts the payments by what becomes of them.
 * settle then writes the new records and fingerprints in one RecordImport write. takeAway next
 * removes from the shared store only payments whose settling is stored, and forgets their
 * fingerprints after that. Before any record is made, checkLoadedRecords swaps ids the data source
 * no longer offers for its defaults.
 */
#include "entry/core/FastOperationsLoader.h"

#include "entry/core/EntryLog.h"
#include "entry/core/WaitingPayments.h"
#include "entry/sharedstore/FastOperationDTOs.h"
#include "entry/sharedstore/FastOperations.h"
#include "entry/sharedstore/FastOperationsDataSource.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "smsimport/core/SmsSynchronization.h"
#include "store/common/StoreErrorReport.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"
#include "store/engine/SettledWidgetPayments.h"
#include "store/sqlite/StoreTry.h"

namespace {

// The operation type every imported payment is recorded with.
constexpr qint32 expenseOperationType = 3;

// A null name is how the data source marks an id it does not offer. An empty name still means the
// id is offered, so the id stays. Replacing writes the default into the payment's key in place.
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

// Example: three payments are waiting, one settled before, one malformed and one well-formed. The
// write stores one record and two new fingerprints. All three payments are taken away, the
// malformed one is reported, the alert shows and the result is false.
bool FastOperationsLoader::loadFastOperations()
{
    const QString user = currentUserIdentString();
    if (user.isNull())
        return false;
    const std::optional<QVariantList> payments = FastOperationDTOs::storedPayments();
    if (!payments) {
        qCWarning(lwEntry) << "widget payments not read: the shared store is unreadable";
        return false;
    }
    if (payments->isEmpty())
        return false;
    const StoreResult<QSet<QString>> settledBefore = SettledWidgetPayments::fingerprints(dbManager_, user);
    if (!settledBefore) {
        qCWarning(lwEntry) << "widget payments left waiting: the store could not be read:"
                           << settledBefore.error().message;
        showFailureAlert();
        return false;
    }
    WaitingPayments waiting(*payments, settledBefore.value());
    const StoreStatus settled = settle(user, waiting);
    // Payments settled by an earlier import are taken away whatever this write does. The new ones
    // join them only once their fingerprints are stored; removing them earlier would lose them for
    // good.
    QVariantList taken = waiting.alreadySettled();
    QStringList takenFingerprints = waiting.alreadySettledFingerprints();
    if (settled) {
        // Malformed payments are reported only after the write succeeded. After a refused write
        // they stay waiting unreported, and are reported by the import that settles them.
        for (const QVariant& payment : waiting.malformed())
            reportMalformedPayment(payment);
        taken.append(waiting.newlySettled());
        takenFingerprints.append(waiting.newFingerprints());
    } else {
        qCWarning(lwEntry) << "widget payments left waiting: the store refused them:" << settled.error().message;
    }
    if (!taken.isEmpty())
        takeAway(user, taken, takenFingerprints);
    if (!settled || !waiting.malformed().isEmpty()) {
        showFailureAlert();
        return false;
    }
    // Reached only when everything settled. The result is true only if at least one record was
    // made, so a run that only took away old payments returns false.
    return !waiting.wellFormed().empty();
}

StoreStatus FastOperationsLoader::settle(const QString& user, WaitingPayments& waiting)
{
    // With nothing new, no write is made at all, even when gone() holds fingerprints that could be
    // dropped.
    if (waiting.newlySettled().isEmpty())
        return {};
    // Ids are replaced before any record is made, because makeRecord reads this same vector by
    // index inside the write.
    checkLoadedRecords(waiting.wellFormed());
    const std::vector<FastOperationDTO>& payments = waiting.wellFormed();
    return RecordImport(dbManager_)
        .setListOfRecordsInOneWrite([&](qint64 i) { return makeRecord(payments[size_t(i)]); }, qint64(payments.size()),
                                    [&](SqliteConnection& connection) {
                                        // The fingerprints go through the same connection as the
                                        // records, so the records and their fingerprints are
                                        // stored together or not at all.
                                        return SettledWidgetPayments::write(connection, user, waiting.newFingerprints(),
                                                                            waiting.gone());
                                    });
}

void FastOperationsLoader::takeAway(const QString& user, const QVariantList& payments, const QStringList& fingerprints)
{
    // The payments leave the shared store first. If that fails, their fingerprints must stay,
    // since the next import recognises them as settled only through those fingerprints.
    if (!FastOperationDTOs::removePayments(payments)) {
        qCWarning(lwEntry)
            << "settled widget payments could not be taken out of the shared store; the next import takes them";
        return;
    }
    // A failure here only leaves extra fingerprints behind, because the payments are already out
    // of the shared store.
    if (const StoreStatus forgotten = SettledWidgetPayments::forget(dbManager_, user, fingerprints); !forgotten)
        qCWarning(lwEntry) << "fingerprints of widget payments taken away not forgotten:" << forgotten.error().message;
}

StoreResult<Record> FastOperationsLoader::makeRecord(const FastOperationDTO& payment)
{
    const FastOperationKey& key = payment.key;
    // The stored amount is negated, and the key's 64-bit ids are narrowed to 32 bits for the
    // record maker.
    return SmsSynchronization(dbManager_)
        .makeRecord(-payment.amount, qint32(key.currency_id), payment.date, qint32(key.repository_id),
                    qint32(key.category_id), expenseOperationType, key.comment);
}

void FastOperationsLoader::checkLoadedRecords(std::vector<FastOperationDTO>& payments) const
{
    if (!dataSource_)
        return;
    bool replaced = false;
    // The call comes before `||`, so every payment is checked even after an earlier one was
    // replaced.
    for (FastOperationDTO& payment : payments)
        replaced = checkLoadedRecord(payment, *dataSource_) || replaced;
    // The widget's templates are synchronised against the same source once per import, and only
    // when some id was replaced.
    if (replaced)
        FastOperations(dataSource_).synchronize();
}

bool FastOperationsLoader::checkLoadedRecord(FastOperationDTO& payment, const FastOperationsDataSource& dataSource)
{
    FastOperationKey& key = payment.key;
    // All three ids are checked before they are combined, so a payment with both a removed place
    // and a hidden category gets both defaults.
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
    // The whole stored form goes into the report with the environment lines, since it could not be
    // read into a DTO.
    StoreErrorReport::save(QStringLiteral("Ledgerwick. Malformed widget payment."),
                           StoreErrorReport::environmentLines() +
                               QStringLiteral("payment:%1\n").arg(StoreErrorReport::describe(payment)));
}

void FastOperationsLoader::showFailureAlert()
{
    AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(
        Localized(QStringLiteral("Внимание!")), Localized(QStringLiteral("Не удалось загрузить записи из виджета")),
        Localized(QStringLiteral("OK")), {});
}
