// Fail the N-th request: for every N, the N-th request of a run that uploads an addition, an
// update, a deletion, a transfer and a new debt place fails (SOAP fault, HTTP 500, dropped connection); the next
// clean run must leave the service and the store with exactly the same operations and
// balances, and no change log: nothing lost, nothing sent twice.
#include "EngineHarness.h"

namespace {

struct Failure {
    const char* name;
    ScriptedFault fault;
};

const std::vector<Failure>& failures()
{
    static const std::vector<Failure> all{
        {"SOAP fault", ScriptedFault::soapFault(QStringLiteral("50"), QStringLiteral("Internal error"))},
        {"HTTP 500", ScriptedFault::status(500, "Internal Server Error")},
        {"dropped connection", ScriptedFault::of(ScriptedFault::Kind::DroppedConnection)},
    };
    return all;
}

// One device of Anna's with the mix of local changes, ready for the run under test.
struct Scenario {
    StandinService service;
    FamilyIds ids;
    std::unique_ptr<EngineDevice> device;

    Scenario()
    {
        EXPECT_TRUE(service.start(0));
        ids = seedFamily(service);
        device = std::make_unique<EngineDevice>(annaEmail, password);
        EXPECT_EQ(device->login(), true);
        const std::vector<StandinObject> records = serverRecords(service, ids);
        device->addExpense(ids, 7.5, QStringLiteral("added"));
        device->updateRecord(qint32(records.at(0).id), ids, 20.25, QStringLiteral("updated"));
        device->deleteRecord(qint32(records.at(1).id));
        device->addTransfer(ids, 100.0, QStringLiteral("moved"));
        device->addDebtor(QStringLiteral("Ivan"));
        service.log().clear();
    }
};

QStringList methodsOf(const QList<LoggedRequest>& requests)
{
    QStringList methods;
    for (const LoggedRequest& request : requests)
        methods.append(request.method);
    return methods;
}

} // namespace

TEST(FailureSweepTest, EveryFailedRequestIsRecoveredByTheNextRun)
{
    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
    QStringList methods;
    {
        Scenario clean;
        ASSERT_EQ(clean.device->sync(), true);
        methods = methodsOf(clean.service.log().entries());
    }
    ASSERT_TRUE(methods.contains(QStringLiteral("setRecordList")));
    ASSERT_TRUE(methods.contains(QStringLiteral("deleteObject")));
    ASSERT_TRUE(methods.contains(QStringLiteral("setPlaceList")));

    for (const Failure& failure : failures()) {
        for (int n = 0; n < methods.size(); ++n) {
            SCOPED_TRACE(QStringLiteral("%1 at request %2 (%3)")
                             .arg(QLatin1String(failure.name))
                             .arg(n + 1)
                             .arg(methods.at(n))
                             .toStdString());
            Scenario scenario;
            // Earlier calls of the same method answer as usual; the N-th request fails.
            const int earlier = int(methods.mid(0, n).count(methods.at(n)));
            if (earlier > 0)
                scenario.service.faults().add(methods.at(n), ScriptedFault::delay(0), earlier);
            scenario.service.faults().add(methods.at(n), failure.fault);
            EXPECT_EQ(scenario.device->sync(), false);

            ASSERT_EQ(scenario.device->sync(), true);
            EXPECT_EQ(serverRecords(scenario.service, scenario.ids).size(), 5u);
            EXPECT_EQ(localAmounts(scenario.device->records()), serverAmounts(scenario.service, scenario.ids));
            EXPECT_EQ(localBalances(scenario.device->records()), serverBalances(scenario.service, scenario.ids));
            EXPECT_TRUE(scenario.device->changeLog().empty());
            const auto places = scenario.service.withData(
                [&](StandinData& data) { return data.objects(scenario.ids.familyId, ObjectKind::Place).size(); });
            EXPECT_EQ(places, 3u); // cash, card and the debtor, once
        }
    }
}
