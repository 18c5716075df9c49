// An edit that lands just as the service's changes of its kind are about to be written, after
// the run learnt another member changed the same object: the edit is kept here and reaches the
// service with the next run, instead of the service's copy being written over it and then going
// back as this member's change.
#include "EngineHarness.h"
#include "sync/engine/ServerChangesReceiver.h"

#include <cmath>
#include <functional>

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
