/*
 * Carries waiting SMS texts and receipt items through one parse request and its answer.
 * textsToParse collects the waiting items once per run, keeps their rows in requestedItems_ in
 * request order, and returns their texts. processParseTextDataReturn takes those rows back
 * (emptying requestedItems_), reads the items again and pairs each reply entry with the item at
 * the same position. An SMS entry becomes one record, or two linked records for a transfer, built
 * through makeRecord; a receipt entry updates the item's own fields. All writes of one answer
 * happen under two named locks and are rolled back together on any failure.
 */
#include "smsimport/core/SmsSynchronization.h"

#include "foundation/ContainsString.h"
#include "platform/MainQueue.h"
#include "platform/NamedLock.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"
#include "store/engine/SmsHistoryItems.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/StoreTry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Upper bound on text length used by isValidSmsText.
constexpr qsizetype maximumLength = 512;

// Receipt answers that are not verdicts on the receipt.
constexpr qint32 receiptWithoutRules = -12;
constexpr qint32 receiptNotAnsweredYet = -11;
constexpr qint32 receiptNotRecognised = -10;

// Guards the receipts-without-rules handler, which one thread sets and another reads after an
// answer.
std::mutex handlerMutex;
std::function<void()>& receiptsWithoutRulesHandler()
{
    // A function-local static, so the handler is constructed on first use.
    static std::function<void()> handler;
    return handler;
}

// The answer types of an SMS text; any other type is left for a later run.
constexpr qint32 answerNotRecognised = 0;
constexpr qint32 answerIgnored = 1;
bool isOperationType(qint32 type)
{
    // Only these four record types make records; any other type leaves the item unchanged.
    return type == Record::income || type == Record::expense || type == Record::transfer || type == Record::exchange;
}

bool answerFlag(const QVariant& value)
{
    // For example "True ", "t" and 1 read as true, while "yes", "0" or a missing value read as
    // false.
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("t") || text == QLatin1String("1");
}

} // namespace

SmsSynchronization::SmsSynchronization(CoreDataManage& dbManager)
    : dbManager_(dbManager)
{
}

bool SmsSynchronization::isValidSmsText(const QString& text)
{
    if (text.isEmpty() || text.size() > maximumLength)
        return false;
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    return !text.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

void SmsSynchronization::setReceiptsWithoutRulesHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> hold(handlerMutex);
    receiptsWithoutRulesHandler() = std::move(handler);
}

StoreResult<std::optional<std::vector<SmsHistory>>> SmsSynchronization::waitingItems()
{
    // needSmsSync_ decides whether SMS texts join the receipts in the waiting list.
    return SmsHistoryItems(dbManager_).getNewSmsHistoryItems(needSmsSync_);
}

StoreResult<std::optional<QStringList>> SmsSynchronization::textsToParse(bool needSmsSync)
{
    // The texts are handed out once per run, and setWasSynchronized(false) opens the next run.
    if (wasSynchronized_)
        return std::optional<QStringList>();
    // The flag is set before the store read, so a failed read also leaves this run marked as
    // handed out.
    wasSynchronized_ = true;
    needSmsSync_ = needSmsSync;
    // Cleared so that only this request's rows are paired with its answer.
    requestedItems_.clear();
    LW_TRY_ASSIGN(items, waitingItems());
    if (!items)
        return std::optional<QStringList>();
    QStringList texts;
    for (const SmsHistory& item : *items) {
        texts.append(item.smsText);
        // Kept in step with texts, so position i in the answer refers to requestedItems_[i].
        requestedItems_.push_back(item.pk);
    }
    return std::optional<QStringList>(texts);
}

StoreResult<std::vector<std::optional<SmsHistory>>> SmsSynchronization::pairedItems(qsizetype answered)
{
    // Taking the rows empties requestedItems_, so a second answer to the same request pairs with
    // nothing.
    const std::vector<qint64> requested = std::exchange(requestedItems_, {});
    // All waiting items, whatever the settings say now: what was sent is what gets its answer.
    LW_TRY_ASSIGN(items, SmsHistoryItems(dbManager_).getNewSmsHistoryItems(true));
    std::map<qint64, SmsHistory> waiting;
    for (SmsHistory& item : allRows(std::move(items)))
        waiting.emplace(item.pk, std::move(item));
    std::vector<std::optional<SmsHistory>> paired;
    // Pairs min(sent, answered) entries, treating a negative count as 0. With 3 texts sent, a
    // reply of 5 entries pairs 3, and a reply of 2 pairs 2 and leaves the third item waiting.
    const size_t pairs = std::min(requested.size(), size_t(std::max<qsizetype>(answered, 0)));
    for (size_t i = 0; i < pairs; ++i) {
        const auto found = waiting.find(requested[i]);
        // An item that is no longer waiting gets nullopt rather than being dropped, which keeps
        // the later entries at their positions.
        paired.push_back(found == waiting.end() ? std::nullopt : std::optional<SmsHistory>(found->second));
    }
    return paired;
}

