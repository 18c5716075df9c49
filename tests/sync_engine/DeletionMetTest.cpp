// Anna changes an operation that Boris has deleted on the service. Her run meets the deletion
// with her change and asks which side stays: keeping hers adds the operation to the service
// again, keeping the service's deletes it here. The choice holds through a run stopped between
// any two of its writes, and an update the service answers "not found" (whatever the change lists
// Anna applied said) is met the same way, never sent again unchanged at every run.
#include "EngineHarness.h"

#include "fakes/ConflictSideChooser.h"
#include "fakes/InMemoryKeychain.h"

#include <algorithm>

namespace {

using Side = ConflictSideChooser::Side;

const QString annasComment = QStringLiteral("kept by anna");

// Anna and Boris against a service of their own. Boris deletes the first of the family's
// operations on the service, and Anna, who has not heard of it, changes it.
class DeletedByBorisChangedByAnna {
public:
    DeletedByBorisChangedByAnna()
    {
        EXPECT_TRUE(service.start(0));
        ids = seedFamily(service);
        anna = std::make_unique<EngineDevice>(annaEmail, password);
        boris = std::make_unique<EngineDevice>(borisEmail, password);
        EXPECT_EQ(anna->login(), true);
        EXPECT_EQ(boris->login(), true);
        shared = qint32(serverRecords(service, ids).front().id);
        boris->deleteRecord(shared);
        EXPECT_EQ(boris->sync(), true);
        EXPECT_FALSE(service.object(shared));
        anna->updateRecord(shared, ids, 20.0, annasComment);
    }

    ~DeletedByBorisChangedByAnna()
    {
        // The service refuses what a real one would not take: any refusal is the client's fault.
        EXPECT_EQ(service.log().refusalReport().toStdString(), "");
    }

    // A run of Anna whose question is answered for `side`; its outcome.
    std::optional<bool> syncAnna(Side side)
    {
        chooser.setSide(side);
        return anna->sync();
    }

    // Updates of the operation the service received.
    int updatesReceived() { return changesReceived(service).value(QStringLiteral("setRecordList %1").arg(shared)); }

    // Anna's store and the service hold the same operations, with nothing left to send.
    void expectAgreement()
    {
        EXPECT_EQ(localAmounts(anna->records()), serverAmounts(service, ids));
        EXPECT_TRUE(anna->changeLog().empty());
    }

    // Anna's operation is on the service once, as a new object with her values, and in her store
    // under the service's id.
    void expectAddedAgain()
    {
        const auto records = serverRecords(service, ids);
        EXPECT_EQ(records.size(), 3u); // the two Boris left, and Anna's
        const auto copy = std::find_if(records.begin(), records.end(), [](const StandinObject& record) {
            return record.fields.value("comment") == annasComment;
        });
        ASSERT_NE(copy, records.end());
        EXPECT_NE(copy->id, shared);
        EXPECT_EQ(copy->fields.value("sum").toLongLong(), -2000);
        const auto local = anna->recordWithComment(annasComment);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->moId, copy->id);
        expectAgreement();
    }

    InMemoryKeychain keychain;
    ConflictSideChooser chooser{Side::local};
    StandinService service;
    FamilyIds ids;
    std::unique_ptr<EngineDevice> anna;
    std::unique_ptr<EngineDevice> boris;
    qint32 shared = 0;
};

const QString injectedFault = QStringLiteral("CREATE TRIGGER \"injected_fault\" BEFORE UPDATE %1 "
                                             "BEGIN SELECT RAISE(ABORT, 'injected fault'); END");

} // namespace

