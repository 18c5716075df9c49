// An edit made while the object's upload waits for the service's answer: the answer settles only
// what was sent. The edit stays on the member, goes out afterwards, once, and reaches the other
// member; a deletion made meanwhile stays a deletion. Each case's edit is made while the upload's
// answer is held at the service, which then answers, or stores the upload and cuts its reply, or
// the run is killed (in a process of its own) while the answer is held or once any later request
// of it has reached the service.
#include "EngineHarness.h"
#include "RunnerProcess.h"
#include "platform/Localization.h"
#include "support/EventLoop.h"

#include <cmath>
#include <functional>
#include <ostream>

namespace {

// Where a case works: the member's device and the family's ids and shopping list.
struct Member {
    EngineDevice& device;
    const FamilyIds& ids;
    qint32 listId = 0;
};

// What a member holds of the case's object: a record's sum or a purchase's price in cents, and
// a purchase's priority where the case sets it; nothing when the object is gone.
struct Held {
    qint64 cents = 0;
    std::optional<qint32> priority;
    bool operator==(const Held&) const = default;
};

void PrintTo(const Held& held, std::ostream* out)
{
    *out << held.cents << " cents";
    if (held.priority)
        *out << ", priority " << *held.priority;
}

struct Case {
    const char* name;
    bool purchase;
    // Made before the run: the object's change or addition that goes out; the object's id.
    std::function<qint32(Member&, const QString& name)> before;
    // Made while its answer is held.
    std::function<void(Member&, qint32 id, const QString& name)> during;
    std::optional<Held> expected;

