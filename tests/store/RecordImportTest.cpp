// The engine's record import: saved balances moved per record (and taken back on re-import and
// deletion), records that came before their place or currency counted once those arrive,
// transfers and exchanges linked with the outgoing side first, links deleted with both records,
// bad records skipped and reported, records made here written in one transaction with the
// caller's rows, and a large import whose saved balances equal a fresh recount.
#include "EngineStoreFixture.h"

#include "foundation/GlobalState.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/entities/RecordLinks.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/sqlite/StoreFile.h"

#include <QRandomGenerator>
#include <QScopeGuard>

#include <functional>

namespace {

class RecordImportTest : public EngineStoreFixture {
protected:
    void SetUp() override
    {
        EngineStoreFixture::SetUp();
        addPlaces({10, 11});
        addCurrencies({1, 2});
    }

    qint64 count(const char* sql) { return StoreFile::connect(dir.path()).value()->scalarInteger(sql).value(); }

    std::vector<RecordLinks> links()
    {
        return manager.getEntities<RecordLinks>().value().value_or(std::vector<RecordLinks>{});
    }
    qint32 moIdOf(const RowRef& record)
    {
        return manager.getEntity<Record>("WHERE \"pk\" = ?1", {record.value_or(0)}).value()->moId;
    }

    static QVariantMap transferSide(qint32 id, qint64 cents, qint32 placeId, qint32 partner)
    {
        return record(id, cents, placeId, 1, at(1), 4, {{"server_move_id", QString::number(partner)}});
    }
};

} // namespace

TEST_F(RecordImportTest, reimportingARecordReplacesItsBalanceEffect)
{
    importRecords({record(60001, -5000, 10, 1)});
    EXPECT_EQ(balanceOf(10, 1), -5000);
    importRecords({record(60001, -7000, 10, 1)});
    EXPECT_EQ(balanceOf(10, 1), -7000); // 20.00 lower, not 70.00
    importRecords({record(60001, -7000, 11, 2)});
    EXPECT_EQ(balanceOf(10, 1), 0);
    EXPECT_EQ(balanceOf(11, 2), -7000);
}

TEST_F(RecordImportTest, recordsFromTomorrowOnMoveNoBalance)
{
    importRecords({record(60001, -5000, 10, 1, at(9, 0)), record(60002, -100, 10, 1, at(8, 23))});
    EXPECT_EQ(balanceOf(10, 1), -100);
    ASSERT_OK(RecordImport(manager).deleteRecordByID(60001));
    ASSERT_OK(RecordImport(manager).deleteRecordByID(60002));
    EXPECT_EQ(balanceOf(10, 1), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\""), 0);
}

TEST_F(RecordImportTest, transferSidesAreLinkedOutgoingFirst)
{
    struct Case {
        const char* name;
        qint64 cents100, cents101; // amounts of records 60100 and 60101
        qint32 record1; // the expected outgoing side
    };
    const Case cases[] = {
        {"later record outgoing", 1000, -1000, 60101},
        {"earlier record outgoing", -1000, 1000, 60100},
        {"same signs: the later record", 1000, 1000, 60101},
    };
    for (const Case& c : cases) {
        ASSERT_OK(manager.perform([](SqliteConnection& s) { return s.exec("DELETE FROM \"RecordLinks\""); }));
        ASSERT_OK(manager.saveData());
        importRecords({transferSide(60100, c.cents100, 10, 60101), transferSide(60101, c.cents101, 11, 60100),
                       transferSide(60102, 5, 10, 60100)}); // a third claimant stays unlinked
        const auto all = links();
        ASSERT_EQ(all.size(), 1u) << c.name;
        EXPECT_EQ(moIdOf(all.front().record1), c.record1) << c.name;
        EXPECT_EQ(all.front().type, RecordLinks::move) << c.name;
    }
}

TEST_F(RecordImportTest, aDeletedLinkTakesBothRecordsAndTheirBalances)
{
    importRecords({transferSide(60100, -1000, 10, 60101), transferSide(60101, 1000, 11, 60100)});
    ASSERT_EQ(links().size(), 1u);
    ASSERT_EQ(balanceOf(11, 1), 1000);

    ASSERT_OK(RecordImport(manager).deleteRecordByID(60101));
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\""), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"RecordLinks\""), 0);
    EXPECT_EQ(balanceOf(10, 1), 0);
    EXPECT_EQ(balanceOf(11, 1), 0);
}

