// The screens' record writes on the writer queue: client ids, saved balances with the screens'
// cut-off, refusal of bad input with nothing half-written, transfers and exchanges with their
// links and change-log rows, all-or-nothing pair writes, and writes nested in writes.
#include "WriterFixture.h"

#include "platform/DispatchQueue.h"
#include "platform/NamedLock.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/sqlite/SqliteTransaction.h"
#include "support/EventLoop.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {

using UIUpdateStorageTest = WriterFixture;

} // namespace

TEST_F(UIUpdateStorageTest, addStoresTheRecordWithAClientIdAndCountsItBeforeTheEndOfToday)
{
    struct Case {
        const char* name;
        QDateTime date;
        bool counts;
    };
    // noon comes from the fixture, and today is its date, so the cases sit on both sides of the
    // end of that day.
    const QDate today = noon.date();
    // The cut-off lies between 23:59:58 and 23:59:59 of today. A record dated at or after 23:59:59
    // is still stored but is not added to the saved balance.
    const std::vector<Case> cases{
        {"yesterday", QDateTime(today.addDays(-1), QTime(9, 0)), true},
        {"today, now", noon, true},
        {"today, 23:59:58", QDateTime(today, QTime(23, 59, 58)), true},
        {"today, 23:59:59", QDateTime(today, QTime(23, 59, 59)), false},
        {"tomorrow", QDateTime(today.addDays(1), QTime(0, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied for each case, so every case starts from a zero balance and ends
        // with exactly one record.
        ASSERT_TRUE(connection().exec("DELETE FROM \"Record\"; DELETE FROM \"SavedBalance\""));
        auto added = writer->addNewRecordByRecordObject(expense(-12.5, c.date));
        ASSERT_STORE_OK(added);
        const auto stored = records();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].pk, added.value());
        EXPECT_GT(stored[0].moId, 0);
        // The test treats a moId between 1 and 49999 as an id assigned on the client.
        EXPECT_LT(stored[0].moId, 50000); // a client id
        // A missing comment is stored as an empty, non-null string, and the next check tells it
        // apart from a null QString.
        EXPECT_EQ(stored[0].comment, QString(QLatin1String(""))); // no comment given: the empty text
        EXPECT_FALSE(stored[0].comment.isNull());
        // The -12.5 reaches the saved balance of place 101 and currency 301 only for cases dated
        // before the cut-off. Otherwise that balance reads 0.
        EXPECT_EQ(balanceOf(101, 301), c.counts ? -12.5 : 0.0);
        EXPECT_TRUE(changeLog().empty()); // the caller writes a single record's row
    }
}

TEST_F(UIUpdateStorageTest, badRecordsAreRefusedAndLeaveNothingBehind)
{
    // Builds a valid expense of -5 and lets each case spoil exactly one field, so each error code
    // is tied to one cause.
    const auto with = [this](auto change) {
        RecordObject o = expense(-5);
        change(o);
        return o;
    };
    struct Case {
        const char* name;
        RecordObject object;
        int code;
    };
    // Missing referenced rows give nullBundleRecord, unusable values (zero, NaN, infinite, no
    // date) give invalidRecord, and an unknown user gives missingObject.
    const std::vector<Case> cases{
        {"unknown place", with([](RecordObject& o) { o.repository_id = 999; }), StoreError::nullBundleRecord},
        {"no category", with([](RecordObject& o) { o.category_id = 0; }), StoreError::nullBundleRecord},
        {"unknown currency", with([](RecordObject& o) { o.currency_id = 999; }), StoreError::nullBundleRecord},
        {"zero amount", with([](RecordObject& o) { o.sum = 0; }), StoreError::invalidRecord},
        {"NaN amount", with([](RecordObject& o) { o.sum = std::nan(""); }), StoreError::invalidRecord},
        {"infinite amount", with([](RecordObject& o) { o.sum = -std::numeric_limits<double>::infinity(); }),
         StoreError::invalidRecord},
        {"no date", with([](RecordObject& o) { o.date = {}; }), StoreError::invalidRecord},
        {"unknown user", with([](RecordObject& o) { o.user_id = User::getStringIdFromInt(8); }),
         StoreError::missingObject},
    };
    // A valid record of -1 is stored first, so each refused add and update can be checked against
    // one record and one balance that must not change.
    const qint64 kept = writer->addNewRecordByRecordObject(expense(-1)).value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto added = writer->addNewRecordByRecordObject(c.object);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error().code, c.code);
        // The same bad object used as an update must fail with the same code and leave the kept
        // record's amount and its -1 balance untouched.
        auto updated = writer->updateRecordByRecordObject(kept, c.object);
        ASSERT_FALSE(updated);
        EXPECT_EQ(updated.error().code, c.code);
        EXPECT_EQ(records().size(), 1u);
        EXPECT_EQ(records()[0].difference, -1.0); // the old record, as it was
        EXPECT_EQ(balances(), (std::map<BalanceKey, double>{{{familyId, 101, 301}, -1.0}}));
    }
    // kept + 1000 is taken as a key no row has, so update, removal and link removal all report
    // missingObject.
    const qint64 gone = kept + 1000;
    EXPECT_EQ(writer->updateRecordByRecordObject(gone, expense(-3)).error().code, StoreError::missingObject);
    EXPECT_EQ(writer->removeRecord(gone).error().code, StoreError::missingObject);
    EXPECT_EQ(writer->removeRecordLinks(gone).error().code, StoreError::missingObject);
}

