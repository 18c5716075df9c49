// The screens' reads on the main-thread storage and the history's reads on a load queue: day
// boundaries in the device time zone (also on daylight-saving days), the dates read back in that
// zone across its clock changes, the day list's half-open link range beside the history's closed
// one, family members, missing users and families, and the list reads' filters and orders.
#include "ScreenStoreFixture.h"

#include "platform/DispatchQueue.h"
#include "store/entities/PurchaseGroup.h"
#include "store/screens/HistoryCoreDataStorage.h"

#include <QTimeZone>

namespace {

using ScreenReadsTest = ScreenStoreFixture;

} // namespace

// A day's range starts at local midnight and is as long as that day really is, so secsTo gives
// 82800 seconds on the 23-hour case and 90000 on the 25-hour case; the records read for the day
// must fall inside that range.
TEST_F(ScreenReadsTest, aDayRunsFromItsMidnightToTheNextAlsoOnDaylightSavingDays)
{
    struct Case {
        const char* name;
        QDate day;
        qint64 hours;
    };
    for (const Case& c : {Case{"clocks forward", {2026, 3, 29}, 23}, Case{"clocks back", {2026, 10, 25}, 25},
                          Case{"ordinary", {2026, 3, 10}, 24}}) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the records are cleared first; otherwise an earlier case's
        // rows would be read again.
        ASSERT_TRUE(connection().exec("DELETE FROM \"Record\""));
        const QDate d = c.day;
        const QDateTime first(d, QTime(0, 0));
        const QDateTime last(d, QTime(23, 59, 59));
        // Any moment inside the day gives the same range; 15:00 is only a sample.
        const DateRange range = UICoreDataStorage::getDateRangeForDate(QDateTime(d, QTime(15, 0)));
        EXPECT_EQ(range.start, first);
        EXPECT_EQ(range.start.secsTo(range.end), c.hours * 3600);

        // The first and the last second of the day both belong to it, and so does a family
        // member's record.
        const qint64 atStart = insertRecord(userPk, first);
        const qint64 atEnd = insertRecord(userPk, last);
        const qint64 member = insertRecord(memberPk, QDateTime(d, QTime(12, 0)));
        // Left out: one second before midnight, the next midnight, a zero amount, an income and
        // another family's expense.
        insertRecord(userPk, first.addSecs(-1)); // the day before
        insertRecord(userPk, QDateTime(d.addDays(1), QTime(0, 0))); // the next day
        insertRecord(userPk, QDateTime(d, QTime(10, 0)), 0.0); // zero amount
        insertRecord(userPk, QDateTime(d, QTime(11, 0)), 10.0, Record::income); // other type
        insertRecord(strangerPk, QDateTime(d, QTime(13, 0))); // other family

        const auto day = ui->getRecordsForDateAndOperationType(QDateTime(d, QTime(1, 0)), Record::expense);
        ASSERT_TRUE(day);
        // Sorted by date, latest first: 23:59:59, then 12:00, then 00:00.
        EXPECT_EQ(keys(*day), (std::vector<qint64>{atEnd, member, atStart})); // latest first
    }
}

