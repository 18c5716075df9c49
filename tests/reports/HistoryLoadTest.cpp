// The history's loads against a store (Europe/Berlin): which operations a day, a week and a month
// show and with which sums, as tables of cases. Records count over [start, end) and transfers by
// their outgoing record over [start, end], so a transfer at exactly 00:00 shows in both days;
// records of amount 0 and of other families never show. Bad input: a range whose end lies before
// its start, a day with 10,000 records, records of a currency that was removed.
#include "reports/HistoryLoad.h"
#include "platform/DispatchQueue.h"
#include "reports/DayHistoryDS.h"
#include "reports/HistoryCoreDataFacade.h"
#include "reports/HistoryRanges.h"
#include "reports/HistorySums.h"
#include "reports/MonthHistoryDS.h"
#include "reports/WeekHistoryDS.h"
#include "store/ScreenStoreFixture.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/sqlite/StoreTry.h"

namespace {

class HistoryLoadTest : public ScreenStoreFixture {
protected:
    void SetUp() override
    {
        ScreenStoreFixture::SetUp();
        for (const qint32 moId : {301, 302, 101, 102, 201})
            keys[moId] = moId > 300 ? EntityTable<Currency>::byMoId(connection(), moId).value()->pk
                                    : EntityTable<MyObject>::byMoId(connection(), moId).value()->pk;
        Currency removed;
        removed.moId = 303;
        removed.family = familyPk;
        ASSERT_STORE_OK(EntityTable<Currency>::insert(connection(), removed));
        keys[303] = removed.pk;
        for (auto [moId, name] : {std::pair{301, "RUB"}, {302, "EUR"}, {303, "USD"}}) {
            auto row = EntityTable<Currency>::byKey(connection(), keys[moId]).value().value();
            row.name = QString::fromLatin1(name);
            ASSERT_STORE_OK(EntityTable<Currency>::update(connection(), row));
        }
    }

    // A record of place 101 (category 201) in the currency, by the user unless another is named.
    qint64 add(const QDateTime& date, double difference, qint32 type = Record::expense, qint32 currency = 301,
               qint64 owner = 0)
    {
        Record record;
        record.moId = ++lastRecordId;
        record.operationDate = date;
        record.difference = difference;
        record.operationType = type;
        record.user = owner ? owner : userPk;
        record.account = keys[101];
        record.accountId = 101;
        record.object = keys[201];
        record.objectId = 201;
        if (currency) {
            record.currency = keys[currency];
            record.currencyID = currency;
        }
        EXPECT_TRUE(EntityTable<Record>::insert(connection(), record));
        return record.pk;
    }

    // A transfer or exchange dated `date`: `amount` leaves place 101 in `from`, arrives in 102.
    void pair(const QDateTime& date, double amount, qint32 linkType, qint32 from = 301, qint32 to = 301)
    {
        const qint32 type = linkType == RecordLinks::move ? Record::transfer : Record::exchange;
        RecordLinks links;
        links.type = linkType;
        links.record1 = add(date, -amount, type, from);
        links.record2 = add(date, amount * (from == to ? 1 : 2), type, to);
        links.family = familyPk;
        ASSERT_STORE_OK(EntityTable<RecordLinks>::insert(connection(), links));
    }

    HistoryContent load(const HistoryLoad::Body& body)
    {
        HistoryContent content;
        queue.sync([&] { content = HistoryLoad::run(dir.path(), queue, body); });
        return content;
    }

    HistoryContent day(const QDateTime& date, const BaseHistoryDS::Types& types = {3, 2, 4, 5})
    {
        return load([&](HistoryLoad& read) -> StoreResult<HistoryContent> {
            HistoryContent content;
            LW_TRY_ASSIGN(rows, read.rows(HistoryRanges::rangeOfUnit(HistoryUnit::day, date), types));
            content.rows = std::move(rows);
            content.totals = HistorySums::sumsByCurrencyForRows(content.rows, read.currencies());
            return content;
        });
    }

    // The rows as "HH:mm kind amount currency", latest first.
    static QStringList shown(const HistoryContent& content)
    {
        QStringList lines;
        for (const HistoryRow& row : content.rows) {
            const QString kind = row.change() ? "exchange" : row.move() ? "transfer" : "record";
            const double sum = std::visit([](const auto& object) { return object.sum; }, row.object);
            const QString currency = std::visit([](const auto& object) { return object.currency; }, row.object);
            lines << QStringLiteral("%1 %2 %3 %4").arg(row.date().toString("dd HH:mm"), kind).arg(sum).arg(currency);
        }
        return lines;
    }

