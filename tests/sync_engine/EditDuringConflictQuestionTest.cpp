// An edit made while the conflict question waits for the person's answer, of the object the
// question is about. "С сервера" gives up the change that was asked about, not the edit made
// since: the object takes the service's copy with that edit on top, the edit reaches every member,
// and the change given up never goes out over the other member's values. "Локальную" sends the
// change and the edit together; "Cancel" keeps both here, and the next run asks again.
#include "EngineHarness.h"
#include "support/EventLoop.h"
#include "sync/engine/ServerChangesReceiver.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <utility>

namespace {

// What a member or the service holds of the case's object: a purchase's price and priority, or
// an operation's sum and place (cents, id); nothing when the object is gone.
struct Held {
    qint64 cents = 0;
    qint32 detail = 0;
    bool operator==(const Held&) const = default;
};

void PrintTo(const Held& held, std::ostream* out)
{
    *out << held.cents << " cents, " << held.detail;
}

struct Case {
    const char* name;
    bool purchase;
    // Another member's change of the object on the service, which the question is about.
    FieldMap other;
    // The edit made while the question waits.
    std::function<void(EngineDevice&, qint32 id, const QString& name)> edit;
    // What every member and the service end with after each answer.
    std::optional<Held> serverSide;
    std::optional<Held> localSide;
};

class EditDuringConflictQuestionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        listId = qint32(service.withData([&](StandinData& data) {
            return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Groceries"}, {"is_family", "t"}});
        }));
    }

    void TearDown() override
    {
        ServerChangesReceiver::setBeforeWriting({});
        EngineTest::TearDown();
    }

    // The case's object, made by the member and known to both members, then changed by the
    // member (a price of 2.00 at priority 1, an amount of 20.00): the change the question is
    // about. Its id.
    qint32 changedHere(const Case& c, EngineDevice& member, EngineDevice& other, const QString& name)
    {
        if (c.purchase)
            member.addPurchase(listId, name, 1.0);
        else
            member.addExpense(ids, 10.0, name);
        EXPECT_EQ(member.sync(), true);
        EXPECT_EQ(other.sync(), true);
        const qint32 id = c.purchase ? member.purchaseNamed(name)->moId : member.recordWithComment(name)->moId;
        if (c.purchase) {
            member.setPurchasePriority(id, 1);
            member.changePurchasePrice(id, 2.0);
        } else {
            member.updateRecord(id, ids, 20.0, name);
        }
        return id;
    }

    std::optional<Held> heldBy(EngineDevice& member, const Case& c, const QString& name)
    {
        if (c.purchase) {
            const auto purchase = member.purchaseNamed(name);
            return purchase ? std::optional<Held>(Held{std::llround(purchase->price * 100.0), purchase->priority})
                            : std::nullopt;
        }
        const auto record = member.recordWithComment(name);
        return record ? std::optional<Held>(Held{std::llround(record->difference * 100.0), record->accountId})
                      : std::nullopt;
    }

    std::optional<Held> heldByTheService(const Case& c, qint32 id)
    {
        const auto object = service.object(id);
        if (!object)
            return std::nullopt;
        const auto field = [&](const char* key) { return object->fields.value(key).toLongLong(); };
        return c.purchase ? Held{field("sum_need"), qint32(field("priority"))}
                          : Held{field("sum"), qint32(field("place_id"))};
    }

    qint32 listId = 0;
};

} // namespace

