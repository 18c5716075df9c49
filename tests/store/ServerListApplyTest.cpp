// Server lists, deletions and id answers applied to the engine's store: whole-list family
// checks, parents, purchases, skipped bad items, id replacement reaching every copy of an id,
// and a deleted currency taking its transfers along.
#include "EngineStoreFixture.h"

#include "store/engine/IdReplacement.h"
#include "store/engine/ServerDeletions.h"
#include "store/entities/RecordLinks.h"
#include "store/sqlite/StoreFile.h"
#include "store/sqlite/StoreTry.h"

namespace {

// Adds to the engine fixture helpers that read the store back: a raw count, a place or category by
// id, and a parent's id, plus a builder for category list items.
class ServerListApplyTest : public EngineStoreFixture {
protected:
    // Opens its own connection on the store's directory for each call and returns the single
    // integer the query yields, so the count comes from the store file rather than through
    // manager.
    qint64 count(const QString& sql) { return StoreFile::connect(dir.path()).value()->scalarInteger(sql).value(); }

    std::optional<MyObject> object(qint32 id) { return manager.existentMyObjectByID(id).value(); }

    // Goes from the object's parent key to the parent row and returns that row's id. It is empty
    // when the object is absent or holds no parent.
    std::optional<qint32> parentOf(qint32 id)
    {
        const auto row = object(id);
        if (!row || !row->parent)
            return std::nullopt;
        return manager.getEntity<MyObject>("WHERE \"pk\" = ?1", {*row->parent}).value()->moId;
    }

    // Every value is a string, as in the server's lists. Family "5" is the one the fixture's lists
    // use, and a parent of -1 stands for no parent.
    static QVariantMap category(qint32 id, qint32 parent)
    {
        return {{"id", QString::number(id)}, {"parent_id", QString::number(parent)}, {"budget_family_id", "5"}};
    }
};

} // namespace

// The list is refused as a whole, yet the call still returns success. Neither item is written, not
// even the first, whose family alone would pass.
TEST_F(ServerListApplyTest, aListNamingTwoFamiliesWritesNothing)
{
    ASSERT_OK(ServerListApply(manager).setSourceList(
        {QVariantMap{{"id", "1"}, {"budget_family_id", "5"}}, QVariantMap{{"id", "2"}, {"budget_family_id", "6"}}}));
    EXPECT_FALSE(object(1));
    EXPECT_FALSE(object(2));
}

// 20 resolves only if parents are matched after every item of the list is stored. 21's parent 99
// names no row, so it is left without a parent instead of failing. The second call shows that an
// item with no parent clears one set earlier.
TEST_F(ServerListApplyTest, parentsResolveAcrossTheListAndClearWhenMissing)
{
    // 20's parent comes later in the list; 21 names no row; 22 has none.
    ASSERT_OK(ServerListApply(manager).setCategoryList(
        {category(20, 30), category(21, 99), category(22, -1), category(30, -1)}));
    EXPECT_EQ(parentOf(20), 30);
    EXPECT_EQ(parentOf(21), std::nullopt);
    EXPECT_EQ(parentOf(22), std::nullopt);
    ASSERT_OK(ServerListApply(manager).setCategoryList({category(20, -1)}));
    EXPECT_EQ(parentOf(20), std::nullopt);
    EXPECT_EQ(manager.objectTypeByType(ObjectType::category).value()->name, "category");
}

// Group 80 does not exist before the call. The sum "1250" is stored as 12.5, so amounts arrive in
// hundredths.
TEST_F(ServerListApplyTest, aPurchaseOfAnUnknownGroupCreatesTheGroup)
{
    addCurrencies({1});
    ASSERT_OK(ServerListApply(manager).setAccumList({QVariantMap{
        {"id", "70"}, {"order_id", "80"}, {"family_id", "5"}, {"sum_currency_id", "1"}, {"sum_need", "1250"}}}));
    const auto group = manager.existentPurchaseGroupByID(80).value();
    ASSERT_TRUE(group);
    const auto purchase = manager.existentPurchaseByID(70).value();
    ASSERT_TRUE(purchase);
    EXPECT_EQ(purchase->group, group->pk);
    EXPECT_EQ(purchase->currency, manager.existentCurrencyByID(1).value()->pk);
    EXPECT_DOUBLE_EQ(purchase->price, 12.5);
}

// The string item and the item with no id are the two skipped, and the whole call makes one
// report. Both items for id 10 go to the same row, and the later name wins.
TEST_F(ServerListApplyTest, badItemsAreSkippedAndReportedTheRestApplied)
{
    const qsizetype before = reportCount();
    ASSERT_OK(ServerListApply(manager).setPlaceList({QVariant("junk"), place(10),
                                                     QVariantMap{{"name", "no id"}, {"budget_family_id", "5"}},
                                                     place(10, {{"name", "again"}})}));
    EXPECT_EQ(object(10)->name, "again"); // a repeated id is one row, the later item wins
    EXPECT_EQ(count("SELECT count(*) FROM \"MyObject\""), 1);
    ASSERT_EQ(reportCount(), before + 1);
    EXPECT_TRUE(lastReport().value("Body").toString().contains("skipped: 2"));
}