StoreStatus SmsSynchronization::addSmsTextForUserAndDateAndStatus(const QString& text, const User& user,
                                                                  const QDateTime& date, qint32 status)
{
    LW_TRY(SmsHistoryItems(dbManager_).addItem(text, user.pk, date, status, false));
    return {};
}

StoreResult<Record> SmsSynchronization::makeRecord(double amount, qint32 currencyId, const QDateTime& date,
                                                   qint32 placeId, qint32 categoryId, qint32 operationType,
                                                   const QString& comment)
{
    // The one client id serves both to look up or create the record and as its moId.
    LW_TRY_ASSIGN(id, dbManager_.nextClientId());
    LW_TRY_ASSIGN(record, RecordImport(dbManager_).getOrCreateRecord(qint32(id)));
    record.objectId = categoryId;
    // A null comment becomes an empty, non-null string.
    record.comment = comment.isNull() ? QString(QLatin1String("")) : comment;
    record.moId = qint32(id);
    record.currencyID = currencyId;
    record.isDuty = categoryId == -1;
    record.isCurrencyChange = false;
    record.accountId = placeId;
    record.difference = amount;
    record.operationType = operationType;
    record.operationDate = date;
    return record;
}

StoreResult<std::vector<Record>> SmsSynchronization::makeRecordFrom(SmsHistory& item, const QVariant& entry)
{
    std::vector<Record> made;
    if (!entry.isValid() || entry.isNull()) {
        // A missing or null entry marks the item not recognised and makes no record.
        item.status = notRecognised;
        return made;
    }
    // A non-map entry leaves the item's status as it was, so the item stays queued.
    if (entry.typeId() != QMetaType::QVariantMap)
        return made;
    const QVariantMap answer = entry.toMap();
    const qint32 type = WireFormat::int32(answer.value(QStringLiteral("type")));
    if (type == answerIgnored || type == answerNotRecognised) {
        item.status = type == answerIgnored ? ignored : notRecognised;
        return made;
    }
    if (!isOperationType(type))
        return made;
    const qint32 currencyId = WireFormat::int32(answer.value(QStringLiteral("cur")));
    LW_TRY_ASSIGN(currency, dbManager_.existentCurrencyByID(currencyId));
    if (!currency)
        return made; // stays queued until the currency is known
    const bool autodetected = answerFlag(answer.value(QStringLiteral("is_autodetected")));
    QString comment = answer.value(QStringLiteral("comment")).toString();
    if (comment.isNull())
        comment = QLatin1String("");
    // The SMS text is added only for autodetected answers, when the setting allows it and the
    // comment does not already contain the text; comment "Coffee" and text "Pay 120" give "Coffee
    // Pay 120".
    if (autodetected && SmsSynchronizationSettings::shared().saveSmsToComment() &&
        !containsString(comment, item.smsText))
        comment = QStringLiteral("%1 %2").arg(comment, item.smsText);
    QDateTime date = item.date;
    const QDateTime answered = WireFormat::dateFromText(answer.value(QStringLiteral("date")));
    // A date the service could not give in its format is no date: the text keeps the time it was taken.
    if (!answerFlag(answer.value(QStringLiteral("is_defaultdate"))) && answered.isValid())
        date = answered.addSecs(qint64(SmsSynchronizationSettings::shared().timezoneOffset()) * 3600);
    const double amount = WireFormat::amountFromCents(answer.value(QStringLiteral("sum")));
    // Set before the inserts; if an insert fails, the whole answer is rolled back, status
    // included.
    item.status = autodetected ? recognised : recognisedWithDefaults;
    const qint32 from = WireFormat::int32(answer.value(QStringLiteral("place_from_id")));
    const qint32 category = WireFormat::int32(answer.value(QStringLiteral("cat_id")));
    if (type != Record::transfer) {
        // A non-transfer answer makes one record at place_from_id, with cat_id as its category.
        LW_TRY_ASSIGN(record, makeRecord(amount, currencyId, date, from, category, type, comment));
        LW_TRY(dbManager_.insert(record));
        item.record = record.pk;
        made.push_back(record);
        return made;
    }
    const qint32 to = WireFormat::int32(answer.value(QStringLiteral("place_to_id")));
    // For a transfer with a sum of 50, the incoming record holds +50 at place_to_id with the
    // source place as its object, and the outgoing one holds -50 at place_from_id with the target
    // place as its object. Each moveId names the other record's moId, and the item points to the
    // incoming record.
    LW_TRY_ASSIGN(incoming, makeRecord(amount, currencyId, date, to, from, type, comment));
    LW_TRY_ASSIGN(outgoing, makeRecord(-amount, currencyId, date, from, to, type, comment));
    incoming.moveId = outgoing.moId;
    outgoing.moveId = incoming.moId;
    LW_TRY(dbManager_.insert(incoming));
    LW_TRY(dbManager_.insert(outgoing));
    item.record = incoming.pk;
    made.push_back(outgoing);
    made.push_back(incoming);
    return made;
}