TEST_F(EditDuringConflictQuestionTest, AnEditMadeWhileTheQuestionWaitsOutlivesEveryAnswer)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const auto onCard = [&](EngineDevice& member, qint32 id, const QString& name) {
        RecordObject operation;
        operation.repository_id = ids.card;
        operation.category_id = ids.food;
        operation.currency_id = ids.currency;
        operation.date = QDateTime::currentDateTime().addSecs(-3600);
        operation.sum = -20.0;
        operation.comment = name;
        operation.operation_type = Record::expense;
        member.changeOperation(id, operation);
    };
    const Case cases[] = {
        {"a drag in the shopping list",
         true,
         {{"sum_need", "500"}},
         [](EngineDevice& member, qint32 id, const QString&) { member.setPurchasePriority(id, 7); },
         Held{500, 7},
         Held{200, 7}},
        {"a purchase saved in its editor",
         true,
         {{"sum_need", "500"}, {"priority", "3"}},
         [](EngineDevice& member, qint32 id, const QString&) { member.changePurchasePrice(id, 4.0); },
         Held{400, 3},
         Held{400, 1}},
        {"the shopping list cleared",
         true,
         {{"sum_need", "500"}},
         [](EngineDevice& member, qint32 id, const QString&) { member.removePurchase(id); },
         std::nullopt,
         std::nullopt},
        {"an operation moved to another place",
         false,
         {{"sum", "-5000"}},
         onCard,
         Held{-5000, ids.card},
         Held{-2000, ids.card}},
    };
    int n = 0;
    for (const Choice choice : {serverSide, localSide, cancelRun}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", answered with button " << choice);
            const QString name = QStringLiteral("case %1").arg(++n);
            const qint32 id = changedHere(c, anna, boris, name);
            service.withData([&](StandinData& data) { return data.updateObject(id, c.other); }); // Boris

            const AnsweredRun run = syncAnswering(anna, alerts, choice, [&] { c.edit(anna, id, name); });
            ASSERT_TRUE(run.asked);
            EXPECT_EQ(run.outcome, choice != cancelRun);
            const std::optional<Held> expected = choice == serverSide ? c.serverSide : c.localSide;
            if (choice == cancelRun) {
                // Both the change and the edit wait here, and the next run asks again.
                EXPECT_EQ(heldBy(anna, c, name), c.localSide) << "here, after the cancelled run";
                EXPECT_FALSE(anna.changeLog().empty());
                const AnsweredRun again = syncAnswering(anna, alerts, localSide);
                EXPECT_TRUE(again.asked);
                EXPECT_EQ(again.outcome, true);
            }
            // Nothing is left to ask about.
            const AnsweredRun next = syncAnswering(anna, alerts, localSide);
            EXPECT_FALSE(next.asked);
            EXPECT_EQ(next.outcome, true);
            ASSERT_EQ(boris.sync(), true);

            EXPECT_EQ(heldByTheService(c, id), expected) << "on the service";
            EXPECT_EQ(heldBy(anna, c, name), expected) << "on the member who edited";
            EXPECT_EQ(heldBy(boris, c, name), expected) << "on the other member";
            EXPECT_TRUE(anna.changeLog().empty());
        }
    }
}

// The same drag made at other steps of a run answered "С сервера": before the rows are handed out
// it is part of what the question is about, and given up with it; after the answer, while the
// service's copies are fetched or just as they are written, it is kept over the service's copy.
TEST_F(EditDuringConflictQuestionTest, ADragAtEachStepOfARunAnsweredForTheServiceIsGivenUpOnlyWhenAskedAbout)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const Case drag{"a drag", true, {{"sum_need", "500"}}, {}, std::nullopt, std::nullopt};
    const struct {
        const char* name;
        const char* heldMethod; // the request held while the drag is made; none: at the write
        bool afterAnswer;
        bool givenUp;
    } steps[] = {
        {"before the rows are handed out", "getChangeList", false, true},
        {"while the service's copies are fetched", "getAccumList", true, false},
        {"as the purchases are written", nullptr, true, false},
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QString name = QStringLiteral("step %1").arg(++n);
        const qint32 id = changedHere(drag, anna, boris, name);
        service.withData([&](StandinData& data) { return data.updateObject(id, drag.other); }); // Boris
        const std::optional<Held> boriss = heldByTheService(drag, id);
        ASSERT_TRUE(boriss);
        const auto dragged = [&] { anna.setPurchasePriority(id, 7); };
        bool atWrite = false;
        ServerChangesReceiver::setBeforeWriting([&](const QString& kind) {
            if (!step.heldMethod && kind == QLatin1String("accums") && !std::exchange(atWrite, true))
                dragged();
        });
        const QString held = QLatin1String(step.heldMethod);
        const qsizetype before = service.log().entries(held).size();
        if (step.heldMethod)
            service.faults().add(held, ScriptedFault::hold());
        const auto whileHeld = [&] {
            if (!step.heldMethod)
                return;
            ASSERT_TRUE(waitUntil([&] { return service.log().entries(held).size() > before; }, 30000));
            dragged();
            service.releaseHeld();
        };

        auto delegate = std::make_shared<OutcomeDelegate>();
        anna.startSync(delegate);
        if (!step.afterAnswer)
            whileHeld();
        ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }, 30000));
        const auto question = alerts.visible().back();
        alerts.press(question, alerts.alert(question).buttons.at(serverSide).title);
        if (step.afterAnswer)
            whileHeld();
        EXPECT_EQ(anna.runOutcome(delegate), true);
        ServerChangesReceiver::setBeforeWriting({});
        EXPECT_EQ(atWrite, !step.heldMethod);
        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(boris.sync(), true);
        const std::optional<Held> expected = step.givenUp ? boriss : std::optional<Held>(Held{500, 7});
        EXPECT_EQ(heldByTheService(drag, id), expected) << "on the service";
        EXPECT_EQ(heldBy(anna, drag, name), expected) << "on the member who edited";
        EXPECT_EQ(heldBy(boris, drag, name), expected) << "on the other member";
        EXPECT_TRUE(anna.changeLog().empty());
    }
}