TEST_F(UIUpdateStorageTest, updateMovesTheBalanceEffectAndRemoveTakesItOut)
{
    const qint64 pk = writer->addNewRecordByRecordObject(expense(-10)).value();
    RecordObject moved = expense(-4);
    moved.repository_id = 102;
    moved.currency_id = 302;
    ASSERT_STORE_OK(writer->updateRecordByRecordObject(pk, moved));
    // Moving the record to place 102 and currency 302 takes the -10 out of (101, 301) and leaves
    // that row at 0 instead of deleting it. It puts the new amount -4 into (102, 302).
    EXPECT_EQ(balances(), (std::map<BalanceKey, double>{{{familyId, 101, 301}, 0.0}, {{familyId, 102, 302}, -4.0}}));

    // To a future date: its effect goes out; back to the past: it comes in again.
    ASSERT_STORE_OK(writer->updateRecordByRecordObject(pk, expense(-4, noon.addDays(2))));
    // Two days ahead is past the cut-off, so the balance drops the -4 while the record itself
    // stays.
    EXPECT_EQ(balanceOf(101, 301), 0.0);
    ASSERT_STORE_OK(writer->updateRecordByRecordObject(pk, expense(-4, noon.addDays(-2))));
    EXPECT_EQ(balanceOf(101, 301), -4.0);

    ASSERT_STORE_OK(writer->removeRecord(pk));
    EXPECT_TRUE(records().empty());
    // Removing the record takes its -4 back out, leaving the balance row at 0.
    EXPECT_EQ(balanceOf(101, 301), 0.0);
}

