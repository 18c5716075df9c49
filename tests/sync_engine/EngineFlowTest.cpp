// The engine against the stand-in service: login and the first full load, an expense uploaded
// with its id answer and seen by another member of the family, server changes reaching the
// store and the change summary, and the conflict choice with each of its answers.
#include "EngineHarness.h"

#include "foundation/UserStateDictionary.h"
#include "platform/Localization.h"
#include "support/EventLoop.h"

namespace {

bool hasRowFor(const std::vector<ChangeListCD>& rows, qint32 objectId)
{
    for (const ChangeListCD& row : rows) {
        if (row.objectId == objectId)
            return true;
    }
    return false;
}

} // namespace

TEST_F(EngineTest, ExpenseAddedLocallyReachesTheServerAndAnotherMember)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // After login the store holds the three records that seedFamily put on the server, so both
    // sides have the same per-place/currency balances in cents.
    EXPECT_EQ(anna.records().size(), 3u);
    EXPECT_FALSE(anna.engine().userDataNotInitialized());
    EXPECT_EQ(localBalances(anna.records()), serverBalances());

    // addExpense answers the moId the store gave the new record. Before upload this is a
    // client-side id, and the test only bounds it to 1..49999.
    const qint32 clientId = anna.addExpense(ids, 12.34, QStringLiteral("coffee"));
    ASSERT_GT(clientId, 0);
    ASSERT_LT(clientId, 50000);
    ASSERT_TRUE(hasRowFor(anna.changeLog(), clientId));

    ASSERT_EQ(anna.sync(), true);
    const auto uploaded = serverRecordWithComment(QStringLiteral("coffee"));
    ASSERT_TRUE(uploaded);
    // The amount is stored negated, and the service keeps sums as signed cents in a string, so
    // 12.34 arrives as "-1234".
    EXPECT_EQ(uploaded->fields.value("sum"), "-1234");
    const auto local = anna.recordWithComment(QStringLiteral("coffee"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->moId, uploaded->id); // the client id gave way to the server's
    // The log is empty only after the service answered the add and the run dropped its row.
    EXPECT_TRUE(anna.changeLog().empty());
    // 3 seeded records + 1 uploaded = 4.
    EXPECT_EQ(serverRecords().size(), 4u);

    // The second device has its own scratch store. Its login reinstalls the process-wide
    // credentials, so its requests go out as Boris.
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const auto seen = boris.recordWithComment(QStringLiteral("coffee"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->moId, uploaded->id);
    EXPECT_EQ(localBalances(boris.records()), serverBalances());

    // A second run of the first member changes nothing on the server.
    ASSERT_EQ(anna.sync(), true);
    // Still 4: the unchanged record was not sent again.
    EXPECT_EQ(serverRecords().size(), 4u);
}

TEST_F(EngineTest, ServerChangesReachTheStoreAndTheChangeSummary)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // Both ids are taken before the edits, from the family's record list on the service.
    const qint64 firstRecord = serverRecords().front().id;
    const qint64 lastRecord = serverRecords().back().id;
    // withData runs the lambda on the service's data and passes its result back; the 0 only gives
    // the lambda a return value.
    service.withData([&](StandinData& data) {
        data.addObject(ids.familyId, ObjectKind::Record,
                       serverExpense(ids, ids.card, QStringLiteral("-500"), QStringLiteral("2024-03-02 10:00:00"),
                                     QStringLiteral("from boris")));
        data.updateObject(firstRecord, {{"sum", "-7000"}});
        data.removeObject(lastRecord);
        return 0;
    });

    ASSERT_EQ(anna.sync(), true);
    EXPECT_TRUE(anna.recordWithComment(QStringLiteral("from boris")));
    // 3 seeded + 1 added − 1 removed = 3; the update does not change the count.
    EXPECT_EQ(anna.records().size(), 3u);
    EXPECT_EQ(localBalances(anna.records()), serverBalances());
    // The run leaves counts of what it received under "CommonChanges". One server add, one update
    // and one removal above give 1 for each key.
    const QVariantMap summary = anna.engine().currectUserStateDict().value(QStringLiteral("CommonChanges")).toMap();
    EXPECT_EQ(summary.value(QStringLiteral("add")).toDouble(), 1.0);
    EXPECT_EQ(summary.value(QStringLiteral("upd")).toDouble(), 1.0);
    EXPECT_EQ(summary.value(QStringLiteral("del")).toDouble(), 1.0);
}

