// An edit that lands just as the service's changes of its kind are about to be written, after
// the run learnt another member changed the same object: the edit is kept here and reaches the
// service with the next run, instead of the service's copy being written over it and then going
// back as this member's change. An edit or deletion made a moment earlier, while the fetch of
// that change is on its way, meets it too.
#include "EngineHarness.h"
#include "store/engine/CoreDataManage.h"
#include "sync/engine/ServerChangesReceiver.h"

#include <cmath>
#include <functional>
#include <ostream>

namespace {

// One object of a kind, the edit made to it here, and what it holds in cents (a purchase's price
// or an operation's sum) here and on the service.
struct EditCase {
    const char* name;
    const char* kind; // whose write the edit lands before
    // The object, known to the service; its id.
    std::function<qint32(EngineDevice&)> make;
    // Another member's change of it on the service.
    FieldMap other;
    std::function<void(EngineDevice&, qint32 id)> edit;
    std::function<qint64(EngineDevice&)> heldHere;
    const char* serviceField;
    qint64 edited;
};

class EditDuringServerWriteTest : public EngineTest {
protected:
    void TearDown() override
    {
        ServerChangesReceiver::setBeforeWriting({});
        EngineTest::TearDown();
    }
};

} // namespace

TEST_F(EditDuringServerWriteTest, AnEditLandingAsItsKindIsWrittenIsKeptAndSent)
{
    const qint32 listId = qint32(service.withData([&](StandinData& data) {
        return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Groceries"}, {"is_family", "t"}});
    }));
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const EditCase cases[] = {
        {"a purchase's price saved in its editor",
         "accums",
         [&](EngineDevice& d) {
             d.addPurchase(listId, QStringLiteral("milk"), 1.0);
             EXPECT_EQ(d.sync(), true);
             return d.purchaseNamed(QStringLiteral("milk"))->moId;
         },
         {{"sum_need", "500"}},
         [](EngineDevice& d, qint32 id) { d.changePurchasePrice(id, 3.0); },
         [](EngineDevice& d) { return std::llround(d.purchaseNamed(QStringLiteral("milk"))->price * 100.0); },
         "sum_need",
         300},
        {"an operation's amount changed",
         "records",
         [&](EngineDevice& d) {
             d.addExpense(ids, 10.0, QStringLiteral("lunch"));
             EXPECT_EQ(d.sync(), true);
             return d.recordWithComment(QStringLiteral("lunch"))->moId;
         },
         {{"sum", "-5000"}},
         [&](EngineDevice& d, qint32 id) { d.updateRecord(id, ids, 30.0, QStringLiteral("lunch")); },
         [](EngineDevice& d) { return std::llround(d.recordWithComment(QStringLiteral("lunch"))->difference * 100.0); },
         "sum",
         -3000},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = c.make(anna);
        service.withData([&](StandinData& data) { return data.updateObject(id, c.other); }); // Boris
        bool edited = false;
        ServerChangesReceiver::setBeforeWriting([&](const QString& kind) {
            if (kind == QLatin1String(c.kind) && !edited) {
                edited = true;
                c.edit(anna, id);
            }
        });
        ASSERT_EQ(anna.sync(), true);
        ServerChangesReceiver::setBeforeWriting({});
        ASSERT_TRUE(edited);
        EXPECT_EQ(c.heldHere(anna), c.edited) << "here, once the run wrote the service's changes";
        ASSERT_EQ(anna.sync(), true);
        EXPECT_EQ(service.object(id)->fields.value(c.serviceField).toLongLong(), c.edited) << "on the service";
        EXPECT_EQ(c.heldHere(anna), c.edited);
        EXPECT_TRUE(anna.changeLog().empty());
    }
}

namespace {

// What a member or the service holds of an object: a purchase's name and priority, or an
// operation's comment and sum (cents).
struct Held {
    QString text;
    qint64 number = 0;
    bool operator==(const Held&) const = default;
};

void PrintTo(const Held& held, std::ostream* out)
{
    *out << held.text.toStdString() << ", " << held.number;
}

// Another member's change of an object the member holds, and the member's edit of it (or its
// deletion) made while the run fetches that change: after the rows were handed out, so nothing
// asks about it.
class EditDuringFetchTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        listId = qint32(service.withData([&](StandinData& data) {
            return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Groceries"}, {"is_family", "t"}});
        }));
    }

    // A purchase the member added and both members hold; its id.
    qint32 sharedPurchase(EngineDevice& member, EngineDevice& other, const QString& name)
    {
        member.addPurchase(listId, name, 1.0);
        EXPECT_EQ(member.sync(), true);
        EXPECT_EQ(other.sync(), true);
        return member.purchaseNamed(name)->moId;
    }

    std::optional<Held> purchaseHeld(EngineDevice& member, qint32 id)
    {
        const auto purchase = member.onStore([&](CoreDataManage& m) { return m.existentPurchaseByID(id); });
        return purchase && purchase.value() ? std::optional(Held{purchase.value()->name, purchase.value()->priority})
                                            : std::nullopt;
    }

    std::optional<Held> recordHeld(EngineDevice& member, qint32 id)
    {
        const auto record = member.onStore([&](CoreDataManage& m) { return m.existentRecordByID(id); });
        return record && record.value()
            ? std::optional(Held{record.value()->comment, std::llround(record.value()->difference * 100.0)})
            : std::nullopt;
    }

    std::optional<Held> serviceHeld(qint32 id, const char* text, const char* number)
    {
        const auto object = service.object(id);
        return object ? std::optional(Held{object->fields.value(text), object->fields.value(number).toLongLong()})
                      : std::nullopt;
    }

    qint32 listId = 0;
};

} // namespace