// A re-sent addition's question: the member's addition lost its answer, another member changed the
// service's copy, the member changed the operation too, and the addition sent again undid that
// change on the service. "С сервера" takes the other member's change as it stands when the person
// answers, with an edit made while the question waited on top; also when the first answer was
// "Cancel" and the other member changed the operation again before the next run.
TEST_F(EditDuringConflictQuestionTest, AResentAdditionsQuestionAnsweredForTheServiceTakesItsCopyAsItStands)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const struct {
        const char* name;
        bool cancelFirst;
        const char* borissAgain; // another change of the other member after "Cancel"
        const char* editWhileAsked; // the comment the member gives the operation meanwhile
        qint64 expectedSum;
    } cases[] = {
        {"an edit while the question waits", false, nullptr, ", edited", -900},
        {"Cancel, then the other member changes again", true, "-1100", nullptr, -1100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString comment = QLatin1String(c.name);
        const qint32 clientId = anna.addExpense(ids, 7.0, comment);
        service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
        ASSERT_EQ(anna.sync(), false);
        ASSERT_EQ(boris.sync(), true);
        const qint64 copy = serverRecordWithComment(comment)->id;
        service.withData([&](StandinData& data) { return data.updateObject(copy, {{"sum", "-900"}}); }); // Boris
        anna.updateRecord(clientId, ids, 8.0, comment);

        const QString finalComment = c.editWhileAsked ? comment + QLatin1String(c.editWhileAsked) : comment;
        const auto editWhileAsked = [&] {
            if (c.editWhileAsked)
                anna.updateRecord(anna.recordWithComment(comment)->moId, ids, 8.0, finalComment);
        };
        if (c.cancelFirst) {
            ASSERT_TRUE(syncAnswering(anna, alerts, cancelRun).asked);
            service.withData([&](StandinData& data) { return data.updateObject(copy, {{"sum", c.borissAgain}}); });
        }
        const AnsweredRun run = syncAnswering(anna, alerts, serverSide, editWhileAsked);
        ASSERT_TRUE(run.asked);
        ASSERT_EQ(run.outcome, true);
        const AnsweredRun next = syncAnswering(anna, alerts, localSide);
        EXPECT_FALSE(next.asked);
        ASSERT_EQ(next.outcome, true);
        ASSERT_EQ(boris.sync(), true);

        // The operation's id and sum where one holds it with the comment it should have.
        const auto sumOf = [&](const auto& held) {
            return held ? std::optional(std::pair{qint64(held->moId), std::llround(held->difference * 100.0)})
                        : std::nullopt;
        };
        const auto onService = serverRecordWithComment(finalComment);
        const std::optional expected = std::pair{copy, c.expectedSum};
        EXPECT_EQ(onService ? std::optional(std::pair{onService->id, onService->fields.value("sum").toLongLong()})
                            : std::nullopt,
                  expected)
            << "on the service";
        EXPECT_EQ(sumOf(anna.recordWithComment(finalComment)), expected) << "on the member who was asked";
        EXPECT_EQ(sumOf(boris.recordWithComment(finalComment)), expected) << "on the other member";
        EXPECT_TRUE(anna.changeLog().empty());
    }
}