TEST_F(RecordImportTest, badRecordsAreSkippedReportedAndTheStoreStaysConsistent)
{
    const qsizetype before = reportCount();
    importRecords({record(60001, -5000, 10, 1), record(60002, 0, 10, 1, at(1), 3, {{"sum", "12abc"}}),
                   record(60003, -100, 99, 1), record(60004, -100, 10, 77), QVariantMap{{"sum", "1"}}});
    EXPECT_FALSE(manager.existentRecordByID(60002).value());
    EXPECT_TRUE(manager.existentRecordByID(60003).value()); // kept, without a place and a balance
    EXPECT_EQ(balanceOf(10, 1), -5000);
    ASSERT_EQ(reportCount(), before + 1);
    const QString body = lastReport().value("Body").toString();
    EXPECT_TRUE(body.contains("skipped: 4")) << body.toStdString();
    EXPECT_TRUE(body.contains("record 60003"));
    expectBalancesEqualRecount();
}

TEST_F(RecordImportTest, aRecordThatCameBeforeItsPlaceOrCurrencyCountsOnceTheyArrive)
{
    // Places 10, 11 and currencies 1, 2 are in the store; every other id arrives late, by the
    // engine's lists or by the writer's single place. After every step the saved balances must
    // be what a recount gives.
    const auto placeList = [this](qint32 id) { return [this, id] { addPlaces({id}); }; };
    const auto currencyList = [this](qint32 id) { return [this, id] { addCurrencies({id}); }; };
    const auto writerPlace = [this](qint32 id) {
        return [this, id] {
            setCurrentUserIdentString(User::getStringIdFromInt(userId));
            const auto forget = qScopeGuard([] { resetCurrentUserState(); });
            SyncCoreDataStorage writer(dir.path());
            writer.setUserDefaults(&defaults);
            ASSERT_OK(writer.setOrUpdatePlaceList(place(id)));
        };
    };
    const struct {
        const char* name;
        qint32 placeId, currencyId;
        std::vector<std::function<void()>> deliveries;
    } cases[] = {
        {"place by list", 12, 1, {placeList(12)}},
        {"currency by list", 10, 3, {currencyList(3)}},
        {"place, then currency", 13, 4, {placeList(13), currencyList(4)}},
        {"currency, then place", 14, 5, {currencyList(5), placeList(14)}},
        {"place by the writer", 15, 2, {writerPlace(15)}},
    };
    qint32 id = 60200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 waiting = ++id;
        // A record dated tomorrow waits too and must not count when it is attached.
        importRecords(
            {record(waiting, -5000, c.placeId, c.currencyId), record(++id, -900, c.placeId, c.currencyId, at(9, 0))});
        EXPECT_EQ(balanceOf(c.placeId, c.currencyId), 0);
        expectBalancesEqualRecount();
        for (const auto& deliver : c.deliveries) {
            deliver();
            expectBalancesEqualRecount();
        }
        const Record attached = manager.existentRecordByID(waiting).value().value();
        EXPECT_TRUE(attached.account && attached.currency);
        EXPECT_EQ(balanceOf(c.placeId, c.currencyId), -5000);

        importRecords({record(waiting, -7000, c.placeId, c.currencyId)});
        EXPECT_EQ(balanceOf(c.placeId, c.currencyId), -7000);
        expectBalancesEqualRecount();
        ASSERT_OK(RecordImport(manager).deleteRecordByID(waiting));
        EXPECT_EQ(balanceOf(c.placeId, c.currencyId), 0);
        expectBalancesEqualRecount();
    }
}

TEST_F(RecordImportTest, aRecordThatComesBackIsWrittenWhereverItDiffersFromItsStoredRow)
{
    // The stored row is changed behind the import's back, then the service's copy comes again:
    // whatever differs is written back, down to a NULL comment against an empty one, and a copy
    // equal to the row leaves it and the saved balance as they were.
    const QVariantMap item = record(60001, -5000, 10, 1, at(1), 3, {{"comment", ""}, {"budget_object_id", "20"}});
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"nothing", nullptr},
        {"comment NULL", R"(UPDATE "Record" SET "comment" = NULL)"},
        {"comment", R"(UPDATE "Record" SET "comment" = 'lunch')"},
        {"a second earlier", R"(UPDATE "Record" SET "operationDate" = "operationDate" - 1000)"},
        {"amount", R"(UPDATE "Record" SET "difference" = -50.01)"},
        {"place", R"(UPDATE "Record" SET "account" = NULL)"},
        {"category id", R"(UPDATE "Record" SET "objectId" = 21)"},
    };
    // Every column, NULL told from the empty text.
    const auto row = [&] {
        return StoreFile::connect(dir.path())
            .value()
            ->scalarText(R"(SELECT json_array("moId", "difference", "operationType", "operationDate", "comment", )"
                         R"("accountId", "objectId", "currencyID", "isDuty", "isCurrencyChange", "moveId", )"
                         R"("changeId", "account", "object", "currency", "user") FROM "Record")")
            .value();
    };
    importRecords({item});
    const QString written = row();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change) {
            ASSERT_OK(manager.perform([&](SqliteConnection& s) { return s.exec(QString::fromLatin1(c.change)); }));
            ASSERT_OK(manager.saveData());
            ASSERT_NE(row(), written);
        }
        importRecords({item});
        EXPECT_EQ(row(), written);
        if (!c.change) {
            EXPECT_EQ(balanceOf(10, 1), -5000);
        }
    }
}

