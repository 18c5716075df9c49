#pragma once
// SMS texts and receipt codes on their way to the service's text parser, on the engine's side:
// which pasteboard texts are worth sending, the queue of waiting items in the store, the texts
// one run sends, and the service's answer turned into records (SMS) or receipt verdicts. One
// instance per engine, used on the engine's queue with the engine's store manager.
#include "store/entities/Record.h"
#include "store/entities/SmsHistory.h"
#include "store/entities/User.h"
#include "store/sqlite/StoreError.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class CoreDataManage;

class SmsSynchronization {
public:
    // Item statuses.
    enum Status : qint32 { queued = 0, ignored = 1, notRecognised = 2, recognised = 3, recognisedWithDefaults = 4 };

    explicit SmsSynchronization(CoreDataManage& dbManager);

    // 1 to 512 characters, at least one decimal digit, and not beginning with "http" in any
    // letter case.
    static bool isValidSmsText(const QString& text);

    bool wasSynchronized() const { return wasSynchronized_; }
    void setWasSynchronized(bool done) { wasSynchronized_ = done; }

    // The texts of this run's parse request, oldest first: nothing when the request was already
    // handed out in this run or nothing waits. SMS texts take part only when the import
    // settings allow it (`needSmsSync`); receipts always.
    StoreResult<std::optional<QStringList>> textsToParse(bool needSmsSync);

    // Stores a waiting SMS item (not a receipt) with a new client id; saves.
    StoreStatus addSmsTextForUserAndDateAndStatus(const QString& text, const User& user, const QDateTime& date,
                                                  qint32 status);

    // Applies the parse answer to the items the request carried: entry i belongs to the i-th item
    // sent, found again by its row, so an item deleted or answered meanwhile gets nothing and no
    // other item takes its entry. Stores the records made from recognised SMS texts and, when a
    // receipt has no import rules, calls the receipts-without-rules handler once on the main
    // thread. A request is answered once: a second answer to it pairs with nothing.
    StoreStatus processParseTextDataReturn(const QVariantList& reply);

    // Shown by the receipt flow; set by the layer that owns that message.
    static void setReceiptsWithoutRulesHandler(std::function<void()> handler);

    // The record for one answer value, not yet written; its new client id is taken in the
    // manager's open changes, which the caller writes the record in.
    StoreResult<Record> makeRecord(double amount, qint32 currencyId, const QDateTime& date, qint32 placeId,
                                   qint32 categoryId, qint32 operationType, const QString& comment);

private:
    StoreResult<std::vector<Record>> makeRecordFrom(SmsHistory& item, const QVariant& entry);
    bool processQRFrom(SmsHistory& item, const QVariant& entry);
    StoreResult<std::optional<std::vector<SmsHistory>>> waitingItems();
    StoreResult<std::vector<std::optional<SmsHistory>>> pairedItems(qsizetype answered);

    CoreDataManage& dbManager_;
    bool wasSynchronized_ = false;
    bool needSmsSync_ = false;
    std::vector<qint64> requestedItems_; // rows of the texts sent, in the request's order
};
