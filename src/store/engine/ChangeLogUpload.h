#pragma once
// The upload side of the local change log: which rows go to the service and in what order,
// marking them while their upload is under way, removing them once the service has answered,
// and the dictionaries of the changed objects. Rows are the current user's; a row is found by
// object id and object type together, since ids of different kinds may coincide. Every
// read-and-mark or delete holds "PRJ_mutexLockChangeList" from before its write begins.
//
// A row of an object the service has not seen yet (id below 50000) is always sent as an add:
// its change becomes the add, and its deletion is dropped together with the row.
//
// A row whose addition went out keeps the map it was sent with until the answer comes. Without
// an answer the service may or may not hold the object, so such a row stays in progress (a run
// that ends early does not hand it back) until a later run has settled it against what the
// service holds: it then takes the service's id, or is sent again, or (deleted meanwhile) goes.
// A row whose change went out keeps that map too. Handed back for the conflict check, it keeps
// it until the change is answered or dropped, so the check can tell the service's copy of this
// device's own change from another member's.
//
// A row changed after it was handed out is pending again (ChangeLogWriter), with the maps that
// went out: an answer settles only what was sent, and the row's latest action goes out later.
//
// A row whose addition is sent again is marked so in `settlingRead` (what the settling read is
// kept once per kind, in SettlingReads), so that whichever run applies the answer, or settles the
// row when the answer is lost, can tell whether the addition undid another member's later change
// on the service. Such a change that awaits the
// person's choice against this member's own stays in the row of the object until it is chosen.
#include "store/common/MaxObjectId.h"
#include "store/entities/ChangeListCD.h"
#include "store/entities/CurrencyObject.h"
#include "store/entities/RepositoryObject.h"
#include "store/sqlite/SqlFilter.h"
#include "store/sqlite/StoreError.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class CoreDataManage;

class ChangeLogUpload {
public:
    static constexpr qint32 firstServerId = MaxObjectId::firstServerId;

