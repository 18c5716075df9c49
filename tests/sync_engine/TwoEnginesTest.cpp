// Two applications on one data folder (a second one starts without its one-instance check when
// the lock or the socket could not be made). They start their runs at the same moment, each in a
// process of its own, against a service that makes a new object of every addition it gets:
// whatever one run has out, the other never sends, every pending row reaches the service once,
// and a clean run afterwards leaves the store and the service alike. And they add operations at
// the same moment: each new object gets an id of its own and reaches the service.
#include "RunnerProcess.h"

#include "platform/UserDefaults.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/engine/CoreDataManage.h"
#include "store/sqlite/StoreTry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

#include <iostream>
#include <string>

namespace {

const char* adderStoreVar = "LW_ADDER_STORE";
const char* adderFamilyVar = "LW_ADDER_FAMILY"; // "cash food currency list"
const char* adderKindVar = "LW_ADDER_KIND"; // "operations" or "purchases"
const char* adderReady = "adder ready";
constexpr int addedByEach = 1000;

} // namespace

// Runs only as one of the applications the test below starts: once told to go, adds its
// operations (as the operation screen does) or its purchases (as the shopping list does) on the
// shared store.
TEST(TwoApplicationsAdder, AddObjects)
{
    const QString store = qEnvironmentVariable(adderStoreVar);
    if (store.isEmpty())
        GTEST_SKIP() << "helper process only";
    const QStringList family = qEnvironmentVariable(adderFamilyVar).split(QLatin1Char(' '));
    ASSERT_EQ(family.size(), 4);
    FamilyIds ids;
    ids.cash = family[0].toInt();
    ids.food = family[1].toInt();
    ids.currency = family[2].toInt();
    const qint32 listId = family[3].toInt();
    const bool operations = qEnvironmentVariable(adderKindVar) == QLatin1String("operations");
    EngineDevice device(QString::fromLatin1(annaEmail), QString::fromLatin1(password), store);
    ASSERT_TRUE(device.engine().getUserByID(device.engine().lastUserID()));
    (void)UserDefaults::standard(); // the application has read its settings when it starts
    std::cout << adderReady << std::endl;
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < addedByEach; ++i) {
        const QString name = QStringLiteral("added %1").arg(i);
        ASSERT_NE(operations ? device.addExpense(ids, 1.0 + i, name) : device.addPurchase(listId, name, 1.0 + i), 0);
    }
}

// One application adds operations while another adds purchases: every new object, of either
// kind, gets a client id of its own, and each reaches the service once.
TEST(TwoEnginesTest, TwoApplicationsAddingAtOnceGiveEachObjectItsOwnIdAndSendIt)
{
    StandinService service;
    ASSERT_TRUE(service.start(0));
    const FamilyIds ids = seedFamily(service);
    const qint64 listId = service.withData([&](StandinData& data) {
        return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Groceries"}, {"is_family", "t"}});
    });
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const std::size_t recordsBefore = serverRecords(service, ids).size();
    QProcess adders[2];
    const char* kinds[] = {"operations", "purchases"};
    for (int a = 0; a < 2; ++a) {
        QProcess& adder = adders[a];
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(adderStoreVar, anna.directory());
        environment.insert(adderFamilyVar,
                           QStringLiteral("%1 %2 %3 %4").arg(ids.cash).arg(ids.food).arg(ids.currency).arg(listId));
        environment.insert(adderKindVar, kinds[a]);
        // The adder runs its one test whichever shard of this program started it.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        adder.setProcessEnvironment(environment);
        adder.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TwoApplicationsAdder.*"});
        QByteArray output;
        while (!output.contains(adderReady) && adder.waitForReadyRead(60000))
            output += adder.readAllStandardOutput();
        ASSERT_TRUE(output.contains(adderReady)) << output.toStdString();
    }
    for (QProcess& adder : adders) {
        adder.write("go\n");
        adder.waitForBytesWritten();
    }
    for (QProcess& adder : adders) {
        ASSERT_TRUE(adder.waitForFinished(120000));
        EXPECT_EQ(adder.exitCode(), 0) << adder.readAllStandardOutput().toStdString();
    }

    QList<qint32> clientIds;
    for (const Record& record : anna.records()) {
        if (record.moId < ChangeLogUpload::firstServerId)
            clientIds.append(record.moId);
    }
    anna.onStore([&](CoreDataManage& manager) {
        for (const Purchase& purchase : allRows(manager.getEntities<Purchase>().value()))
            clientIds.append(purchase.moId);
        return 0;
    });
    EXPECT_EQ(clientIds.size(), 2 * addedByEach);
    EXPECT_EQ(QSet<qint32>(clientIds.begin(), clientIds.end()).size(), 2 * addedByEach);
    ASSERT_EQ(anna.sync(), true);
    const QMap<QString, int> received = additionsReceived(service);
    EXPECT_EQ(received.size(), 2 * addedByEach);
    for (auto addition = received.begin(); addition != received.end(); ++addition)
        EXPECT_EQ(addition.value(), 1) << addition.key().toStdString();
    EXPECT_EQ(serverRecords(service, ids).size(), recordsBefore + addedByEach);
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_TRUE(anna.changeLog().empty());
}