    QString uploadMethod() const { return QLatin1String(purchase ? "setAccumList" : "setRecordList"); }
};

// An object the service knows and its change made here, or an object added here.
qint32 changedRecord(Member& member, const QString& name)
{
    member.device.addExpense(member.ids, 10.0, name);
    EXPECT_EQ(member.device.sync(), true);
    const qint32 id = member.device.recordWithComment(name)->moId;
    member.device.updateRecord(id, member.ids, 20.0, name);
    return id;
}

qint32 addedRecord(Member& member, const QString& name)
{
    return member.device.addExpense(member.ids, 10.0, name);
}

qint32 changedPurchase(Member& member, const QString& name)
{
    member.device.addPurchase(member.listId, name, 1.0);
    EXPECT_EQ(member.device.sync(), true);
    const qint32 id = member.device.purchaseNamed(name)->moId;
    member.device.changePurchasePrice(id, 2.0);
    return id;
}

qint32 addedPurchase(Member& member, const QString& name)
{
    return member.device.addPurchase(member.listId, name, 1.0);
}

void newAmount(Member& member, qint32 id, const QString& name)
{
    member.device.updateRecord(id, member.ids, 30.0, name);
}

void deleteRecord(Member& member, qint32 id, const QString&)
{
    member.device.deleteRecord(id);
}

void newPrice(Member& member, qint32 id, const QString&)
{
    member.device.changePurchasePrice(id, 3.0);
}

void newPriority(Member& member, qint32 id, const QString&)
{
    member.device.setPurchasePriority(id, 7);
}

void removePurchase(Member& member, qint32 id, const QString&)
{
    member.device.removePurchase(id);
}

const std::vector<Case>& recordCases()
{
    static const std::vector<Case> cases{
        {"a record changed after its change went out", false, changedRecord, newAmount, Held{-3000, std::nullopt}},
        {"a record deleted after its change went out", false, changedRecord, deleteRecord, std::nullopt},
        {"an addition changed after it went out", false, addedRecord, newAmount, Held{-3000, std::nullopt}},
        {"an addition deleted after it went out", false, addedRecord, deleteRecord, std::nullopt},
    };
    return cases;
}

const std::vector<Case>& purchaseCases()
{
    static const std::vector<Case> cases{
        {"a purchase's price changed after its change went out", true, changedPurchase, newPrice,
         Held{300, std::nullopt}},
        {"a purchase's priority changed after its change went out", true, changedPurchase, newPriority, Held{200, 7}},
        {"a purchase deleted after its change went out", true, changedPurchase, removePurchase, std::nullopt},
        {"a purchase's price changed after its addition went out", true, addedPurchase, newPrice,
         Held{300, std::nullopt}},
        {"a purchase deleted after its addition went out", true, addedPurchase, removePurchase, std::nullopt},
    };
    return cases;
}

std::optional<Held> held(const Case& c, std::optional<qint64> cents, std::optional<qint32> priority)
{
    if (!cents)
        return std::nullopt;
    const bool priorityMatters = c.expected && c.expected->priority;
    return Held{*cents, priorityMatters ? priority : std::nullopt};
}

std::optional<Held> heldBy(EngineDevice& device, const Case& c, const QString& name)
{
    if (c.purchase) {
        const auto purchase = device.purchaseNamed(name);
        return held(c, purchase ? std::optional<qint64>(std::llround(purchase->price * 100.0)) : std::nullopt,
                    purchase ? purchase->priority : 0);
    }
    const auto record = device.recordWithComment(name);
    return held(c, record ? std::optional<qint64>(std::llround(record->difference * 100.0)) : std::nullopt, 0);
}

std::optional<Held> heldByTheService(StandinService& service, const FamilyIds& ids, const Case& c, const QString& name)
{
    const ObjectKind kind = c.purchase ? ObjectKind::Accum : ObjectKind::Record;
    const auto object = service.withData([&](StandinData& data) -> std::optional<StandinObject> {
        for (const StandinObject* found : data.objects(ids.familyId, kind)) {
            if (found->fields.value(QLatin1String(c.purchase ? "name" : "comment")) == name)
                return *found;
        }
        return std::nullopt;
    });
    if (!object)
        return std::nullopt;
    return held(c, object->fields.value(QLatin1String(c.purchase ? "sum_need" : "sum")).toLongLong(),
                object->fields.value("priority").toInt());
}

// What the case's object ends as on the service and on `members`; the member who edited has no
// change left to send, and nothing reached the service twice: each addition once, the object's
// deletion at most once since `requestsBefore`.
void expectTheEnd(StandinService& service, const FamilyIds& ids, const Case& c, const QString& name,
                  std::initializer_list<EngineDevice*> members, qsizetype requestsBefore)
{
    EXPECT_EQ(heldByTheService(service, ids, c, name), c.expected) << "on the service";
    for (EngineDevice* member : members)
        EXPECT_EQ(heldBy(*member, c, name), c.expected) << "on member " << member->engine().userLogin().toStdString();
    EXPECT_TRUE((*members.begin())->changeLog().empty());
    const QMap<QString, int> additions = additionsReceived(service);
    for (auto added = additions.cbegin(); added != additions.cend(); ++added)
        EXPECT_EQ(added.value(), 1) << added.key().toStdString();
    qsizetype deletions = 0;
    for (const LoggedRequest& request : service.log().entries().mid(requestsBefore))
        deletions += request.method == QLatin1String("deleteObject") ? 1 : 0;
    EXPECT_LE(deletions, 1);
}

class EditDuringUploadTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        listId = qint32(service.withData([&](StandinData& data) {
            return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Groceries"}, {"is_family", "t"}});
        }));
    }

    qint32 listId = 0;
};

} // namespace

TEST_F(EditDuringUploadTest, AnEditMadeWhileTheUploadWaitsForItsAnswerReachesEveryMember)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    Member member{anna, ids, listId};
    std::vector<Case> cases = recordCases();
    cases.insert(cases.end(), purchaseCases().begin(), purchaseCases().end());
    const struct {
        const char* name;
        ScriptedFault answer;
        bool runSucceeds;
    } answers[] = {
        {"answered", ScriptedFault::delay(0), true},
        {"stored, its answer lost", ScriptedFault::of(ScriptedFault::Kind::TruncatedBody), false},
    };
    int n = 0;
    for (const auto& answer : answers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + answer.name);
            const QString name = QStringLiteral("case %1").arg(++n);
            const qint32 id = c.before(member, name);
            const qsizetype requestsBefore = service.log().entries().size();
            const auto edit = [&] { c.during(member, id, name); };
            EXPECT_EQ(syncWhileHeld(anna, service, c.uploadMethod(), edit, answer.answer), answer.runSucceeds);
            ASSERT_EQ(anna.sync(), true);
            ASSERT_EQ(anna.sync(), true);
            ASSERT_EQ(boris.sync(), true);
            expectTheEnd(service, ids, c, name, {&anna, &boris}, requestsBefore);
        }
    }
}