TEST_F(UIUpdateStorageTest, pairAddMakesTheLinkAndTwoChangeLogAddsFromThenTo)
{
    struct Case {
        const char* name;
        qint32 toIsExchange;
        qint32 type;
        const char* word;
    };
    // One pair write serves both kinds. isCurrency_change selects whether the link is typed move
    // or change and which word the log rows carry.
    const Case cases[] = {{"transfer", 0, RecordLinks::move, "move"}, {"exchange", 1, RecordLinks::change, "change"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connection().exec("DELETE FROM \"RecordLinks\"; DELETE FROM \"ChangeListCD\""));
        RecordObject from = side(101, 102, 301, -100);
        // In the exchange case the incoming side is in currency 302, so the two sides hold
        // different currencies.
        RecordObject to = side(102, 101, c.toIsExchange ? 302 : 301, 100);
        to.isCurrency_change = from.isCurrency_change = c.toIsExchange;
        // The incoming side is passed first and the outgoing second. The result is the new link's
        // pk.
        auto added = writer->addRecordLinksByRecordToAndRecordFrom(to, from);
        ASSERT_STORE_OK(added);
        const auto all = links();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].pk, added.value());
        EXPECT_EQ(all[0].type, c.type);
        // record1 and record2 are optional keys. A fresh link holds both, so dereferencing is
        // valid here.
        const Record out = EntityTable<Record>::byKey(connection(), *all[0].record1).value().value();
        const Record in = EntityTable<Record>::byKey(connection(), *all[0].record2).value().value();
        EXPECT_EQ(out.difference, -100.0); // record1 is the outgoing side
        EXPECT_EQ(in.difference, 100.0);
        // Unlike the single add, the pair add writes its own two add rows, the outgoing record
        // first, each with the user id and the kind's word.
        const auto log = changeLog();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].objectId, out.moId);
        EXPECT_EQ(log[1].objectId, in.moId);
        for (const ChangeListCD& row : log) {
            EXPECT_EQ(row.actionId, ChangeListCD::add);
            EXPECT_EQ(row.objectTypeId, ChangeListCD::record);
            EXPECT_EQ(row.typeChanged, QLatin1String(c.word));
            EXPECT_EQ(row.userId, userId);
        }
    }
}

TEST_F(UIUpdateStorageTest, failedPairWritesLeaveBothSidesAndBalancesAsTheyWere)
{
    // Baseline: a transfer of 40 from 101 to 102 in currency 301. Its records, balances and log
    // length must survive every failure below.
    const qint64 linkPk =
        writer->addRecordLinksByRecordToAndRecordFrom(side(102, 101, 301, 40), side(101, 102, 301, -40)).value();
    const auto recordsBefore = records();
    const auto balancesBefore = balances();
    const auto logBefore = changeLog();
    ASSERT_EQ(balancesBefore.at({familyId, 101, 301}), -40.0);

    // The To side names a currency the store does not hold: the From side goes again.
    auto added = writer->addRecordLinksByRecordToAndRecordFrom(side(102, 101, 999, 7), side(101, 102, 301, -7));
    // Currency 999 is absent, so the whole add is refused and neither side is left stored.
    EXPECT_EQ(added.error().code, StoreError::nullBundleRecord);
    // The update fails on its second side, after the first had been changed.
    auto updated =
        writer->updateRecordLinksByRecordToAndRecordFrom(linkPk, side(102, 101, 999, 55), side(101, 102, 302, -55));
    EXPECT_EQ(updated.error().code, StoreError::nullBundleRecord);
    // The logged update must roll back the same way, including any log rows it would have written.
    updated =
        writer->updateRecordLinksLogged(linkPk, {side(102, 101, 301, 40), side(101, 102, 301, -40)},
                                        {side(102, 101, 999, 55), side(101, 102, 302, -55)}, QStringLiteral("move"));
    EXPECT_EQ(updated.error().code, StoreError::nullBundleRecord);

    // Every failure above must have been rolled back. Record amounts and currencies, the single
    // link, the balances and the log length all match the baseline.
    const auto recordsAfter = records();
    ASSERT_EQ(recordsAfter.size(), recordsBefore.size());
    for (size_t i = 0; i < recordsAfter.size(); ++i) {
        EXPECT_EQ(recordsAfter[i].difference, recordsBefore[i].difference);
        EXPECT_EQ(recordsAfter[i].currencyID, recordsBefore[i].currencyID);
    }
    EXPECT_EQ(links().size(), 1u);
    EXPECT_EQ(balances(), balancesBefore);
    EXPECT_EQ(changeLog().size(), logBefore.size());
}

TEST_F(UIUpdateStorageTest, removingEitherSideRemovesTheWholePair)
{
    // Runs once removing record1 and once removing record2. Either way the partner record and the
    // link go too, and both balances return to 0.
    for (const int sideIndex : {0, 1}) {
        SCOPED_TRACE(sideIndex);
        const qint64 linkPk =
            writer->addRecordLinksByRecordToAndRecordFrom(side(102, 101, 301, 25), side(101, 102, 301, -25)).value();
        const RecordLinks link = EntityTable<RecordLinks>::byKey(connection(), linkPk).value().value();
        ASSERT_STORE_OK(writer->removeRecord(sideIndex == 0 ? *link.record1 : *link.record2));
        EXPECT_TRUE(records().empty());
        EXPECT_TRUE(links().empty());
        EXPECT_EQ(balanceOf(101, 301), 0.0);
        EXPECT_EQ(balanceOf(102, 301), 0.0);
    }
}

