#pragma once
// The queue of SMS texts and receipt codes waiting for the service's parser, kept as SmsHistory
// items of status 0 of the current user. Runs on the engine's queue with its manager.
#include "store/entities/SmsHistory.h"
#include "store/sqlite/StoreError.h"

#include <optional>
#include <vector>

class CoreDataManage;

class SmsHistoryItems {
public:
    static constexpr qint32 waiting = 0;

    explicit SmsHistoryItems(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    // The current user's waiting items, oldest first: all of them with `includeSms`, only the
    // receipt codes without; nothing when none wait.
    StoreResult<std::optional<std::vector<SmsHistory>>> getNewSmsHistoryItems(bool includeSms);
    // Stores "QR:<code>" as a receipt item of the current user, dated now; saves.
    StoreStatus addQRCodeWithStatus(const QString& code, qint32 status);
    // Stores a new item with the next client id; saves.
    StoreResult<SmsHistory> addItem(const QString& text, RowRef user, const QDateTime& date, qint32 status, bool isQr);

private:
    CoreDataManage& manager_;
};