    static QString sums(const std::vector<CurrencySum>& sums)
    {
        QStringList lines;
        for (const CurrencySum& sum : sums)
            lines << QStringLiteral("%1=%2").arg(sum.currency).arg(sum.sum, 0, 'f', 2);
        return lines.join(' ');
    }

    std::map<qint32, qint64> keys;
    DispatchQueue queue{QStringLiteral("LoadHistoryQueue")};
};

} // namespace

TEST_F(HistoryLoadTest, ADayShowsItsOperationsAndSumsWithTheRangeEnds)
{
    add(at(2026, 3, 10, 9), -10);
    add(at(2026, 3, 10, 10), 20, Record::income, 302, memberPk); // another member of the family
    add(at(2026, 3, 10, 11), 0); // amount 0: never shown
    add(at(2026, 3, 10, 12), -99, Record::expense, 301, strangerPk); // another family
    add(at(2026, 3, 11, 0), -5); // the day's end: the next day only
    add(at(2026, 3, 10, 0), -1.5); // the day's start: this day
    pair(at(2026, 3, 11, 0), 7, RecordLinks::move); // a transfer at 00:00: both days
    pair(at(2026, 3, 10, 13), 100, RecordLinks::change, 301, 302);

    const struct {
        QDateTime date;
        BaseHistoryDS::Types types;
        QStringList rows;
        QString sums;
    } cases[] = {
        {at(2026, 3, 10, 15),
         {3, 2, 4, 5},
         {"11 00:00 transfer -7 RUB", "10 13:00 exchange -100 RUB", "10 10:00 record 20 EUR", "10 09:00 record -10 RUB",
          "10 00:00 record -1.5 RUB"},
         "RUB=-11.50 EUR=20.00"},
        // Equal dates keep the order of the types asked for.
        {at(2026, 3, 11, 8), {3, 2, 4, 5}, {"11 00:00 record -5 RUB", "11 00:00 transfer -7 RUB"}, "RUB=-5.00"},
        {at(2026, 3, 11, 8), {4, 3}, {"11 00:00 transfer -7 RUB", "11 00:00 record -5 RUB"}, "RUB=-5.00"},
        {at(2026, 3, 10, 15), {3}, {"10 09:00 record -10 RUB", "10 00:00 record -1.5 RUB"}, "RUB=-11.50"},
        {at(2026, 3, 10, 15), {2}, {"10 10:00 record 20 EUR"}, "EUR=20.00"},
        {at(2026, 3, 10, 15), {4}, {"11 00:00 transfer -7 RUB"}, "RUB=0.00"},
        {at(2026, 3, 12, 15), {3, 2, 4, 5}, {}, ""},
    };
    for (const auto& c : cases) {
        const HistoryContent content = day(c.date, c.types);
        EXPECT_FALSE(content.failed);
        EXPECT_EQ(shown(content), c.rows) << c.date.toString().toStdString();
        EXPECT_EQ(sums(content.totals), c.sums) << c.date.toString().toStdString();
    }

    // The exchange row carries both sides and the place it happened at; every row keeps its
    // record's internal key, the transfer and the exchange their outgoing record's.
    const HistoryContent tenth = day(at(2026, 3, 10, 15), {5});
    ASSERT_EQ(tenth.rows.size(), 1u);
    const ChangeMoneyObject* change = tenth.rows.front().change();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->sumIn, 200);
    EXPECT_EQ(change->currencyIn, "EUR");
    EXPECT_EQ(change->exchange, 2);
    EXPECT_EQ(change->repositoryFromId, 101);
    const auto outgoing = EntityTable<Record>::byKey(connection(), tenth.rows.front().recordPk).value();
    ASSERT_TRUE(outgoing);
    EXPECT_EQ(outgoing->difference, -100);
    EXPECT_EQ(outgoing->moId, tenth.rows.front().objectId());
    EXPECT_EQ(tenth.rows.front().financeTab(), HistoryRow::exchangeTab);
}