// The dates a read gives back are made in the device's zone, looked up for the read: each keeps its
// moment, its day and its wall time on both sides of the clock changes, also the two moments of
// the hour the clocks repeat in autumn.
TEST_F(ScreenReadsTest, datesReadBackKeepTheirDayAndWallTimeAcrossClockChanges)
{
    // The moments are built in UTC so each case fixes one instant; the expected wall time is that
    // instant plus the zone's offset, e.g. 00:30 UTC with offset 1 reads back as 01:30, while
    // 01:30 UTC after the gap with offset 2 reads back as 03:30.
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        const char* name;
        QDateTime moment;
        QTime wallTime;
        int offsetHours;
    };
    const QDate spring(2026, 3, 29);
    const QDate autumn(2026, 10, 25);
    // The two autumn cases both read back as 02:30, so only the offset tells them apart; the check
    // on it catches a read that picks the wrong side of the repeated hour.
    for (const Case& c : {Case{"before the gap", QDateTime(spring, QTime(0, 30), utc), QTime(1, 30), 1},
                          Case{"after the gap", QDateTime(spring, QTime(1, 30), utc), QTime(3, 30), 2},
                          Case{"repeated hour, first", QDateTime(autumn, QTime(0, 30), utc), QTime(2, 30), 2},
                          Case{"repeated hour, second", QDateTime(autumn, QTime(1, 30), utc), QTime(2, 30), 1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connection().exec("DELETE FROM \"Record\""));
        insertRecord(userPk, c.moment);
        const auto day = ui->getRecordsForDateAndOperationType(c.moment, Record::expense);
        ASSERT_TRUE(day);
        ASSERT_EQ(day->size(), 1u);
        const QDateTime read = day->front().operationDate;
        // Equal milliseconds mean the read kept the stored instant and did not shift it by an
        // offset.
        EXPECT_EQ(read.toMSecsSinceEpoch(), c.moment.toMSecsSinceEpoch());
        EXPECT_EQ(read.date(), c.moment.date());
        EXPECT_EQ(read.time(), c.wallTime);
        EXPECT_EQ(read.offsetFromUtc(), c.offsetHours * 3600);
        // The offsets in the cases hold only for this zone, so the read dates must carry it.
        EXPECT_EQ(read.timeZone().id(), QByteArray("Europe/Berlin"));
    }
}

TEST_F(ScreenReadsTest, theDayListsLinksUpToTheNextMidnightAndTheHistoryIncludesItsEndDate)
{
    const QDate day(2026, 3, 29); // a 23-hour day
    const QDateTime midnight(day, QTime(0, 0));
    const QDateTime nextMidnight(day.addDays(1), QTime(0, 0));
    // The From record is one second before midnight, so the pair belongs to the day before even
    // though its other record is at 09:00.
    const qint64 fromYesterday = insertLink(midnight.addSecs(-1), QDateTime(day, QTime(9, 0)));
    const qint64 first = insertLink(midnight, midnight);
    // Its From record is at the last second of the day, so it is listed though its other record
    // lands on the next midnight.
    const qint64 late = insertLink(QDateTime(day, QTime(23, 59, 59)), nextMidnight);
    // Excluded from the day list by the half-open end, but the history's closed range takes it.
    const qint64 onNextMidnight = insertLink(nextMidnight, nextMidnight);
    // Neither of these two may be listed: one has another link type, the other belongs to another
    // family.
    insertLink(QDateTime(day, QTime(12, 0)), QDateTime(day, QTime(12, 0)), RecordLinks::change); // other type
    insertLink(QDateTime(day, QTime(12, 0)), QDateTime(day, QTime(12, 0)), RecordLinks::move, otherFamilyPk);
    insertRecord(userPk, nextMidnight); // a single record on the end date is not the range's
    const qint64 singleOnStart = insertRecord(userPk, midnight);

    // Day list: [midnight, next midnight), a pair in the day of its From record, latest first.
    const auto dayLinks = ui->getRecordLinksForDateWithType(QDateTime(day, QTime(8, 0)), RecordLinks::move);
    ASSERT_TRUE(dayLinks);
    // Latest From first: the 23:59:59 link, then the midnight one.
    EXPECT_EQ(keys(*dayLinks), (std::vector<qint64>{late, first}));
    const auto yesterday = ui->getRecordLinksForDateWithType(midnight.addSecs(-3600), RecordLinks::move);
    ASSERT_TRUE(yesterday);
    EXPECT_EQ(keys(*yesterday), (std::vector<qint64>{fromYesterday}));
    // The first listed link is the late one; reading its records gives its two sides.
    EXPECT_EQ(ui->refreshRecordsForLink(dayLinks->front()).size(), 2u);

    // History: links over [start, end], records over [start, end).
    DispatchQueue loadQueue{QLatin1String(HistoryCoreDataStorage::queueLabel)};
    loadQueue.sync([&] {
        HistoryCoreDataStorage history(dir.path(), loadQueue);
        const DateRange range{midnight, nextMidnight};
        auto links = history.getRecordLinksForDateRangeWithType(range, RecordLinks::move);
        ASSERT_TRUE(links);
        std::vector<qint64> found = keys(*links);
        // Only the set of links is checked, not the history's order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (std::vector<qint64>{first, late, onNextMidnight}));
        auto records = history.getRecordsForDateRangeAndOperationType(range, Record::expense);
        ASSERT_TRUE(records);
        // Records use [start, end): the single record on the next midnight is not returned, the
        // one on midnight is.
        EXPECT_EQ(keys(*records), (std::vector<qint64>{singleOnStart}));
    });
}