// Anna keeps her change. Her run stops before it stores the revision it asked under (the write
// refused), after that and before the addition's map is kept (the write refused, so the addition
// is not sent), or with the addition stored and its answer lost, or lost itself. Her next runs add the
// operation again once, asking again only when the revision was not stored, and never send it
// as an update of the object the service no longer holds.
TEST(DeletionMetTest, KeepingAChangeOverADeletionOutlastsARunStoppedBetweenItsWrites)
{
    enum class Stop { none, beforeTheRevision, beforeTheMapIsKept, answerLost, additionLost };
    const struct {
        const char* name;
        Stop stop;
        int questions;
    } cases[] = {
        {"the run goes through", Stop::none, 1},
        {"the revision is not stored", Stop::beforeTheRevision, 2},
        {"the revision is stored, the addition's map is not", Stop::beforeTheMapIsKept, 1},
        {"the addition is stored, its answer lost", Stop::answerLost, 1},
        {"the addition never arrives", Stop::additionLost, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeletedByBorisChangedByAnna family;
        EngineDevice& anna = *family.anna;
        const auto lose = [&](ScriptedFault::Kind kind) {
            family.service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(kind));
        };
        switch (c.stop) {
        case Stop::none:
            break;
        case Stop::beforeTheRevision:
            anna.execute(injectedFault.arg(QStringLiteral("ON \"Family\"")));
            break;
        case Stop::beforeTheMapIsKept:
            anna.execute(injectedFault.arg(
                QStringLiteral("OF \"sentAddition\" ON \"ChangeListCD\" WHEN NEW.\"sentAddition\" != ''")));
            break;
        case Stop::answerLost:
            lose(ScriptedFault::Kind::TruncatedBody);
            break;
        case Stop::additionLost:
            lose(ScriptedFault::Kind::DroppedConnection);
            break;
        }
        ASSERT_EQ(family.syncAnna(Side::local), c.stop == Stop::none);
        if (c.stop == Stop::beforeTheRevision || c.stop == Stop::beforeTheMapIsKept)
            anna.execute(QStringLiteral("DROP TRIGGER \"injected_fault\""));

        ASSERT_EQ(family.syncAnna(Side::local), true);
        ASSERT_EQ(family.syncAnna(Side::local), true);
        EXPECT_EQ(family.chooser.answered(), c.questions);
        EXPECT_EQ(family.updatesReceived(), 0);
        family.expectAddedAgain();
        ASSERT_EQ(family.boris->sync(), true);
        EXPECT_EQ(localAmounts(family.boris->records()), serverAmounts(family.service, family.ids));
    }
}

// Anna's store took a revision past Boris's deletion without applying it (whatever the cause),
// so her change goes out as an update and the service answers "not found". That answer is
// Boris's deletion met by her change: she is asked, in the same run, which side stays, and asked
// again at every run until she chooses. Her update reaches the service once, however many runs.
TEST(DeletionMetTest, AnUpdateTheServiceAnswersNotFoundAsksWhichSideStays)
{
    const struct {
        const char* name;
        std::vector<Side> answers; // one per run that asks
        bool kept;
    } cases[] = {
        {"Anna keeps hers", {Side::local}, true},
        {"Anna keeps Boris's deletion", {Side::server}, false},
        {"Anna cancels twice, then keeps hers", {Side::cancel, Side::cancel, Side::local}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeletedByBorisChangedByAnna family;
        EngineDevice& anna = *family.anna;
        anna.execute(QStringLiteral("UPDATE \"Family\" SET \"revision\" = '%1'")
                         .arg(family.service.revision(family.ids.familyId)));

        for (std::size_t run = 0; run < c.answers.size(); ++run) {
            SCOPED_TRACE(run);
            EXPECT_EQ(family.syncAnna(c.answers[run]), c.answers[run] != Side::cancel);
            EXPECT_EQ(family.chooser.answered(), int(run) + 1);
        }
        const qsizetype requests = family.service.log().entries().size();
        ASSERT_EQ(family.syncAnna(Side::local), true);
        EXPECT_EQ(family.chooser.answered(), int(c.answers.size()));
        EXPECT_EQ(family.service.log().entries(QStringLiteral("setRecordList")).size(),
                  c.kept ? 2 : 1); // the update, and the addition when she keeps hers
        EXPECT_LE(family.service.log().entries().size() - requests, 3); // a run with nothing to do
        EXPECT_EQ(family.updatesReceived(), 1);
        if (c.kept) {
            family.expectAddedAgain();
        } else {
            EXPECT_FALSE(anna.recordWithComment(annasComment));
            EXPECT_FALSE(family.service.object(family.shared));
            EXPECT_EQ(serverRecords(family.service, family.ids).size(), 2u);
            family.expectAgreement();
        }
    }
}