TEST_F(UIUpdateStorageTest, loggedWritesCarryTheirRowOrLeaveNothing)
{
    // add and change merge into the add; the pair delete logs its outgoing record only
    const qint64 pk = writer->addNewRecordLogged(expense(-5), QStringLiteral("waste")).value();
    ASSERT_STORE_OK(writer->updateRecordLogged(pk, expense(-5), expense(-6), QStringLiteral("waste")));
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::add);
    // Removing a record whose add was never uploaded drops that add row and logs no remove, which
    // leaves the log empty.
    ASSERT_STORE_OK(writer->removeRecordLogged(pk, QStringLiteral("waste")));
    EXPECT_TRUE(changeLog().empty());
    // A second remove of the same pk succeeds as a no-op.
    EXPECT_TRUE(writer->removeRecordLogged(pk, QStringLiteral("waste"))) << "already gone";

    const qint64 linkPk =
        writer->addRecordLinksByRecordToAndRecordFrom(side(102, 101, 301, 25), side(101, 102, 301, -25)).value();
    const RecordLinks link = EntityTable<RecordLinks>::byKey(connection(), linkPk).value().value();
    const qint32 outgoing = EntityTable<Record>::byKey(connection(), *link.record1).value()->moId;
    ASSERT_STORE_OK(connection().exec("DELETE FROM \"ChangeListCD\"")); // uploaded
    // the pair update logs a change for each side, the outgoing one first
    ASSERT_STORE_OK(writer->updateRecordLinksLogged(linkPk, {side(102, 101, 301, 25), side(101, 102, 301, -25)},
                                                    {side(102, 101, 301, 30), side(101, 102, 301, -30)},
                                                    QStringLiteral("move")));
    ASSERT_EQ(changeLog().size(), 2u);
    // The first row is for the outgoing record, and the second row is a change. The balance of 101
    // follows the new amount, -30.
    EXPECT_EQ(changeLog()[0].objectId, outgoing);
    EXPECT_EQ(changeLog()[1].actionId, ChangeListCD::change);
    EXPECT_EQ(balanceOf(101, 301), -30.0);
    ASSERT_STORE_OK(connection().exec("DELETE FROM \"ChangeListCD\""));
    // Removal by the incoming side with type move deletes the link and both records. It logs one
    // remove row, for the outgoing record only.
    ASSERT_STORE_OK(writer->removeRecordLinksWithTypeByRecordId(QStringLiteral("move"), *link.record2));
    EXPECT_TRUE(links().empty());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(balanceOf(101, 301), 0.0);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().objectId, outgoing);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::remove);
    EXPECT_EQ(changeLog().front().typeChanged, QStringLiteral("move"));
    // Repeating the removal succeeds and adds no row, as the next check shows.
    EXPECT_TRUE(writer->removeRecordLinksWithTypeByRecordId(QStringLiteral("move"), *link.record2)) << "already gone";
    EXPECT_EQ(changeLog().size(), 1u);
}

TEST_F(UIUpdateStorageTest, aWriteThatCallsAnotherWriteFromInsideItsBlockCompletes)
{
    // From a thread of its own, like a screen: the outer block runs on the writer queue and the
    // inner writes run inline there instead of waiting for the queue they are on.
    DispatchQueue screen(QStringLiteral("screen"));
    // Both results start as errors, so the asserts fail if the nested block never ran.
    StoreResult<qint64> added = StoreError{};
    StoreStatus logged = StoreError{};
    // The results are read right after sync returns, so dispatchBlock must have finished its
    // block, inner writes included, by then.
    screen.sync([&] {
        writer->dispatchBlock([&] {
            added = writer->addNewRecordByRecordObject(expense(-3));
            // The form with a ManagedObjectID finds the record by pk and logs its moId.
            logged = writer->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
                std::nullopt, ChangeListCD::add, ChangeListCD::record, QStringLiteral("waste"), noon,
                ManagedObjectID{QStringLiteral("Record"), added.value()});
        });
    });
    ASSERT_STORE_OK(added);
    ASSERT_STORE_OK(logged);
    EXPECT_EQ(records().size(), 1u);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog()[0].objectId, records()[0].moId);
}