TEST_F(RecordImportTest, aLocalExchangeBatchWritesAChangeEntry)
{
    Record made = RecordImport(manager).getOrCreateRecord(41).value();
    made.accountId = 10;
    made.currencyID = 1;
    made.difference = -3;
    made.operationType = Record::exchange;
    made.isCurrencyChange = true;
    made.operationDate = at(2);
    ASSERT_OK(RecordImport(manager).setListOfRecords({made}));
    const auto rows = manager.getEntities<ChangeListCD>().value();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().actionId, ChangeListCD::change);
    EXPECT_EQ(rows->front().typeChanged, "change");
    EXPECT_EQ(rows->front().objectTypeId, ChangeListCD::record);
    EXPECT_EQ(balanceOf(10, 1), -300);
}

TEST_F(RecordImportTest, ownRecordsInOneWriteLandWithTheCallersRowsOrNotAtAll)
{
    // More records than a batch: one write all the same.
    std::vector<Record> made;
    for (qint32 id = 1; id <= qint32(RecordImport::batchSize) + 20; ++id) {
        Record record = RecordImport(manager).getOrCreateRecord(id).value();
        record.accountId = 10;
        record.currencyID = 1;
        record.difference = -1;
        record.operationType = Record::expense;
        record.operationDate = at(2);
        made.push_back(record);
    }
    const auto refused = [](SqliteConnection&) -> StoreStatus { return StoreError{1, QStringLiteral("refused")}; };
    const auto madeAt = [&](qint64 i) -> StoreResult<Record> { return made[size_t(i)]; };
    EXPECT_FALSE(RecordImport(manager).setListOfRecordsInOneWrite(madeAt, qint64(made.size()), refused));
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\""), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"ChangeListCD\""), 0);
    EXPECT_EQ(balanceOf(10, 1), 0);

    ASSERT_OK(RecordImport(manager).setListOfRecordsInOneWrite(
        madeAt, qint64(made.size()), [](SqliteConnection& c) { return c.exec("CREATE TABLE \"caller\" (x)"); }));
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\""), qint64(made.size()));
    EXPECT_EQ(count("SELECT count(*) FROM \"ChangeListCD\""), qint64(made.size()));
    EXPECT_EQ(count("SELECT count(*) FROM \"caller\""), 0);
    EXPECT_EQ(balanceOf(10, 1), -100 * qint64(made.size()));
}

TEST_F(RecordImportTest, aLargeImportLeavesSavedBalancesEqualToARecount)
{
    // 100,000 generated records through the common import (batches, balances, links); reading
    // them from server dictionaries is the same for every size and is measured in bench/.
    addPlaces({12, 13, 14, 15});
    addCurrencies({3});
    const qint32 places[] = {10, 11, 12, 13, 14, 15};
    const qint32 currencies[] = {1, 2, 3};
    const qint64 total = 100000;
    QRandomGenerator random(20240308);
    std::vector<Record> generated(static_cast<size_t>(total));
    for (qint64 i = 0; i < total; i += 2) {
        Record& first = generated[size_t(i)];
        Record& second = generated[size_t(i + 1)];
        first.moId = qint32(60000 + i);
        second.moId = first.moId + 1;
        const qint64 cents = random.bounded(-500000, 500000); // the service's amounts are whole cents
        first.difference = double(cents) / 100.0;
        first.accountId = second.accountId = places[random.bounded(6)];
        first.currencyID = second.currencyID = currencies[random.bounded(3)];
        first.operationDate = second.operationDate = at(1 + random.bounded(10)); // some after today
        first.user = second.user = manager.userObjectID();
        if (i % 10 == 0) { // a transfer pair
            second.accountId = places[random.bounded(6)];
            second.difference = -first.difference;
            first.operationType = second.operationType = Record::transfer;
            first.moveId = second.moId;
            second.moveId = first.moId;
        } else {
            second.difference = double(-cents / 3) / 100.0;
            first.operationType = Record::expense;
            second.operationType = Record::income;
        }
    }
    ASSERT_OK(RecordImport(manager).setRecordListCallbackForEachItem(
        [&](qint64 i) -> StoreResult<Record> { return generated[size_t(i)]; }, total));
    EXPECT_EQ(count("SELECT count(*) FROM \"Record\""), total);
    EXPECT_EQ(count("SELECT count(*) FROM \"RecordLinks\""), total / 10);
    expectBalancesEqualRecount();
}