// The same record changed on both sides: the run asks, and each answer leaves both sides equal.
class ConflictTest : public EngineTest, public testing::WithParamInterface<Choice> { };

TEST_P(ConflictTest, EachChoiceLeavesBothSidesConsistent)
{
    // The suite is parameterised over the three alert buttons; the Choice value is also the
    // button's index.
    const Choice choice = GetParam();
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const StandinObject shared = serverRecords().front();
    // The server changes only the comment, while the local side changes comment and sum (99). The
    // same record therefore differs on both sides before the run.
    service.withData([&](StandinData& data) { return data.updateObject(shared.id, {{"comment", "server side"}}); });
    anna.updateRecord(qint32(shared.id), ids, 99.0, QStringLiteral("local side"));

    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }, 30000));
    const auto alert = alerts.visible().front();
    // Choice orders the buttons as cancel, server, local, so buttons.at(choice) picks the answer
    // by index.
    ASSERT_EQ(alerts.alert(alert).buttons.size(), 3u);
    EXPECT_TRUE(anna.engine().isSyncProcess()); // the engine waits for the answer without blocking
    alerts.press(alert, alerts.alert(alert).buttons.at(choice).title);
    // The test waits for both the delegate's outcome and the engine leaving its run, so the checks
    // below see the run's final writes.
    ASSERT_TRUE(waitUntil([&] { return delegate->outcome.has_value() && !anna.engine().isSyncProcess(); }, 30000));

    if (choice == cancelRun) {
        EXPECT_EQ(delegate->outcome, false);
        // The declined local change waits for the next run's conflict check again.
        ASSERT_EQ(anna.changeLog().size(), 1u);
        // The row stays in the log but no longer marked as in progress, so the next run treats it
        // as unsent.
        EXPECT_FALSE(anna.changeLog().front().syncInProgress);
        return;
    }
    EXPECT_EQ(delegate->outcome, true);
    // For the server answer the local sum of 99 is dropped too, which the balance check below
    // confirms.
    const QString winner = choice == serverSide ? QStringLiteral("server side") : QStringLiteral("local side");
    EXPECT_EQ(service.object(shared.id)->fields.value("comment"), winner);
    EXPECT_TRUE(anna.recordWithComment(winner));
    EXPECT_TRUE(anna.changeLog().empty());
    EXPECT_EQ(localBalances(anna.records()), serverBalances());
    // Nothing more to settle: the next run asks nothing.
    const size_t shown = alerts.all().size();
    ASSERT_EQ(anna.sync(), true);
    // An unchanged count of all alerts ever shown means this run raised none.
    EXPECT_EQ(alerts.all().size(), shown);
}

// One instantiation per answer: server side, local side and cancel.
INSTANTIATE_TEST_SUITE_P(Choices, ConflictTest, testing::Values(serverSide, localSide, cancelRun));

