// Two applications on one data folder (a second one starts without its one-instance check when
// the lock or the socket could not be made). They start their runs at the same moment, each in a
// process of its own, against a service that makes a new object of every addition it gets:
// whatever one run has out, the other never sends, every pending row reaches the service once,
// and a clean run afterwards leaves the store and the service alike. And they add operations at
// the same moment: each new object gets an id of its own and reaches the service.
#include "RunnerProcess.h"

#include "store/engine/ChangeLogUpload.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

#include <iostream>
#include <string>

namespace {

const char* adderStoreVar = "LW_ADDER_STORE";
const char* adderFamilyVar = "LW_ADDER_FAMILY"; // "cash food currency"
const char* adderReady = "adder ready";
constexpr int addedByEach = 1000;

} // namespace

// Runs only as one of the applications the test below starts: once told to go, adds its
// expenses on the shared store as the operation screen does.
TEST(TwoApplicationsAdder, AddExpenses)
{
    const QString store = qEnvironmentVariable(adderStoreVar);
    if (store.isEmpty())
        GTEST_SKIP() << "helper process only";
    const QStringList family = qEnvironmentVariable(adderFamilyVar).split(QLatin1Char(' '));
    ASSERT_EQ(family.size(), 3);
    FamilyIds ids;
    ids.cash = family[0].toInt();
    ids.food = family[1].toInt();
    ids.currency = family[2].toInt();
    EngineDevice device(QString::fromLatin1(annaEmail), QString::fromLatin1(password), store);
    ASSERT_TRUE(device.engine().getUserByID(device.engine().lastUserID()));
    std::cout << adderReady << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const QString process = QString::number(QCoreApplication::applicationPid());
    for (int i = 0; i < addedByEach; ++i)
        ASSERT_NE(device.addExpense(ids, 1.0 + i, QStringLiteral("%1.%2").arg(process).arg(i)), 0);
}

TEST(TwoEnginesTest, TwoApplicationsAddingAtOnceGiveEachObjectItsOwnIdAndSendIt)
{
    KilledDevice anna;
    const std::size_t recordsBefore = serverRecords(anna.service, anna.ids).size();
    QProcess adders[2];
    for (QProcess& adder : adders) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(adderStoreVar, anna.device->directory());
        environment.insert(adderFamilyVar,
                           QStringLiteral("%1 %2 %3").arg(anna.ids.cash).arg(anna.ids.food).arg(anna.ids.currency));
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

    int added = 0;
    QSet<qint32> ids;
    for (const Record& record : anna.device->records()) {
        if (record.moId < ChangeLogUpload::firstServerId) {
            ++added;
            ids.insert(record.moId);
        }
    }
    EXPECT_EQ(added, 2 * addedByEach);
    EXPECT_EQ(ids.size(), 2 * addedByEach);
    ASSERT_EQ(anna.device->sync(), true);
    const QMap<QString, int> received = additionsReceived(anna.service);
    for (const qint32 id : ids)
        EXPECT_EQ(received.value(QStringLiteral("setRecordList %1").arg(id)), 1) << "addition " << id;
    EXPECT_EQ(serverRecords(anna.service, anna.ids).size(), recordsBefore + 2 * addedByEach);
    EXPECT_EQ(localAmounts(anna.device->records()), serverAmounts(anna.service, anna.ids));
    EXPECT_TRUE(anna.device->changeLog().empty());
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