TEST(TwoEnginesTest, TwoRunsStartedTogetherOnOneStoreSendEachRowOnce)
{
    constexpr int tries = 20;
    constexpr int additions = 20;
    KilledDevice anna;
    anna.service.withData([](StandinData& data) {
        data.setDeduplicatesAdditions(false);
        return 0;
    });
    ScratchDir otherHome;
    for (int attempt = 0; attempt < tries; ++attempt) {
        SCOPED_TRACE(testing::Message() << "try " << attempt);
        const QString changed = QStringLiteral("changed %1").arg(attempt);
        const QString deleted = QStringLiteral("deleted %1").arg(attempt);
        anna.device->addExpense(anna.ids, 5.0, changed);
        anna.device->addExpense(anna.ids, 6.0, deleted);
        ASSERT_EQ(anna.device->sync(), true);
        const qsizetype before = anna.service.log().entries().size();
        const std::size_t recordsBefore = serverRecords(anna.service, anna.ids).size();
        std::vector<qint32> added;
        for (int i = 0; i < additions; ++i)
            added.push_back(
                anna.device->addExpense(anna.ids, 1.0 + i, QStringLiteral("together %1.%2").arg(attempt).arg(i)));
        const qint32 changedId = anna.device->recordWithComment(changed)->moId;
        anna.device->updateRecord(changedId, anna.ids, 7.0, changed);
        anna.device->deleteRecord(anna.device->recordWithComment(deleted)->moId);

        QProcess first;
        QProcess second;
        ASSERT_TRUE(startRunner(first, *anna.device, anna.service, QString::fromLatin1(annaEmail), anna.home.path()));
        ASSERT_TRUE(startRunner(second, *anna.device, anna.service, QString::fromLatin1(annaEmail), otherHome.path()));
        ASSERT_TRUE(first.waitForFinished(120000));
        ASSERT_TRUE(second.waitForFinished(120000));
        // One of them may find the other under way and end at once; neither crashes.
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(first.exitCode() == 0 || second.exitCode() == 0) << second.readAllStandardError().toStdString();

        ASSERT_EQ(anna.device->sync(), true);
        const QMap<QString, int> received = additionsReceived(anna.service);
        for (const qint32 id : added)
            EXPECT_EQ(received.value(QStringLiteral("setRecordList %1").arg(id)), 1) << "addition " << id;
        EXPECT_EQ(changesReceived(anna.service).value(QStringLiteral("setRecordList %1").arg(changedId)), 1);
        EXPECT_EQ(serverRecords(anna.service, anna.ids).size(), recordsBefore + additions - 1);
        int deletions = 0;
        for (const LoggedRequest& request : anna.service.log().entries().mid(before))
            deletions += request.method == QLatin1String("deleteObject") ? 1 : 0;
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(localAmounts(anna.device->records()), serverAmounts(anna.service, anna.ids));
        EXPECT_TRUE(anna.device->changeLog().empty());
    }
}