TEST_F(ScreenReadsTest, historyReadsAnEmptyRangeAsNothingAndAnEmptyFamilyAsAnEmptyList)
{
    insertRecord(userPk, at(2026, 3, 10, 9));
    insertLink(at(2026, 3, 10, 9), at(2026, 3, 10, 9));
    DispatchQueue loadQueue{QLatin1String(HistoryCoreDataStorage::queueLabel)};
    std::unique_ptr<HistoryCoreDataStorage> history;
    // Made on the load queue and reset on it too, so its lifetime stays on that queue's thread.
    loadQueue.sync([&] { history = std::make_unique<HistoryCoreDataStorage>(dir.path(), loadQueue); });
    const DateRange month{at(2026, 3, 1, 0), at(2026, 4, 1, 0)};
    // End before start: both reads succeed with empty lists rather than failing.
    const DateRange backwards{month.end, month.start};

    // Called from another thread, the reads run on the load queue.
    EXPECT_EQ(history->getRecordsForDateRangeAndOperationType(month, Record::expense)->size(), 1u);
    EXPECT_TRUE(history->getRecordsForDateRangeAndOperationType(backwards, Record::expense)->empty());
    EXPECT_TRUE(history->getRecordLinksForDateRangeWithType(backwards, RecordLinks::move)->empty());

    // A family the store holds but with no matching records answers an empty list, which is a
    // success.
    setCurrentFamilyId(2); // a family whose one member has no records
    ASSERT_TRUE(connection().exec("DELETE FROM \"User\" WHERE \"moId\" = 9"));
    EXPECT_TRUE(history->getRecordsForDateRangeAndOperationType(month, Record::expense)->empty());
    // A family the store does not hold makes both reads fail, unlike the empty list above.
    setCurrentFamilyId(404);
    EXPECT_FALSE(history->getRecordsForDateRangeAndOperationType(month, Record::expense));
    EXPECT_FALSE(history->getRecordLinksForDateRangeWithType(month, RecordLinks::move));
    loadQueue.sync([&] { history.reset(); });
}

// With neither the user nor the family in the store, each read fails; only the SMS history answers
// an empty list.
TEST_F(ScreenReadsTest, readsForAUserOrFamilyTheStoreDoesNotHoldAnswerNothing)
{
    setCurrentUserIdentString(User::getStringIdFromInt(4040));
    setCurrentFamilyId(404);
    const QDateTime noonToday = noon;
    EXPECT_FALSE(ui->getUserDictionary());
    EXPECT_FALSE(ui->getCurrancies());
    EXPECT_FALSE(ui->getNonHiddenCurrancies());
    EXPECT_FALSE(ui->getDefaultCurrency());
    EXPECT_FALSE(ui->getAllRepositoriesWithHidenWithDuty(true, true));
    EXPECT_FALSE(ui->getCategoriesTreeWithHidenWithDuty(true, true));
    EXPECT_FALSE(ui->getDefaultWallet());
    EXPECT_FALSE(ui->getDefaultCategory());
    EXPECT_FALSE(ui->getAllTagsWithHidden(true));
    EXPECT_FALSE(ui->getRecordsForDateAndOperationType(noonToday, Record::expense));
    EXPECT_FALSE(ui->getRecordLinksForDateWithType(noonToday, RecordLinks::move));
    EXPECT_FALSE(ui->getPurchaseGroup());
    EXPECT_FALSE(ui->isThereGroupWithId(1));
    EXPECT_TRUE(ui->getSmsHistoryItems()->empty());
}

