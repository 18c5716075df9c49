#include "store/engine/IdReplacement.h"

#include "store/engine/CoreDataManage.h"
#include "store/entities/WireFormat.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreTry.h"

#include <initializer_list>
#include <vector>

namespace {

// Copies of an old id that no relationship reaches: rows made before the object they name was
// in the store (their relationship is empty) and plain id columns. A client id is unique across
// every entity, so the old id names this object and nothing else.
StoreStatus replaceCopies(SqliteConnection& connection, std::initializer_list<const char*> statements, qint64 oldID,
                          qint64 newID)
{
    for (const char* sql : statements) {
        auto statement = connection.cached(QString::fromLatin1(sql));
        if (!statement)
            return statement.error();
        if (auto done = statement.value()->bind(1, newID).bind(2, oldID).run(); !done)
            return done;
    }
    return {};
}

} // namespace

IdReplacement::Ids IdReplacement::idsFromDictOldIDNewID(const QVariantMap& item)
{
    const QString client = QStringLiteral("client_id");
    const QString server = QStringLiteral("server_id");
    if (!item.contains(client) || !item.contains(server))
        return {};
    return {WireFormat::int64(item.value(client)), WireFormat::int64(item.value(server))};
}

qint64 IdReplacement::updatedIDFromDict(const QVariantMap& item)
{
    const QVariant server = item.value(QStringLiteral("server_id"));
    if (item.value(QStringLiteral("status")).toString() != QLatin1String("updated") ||
        server.typeId() != QMetaType::QString)
        return 0;
    return WireFormat::int64(server);
}

template <class Replace, class Finish>
StoreStatus IdReplacement::forEachReplacement(const QVariantList& answer, Replace replace, Finish finish)
{
    const auto apply = [&]() -> StoreStatus {
        for (const QVariant& item : answer) {
            const Ids ids = idsFromDictOldIDNewID(item.toMap());
            if (ids.oldID != 0 && ids.newID != 0)
                LW_TRY(replace(qint32(ids.oldID), qint32(ids.newID)));
        }
        LW_TRY(finish());
        return manager_.saveData();
    };
    if (auto done = apply(); !done) {
        manager_.rollback();
        return done;
    }
    return {};
}

StoreStatus IdReplacement::replacePlaceList(const QVariantList& answer)
{
    return forEachReplacement(answer, [&](qint32 oldID, qint32 newID) -> StoreStatus {
        LW_TRY_ASSIGN(place, manager_.existentMyObjectByID(oldID));
        if (!place)
            return {};
        place->moId = newID;
        LW_TRY(manager_.update(*place));
        return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
            LW_TRY(place->updateRecordsAccountId(c));
            LW_TRY(place->updateRecordsObjectId(c));
            LW_TRY(place->updateBalanceForRepositRepId(c));
            return replaceCopies(
                c,
                {R"(UPDATE "Record" SET "accountId" = ?1 WHERE "accountId" = ?2 AND "account" IS NULL)",
                 R"(UPDATE "Record" SET "objectId" = ?1 WHERE "objectId" = ?2 AND "object" IS NULL)",
                 R"(UPDATE "SavedBalance" SET "repositiryID" = ?1 WHERE "repositiryID" = ?2 AND "repository" IS NULL)",
                 R"(UPDATE "Purchase" SET "placeId" = ?1 WHERE "placeId" = ?2)"},
                oldID, newID);
        });
    });
}

StoreStatus IdReplacement::replaceCurrencyList(const QVariantList& answer)
{
    return forEachReplacement(answer, [&](qint32 oldID, qint32 newID) -> StoreStatus {
        LW_TRY_ASSIGN(currency, manager_.existentCurrencyByID(oldID));
        if (!currency)
            return {};
        currency->moId = newID;
        LW_TRY(manager_.update(*currency));
        return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
            LW_TRY(currency->updateRecordsCurrencyId(c));
            LW_TRY(currency->updateBalancesForCurrencyCurrencyId(c));
            return replaceCopies(
                c,
                {R"(UPDATE "Record" SET "currencyID" = ?1 WHERE "currencyID" = ?2 AND "currency" IS NULL)",
                 R"(UPDATE "SavedBalance" SET "currencyID" = ?1 WHERE "currencyID" = ?2 AND "currency" IS NULL)"},
                oldID, newID);
        });
    });
}

StoreStatus IdReplacement::replaceAccumList(const QVariantList& answer)
{
    return forEachReplacement(answer, [&](qint32 oldID, qint32 newID) -> StoreStatus {
        LW_TRY_ASSIGN(purchase, manager_.existentPurchaseByID(oldID));
        if (!purchase)
            return {};
        purchase->moId = newID;
        return manager_.update(*purchase);
    });
}

StoreStatus IdReplacement::replaceRecordList(const QVariantList& answer)
{
    QHash<qint32, qint32> replaced;
    return forEachReplacement(
        answer,
        [&](qint32 oldID, qint32 newID) {
            // Only the id changes: one statement, not a read of the record and a write of every
            // column (an answer names a thousand records).
            return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
                LW_TRY_ASSIGN(s, c.cached(QStringLiteral(R"(UPDATE "Record" SET "moId" = ?1 WHERE "pk" = )"
                                                         R"((SELECT "pk" FROM "Record" WHERE "moId" = ?2 )"
                                                         R"(ORDER BY "pk" LIMIT 1) RETURNING "pk")")));
                LW_TRY_ASSIGN(found, s->bind(1, newID).bind(2, oldID).step());
                s->reset();
                if (found)
                    replaced.insert(oldID, newID);
                return {};
            });
        },
        [&] { return replacePartnerIds(replaced); });
}

StoreStatus IdReplacement::replacePartnerIds(const QHash<qint32, qint32>& replaced)
{
    if (replaced.isEmpty())
        return {};
    return manager_.perform([&](SqliteConnection& c) -> StoreStatus {
        struct Side {
            qint64 pk;
            qint32 moveId;
            qint32 changeId;
        };
        std::vector<Side> sides;
        LW_TRY_ASSIGN(
            read,
            c.prepare(QStringLiteral(
                R"(SELECT "pk", "moveId", "changeId" FROM "Record" WHERE "moveId" <> 0 OR "changeId" <> 0)")));
        for (;;) {
            LW_TRY_ASSIGN(row, read.step());
            if (!row)
                break;
            const qint32 moveId = qint32(read.int64At(1));
            const qint32 changeId = qint32(read.int64At(2));
            if (replaced.contains(moveId) || replaced.contains(changeId))
                sides.push_back({read.int64At(0), replaced.value(moveId, moveId), replaced.value(changeId, changeId)});
        }
        read.reset();
        LW_TRY_ASSIGN(
            write, c.cached(QStringLiteral(R"(UPDATE "Record" SET "moveId" = ?1, "changeId" = ?2 WHERE "pk" = ?3)")));
        for (const Side& side : sides) {
            write->reset();
            LW_TRY(write->bind(1, side.moveId).bind(2, side.changeId).bind(3, side.pk).run());
        }
        return {};
    });
}
