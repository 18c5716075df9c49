// Two hundred additions of Anna's reach the service but their answer is lost; Boris changes half
// of the new operations there and adds two thousand of his own. Anna's next run settles her
// additions against all of it: the half Boris left unchanged are recognised and not sent again,
// the other half are sent once more, and the service, which takes them for the operations their
// first request made, answers them with those ids; Boris's changes are kept. What the settling
// read of the service's new operations is kept once for all the additions sent again, so the
// store stays of the order of its data while their answer is awaited (lost again here), also
// when the run stops between the settling's writes.
#include "EngineHarness.h"

#include "fakes/ConflictSideChooser.h"
#include "fakes/InMemoryKeychain.h"
#include "store/engine/CoreDataManage.h"
#include "store/sqlite/SqliteConnection.h"

namespace {

constexpr int additions = 200;
constexpr int changedByBoris = 100; // the first ones
constexpr int borisOwn = 2000;

QString annas(int i)
{
    return QStringLiteral("anna %1").arg(i);
}

QString borisChange(int i)
{
    return annas(i) + QStringLiteral(": boris's");
}

// A number the device's store answers; -1 when it cannot.
qint64 storeNumber(EngineDevice& device, const QString& query)
{
    return device.onStore([&](CoreDataManage& store) {
        const auto number = store.connection()->scalarInteger(query);
        EXPECT_TRUE(number.ok()) << query.toStdString();
        return number ? number.value() : -1;
    });
}

// The bytes of the device's store in use (its pages, whether or not they are in the main file yet).
qint64 storeBytes(EngineDevice& device)
{
    return storeNumber(
        device, QStringLiteral("SELECT \"page_count\" * \"page_size\" FROM pragma_page_count(), pragma_page_size()"));
}

const QString injectedFault =
    QStringLiteral("CREATE TRIGGER \"injected_fault\" BEFORE %1 ON \"ChangeListCD\" "
                   "WHEN %2.\"objectId\" = %3 BEGIN SELECT RAISE(ABORT, 'injected fault'); END");

} // namespace

TEST(ManyUnansweredAdditionsTest, AreSettledRightWhileTheStoreStaysOfTheOrderOfItsData)
{
    enum class Stop { none, markingThemSentAgain, recognisingTheirCopies };
    const struct {
        const char* name;
        Stop stop;
    } cases[] = {
        {"runs that go through", Stop::none},
        {"the run stops while it marks the additions it sends again", Stop::markingThemSentAgain},
        {"the run stops while it recognises their copies", Stop::recognisingTheirCopies},
    };
    InMemoryKeychain keychain;
    ConflictSideChooser chooser(ConflictSideChooser::Side::local);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandinService service;
        ASSERT_TRUE(service.start(0));
        const FamilyIds ids = seedFamily(service);
        EngineDevice anna(annaEmail, password);
        ASSERT_EQ(anna.login(), true);
        std::vector<qint32> clientIds;
        for (int i = 0; i < additions; ++i)
            clientIds.push_back(anna.addExpense(ids, 1.0 + i, annas(i)));
        const auto loseTheAnswer = [&] {
            service.faults().add(QStringLiteral("setRecordList"),
                                 ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
        };
        loseTheAnswer();
        ASSERT_EQ(anna.sync(), false);
        service.withData([&](StandinData& data) {
            for (const StandinObject* record : data.objects(ids.familyId, ObjectKind::Record)) {
                const QString comment = record->fields.value("comment");
                for (int i = 0; i < changedByBoris; ++i) {
                    if (comment == annas(i))
                        data.updateObject(record->id, {{"comment", borisChange(i)}});
                }
            }
            for (int i = 0; i < borisOwn; ++i)
                data.addObject(ids.familyId, ObjectKind::Record,
                               serverExpense(ids, ids.cash, QString::number(-100 - i),
                                             QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("boris %1").arg(i)));
            return 0;
        });
        const qint64 before = storeBytes(anna);

        // The fiftieth addition Boris changed is where a stopped run stops.
        const qint32 stopAt = clientIds[changedByBoris / 2];
        if (c.stop == Stop::markingThemSentAgain) {
            anna.execute(injectedFault.arg(QStringLiteral("UPDATE"), QStringLiteral("NEW")).arg(stopAt));
            ASSERT_EQ(anna.sync(), false);
            anna.execute(QStringLiteral("DROP TRIGGER \"injected_fault\""));
        }
        loseTheAnswer();
        ASSERT_EQ(anna.sync(), false);
        // One read of Boris's 2,100 new operations is about 0.6 MB; one per addition sent again
        // would be a hundred times that.
        EXPECT_LT(storeBytes(anna) - before, 4 * 1024 * 1024);
        EXPECT_EQ(anna.changeLog().size(), std::size_t(changedByBoris));

        if (c.stop == Stop::recognisingTheirCopies) {
            anna.execute(injectedFault.arg(QStringLiteral("DELETE"), QStringLiteral("OLD")).arg(stopAt));
            ASSERT_EQ(anna.sync(), false);
            anna.execute(QStringLiteral("DROP TRIGGER \"injected_fault\""));
        }
        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(anna.sync(), true);

        const QMap<QString, int> received = additionsReceived(service);
        for (int i = 0; i < additions; ++i) {
            SCOPED_TRACE(annas(i).toStdString());
            const bool changed = i < changedByBoris;
            EXPECT_EQ(received.value(QStringLiteral("setRecordList %1").arg(clientIds[i])), changed ? 2 : 1);
            QStringList copies;
            for (const StandinObject& record : serverRecords(service, ids)) {
                const QString comment = record.fields.value("comment");
                if (comment == annas(i) || comment == borisChange(i))
                    copies.append(comment);
            }
            EXPECT_EQ(copies, QStringList{changed ? borisChange(i) : annas(i)});
        }
        EXPECT_EQ(serverRecords(service, ids).size(), std::size_t(3 + additions + borisOwn));
        EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
        EXPECT_TRUE(anna.changeLog().empty());
        EXPECT_EQ(storeNumber(anna, QStringLiteral("SELECT count(*) FROM \"SettlingReadObject\"")), 0);
        EXPECT_EQ(chooser.answered(), 0);
        EXPECT_EQ(service.log().refusalReport().toStdString(), "");
    }
}