// 60003 is imported on place 14, then pointed at 12 by a direct update, so it holds the id without
// any link to the place. After the answer, no column keeps 12. Account 4711 then holds 60001 and
// 60003, and counter place 4711 holds 60002. The saved balance of 4711 in currency 1 is 60001's
// -500 alone.
TEST_F(ServerListApplyTest, aPlaceIdAnswerReachesEveryCopyOfTheId)
{
    addPlaces({12, 13});
    addCurrencies({1});
    // Records with the place as account and as counter place, one imported before the place
    // existed (no relationship), a purchase on the place, and a saved balance.
    importRecords({record(60001, -500, 12, 1), record(60002, 500, 13, 1, at(1), 4, {{"budget_object_id", "12"}})});
    importRecords({record(60003, -100, 14, 1)});
    ASSERT_OK(manager.perform(
        [](SqliteConnection& c) { return c.exec("UPDATE \"Record\" SET \"accountId\" = 12 WHERE \"moId\" = 60003"); }));
    ASSERT_OK(ServerListApply(manager).setAccumList(
        {QVariantMap{{"id", "70"}, {"order_id", "80"}, {"family_id", "5"}, {"place_id", "12"}}}));

    ASSERT_OK(IdReplacement(manager).replacePlaceList(
        {QVariantMap{{"client_id", "12"}, {"server_id", "4711"}, {"status", "inserted"}}}));

    for (const char* sql : {"SELECT count(*) FROM \"MyObject\" WHERE \"moId\" = 12",
                            "SELECT count(*) FROM \"Record\" WHERE \"accountId\" = 12 OR \"objectId\" = 12",
                            "SELECT count(*) FROM \"SavedBalance\" WHERE \"repositiryID\" = 12",
                            "SELECT count(*) FROM \"Purchase\" WHERE \"placeId\" = 12"})
        EXPECT_EQ(count(QString::fromLatin1(sql)), 0) << sql;
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\" WHERE \"accountId\" = 4711"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\" WHERE \"objectId\" = 4711"), 1);
    EXPECT_EQ(balanceOf(4711, 1), -500);
}

// The items in turn lack a server id, lack a client id, give server id "0", and name a currency
// the store lacks. None of them renames 12 or creates 4711.
TEST_F(ServerListApplyTest, idAnswerItemsThatDoNotCountChangeNothing)
{
    addCurrencies({12});
    for (const QVariantMap& item : {QVariantMap{{"server_id", "4711"}}, QVariantMap{{"client_id", "12"}},
                                    QVariantMap{{"client_id", "12"}, {"server_id", "0"}},
                                    QVariantMap{{"client_id", "99"}, {"server_id", "4711"}}}) {
        ASSERT_OK(IdReplacement(manager).replaceCurrencyList({item}));
        EXPECT_TRUE(manager.existentCurrencyByID(12).value());
    }
    EXPECT_FALSE(manager.existentCurrencyByID(4711).value());
}

// 60001 and 60003 point through moveId and changeId at local records 40 and 41, which the answer
// renames. 60005's partner 42 is not in the answer, so its pointer stays at 42.
TEST_F(ServerListApplyTest, aRecordIdAnswerMovesThePartnerIdsOfAnUnlinkedSide)
{
    addPlaces({10, 11});
    addCurrencies({1});
    // A transfer side and an exchange side whose partners are local; a third side names a
    // partner the answer does not replace.
    importRecords({record(60001, -500, 10, 1, at(1), 4, {{"server_move_id", "40"}}),
                   record(60003, -700, 10, 1, at(1), 5, {{"server_change_id", "41"}}),
                   record(60005, -900, 10, 1, at(1), 4, {{"server_move_id", "42"}})});
    for (const qint32 id : {40, 41}) {
        Record local;
        local.moId = id;
        local.user = manager.userObjectID();
        ASSERT_OK(manager.insert(local));
    }
    ASSERT_OK(manager.saveData());
    ASSERT_OK(IdReplacement(manager).replaceRecordList({QVariantMap{{"client_id", "40"}, {"server_id", "60002"}},
                                                        QVariantMap{{"client_id", "41"}, {"server_id", "60004"}}}));
    EXPECT_EQ(manager.existentRecordByID(60001).value()->moveId, 60002);
    EXPECT_EQ(manager.existentRecordByID(60003).value()->changeId, 60004);
    EXPECT_EQ(manager.existentRecordByID(60005).value()->moveId, 42);
    EXPECT_TRUE(manager.existentRecordByID(60002).value());
    EXPECT_TRUE(manager.existentRecordByID(60004).value());
}

