// The main thread keeps turning its event loop while the engine recounts the saved balances of a
// large store: the recount runs on the engine's queue and answers on the main thread.
#include "EngineHarness.h"

#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"
#include "support/EventLoop.h"

#include <QTimer>

namespace {

constexpr int recordCount = 100000;

// Expenses and incomes on the family's cash place, in the service's form.
QVariantMap serviceRecords(const FamilyIds& ids, int count)
{
    QVariantMap records;
    const QDateTime start(QDate(2023, 1, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number(500000 + i);
        records.insert(id,
                       QVariantMap{{"id", id},
                                   {"sum", QString::number(i % 2 ? -(100 + i % 977) : 100 + i % 613)},
                                   {"operation_date", start.addSecs(qint64(i) * 263).toString("yyyy-MM-dd HH:mm:ss")},
                                   {"operation_type", i % 2 ? "3" : "2"},
                                   {"place_id", QString::number(ids.cash)},
                                   {"currency_id", QString::number(ids.currency)},
                                   {"budget_object_id", QString::number(ids.food)},
                                   {"is_duty", "f"}});
    }
    return records;
}

} // namespace

TEST_F(EngineTest, TheMainThreadKeepsTurningWhileTheBalancesAreRecounted)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const QVariantMap records = serviceRecords(ids, recordCount);
    ASSERT_TRUE(anna.onStore([&](CoreDataManage& store) { return bool(RecordImport(store).setRecordList(records)); }));

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    std::optional<bool> recounted;
    int ticksBeforeTheAnswer = 0;
    anna.engine().calculateBalance(&timer, [&](bool done) {
        recounted = done;
        ticksBeforeTheAnswer = ticks;
    });
    EXPECT_FALSE(recounted.has_value()); // asked, not waited for
    ASSERT_TRUE(waitUntil([&] { return recounted.has_value(); }));
    EXPECT_EQ(recounted, true);
    EXPECT_GE(ticksBeforeTheAnswer, 3);
}