TEST_F(HistoryLoadTest, AWeekWithADaylightSavingChangeSumsSevenDistinctDays)
{
    // 29 March 2026 has 23 hours; one record on each day at 23:30, one on the Sunday at 01:30.
    for (int day = 23; day <= 29; ++day)
        add(at(2026, 3, day, 23, 30), -double(day));
    add(at(2026, 3, 29, 1, 30), 0.25, Record::income);
    pair(at(2026, 3, 30, 0), 1, RecordLinks::move); // the next Monday 00:00: the last range of this week too

    const auto week = [&](const std::vector<DateRange>& ranges) {
        return load([&](HistoryLoad& read) -> StoreResult<HistoryContent> {
            HistoryContent content;
            for (const DateRange& range : ranges) {
                LW_TRY_ASSIGN(row, read.rangeRow(range, {2, 3}));
                content.ranges.push_back(std::move(row));
            }
            content.totals = HistorySums::totalsByCurrencyForRanges(content.ranges, read.currencies());
            return content;
        });
    };
    const HistoryContent days = week(HistoryRanges::daysOfWeek(at(2026, 3, 26, 12)));
    QStringList lines;
    for (const HistoryRangeRow& row : days.ranges)
        lines << row.range.start.toString("dd") + ":" + sums(row.sums);
    EXPECT_EQ(lines,
              QStringList({"23:RUB=-23.00", "24:RUB=-24.00", "25:RUB=-25.00", "26:RUB=-26.00", "27:RUB=-27.00",
                           "28:RUB=-28.00", "29:RUB=-28.75"}));
    EXPECT_EQ(sums(days.totals), "RUB=-181.75");

    // The week's transfer on the next Monday 00:00 shows in both weeks' last and first day.
    const auto transfersOn = [&](const QDateTime& date) { return day(date, {4}).rows.size(); };
    EXPECT_EQ(transfersOn(at(2026, 3, 29, 12)), 1u);
    EXPECT_EQ(transfersOn(at(2026, 3, 30, 12)), 1u);

    // The month's week slices hold every record once.
    const HistoryContent month = week(HistoryRanges::weeksOfMonth(at(2026, 3, 5, 12)));
    EXPECT_EQ(month.ranges.size(), 6u);
    EXPECT_EQ(sums(month.totals), "RUB=-181.75");
}

TEST_F(HistoryLoadTest, BadInputIsShownWithoutACrashAndWithTheRightSums)
{
    // A range whose end lies before its start holds nothing.
    add(at(2026, 3, 10, 12), -10);
    pair(at(2026, 3, 10, 12), 5, RecordLinks::move);
    const HistoryContent inverted = load([&](HistoryLoad& read) -> StoreResult<HistoryContent> {
        HistoryContent content;
        LW_TRY_ASSIGN(rows, read.rows({at(2026, 3, 11, 0), at(2026, 3, 10, 0)}, {3, 2, 4, 5}));
        content.rows = std::move(rows);
        return content;
    });
    EXPECT_FALSE(inverted.failed);
    EXPECT_TRUE(inverted.rows.empty());

    // Records of a currency that was removed: with it go its records, a pair that loses its
    // incoming side is no operation any more, and the other currencies' sums stand. A record
    // without a currency shows without one and counts nowhere.
    add(at(2026, 3, 10, 13), -30, Record::expense, 303);
    pair(at(2026, 3, 10, 14), 4, RecordLinks::change, 301, 303);
    add(at(2026, 3, 10, 15), -2, Record::expense, 0);
    ASSERT_STORE_OK(EntityTable<Currency>::remove(connection(), keys[303]));
    const HistoryContent removed = day(at(2026, 3, 10, 20));
    EXPECT_EQ(shown(removed),
              QStringList({"10 15:00 record -2 ", "10 12:00 record -10 RUB", "10 12:00 transfer -5 RUB"}));
    EXPECT_EQ(sums(removed.totals), "RUB=-10.00");

    // A day with 10,000 records.
    const QDateTime busy = at(2026, 3, 20, 0);
    ASSERT_STORE_OK(connection().exec("BEGIN"));
    for (int i = 0; i < 10000; ++i)
        add(busy.addSecs(i * 8), i % 2 ? -0.01 : -0.02);
    ASSERT_STORE_OK(connection().exec("COMMIT"));
    const HistoryContent full = day(at(2026, 3, 20, 12));
    EXPECT_EQ(full.rows.size(), 10000u);
    EXPECT_EQ(sums(full.totals), "RUB=-150.00");
}

TEST_F(HistoryLoadTest, ALoadThatCannotReadTheStoreSaysSo)
{
    setCurrentFamilyId(4242); // a family the store does not hold
    EXPECT_TRUE(day(at(2026, 3, 10, 12)).failed);
}