TEST_F(ScreenReadsTest, placesPutTheUsersOnlyOwnPlaceFirstAndTheDefaultsSkipHiddenOnes)
{
    // Places of the fixture: 101 and 102 (sort 0). Give them an order and an own place.
    ASSERT_TRUE(connection().exec("UPDATE \"MyObject\" SET \"sort\" = \"moId\" WHERE \"moId\" IN (101, 102)"));
    MyObject own;
    // Owned by the user yet sorted last at 500; the list must still put it first.
    own.moId = 103;
    own.sort = 500;
    own.nuid = userId;
    own.objectType = placeTypePk;
    ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), own));
    // A debt place owned by nobody, sort 1: listed only when debts are asked for, then ahead of
    // 101 by its sort.
    MyObject debt = own;
    debt.moId = 104;
    debt.sort = 1;
    debt.nuid = 0;
    debt.isForDuty = true;
    ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), debt));

    const auto ids = [](const std::optional<std::vector<MyObject>>& places) {
        std::vector<qint32> all;
        for (const MyObject& place : places.value())
            all.push_back(place.moId);
        return all;
    };
    EXPECT_EQ(ids(ui->getAllRepositoriesWithHidenWithDuty(false, false)), (std::vector<qint32>{103, 101, 102}));
    EXPECT_EQ(ids(ui->getAllRepositoriesWithHidenWithDuty(false, true)), (std::vector<qint32>{103, 104, 101, 102}));
    // The default wallet is the user's own visible place.
    EXPECT_EQ(ui->getDefaultWallet()->moId, 103);

    // Hidden own place: the first visible non-debt place; not listed without hidden ones.
    ASSERT_TRUE(connection().exec("UPDATE \"MyObject\" SET \"isHidden\" = 1 WHERE \"moId\" = 103"));
    EXPECT_EQ(ids(ui->getAllRepositoriesWithHidenWithDuty(false, false)), (std::vector<qint32>{101, 102}));
    // With the own place hidden, the default falls to the first visible non-debt place by sort.
    EXPECT_EQ(ui->getDefaultWallet()->moId, 101);

    // Two own places: none is moved.
    ASSERT_TRUE(
        connection().exec("UPDATE \"MyObject\" SET \"isHidden\" = 0, \"nuid\" = 7 WHERE \"moId\" IN (102, 103)"));
    // With two own places none is pulled forward, so plain sort order holds: 101, 102, then 103 at
    // 500.
    EXPECT_EQ(ids(ui->getAllRepositoriesWithHidenWithDuty(true, false)), (std::vector<qint32>{101, 102, 103}));
}

