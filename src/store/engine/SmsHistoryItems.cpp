/*
 * Reads the current user's waiting SMS history items through the manager, and adds new ones.
 * addItem gives each item the next client id, then inserts and saves it, rolling back when any
 * step fails. addQRCodeWithStatus is addItem for a receipt code.
 */
#include "store/engine/SmsHistoryItems.h"

#include "platform/Clock.h"
#include "store/engine/CoreDataManage.h"
#include "store/sqlite/StoreTry.h"

StoreResult<std::optional<std::vector<SmsHistory>>> SmsHistoryItems::getNewSmsHistoryItems(bool includeSms)
{
    // Without a current user the answer is an empty optional, not an error.
    if (!manager_.currentUser())
        return std::optional<std::vector<SmsHistory>>();
    // ?3 is includeSms: true makes the condition true for every waiting item, false keeps only
    // those with "is_qr" = 1. Items with the same date keep their insertion order through "pk".
    return manager_.getEntities<SmsHistory>("WHERE \"user\" = ?1 AND \"status\" = ?2 AND (?3 OR \"is_qr\" = 1) "
                                            "ORDER BY \"date\", \"pk\"",
                                            {manager_.currentUser()->pk, waiting, includeSms});
}

StoreResult<SmsHistory> SmsHistoryItems::addItem(const QString& text, RowRef user, const QDateTime& date, qint32 status,
                                                 bool isQr)
{
    SmsHistory item;
    item.date = date;
    item.user = user;
    item.status = status;
    item.smsText = text;
    item.is_qr = isQr;
    const auto write = [&]() -> StoreStatus {
        LW_TRY_ASSIGN(id, manager_.nextClientId());
        // The client id is narrowed to 32 bits for moId.
        item.moId = qint32(id);
        LW_TRY(manager_.insert(item));
        return manager_.saveData();
    };
    // A failure of the id, the insert or the save rolls back the whole write and answers its
    // error; no item is returned then.
    if (auto done = write(); !done) {
        manager_.rollback();
        return done.error();
    }
    return item;
}

StoreStatus SmsHistoryItems::addQRCodeWithStatus(const QString& code, qint32 status)
{
    // Only the status of the outcome is answered; the stored item is dropped.
    LW_TRY(addItem(QStringLiteral("QR:%1").arg(code), manager_.userObjectID(), Clock::shared().now(), status, true));
    return {};
}
