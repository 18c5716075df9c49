// An edit made while the object's upload waits for the service's answer: the answer settles only
// what was sent. The edit stays on the member, goes out afterwards, once, and reaches the other
// member; a deletion made meanwhile stays a deletion. Each case's edit is made while the upload's
// answer is held at the service, which then answers, or stores the upload and cuts its reply.
#include "EngineHarness.h"
#include "platform/Localization.h"
#include "support/EventLoop.h"

#include <cmath>
#include <functional>

namespace {

class EditDuringUploadTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        groupId = qint32(service.withData([&](StandinData& data) {
            return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Groceries"}, {"is_family", "t"}});
        }));
    }

    // Starts a run of `device`, makes `edit` once the upload of `method` has reached the service,
    // where its answer is held, then lets the service serve `answer`; the run's outcome.
    std::optional<bool> editWhileHeld(EngineDevice& device, const QString& method, const std::function<void()>& edit,
                                      const ScriptedFault& answer)
    {
        const qsizetype before = service.log().entries(method).size();
        service.faults().add(method, ScriptedFault::hold(answer));
        auto delegate = std::make_shared<OutcomeDelegate>();
        device.startSync(delegate);
        const bool held = waitUntil([&] { return service.log().entries(method).size() > before; });
        EXPECT_TRUE(held) << "the upload did not reach the service";
        if (held)
            edit();
        service.releaseHeld();
        return device.runOutcome(delegate);
    }

    std::optional<StandinObject> serverPurchaseNamed(const QString& name)
    {
        return service.withData([&](StandinData& data) -> std::optional<StandinObject> {
            for (const StandinObject* accum : data.objects(ids.familyId, ObjectKind::Accum)) {
                if (accum->fields.value("name") == name)
                    return *accum;
            }
            return std::nullopt;
        });
    }

    qint32 groupId = 0;
};

// What a member holds of the case's object: a record's sum or a purchase's price in cents, and
// a purchase's priority where the case sets it; nothing when the object is gone.
struct Held {
    qint64 cents = 0;
    std::optional<qint32> priority;
    bool operator==(const Held&) const = default;
};

struct Case {
    const char* name;
    bool purchase;
    // Made before the run: the object's change or addition that goes out; the object's id.
    std::function<qint32(EngineDevice&, const QString& name)> before;
    // Made while its answer is held.
    std::function<void(EngineDevice&, qint32 id, const QString& name)> during;
    std::optional<Held> expected;
};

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
    return held(c, record ? std::optional<qint64>(std::llround(record->sum * 100.0)) : std::nullopt, 0);
}

} // namespace

TEST_F(EditDuringUploadTest, AnEditMadeWhileTheUploadWaitsForItsAnswerReachesEveryMember)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);

    // An object the service knows and its change made here, or an object added here.
    const auto changedRecord = [&](EngineDevice& device, const QString& name) {
        device.addExpense(ids, 10.0, name);
        EXPECT_EQ(device.sync(), true);
        const qint32 id = device.recordWithComment(name)->moId;
        device.updateRecord(id, ids, 20.0, name);
        return id;
    };
    const auto addedRecord = [&](EngineDevice& device, const QString& name) {
        return device.addExpense(ids, 10.0, name);
    };
    const auto changedPurchase = [&](EngineDevice& device, const QString& name) {
        device.addPurchase(groupId, name, 1.0);
        EXPECT_EQ(device.sync(), true);
        const qint32 id = device.purchaseNamed(name)->moId;
        device.changePurchasePrice(id, 2.0);
        return id;
    };
    const auto addedPurchase = [&](EngineDevice& device, const QString& name) {
        return device.addPurchase(groupId, name, 1.0);
    };
    const auto newAmount = [&](EngineDevice& device, qint32 id, const QString& name) {
        device.updateRecord(id, ids, 30.0, name);
    };
    const auto deleteRecord = [](EngineDevice& device, qint32 id, const QString&) { device.deleteRecord(id); };
    const auto newPrice = [](EngineDevice& device, qint32 id, const QString&) { device.changePurchasePrice(id, 3.0); };
    const auto newPriority = [](EngineDevice& device, qint32 id, const QString&) { device.setPurchasePriority(id, 7); };
    const auto removePurchase = [](EngineDevice& device, qint32 id, const QString&) { device.removePurchase(id); };

    const std::vector<Case> cases{
        {"a record changed after its change went out", false, changedRecord, newAmount, Held{-3000}},
        {"a record deleted after its change went out", false, changedRecord, deleteRecord, std::nullopt},
        {"an addition changed after it went out", false, addedRecord, newAmount, Held{-3000}},
        {"an addition deleted after it went out", false, addedRecord, deleteRecord, std::nullopt},
        {"a purchase's price changed after its change went out", true, changedPurchase, newPrice, Held{300}},
        {"a purchase's priority changed after its change went out", true, changedPurchase, newPriority, Held{200, 7}},
        {"a purchase deleted after its change went out", true, changedPurchase, removePurchase, std::nullopt},
        {"a purchase's price changed after its addition went out", true, addedPurchase, newPrice, Held{300}},
        {"a purchase deleted after its addition went out", true, addedPurchase, removePurchase, std::nullopt},
    };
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
            const qint32 id = c.before(anna, name);
            const qsizetype requestsBefore = service.log().entries().size();
            const QString method = QLatin1String(c.purchase ? "setAccumList" : "setRecordList");
            EXPECT_EQ(editWhileHeld(
                          anna, method, [&] { c.during(anna, id, name); }, answer.answer),
                      answer.runSucceeds);
            ASSERT_EQ(anna.sync(), true);
            ASSERT_EQ(anna.sync(), true);
            ASSERT_EQ(boris.sync(), true);

            EXPECT_EQ(heldBy(anna, c, name), c.expected) << "on the member who edited";
            EXPECT_EQ(heldBy(boris, c, name), c.expected) << "on the other member";
            if (c.purchase) {
                const auto onService = serverPurchaseNamed(name);
                ASSERT_EQ(onService.has_value(), c.expected.has_value()) << "on the service";
                if (onService) {
                    EXPECT_EQ(onService->fields.value("sum_need").toLongLong(), c.expected->cents);
                    if (c.expected->priority)
                        EXPECT_EQ(onService->fields.value("priority").toInt(), *c.expected->priority);
                }
            } else {
                const auto onService = serverRecordWithComment(name);
                ASSERT_EQ(onService.has_value(), c.expected.has_value()) << "on the service";
                if (onService)
                    EXPECT_EQ(onService->fields.value("sum").toLongLong(), c.expected->cents);
            }
            EXPECT_TRUE(anna.changeLog().empty());
            // Nothing sent twice: each addition once, the object's deletion at most once.
            const QMap<QString, int> additions = additionsReceived(service);
            for (auto added = additions.cbegin(); added != additions.cend(); ++added)
                EXPECT_EQ(added.value(), 1) << added.key().toStdString();
            qsizetype deletions = 0;
            for (const LoggedRequest& request : service.log().entries().mid(requestsBefore))
                deletions += request.method == QLatin1String("deleteObject") ? 1 : 0;
            EXPECT_LE(deletions, 1);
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
    EXPECT_EQ(std::llround(anna.recordWithComment(QStringLiteral("lunch"))->sum * 100.0), -5000);
    EXPECT_TRUE(anna.changeLog().empty());
    for (const AlertId alert : alerts.all()) // the change on the service was this member's own
        EXPECT_NE(alerts.alert(alert).title, Localized(QStringLiteral("SyncConflictTitle")));
}