TEST_F(ServerListApplyTest, aRecordIdAnswerIsAppliedItemByItemInItsOrder)
{
    // Local records (their id and the partner ids of a transfer and an exchange side) in key
    // order, an answer as (client id, server id) items, and the records afterwards. Each item
    // takes the first record, in key order, that holds its client id when its turn comes; a
    // partner id follows the last item that found a record for it, one step only.
    struct Local {
        qint32 id;
        qint32 moveId = 0;
        qint32 changeId = 0;
        bool operator==(const Local&) const = default;
    };
    using Item = std::pair<const char*, const char*>;
    // Each case gives the rows in key order before the answer, the answer, and the rows expected
    // after it. A record is written as {id, moveId, changeId}.
    const struct {
        const char* name;
        std::vector<Local> before;
        std::vector<Item> answer;
        std::vector<Local> after;
    } cases[] = {
        {"each record its id",
         {{30}, {31, 30}, {32, 0, 31}},
         {{"30", "60030"}, {"31", "60031"}},
         {{60030}, {60031, 60030}, {32, 0, 60031}}},
        {"an id the store does not hold", {{30}, {31, 99}}, {{"99", "60099"}, {"30", "60030"}}, {{60030}, {31, 99}}},
        {"an id given twice, one record", {{30}, {31, 30}}, {{"30", "60030"}, {"30", "60040"}}, {{60030}, {31, 60030}}},
        {"an id given twice, two records",
         {{30}, {30}, {31, 30}},
         {{"30", "60030"}, {"30", "60040"}},
         {{60030}, {60040}, {31, 60040}}},
        {"an id given back, then replaced", {{30}, {31, 30}}, {{"30", "30"}, {"30", "60030"}}, {{60030}, {31, 60030}}},
        {"a server id that is a later client id",
         {{30}, {31}, {32, 30, 31}},
         {{"30", "31"}, {"31", "60031"}},
         {{60031}, {31}, {32, 31, 60031}}},
        {"items that do not count",
         {{30}, {31}},
         {{"30", "0"}, {"0", "60031"}, {"30", nullptr}, {nullptr, "60030"}},
         {{30}, {31}}},
        {"mixed",
         {{30}, {31}, {31}, {33, 31, 34}, {34}},
         {{"31", "60031"}, {"99", "60099"}, {"34", "60034"}, {"31", "60032"}, {"31", "60033"}, {"30", "0"}},
         {{30}, {60031}, {60032}, {33, 60032, 60034}, {60034}}},
    };
    // Reads the rows back in key order, so the expected vectors compare position by position.
    const auto records = [&] {
        std::vector<Local> found;
        for (const Record& r : allRows(manager.getEntities<Record>("ORDER BY \"pk\"").value()))
            found.push_back({r.moId, r.moveId, r.changeId});
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Record table, so no case sees another's rows.
        ASSERT_OK(manager.perform([](SqliteConnection& s) { return s.exec("DELETE FROM \"Record\""); }));
        for (const Local& local : c.before) {
            Record r;
            r.moId = local.id;
            r.moveId = local.moveId;
            r.changeId = local.changeId;
            r.user = manager.userObjectID();
            ASSERT_OK(manager.insert(r));
        }
        ASSERT_OK(manager.saveData());
        QVariantList answer;
        // A null side leaves that key out of the item, which differs from giving "0".
        for (const auto& [client, server] : c.answer) {
            QVariantMap item{{"status", "inserted"}};
            if (client)
                item.insert("client_id", client);
            if (server)
                item.insert("server_id", server);
            answer.append(item);
        }
        // Take the case "a server id that is a later client id". The item 30→31 turns record 30
        // into 31. Then 31→60031 takes the first record in key order holding 31, which is the
        // former 30, and the original 31 stays 31. Record 32's moveId goes 30→31 and stops there,
        // while its changeId goes 31→60031.
        ASSERT_OK(IdReplacement(manager).replaceRecordList(answer));
        EXPECT_EQ(records(), c.after);
    }
}

// The exchange's two sides are 60001, -100.00 in currency 1 out of place 10, and 60002, +90.00 in
// currency 2 into place 11. Place 11 in currency 2 first holds 9000 + 2500 = 11500.
TEST_F(ServerListApplyTest, deletingACurrencyTakesItsLinksAndTheirOtherSideBalance)
{
    addPlaces({10, 11});
    addCurrencies({1, 2});
    // An exchange: 100.00 in currency 1 out of place 10, 90.00 in currency 2 into place 11.
    importRecords({record(60001, -10000, 10, 1, at(1), 5, {{"server_change_id", "60002"}}),
                   record(60002, 9000, 11, 2, at(1), 5, {{"server_change_id", "60001"}}), record(60003, 2500, 11, 2)});
    ASSERT_EQ(count("SELECT count(*) FROM \"RecordLinks\""), 1);
    ASSERT_EQ(balanceOf(11, 2), 11500);

    // Deleting currency 1 also removes 60002, whose currency is 2, because it is the other side of
    // the link. Place 11 then keeps only 60003's 2500, and the saved balances must agree with a
    // recount from the records.
    ASSERT_OK(ServerDeletions(manager).deleteCurrencyByID(1));
    EXPECT_FALSE(manager.existentCurrencyByID(1).value());
    EXPECT_EQ(count("SELECT count(*) FROM \"RecordLinks\""), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\""), 1); // only 60003 stays
    EXPECT_EQ(balanceOf(11, 2), 2500);
    expectBalancesEqualRecount();
}
