#pragma once
// The service's id answers to uploads: each answered object gives up its client id for the
// server id, and every copy of the old id in the store follows (records' place, category and
// currency ids, saved balances' place and currency ids, purchases' place ids, the partner ids
// of unlinked transfer and exchange sides). An item counts only when it has both a non-zero
// "client_id" and a non-zero "server_id"; an old id the store does not hold changes nothing.
// Each answer is saved once at its end, also when empty. A purchase's old id is kept for the
// screens' writes that read it before (ReplacedIds).
//
// A record answer is applied with a few statements, whatever its length, with the outcome of
// its items applied one after the other: each item takes the first record, in key order, that
// holds its client id at its turn (an id given twice moves two records, or one when the store
// has one; a server id that a later item names as client id moves on), and a partner id follows
// the last item that found a record for it, one step only.
#include "store/sqlite/StoreError.h"

#include <QHash>
#include <QVariantList>
#include <QVariantMap>

#include <utility>
#include <vector>

class CoreDataManage;
class SqliteConnection;

class IdReplacement {
public:
    explicit IdReplacement(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    StoreStatus replacePlaceList(const QVariantList& answer);
    StoreStatus replaceCurrencyList(const QVariantList& answer);
    StoreStatus replaceAccumList(const QVariantList& answer);
    StoreStatus replaceRecordList(const QVariantList& answer);

    struct Ids {
        qint64 oldID = 0;
        qint64 newID = 0;
    };
    // Both 0 unless "client_id" and "server_id" are both present.
    static Ids idsFromDictOldIDNewID(const QVariantMap& item);
    // "server_id" when "status" is "updated" and "server_id" is a text; else 0.
    static qint64 updatedIDFromDict(const QVariantMap& item);

private:
    // The items that count, as (old id, new id), in the answer's order.
    static std::vector<std::pair<qint32, qint32>> replacements(const QVariantList& answer);
    // Runs `replace(old, new)` for every item that counts, then saves; undoes everything it wrote
    // when a step or the save fails.
    template <class Replace> StoreStatus forEachReplacement(const QVariantList& answer, Replace replace);
    // The partner ids of transfer and exchange sides that name a replaced record (old id -> new
    // id), in one read of the sides that have a partner and one write.
    static StoreStatus replacePartnerIds(SqliteConnection& connection, const QHash<qint32, qint32>& replaced);

    CoreDataManage& manager_;
};