bool SmsSynchronization::processQRFrom(SmsHistory& item, const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap answer = entry.toMap();
    const qint32 type = WireFormat::int32(answer.value(QStringLiteral("type")));
    switch (type) {
    case receiptWithoutRules:
        // The first receipt without rules sets notifyUser and asks for the message; later answers
        // for the same item ask for nothing.
        if (item.notifyUser != 0)
            return false;
        item.notifyUser = 1;
        return true;
    // Such a receipt is left unchanged for a later answer.
    case receiptNotAnsweredYet:
        return false;
    case receiptNotRecognised:
        item.status = notRecognised;
        return false;
    default:
        break;
    }
    // The item's date is replaced only when the answer gives a valid date.
    if (const QDateTime date = WireFormat::dateFromText(answer.value(QStringLiteral("date"))); date.isValid())
        item.date = date;
    item.type = type;
    item.summa = WireFormat::amountFromCents(answer.value(QStringLiteral("sum")));
    item.status = recognisedWithDefaults;
    auto currency = dbManager_.existentCurrencyByID(WireFormat::int32(answer.value(QStringLiteral("cur"))));
    // The currency reference is left empty when the lookup fails or finds no currency.
    item.currency = currency && currency.value() ? RowRef(currency.value()->pk) : RowRef();
    // A recognised receipt gets no record here and never asks for the message.
    return false;
}

StoreStatus SmsSynchronization::processParseTextDataReturn(const QVariantList& reply)
{
    // The sections the record import takes, taken before anything is written here.
    NamedLock::Guard balance{QLatin1String(SavedBalanceUpkeep::lockName)};
    // Taken in this order, balance first and then change log, before anything in this answer is
    // written.
    NamedLock::Guard changeLog{QLatin1String(ChangeLogWriter::lockName)};
    bool showRulesMessage = false;
    std::vector<Record> records;
    // Every failure leaves through this one lambda, so the single check below can roll back
    // everything the answer wrote.
    const auto apply = [&]() -> StoreStatus {
        LW_TRY_ASSIGN(paired, pairedItems(reply.size()));
        for (size_t i = 0; i < paired.size(); ++i) {
            // An unpaired entry is skipped, but i still advances, so reply[i] stays aligned with
            // paired[i].
            if (!paired[i])
                continue;
            SmsHistory& item = *paired[i];
            if (item.is_qr) {
                // Once any receipt asks for the message, the flag stays true.
                showRulesMessage = processQRFrom(item, reply[qsizetype(i)]) || showRulesMessage;
            } else {
                LW_TRY_ASSIGN(made, makeRecordFrom(item, reply[qsizetype(i)]));
                records.insert(records.end(), made.begin(), made.end());
            }
            // Each paired item is written back, whether or not its fields changed.
            LW_TRY(dbManager_.update(item));
        }
        // Also without records: the import's save stores the statuses.
        return RecordImport(dbManager_).setListOfRecords(records);
    };
    if (auto done = apply(); !done) {
        // Undoes the item updates and record inserts of this answer; the request's rows were
        // already taken, so the same reply cannot pair again.
        dbManager_.rollback();
        return done;
    }
    if (showRulesMessage) {
        std::lock_guard<std::mutex> hold(handlerMutex);
        // The handler is copied under the lock and posted to the main queue; when no handler is
        // set, nothing is posted.
        if (auto handler = receiptsWithoutRulesHandler())
            MainQueue::async(handler);
    }
    return {};
}