    explicit ChangeLogUpload(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    // The rows to send as dictionaries, in upload order, each marked as in progress; nothing
    // when there is nothing to send.
    StoreResult<std::optional<QVariantList>> getChangeList();
    // Rows handed out earlier and not answered, for sending again, and, as the additions they
    // were, the rows of additions to send again that were changed or deleted since (a settling
    // left a deletion so, or the person edited the object after the settling): the answer makes
    // each a change or deletion of the service's object.
    StoreResult<std::optional<QVariantList>> notFixedChangeList();
    // Rows handed out earlier and not answered go back to pending and take part in the next
    // conflict check, whether or not their upload reached the service. Rows of additions that
    // went out stay as they are.
    StoreStatus returnChangeListToPending();

    // Keeps, in each object's row, the map its addition is about to be sent with (object id
    // text -> map text), before the request goes out.
    StoreStatus rememberSentAdditions(qint32 objectTypeId, const QList<QPair<QString, QString>>& maps);
    // The same for changes about to be sent: each object's row keeps the map until the change is
    // answered, or dropped when another side's wins, so a later run can compare the service's
    // copy with it.
    StoreStatus rememberSentChanges(qint32 objectTypeId, const QList<QPair<QString, QString>>& maps);
    // The current user's rows whose addition went out and was never answered.
    StoreResult<std::vector<ChangeListCD>> sentAdditions();
    // The current user's rows whose change went out and was never answered.
    StoreResult<std::vector<ChangeListCD>> sentChanges();
    // The map the object's deletion keeps of its unanswered addition, to send it again from when
    // the object is gone; an empty text when the object's row is no such deletion.
    StoreResult<QString> sentAdditionOfDeletion(qint32 objectId, qint32 objectTypeId);
    // A pending change of the object, merged into its row as a screen's edit would be.
    StoreStatus logChange(qint32 objectId, qint32 objectTypeId, const QString& typeChanged);
    // Settles such a row once the service's objects have been compared with its map.
    // `serverId` 0: the service never stored the addition; the row is sent again as an
    // addition, or goes when the object was deleted meanwhile. (A deletion whose addition the
    // service may hold in a form the settling could not recognise is not settled: it stays as it
    // is, and its addition goes out again from its map, see notFixedChangeList.) Otherwise the service's object is
    // the local one: the row is done when nothing changed since, else it becomes the change or
    // deletion of the service's object, which meets the conflict check; `adoptServerId` gives
    // the object the service's id and saves, in the same transaction as the row's rewrite. A row
    // sent again keeps the `settlingRead` it is given; a settled one keeps none. `row` is the
    // row as `rowNow` read it in the caller's save, so an edit made since is settled with it.
    StoreStatus settleSentAddition(const ChangeListCD& row, qint32 serverId,
                                   const std::function<StoreStatus()>& adoptServerId);
    // The row as it is now, read inside the open write transaction (begun here when none is):
    // an edit a screen saved since `row` was read is in it, and a later one waits for the save.
    StoreResult<std::optional<ChangeListCD>> rowNow(const ChangeListCD& row);
    // Another member's later change of the object (as a text), kept in its row while the person
    // has not chosen between it and this member's own change; an empty text: chosen.
    StoreStatus setLaterChange(qint32 objectId, qint32 objectTypeId, const QString& later);
    // The current user's rows whose addition was sent again with what the settling read, and
    // never answered.
    StoreResult<std::vector<ChangeListCD>> additionsSentAgain();
    // The current user's rows whose later change awaits the person's choice.
    StoreResult<std::vector<ChangeListCD>> laterChangesToChoose();

    StoreResult<std::optional<std::vector<ChangeListCD>>> changeListCurrentUser();
    StoreResult<std::optional<std::vector<ChangeListCD>>> changeListCurrentUserNotSync();
    StoreResult<std::optional<std::vector<ChangeListCD>>> getChangeListByID(qint64 userId);
    // By date, then object id; nothing for an empty list.
    static std::optional<std::vector<ChangeListCD>> sortedChangeListCD(std::vector<ChangeListCD> rows);

    // The `typeChanged` of the object's row; a null text when there is none.
    StoreResult<QString> changeListObjectTypeByIdentStr(const QString& objectId, qint32 objectTypeId);
    StoreStatus changeListFixIdentStr(const QString& objectId, qint32 objectTypeId);
    // Deletes the object's row only when it is still as it was handed out: a row changed since
    // (a deletion made meanwhile) stays pending.
    StoreStatus dropHandedOutRow(const QString& objectId, qint32 objectTypeId);
    // Deletes the row of every object an upload answer names (answers of one request, so of one
    // object type) as it was handed out; the map of each answered change is kept
    // (AnsweredChanges) in the same step. A row changed after it was handed out stays as a
    // pending change or deletion of the service's object, without the maps that were sent.
    StoreStatus changeListFixReplaceList(const QVariantList& answer, qint32 objectTypeId);

    StoreResult<std::optional<QVariantMap>> recordDictByRecordIDStr(const QString& recordId);
    // The same for many records in one read: id text -> dictionary, for the ids with a record.
    StoreResult<QHash<QString, QVariantMap>> recordDictsByRecordIDStrs(const QStringList& recordIds);
    StoreResult<std::optional<QVariantMap>> purchaseDictByPurchaseIDStr(const QString& purchaseId);
    StoreResult<std::optional<RepositoryObject>> repositoryObjectByPlaceIDStr(const QString& placeId);
    StoreResult<std::optional<CurrencyObject>> currencyObjectByCurrencyIDStr(const QString& currencyId);

    static void sendErrorReportChangeListNullID(const QVariantMap& entry, const QString& login);

private:
    StoreResult<std::optional<std::vector<ChangeListCD>>> rowsOfCurrentUser(bool inProgress);
    // The maps of one kind of upload, kept in the column `column` of each object's first row.
    StoreStatus rememberSent(const char* column, qint32 objectTypeId, const QList<QPair<QString, QString>>& maps);
    // The current user's rows that `filter` (over the user's id, ?1) picks.
    StoreResult<std::vector<ChangeListCD>> rowsWithSent(const SqlFilter& filter);
    // The current user's row of the object.
    StoreResult<std::optional<ChangeListCD>> rowOf(qint64 objectId, qint32 objectTypeId);
    StoreStatus deleteRowOf(qint64 objectId, qint32 objectTypeId);
    // Runs `change`, an UPDATE or DELETE of our own whose %1 stands for the key of the current
    // user's row of the object, inside the open changes; `value`, when not null, is its ?4.
    StoreStatus changeRowOf(const QString& change, qint64 objectId, qint32 objectTypeId,
                            const QString& value = QString());

    CoreDataManage& manager_;
};