// The edit goes out on top of the fetched copy: the other member's change and the edit both
// reach every member, with no question.
TEST_F(EditDuringFetchTest, AnEditMadeWhileTheFetchIsOnItsWayGoesOutOnTopOfTheFetchedCopy)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);

    // A purchase renamed there, dragged here.
    const qint32 purchase = sharedPurchase(anna, boris, QStringLiteral("bread"));
    service.withData([&](StandinData& data) { return data.updateObject(purchase, {{"name", "rye bread"}}); });
    EXPECT_EQ(
        syncWhileHeld(anna, service, QStringLiteral("getAccumList"), [&] { anna.setPurchasePriority(purchase, 7); }),
        true);

    // An operation's amount changed there, its comment here.
    anna.addExpense(ids, 10.0, QStringLiteral("lunch"));
    ASSERT_EQ(anna.sync(), true);
    ASSERT_EQ(boris.sync(), true);
    const qint32 record = anna.recordWithComment(QStringLiteral("lunch"))->moId;
    service.withData([&](StandinData& data) { return data.updateObject(record, {{"sum", "-5000"}}); });
    EXPECT_EQ(syncWhileHeld(anna, service, QStringLiteral("getRecordList"),
                            [&] { anna.updateRecord(record, ids, 10.0, QStringLiteral("lunch, edited")); }),
              true);

    const AnsweredRun next = syncAnswering(anna, alerts, localSide);
    EXPECT_FALSE(next.asked);
    ASSERT_EQ(next.outcome, true);
    ASSERT_EQ(boris.sync(), true);
    const Held dragged{QStringLiteral("rye bread"), 7};
    EXPECT_EQ(serviceHeld(purchase, "name", "priority"), dragged);
    EXPECT_EQ(purchaseHeld(anna, purchase), dragged);
    EXPECT_EQ(purchaseHeld(boris, purchase), dragged);
    const Held commented{QStringLiteral("lunch, edited"), -5000};
    EXPECT_EQ(serviceHeld(record, "comment", "sum"), commented);
    EXPECT_EQ(recordHeld(anna, record), commented);
    EXPECT_EQ(recordHeld(boris, record), commented);
    EXPECT_TRUE(anna.changeLog().empty());
}

// A deletion made while the fetch is on its way meets the other member's change in the question,
// as any deletion against another member's change does; each answer reaches every member.
TEST_F(EditDuringFetchTest, ADeletionMadeWhileTheFetchIsOnItsWayIsAskedAbout)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    for (const Choice choice : {serverSide, localSide}) {
        SCOPED_TRACE(choice == serverSide ? "server side" : "local side");
        const QString name = QStringLiteral("milk %1").arg(choice);
        const qint32 purchase = sharedPurchase(anna, boris, name);
        service.withData([&](StandinData& data) { return data.updateObject(purchase, {{"priority", "4"}}); });
        EXPECT_EQ(syncWhileHeld(anna, service, QStringLiteral("getAccumList"), [&] { anna.removePurchase(purchase); }),
                  true);
        EXPECT_FALSE(purchaseHeld(anna, purchase));

        const AnsweredRun run = syncAnswering(anna, alerts, choice);
        EXPECT_TRUE(run.asked);
        ASSERT_EQ(run.outcome, true);
        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(boris.sync(), true);
        const std::optional<Held> expected = choice == serverSide ? std::optional(Held{name, 4}) : std::nullopt;
        EXPECT_EQ(serviceHeld(purchase, "name", "priority"), expected);
        EXPECT_EQ(purchaseHeld(anna, purchase), expected);
        EXPECT_EQ(purchaseHeld(boris, purchase), expected);
        EXPECT_TRUE(anna.changeLog().empty());
    }
}

// Another member deletes a purchase (and changes another, so the run fetches): an edit of the
// deleted purchase made while that fetch is on its way is not deleted with it. Its change goes
// out, the service answers that it holds no such purchase, and the person is asked; kept, the
// purchase with the edit comes back for every member.
TEST_F(EditDuringFetchTest, AnObjectEditedWhileTheRunFetchesIsNotDeletedSilently)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    EngineDevice boris(borisEmail, password);
    ASSERT_EQ(boris.login(), true);
    const qint32 deleted = sharedPurchase(anna, boris, QStringLiteral("cheese"));
    const qint32 changed = sharedPurchase(anna, boris, QStringLiteral("butter"));
    service.withData([&](StandinData& data) {
        data.updateObject(changed, {{"priority", "2"}});
        return data.removeObject(deleted);
    });
    EXPECT_EQ(
        syncWhileHeld(anna, service, QStringLiteral("getAccumList"), [&] { anna.changePurchasePrice(deleted, 3.0); }),
        true);
    const auto priceOf = [](const std::optional<Purchase>& purchase) {
        return purchase ? std::optional(std::llround(purchase->price * 100.0)) : std::nullopt;
    };
    EXPECT_EQ(priceOf(anna.purchaseNamed(QStringLiteral("cheese"))), 300) << "here, after the run";

    bool asked = false;
    for (int run = 0; run < 3 && !asked; ++run) {
        const AnsweredRun answered = syncAnswering(anna, alerts, localSide);
        ASSERT_EQ(answered.outcome, true);
        asked = answered.asked;
    }
    EXPECT_TRUE(asked);
    ASSERT_EQ(anna.sync(), true);
    ASSERT_EQ(boris.sync(), true);
    const auto kept = anna.purchaseNamed(QStringLiteral("cheese"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(priceOf(kept), 300);
    EXPECT_EQ(service.object(kept->moId)->fields.value("sum_need").toLongLong(), 300);
    EXPECT_EQ(priceOf(boris.purchaseNamed(QStringLiteral("cheese"))), 300);
    EXPECT_TRUE(anna.changeLog().empty());
}