// Killed while the answer is held (the service stores the upload and answers no one), or once
// the n-th request after the held one has reached the service, for every n the run reaches: a
// change given a new amount and an addition deleted, the two ways an answer settles a row.
TEST(EditDuringUploadKillTest, AKilledRunLosesNoEditMadeWhileItsUploadWaitedAndSendsNothingTwice)
{
    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
    for (const Case& c : {recordCases().front(), recordCases().back()}) {
        bool finished = false;
        for (qsizetype n = 0; !finished; ++n) {
            SCOPED_TRACE(testing::Message() << c.name << ", killed at request " << n << " after the held upload");
            const QString name = QStringLiteral("killed");
            KilledDevice anna;
            Member member{*anna.device, anna.ids, 0};
            const qint32 id = c.before(member, name);
            const qsizetype requestsBefore = anna.service.log().entries().size();
            anna.service.faults().add(c.uploadMethod(), ScriptedFault::hold());
            const RunEnd end =
                anna.run(KillPoint{n, 0}, HeldRequest{c.uploadMethod(), [&] { c.during(member, id, name); }});
            ASSERT_NE(end, RunEnd::failed);
            finished = end == RunEnd::finished;
            ASSERT_EQ(anna.device->sync(), true);
            ASSERT_EQ(anna.device->sync(), true);
            expectTheEnd(anna.service, anna.ids, c, name, {anna.device.get()}, requestsBefore);
        }
    }
}

// A change whose answer was lost, found on the service as it was sent by the next run's by-id
// read, with nothing changed here since: it is settled, not sent again. Sent again (held at the
// service while another member's change lands), it would put the old values back over that
// change without a question.
TEST_F(EditDuringUploadTest, AChangeFoundOnTheServiceAsSentIsNotSentAgainOverAnotherMembersLaterChange)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    anna.addExpense(ids, 10.0, QStringLiteral("lunch"));
    ASSERT_EQ(anna.sync(), true);
    const qint32 id = anna.recordWithComment(QStringLiteral("lunch"))->moId;
    anna.updateRecord(id, ids, 20.0, QStringLiteral("lunch"));
    service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
    ASSERT_EQ(anna.sync(), false);
    ASSERT_EQ(service.object(id)->fields.value("sum").toLongLong(), -2000);

    const QString changeOfLunch = QStringLiteral("setRecordList %1").arg(id);
    service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::hold());
    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
    // The run ends, or its upload of the change again waits at the service.
    ASSERT_TRUE(
        waitUntil([&] { return delegate->outcome.has_value() || changesReceived(service).value(changeOfLunch) > 1; }));
    service.withData([&](StandinData& data) { return data.updateObject(id, {{"sum", "-5000"}}); });
    service.releaseHeld();
    ASSERT_EQ(anna.runOutcome(delegate), true);
    service.faults().clear();
    ASSERT_EQ(anna.sync(), true);

    EXPECT_EQ(changesReceived(service).value(changeOfLunch), 1);
    EXPECT_EQ(service.object(id)->fields.value("sum").toLongLong(), -5000);
    EXPECT_EQ(std::llround(anna.recordWithComment(QStringLiteral("lunch"))->difference * 100.0), -5000);
    EXPECT_TRUE(anna.changeLog().empty());
    for (const auto alert : alerts.all()) // the change on the service was this member's own
        EXPECT_NE(alerts.alert(alert).title, Localized(QStringLiteral("SyncConflictTitle")));
}