TEST_F(UIUpdateStorageTest, storeIdentifierFormLogsTheIdTheStoreHoldsNow)
{
    const qint64 pk = writer->addNewRecordByRecordObject(expense(-3)).value();
    // A synchronisation has meanwhile replaced the client id by the service's.
    ASSERT_TRUE(connection().exec("UPDATE \"Record\" SET \"moId\" = 812345"));
    ASSERT_STORE_OK(writer->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
        std::nullopt, ChangeListCD::change, ChangeListCD::record, QStringLiteral("waste"), noon,
        ManagedObjectID{QStringLiteral("Record"), pk}));
    // The row is found under the new moId 812345, so the id was read when the log row was written.
    auto row = writer->getChangeListForObjectWithType(812345, ChangeListCD::record);
    ASSERT_TRUE(row.value());
    EXPECT_EQ(row.value()->actionId, ChangeListCD::change);
    // A row that is gone, or no id at all, writes nothing.
    ASSERT_STORE_OK(writer->removeRecord(pk));
    // After removal the pk matches no row, so this call succeeds and writes nothing. The form
    // without any id does the same, and the log keeps its single row.
    ASSERT_STORE_OK(writer->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
        std::nullopt, ChangeListCD::remove, ChangeListCD::record, QStringLiteral("waste"), noon,
        ManagedObjectID{QStringLiteral("Record"), pk}));
    ASSERT_STORE_OK(writer->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDate(
        std::nullopt, ChangeListCD::remove, ChangeListCD::record, QStringLiteral("waste"), noon));
    EXPECT_EQ(changeLog().size(), 1u);
}

TEST_F(UIUpdateStorageTest, concurrentScreensAndTheEngineLoseNoBalanceChange)
{
    // Two screens save at once while the engine's own connection changes the same balance row
    // under the balance section, as its import does.
    constexpr int each = 40;
    const auto screen = [this] {
        for (int i = 0; i < each; ++i)
            ASSERT_STORE_OK(writer->addNewRecordByRecordObject(expense(-1)));
    };
    const auto engine = [this] {
        // The engine opens its own connection to the same store file instead of going through the
        // writer.
        auto db = StoreFile::connect(dir.path());
        ASSERT_STORE_OK(db);
        for (int i = 0; i < each; ++i) {
            // Holding the named lock for the whole transaction serialises this update of
            // (familyId, 101, 301) with the writer's. The final total checks that no update was
            // lost.
            NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
            auto transaction = SqliteTransaction::begin(*db.value());
            ASSERT_STORE_OK(transaction);
            ASSERT_STORE_OK(SavedBalanceUpkeep::add(*db.value(), {familyId, 101, 301, {}, {}}, -1.0));
            ASSERT_STORE_OK(transaction.value().commit());
        }
    };
    DispatchQueue first(QStringLiteral("screen 1"));
    DispatchQueue second(QStringLiteral("screen 2"));
    DispatchQueue third(QStringLiteral("engine"));
    std::atomic<int> finished{0};
    first.async([&] {
        screen();
        ++finished;
    });
    second.async([&] {
        screen();
        ++finished;
    });
    third.async([&] {
        engine();
        ++finished;
    });
    // Waits for all three tasks with a longer limit of 30000 than the default.
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }, 30000));
    EXPECT_EQ(records().size(), size_t(2 * each));
    // 2 × 40 records of -1 plus 40 engine changes of -1 give -120.
    EXPECT_EQ(balanceOf(101, 301), -3.0 * each);
}