TEST_F(ScreenReadsTest, defaultCategoryAndCurrencyPreferTheMarkedVisibleOnes)
{
    // 201 is renamed and sorted first; 202 is a hidden copy of its type named 'No category' with
    // sort 9.
    ASSERT_TRUE(
        connection().exec("UPDATE \"MyObject\" SET \"name\" = 'Food', \"sort\" = 1 WHERE \"moId\" = 201;"
                          "INSERT INTO \"MyObject\" (\"moId\", \"name\", \"sort\", \"isHidden\", \"objectType\")"
                          " SELECT 202, 'No category', 9, 1, \"objectType\" FROM \"MyObject\" WHERE \"moId\" = 201"));
    EXPECT_EQ(ui->getDefaultCategory()->moId, 201); // the named one is hidden
    ASSERT_TRUE(connection().exec("UPDATE \"MyObject\" SET \"isHidden\" = 0 WHERE \"moId\" = 202"));
    // Once visible, the 'No category' row wins although its sort 9 comes after 201's 1.
    EXPECT_EQ(ui->getDefaultCategory()->moId, 202);

    // No currency is marked, so the lowest id is the default.
    EXPECT_EQ(ui->getDefaultCurrency()->moId, 301); // none marked: the first by id
    ASSERT_TRUE(connection().exec("UPDATE \"Currency\" SET \"isDefault\" = 1 WHERE \"moId\" = 302"));
    EXPECT_EQ(ui->getDefaultCurrency()->moId, 302);
    // The marked currency also leads the full currency list.
    EXPECT_EQ(ui->getCurrancies()->front().moId, 302);
    ASSERT_TRUE(connection().exec("UPDATE \"Currency\" SET \"isHidden\" = 1 WHERE \"moId\" = 302"));
    // A hidden marked currency is passed over and the lowest id is used again.
    EXPECT_EQ(ui->getDefaultCurrency()->moId, 301);
    EXPECT_EQ(ui->getNonHiddenCurrancies()->size(), 1u);
}

TEST_F(ScreenReadsTest, purchaseGroupsListSharedAndOwnPrivateGroupsWithTheirCounts)
{
    // Inserts a group of the fixture's family and returns the pk the insert filled in, for
    // purchases to point at.
    const auto group = [&](qint32 moId, bool isFamily, qint64 owner) {
        PurchaseGroup g;
        g.moId = moId;
        g.name = QStringLiteral("g%1").arg(moId);
        g.isFamily = isFamily;
        g.userId = owner;
        g.family = familyPk;
        EXPECT_TRUE(EntityTable<PurchaseGroup>::insert(connection(), g));
        return g.pk;
    };
    const qint64 shared = group(3, true, memberId);
    // Private to another member: it exists but must not be listed for this user.
    group(2, false, memberId); // another member's private group
    group(1, false, userId);
    // Two wanted and one bought purchase in the shared group; the count covers all three.
    for (const bool buying : {false, true, false}) {
        Purchase p;
        p.group = shared;
        p.isBuying = buying;
        ASSERT_STORE_OK(EntityTable<Purchase>::insert(connection(), p));
    }
    const auto groups = ui->getPurchaseGroup();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 2u);
    // Listed by group id: the user's private group 1, then the shared group 3.
    EXPECT_EQ((*groups)[0].value("group_id").toInt(), 1);
    EXPECT_EQ((*groups)[1].value("group_id").toInt(), 3);
    EXPECT_EQ((*groups)[1].value("numberOfPurchases").toInt(), 3);
    EXPECT_EQ((*groups)[1].value("name").toString(), "g3");
    // The existence check finds group 2 though it is not listed for this user.
    EXPECT_TRUE(ui->isThereGroupWithId(2));
    EXPECT_FALSE(ui->isThereGroupWithId(4));
    const auto lists = ui->getPurchasesForGroup(3);
    EXPECT_EQ(lists.wanting.size(), 2u);
    EXPECT_EQ(lists.buying.size(), 1u);
    // An unknown group gives empty lists, not a failure.
    EXPECT_TRUE(ui->getPurchasesForGroup(4).wanting.empty());
}

// A record written by the writer storage is seen by the next read of the main-thread storage
// without any refresh step.
TEST_F(ScreenReadsTest, readsSeeTheWritersCommitsAtOnce)
{
    const auto before = ui->getRecordsForDateAndOperationType(noon, Record::expense);
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->empty());
    ASSERT_STORE_OK(writer->addNewRecordByRecordObject(expense(-3)));
    EXPECT_EQ(ui->getRecordsForDateAndOperationType(noon, Record::expense)->size(), 1u);
}
