#pragma once
// The screens' store (EntryStoreFixture: currencies 301 "RUB" and 302 "Euro") with one family
// list (id 1), purchases put straight into it, and the change-log rows as short tuples.
#include "EntryStoreFixture.h"
#include "store/entities/ChangeListCD.h"
#include "store/entities/PurchaseGroup.h"

#include <ostream>

class ShoppingStoreFixture : public EntryStoreFixture {
protected:
    static constexpr qint32 listId = 1;

    void SetUp() override
    {
        EntryStoreFixture::SetUp();
        addList(listId, "Продукты", true, userId);
    }

    void addList(qint32 moId, const char* name, bool isFamily, qint64 owner)
    {
        PurchaseGroup group;
        group.moId = moId;
        group.name = QString::fromUtf8(name);
        group.isFamily = isFamily;
        group.userId = owner;
        group.family = familyPk;
        ASSERT_STORE_OK(EntityTable<PurchaseGroup>::insert(connection(), group));
    }

    // A purchase of list 1 the service knows (a server id).
    void addPurchase(qint32 moId, const char* name, double price, qint32 currency, qint32 priority,
                     bool isBuying = false, bool isAccum = false)
    {
        Purchase p;
        p.moId = moId;
        p.name = QString::fromUtf8(name);
        p.price = price;
        p.priority = priority;
        p.isBuying = isBuying;
        p.isAccum = isAccum;
        p.currency = EntityTable<Currency>::byMoId(connection(), currency).value()->pk;
        p.group = EntityTable<PurchaseGroup>::byMoId(connection(), listId).value()->pk;
        ASSERT_STORE_OK(EntityTable<Purchase>::insert(connection(), p));
    }

    std::vector<Purchase> stored() { return EntityTable<Purchase>::select(connection(), "ORDER BY \"moId\"").value(); }

    struct Row {
        qint32 objectId;
        qint32 actionId;
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& row, std::ostream* out)
        {
            *out << "{" << row.objectId << ", " << row.actionId << "}";
        }
    };
    // The purchase rows of the change log, oldest first (every one is "accum", object type 7).
    std::vector<Row> rows()
    {
        std::vector<Row> all;
        for (const ChangeListCD& row : changeLog()) {
            EXPECT_EQ(row.objectTypeId, ChangeListCD::purchase);
            EXPECT_EQ(row.typeChanged, "accum");
            all.push_back({row.objectId.value_or(0), row.actionId});
        }
        return all;
    }
    void forgetRows() { sql("DELETE FROM \"ChangeListCD\""); }

    static std::vector<QString> names(const std::vector<Purchase>& purchases)
    {
        std::vector<QString> all;
        for (const Purchase& p : purchases)
            all.push_back(p.name);
        return all;
    }
};
