#pragma once
// The service's id answers to uploads: each answered object gives up its client id for the
// server id, and every copy of the old id in the store follows (records' place, category and
// currency ids, saved balances' place and currency ids, purchases' place ids, the partner ids
// of unlinked transfer and exchange sides). An item counts only when it has both a non-zero
// "client_id" and a non-zero "server_id"; an old id the store does not hold changes nothing.
// Each answer is saved once at its end, also when empty.
#include "store/sqlite/StoreError.h"

#include <QHash>
#include <QVariantList>
#include <QVariantMap>

class CoreDataManage;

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
    // Runs `replace(old, new)` for every item that counts, then `finish()`, then saves.
    template <class Replace, class Finish>
    StoreStatus forEachReplacement(const QVariantList& answer, Replace replace, Finish finish);
    template <class Replace> StoreStatus forEachReplacement(const QVariantList& answer, Replace replace)
    {
        return forEachReplacement(answer, replace, [] { return StoreStatus(); });
    }
    // The partner ids of transfer and exchange sides that name a replaced record, in one read of
    // the sides that have a partner (not one scan of the record table per answered record).
    StoreStatus replacePartnerIds(const QHash<qint32, qint32>& replaced);

    CoreDataManage& manager_;
};