// A change that reaches the service while a run sends its own makes the run take a second
// receive pass; that pass writes its own answers, not the first pass's again.
TEST_F(EngineTest, SecondReceivePassWritesItsOwnAnswers)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // The fields match serverExpense's, but on the card place with a fixed date, added straight to
    // the service as another member's change would be.
    const auto addServerRecord = [&](const char* comment, const char* sum) {
        service.withData([&](StandinData& data) {
            return data.addObject(ids.familyId, ObjectKind::Record,
                                  {{"operation_type", "3"},
                                   {"place_id", QString::number(ids.card)},
                                   {"budget_object_id", QString::number(ids.food)},
                                   {"currency_id", QString::number(ids.currency)},
                                   {"sum", sum},
                                   {"operation_date", "2024-03-05 10:00:00"},
                                   {"comment", comment}});
        });
    };
    addServerRecord("first pass", "-100");
    // One record to receive and one local expense to send, so the run makes requests both ways.
    anna.addExpense(ids, 4.0, QStringLiteral("local"));
    // The final revision check waits a moment; another member's change arrives meanwhile.
    service.faults().add(QStringLiteral("getCurrentRevision"), ScriptedFault::delay(0));
    service.faults().add(QStringLiteral("getCurrentRevision"), ScriptedFault::delay(500));
    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
    // Once two revision requests are logged, the delayed one is in flight, and the record added
    // next lands inside that window.
    ASSERT_TRUE(
        waitUntil([&] { return service.log().entries(QStringLiteral("getCurrentRevision")).size() >= 2; }, 30000));
    addServerRecord("second pass", "-200");
    ASSERT_TRUE(waitUntil([&] { return delegate->outcome.has_value() && !anna.engine().isSyncProcess(); }, 30000));
    EXPECT_EQ(delegate->outcome, true);

    EXPECT_TRUE(anna.recordWithComment(QStringLiteral("first pass")));
    EXPECT_TRUE(anna.recordWithComment(QStringLiteral("second pass")));
    // Local amounts are keyed by moId and the server's by server id. Equal maps mean each local
    // record took its server id and the same cents, with no duplicate from either pass.
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    ASSERT_EQ(anna.sync(), true); // the stored revision covers both passes: nothing new comes
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
}

TEST_F(EngineTest, ReloadReplacesTheLocalDataWithTheServers)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const qint64 changed = serverRecords().front().id;
    // A server-side edit that the local store has not seen; only a load from the server can bring
    // -4242 into it.
    service.withData([&](StandinData& data) { return data.updateObject(changed, {{"sum", "-4242"}}); });
    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.engine().executeReloadCurrentUserData(delegate);
    ASSERT_TRUE(waitUntil([&] { return delegate->outcome.has_value() && !anna.engine().isSyncProcess(); }, 30000));
    EXPECT_EQ(delegate->outcome, true);
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_FALSE(anna.engine().userDataNotInitialized());
}

TEST_F(EngineTest, ReloadOverAStoreThatCannotBeEmptiedIsRefusedAndTheUserIsTold)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // The trigger aborts every DELETE on SavedBalance, so emptying the store fails part way.
    anna.execute(
        "CREATE TRIGGER keep_balances BEFORE DELETE ON \"SavedBalance\" BEGIN SELECT RAISE(ABORT, 'kept'); END");
    const QMap<qint64, qint64> before = localAmounts(anna.records());
    const qsizetype logins = service.log().entries("getUserIdByLogin").size();
    const size_t shown = alerts.all().size();

    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.engine().executeReloadCurrentUserData(delegate);
    // The test waits for the outcome and for a new alert, since the refusal is reported both ways.
    ASSERT_TRUE(waitUntil([&] { return delegate->outcome.has_value() && alerts.all().size() > shown; }, 30000));
    EXPECT_EQ(delegate->outcome, false);
    EXPECT_EQ(alerts.alert(alerts.all().back()).message, Localized("Local data not cleared"));
    EXPECT_FALSE(anna.engine().isSyncProcess());
    EXPECT_EQ(service.log().entries("getUserIdByLogin").size(), logins); // no load over the old data
    // Unchanged amounts show that the failed clear left the local records as they were.
    EXPECT_EQ(localAmounts(anna.records()), before);
}

TEST_F(EngineTest, ReceiptCodeGivenToTheEngineIsSentForParsingByTheRunItStarts)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);

    // Handing a code to the engine starts a run on its own; no sync call follows.
    anna.engine().addQRCode(QStringLiteral("t=20240308T1200&s=250.00&fn=1&i=2&fp=3&n=1"));
    ASSERT_TRUE(waitUntil([&] { return !service.log().entries("parseTextData").isEmpty(); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return !anna.engine().isSyncProcess(); }, 30000));
    // The request body is SOAP XML, so the code's ampersand arrives escaped.
    EXPECT_TRUE(service.log().entries("parseTextData").first().body.contains("t=20240308T1200&amp;s=250.00"));
}
