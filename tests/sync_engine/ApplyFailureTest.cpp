// A server change the store cannot write does not stop the run: the other lists, the server's
// deletions and the upload still happen, while the stored revision stays where it was, so the
// next run fetches the same changes again and completes them. The run ends as failed, with the
// store's reason. The fault is a trigger that makes the store refuse one kind of write.
#include "EngineHarness.h"

#include "platform/Localization.h"
#include "store/engine/CoreDataManage.h"

namespace {

struct StoreFault {
    const char* name;
    const char* event;
    const char* table;
};

class ApplyFailureTest : public EngineTest, public testing::WithParamInterface<StoreFault> { };

QString revision(EngineDevice& device)
{
    return device.onStore([](CoreDataManage& store) { return readValue(store.currentRevision()); });
}

// Whether the engine's store holds the object with that id.
template <class Row>
bool holds(EngineDevice& device, StoreResult<std::optional<Row>> (CoreDataManage::*lookup)(qint32), qint64 id)
{
    return device.onStore([&](CoreDataManage& store) { return readValue((store.*lookup)(qint32(id))).has_value(); });
}

} // namespace

TEST_P(ApplyFailureTest, TheRunGoesOnAndKeepsTheRevisionUntilEverythingIsWritten)
{
    const StoreFault fault = GetParam();
    const bool tagsRefused = QLatin1String(fault.table) == QLatin1String("Tags");
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const QString revisionBefore = revision(anna);
    const qint64 removed = serverRecords().back().id;
    qint64 tag = 0;
    qint64 place = 0;
    service.withData([&](StandinData& data) {
        tag = data.addObject(ids.familyId, ObjectKind::Tag, {{"name", "trip"}});
        place = data.addObject(ids.familyId, ObjectKind::Place, {{"name", "Savings"}, {"sort", "3"}});
        data.addObject(ids.familyId, ObjectKind::Record,
                       serverExpense(ids, ids.card, QStringLiteral("-500"), QStringLiteral("2024-03-02 10:00:00"),
                                     QStringLiteral("from boris")));
        return data.removeObject(removed);
    });
    anna.addExpense(ids, 4.5, QStringLiteral("local"));
    anna.execute(QStringLiteral("CREATE TRIGGER \"injected_fault\" BEFORE %1 ON \"%2\" "
                                "BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                     .arg(QLatin1String(fault.event), QLatin1String(fault.table)));

    ASSERT_EQ(anna.sync(), false);
    EXPECT_TRUE(anna.engine().userErrorText().endsWith(Localized(QStringLiteral("StoreNotSaved")).arg("injected fault")))
        << anna.engine().userErrorText().toStdString();
    EXPECT_EQ(holds(anna, &CoreDataManage::existentTagByID, tag), !tagsRefused);
    EXPECT_TRUE(holds(anna, &CoreDataManage::existentMyObjectByID, place));
    EXPECT_TRUE(anna.recordWithComment(QStringLiteral("from boris"))); // the list after the refused one
    EXPECT_EQ(holds(anna, &CoreDataManage::existentRecordByID, removed), !tagsRefused);
    EXPECT_TRUE(serverRecordWithComment(QStringLiteral("local")));
    EXPECT_TRUE(anna.changeLog().empty());
    EXPECT_EQ(revision(anna), revisionBefore);

    anna.execute(QStringLiteral("DROP TRIGGER \"injected_fault\""));
    ASSERT_EQ(anna.sync(), true);
    EXPECT_TRUE(holds(anna, &CoreDataManage::existentTagByID, tag));
    EXPECT_FALSE(holds(anna, &CoreDataManage::existentRecordByID, removed));
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_EQ(revision(anna), QString::number(service.revision(ids.familyId)));
}

INSTANTIATE_TEST_SUITE_P(Faults, ApplyFailureTest,
                         testing::Values(StoreFault{"TagList", "INSERT", "Tags"},
                                         StoreFault{"ServerDeletions", "DELETE", "Record"}),
                         [](const testing::TestParamInfo<StoreFault>& info) { return info.param.name; });
