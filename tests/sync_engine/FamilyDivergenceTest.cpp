// What one member's run does with the changes other members made meanwhile, in the few actions
// that once made members disagree: a deletion that reaches a store whose revision is older than
// the deleted operation, and a change whose answer was lost that meets the conflict check
// before it goes out again; and the cases the protocol cannot settle, as they end.
#include "EngineHarness.h"

// The member's run uploads an operation and fails before it reads the final revision, so its
// stored revision is older than the operation. Another member deletes it; the member's next
// change list holds the addition and the deletion together, and the deletion still applies.
TEST_F(EngineTest, DeletionReachesAStoreWhoseRevisionIsOlderThanTheOperation)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    anna.addExpense(ids, 5.0, QStringLiteral("lunch"));
    service.faults().add(QStringLiteral("getCurrentRevision"), ScriptedFault::delay(0));
    service.faults().add(QStringLiteral("getCurrentRevision"), ScriptedFault::status(503));
    ASSERT_EQ(anna.sync(), false);
    const auto uploaded = serverRecordWithComment(QStringLiteral("lunch"));
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(anna.recordWithComment(QStringLiteral("lunch"))->moId, uploaded->id);

    service.withData([&](StandinData& data) { return data.removeObject(uploaded->id); }); // Boris
    ASSERT_EQ(anna.sync(), true);
    EXPECT_FALSE(anna.recordWithComment(QStringLiteral("lunch")));
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_EQ(localBalances(anna.records()), serverBalances());
}

// The member's change reaches the service but its answer is lost; another member changes the
// same operation afterwards. The member's next run asks which side wins instead of sending its
// change over the later one, and each answer leaves both sides equal.
TEST_F(EngineTest, ChangeWhoseAnswerWasLostMeetsTheConflictCheck)
{
    for (const Choice choice : {serverSide, localSide}) {
        SCOPED_TRACE(choice == serverSide ? "server side" : "local side");
        EngineDevice anna(annaEmail, password);
        ASSERT_EQ(anna.login(), true);
        const qint64 shared = serverRecords().front().id;
        const QString annas = QStringLiteral("anna's %1").arg(choice);
        const QString boriss = QStringLiteral("boris's %1").arg(choice);
        anna.updateRecord(qint32(shared), ids, 20.0, annas);
        service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
        ASSERT_EQ(anna.sync(), false);
        ASSERT_EQ(service.object(shared)->fields.value("comment"), annas);
        service.withData([&](StandinData& data) {
            return data.updateObject(shared, {{"comment", boriss}, {"sum", "-3000"}});
        });

        const AnsweredRun run = syncAnswering(anna, alerts, choice);
        EXPECT_TRUE(run.asked);
        EXPECT_EQ(run.outcome, true);
        const QString winner = choice == serverSide ? boriss : annas;
        EXPECT_EQ(service.object(shared)->fields.value("comment"), winner);
        EXPECT_TRUE(anna.recordWithComment(winner));
        EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
        EXPECT_TRUE(anna.changeLog().empty());
    }
}

// A limit of the protocol (docs/service-contract.md). An addition whose answer was lost, whose
// copy on the service another member deleted before this device's next run: the change list
// names no author and a deleted object cannot be fetched, so nothing tells the copy from another
// member's operation, and the addition is sent again. It comes back for everyone, in one copy.
TEST_F(EngineTest, LostAdditionDeletedElsewhereIsSentAgain)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    anna.addExpense(ids, 7.0, QStringLiteral("deleted elsewhere"));
    service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
    ASSERT_EQ(anna.sync(), false);
    const qint64 copy = serverRecordWithComment(QStringLiteral("deleted elsewhere"))->id;
    service.withData([&](StandinData& data) { return data.removeObject(copy); }); // Boris

    ASSERT_EQ(anna.sync(), true);
    const auto onService = serverRecordWithComment(QStringLiteral("deleted elsewhere"));
    ASSERT_TRUE(onService);
    EXPECT_EQ(onService->fields.value("sum"), "-700");
    EXPECT_NE(onService->id, copy);
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
}

// A limit of the protocol: two members change an operation that a third deletes, and each
// answers its conflict for its own side. Each makes the operation again from its own copy, and
// nothing on the service tells the second that the first already did: the family ends with two
// copies, held alike by everyone.
TEST_F(EngineTest, TwoMembersKeepingAnOperationAThirdDeletedMakeTwoCopies)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const qint64 shared = serverRecords().front().id;
    anna.updateRecord(qint32(shared), ids, 11.0, QStringLiteral("anna keeps"));
    boris.updateRecord(qint32(shared), ids, 12.0, QStringLiteral("boris keeps"));
    service.withData([&](StandinData& data) { return data.removeObject(shared); }); // Vera

    EXPECT_TRUE(syncAnswering(anna, alerts, localSide).asked);
    EXPECT_TRUE(syncAnswering(boris, alerts, localSide).asked);
    ASSERT_EQ(anna.sync(), true);
    EXPECT_TRUE(serverRecordWithComment(QStringLiteral("anna keeps")));
    EXPECT_TRUE(serverRecordWithComment(QStringLiteral("boris keeps")));
    EXPECT_FALSE(service.object(shared));
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_EQ(localAmounts(boris.records()), serverAmounts(service, ids));
}
