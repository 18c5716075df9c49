// A run whose saves fail (the disk full, the store held by another program longer than the
// engine waits for it) ends as failed and tells why, and sends nothing whose record of what was
// sent could not be kept. Its addition is then held once: the next run sends it, or settles it
// against the service's copy, instead of taking that copy for another operation.
#include "EngineHarness.h"

#include "platform/Localization.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/StoreFile.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"

namespace {

const QString mine = QStringLiteral("mine");

class FailedSaveTest : public EngineTest {
protected:
    // The addition is held once by the member and once by the service, with nothing left to send.
    void expectHeldOnce(EngineDevice& member)
    {
        int held = 0;
        for (const Record& record : member.records())
            held += record.comment == mine ? 1 : 0;
        EXPECT_EQ(held, 1);
        int onService = 0;
        for (const StandinObject& record : serverRecords())
            onService += record.fields.value("comment") == mine ? 1 : 0;
        EXPECT_EQ(onService, 1);
        EXPECT_TRUE(member.changeLog().empty());
        EXPECT_EQ(localAmounts(member.records()), serverAmounts(service, ids));
    }
};

// The run's text after the generic "failed" line: the reason the store gave.
QString reasonOf(EngineDevice& member)
{
    const QString text = member.engine().userErrorText();
    const QString failed = Localized(QStringLiteral("Synchronization failed"));
    return text.startsWith(failed + QLatin1Char('\n')) ? text.mid(failed.size() + 1) : QString();
}

} // namespace

// The disk fills while the service's changes are on their way: after the run handed out the
// addition, before it keeps the map it would send.
TEST_F(FailedSaveTest, ARunOnAFullDiskSendsNothingItCouldNotRecordAndEndsAsFailed)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    service.withData([&](StandinData& data) {
        return data.addObject(ids.familyId, ObjectKind::Record,
                              serverExpense(ids, ids.card, QStringLiteral("-500"),
                                            QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("from boris")));
    });
    anna.addExpense(ids, 15.0, mine);

    std::optional<FileSizeLimit> full;
    EXPECT_EQ(syncWhileHeld(anna, service, QStringLiteral("getRecordList"), [&] { full.emplace(16); }), false);
    full.reset();
    EXPECT_TRUE(service.log().entries(QStringLiteral("setRecordList")).isEmpty());
    const QString reason = reasonOf(anna);
    EXPECT_TRUE(reason == Localized(QStringLiteral("StoreFull")) ||
                reason == Localized(QStringLiteral("StoreNotWritten")))
        << anna.engine().userErrorText().toStdString();

    ASSERT_EQ(anna.sync(), true);
    expectHeldOnce(anna);
    EXPECT_TRUE(anna.recordWithComment(QStringLiteral("from boris")));
    EXPECT_EQ(anna.engine().userErrorText(), QString());
}

// Another program holds the store's write lock as the addition's answer arrives, past the
// engine's wait, and lets go only once a run that went on would ask for the final revision.
TEST_F(FailedSaveTest, AnAnswerTheBusyStoreCouldNotKeepFailsTheRunAndIsSettledByTheNextOne)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    anna.addExpense(ids, 15.0, mine);
    const QString revision = QStringLiteral("getCurrentRevision");
    const qsizetype revisionsBefore = service.log().entries(revision).size();
    service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::hold());
    service.faults().add(revision, ScriptedFault::delay(0)); // the run's first
    service.faults().add(revision, ScriptedFault::hold()); // after the upload

    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
    ASSERT_TRUE(waitUntil([&] { return !service.log().entries(QStringLiteral("setRecordList")).isEmpty(); }));
    auto holder = StoreFile::connect(anna.directory());
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder.value()->exec(QStringLiteral("BEGIN IMMEDIATE")));
    service.releaseHeld();
    const auto finalRevisionAsked = [&] { return service.log().entries(revision).size() > revisionsBefore + 1; };
    ASSERT_TRUE(waitUntil([&] { return delegate->outcome.has_value() || finalRevisionAsked(); }));
    ASSERT_TRUE(holder.value()->exec(QStringLiteral("ROLLBACK")));
    service.faults().clear();
    if (finalRevisionAsked())
        service.releaseHeld();
    EXPECT_EQ(anna.runOutcome(delegate), false);
    EXPECT_EQ(reasonOf(anna), Localized(QStringLiteral("StoreBusy")));

    ASSERT_EQ(anna.sync(), true);
    expectHeldOnce(anna);
}
