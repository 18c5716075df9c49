// The widget and the application as two real processes around the shared store: the glancepad
// program entering payments through its own buttons while the application imports again and
// again, and imports killed with SIGKILL at random points. Either way every payment becomes
// exactly one record. The number of kills comes from LW_KILL_ITERATIONS (50 by default). And a
// second application on the same data folder adding an operation while an import writes: every
// new object keeps an id of its own, so each goes to the service.
#include "WidgetImportFixture.h"

#include "platform/UserDefaults.h"
#include "store/entities/ChangeListCD.h"
#include "store/screens/SyncCoreDataStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr int enteredInTheWidget = 500;
constexpr int paymentsPerKilledRun = 5;
const char* importerStoreVar = "LW_WIDGET_IMPORTER_STORE";
const char* importingMarker = "importing";
const char* adderStoreVar = "LW_OTHER_APPLICATION_STORE";
const char* adderReady = "adder ready";

int killedRuns()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("LW_KILL_ITERATIONS", &ok);
    return ok && configured > 0 ? configured : 50;
}

// The application's side, run only as the process started below: one import into the store of
// the folder it is given, as user 777.
TEST(WidgetImporterProcess, ImportOnce)
{
    const QString store = qEnvironmentVariable(importerStoreVar);
    if (store.isEmpty())
        GTEST_SKIP() << "helper process only";
    UserDefaults defaults(store + QStringLiteral("/defaults.json"));
    CoreDataManage manager(store);
    manager.setUserDefaults(&defaults);
    ASSERT_OK(manager.setCurrentUserByIdentString(User::getStringIdFromInt(777)));
    setCurrentUserIdentString(manager.userIdentString());
    std::cout << importingMarker << std::endl;
    FastOperationsLoader(manager).loadFastOperations();
}

// Another application on the store of the folder it is given, run only as the process started
// below: user 777's operation screen adds one expense once it is told to go. Its user defaults are
// those of the test's manager, read when it starts.
TEST(OtherApplicationProcess, AddAnExpense)
{
    const QString store = qEnvironmentVariable(adderStoreVar);
    if (store.isEmpty())
        GTEST_SKIP() << "helper process only";
    UserDefaults defaults(store + QStringLiteral("/defaults.json"));
    SyncCoreDataStorage writer(store);
    writer.setUserDefaults(&defaults);
    setCurrentUserIdentString(User::getStringIdFromInt(777));
    RecordObject expense;
    expense.repository_id = 10;
    expense.category_id = 100;
    expense.currency_id = 1;
    expense.user_id = User::getStringIdFromInt(777);
    expense.date = QDateTime(QDate(2024, 3, 3), QTime(10, 0));
    expense.sum = -1000;
    expense.operation_type = Record::expense;
    std::cout << adderReady << std::endl;
    std::string go;
    std::getline(std::cin, go);
    auto pk = writer.addNewRecordByRecordObject(expense);
    ASSERT_TRUE(pk) << pk.error().message.toStdString();
    ASSERT_TRUE(writer.addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
        std::nullopt, ChangeListCD::add, ChangeListCD::record, QStringLiteral("waste"), expense.date,
        ManagedObjectID{QStringLiteral("Record"), pk.value()}));
}

class WidgetPaymentProcessesTest : public WidgetImportFixture {
protected:
    // One import in a process of its own, killed `killAfterMs` after it began importing unless
    // it ended before (never with -1). The time from the start of the import to the end of the
    // process; nothing when it was killed or failed.
    std::optional<qint64> importInAnotherProcess(int killAfterMs)
    {
        QProcess importer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(importerStoreVar, dir.path());
        importer.setProcessEnvironment(environment);
        importer.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WidgetImporterProcess.*"});
        QByteArray output;
        while (!output.contains(importingMarker) && importer.waitForReadyRead(60000))
            output += importer.readAllStandardOutput();
        QElapsedTimer importing;
        importing.start();
        if (killAfterMs >= 0 && !importer.waitForFinished(killAfterMs)) {
            importer.kill(); // SIGKILL
            importer.waitForFinished(10000);
            return std::nullopt;
        }
        importer.waitForFinished(120000);
        if (importer.exitStatus() != QProcess::NormalExit || importer.exitCode() != 0) {
            ADD_FAILURE() << (output + importer.readAllStandardOutput()).toStdString();
            return std::nullopt;
        }
        return importing.elapsed();
    }

    void appendPayments(int from, int count)
    {
        for (int amount = from; amount < from + count; ++amount)
            ASSERT_TRUE(FastOperationDTOs::addPayment(payment(amount)));
    }
};

TEST_F(WidgetPaymentProcessesTest, PaymentsEnteredInTheWidgetDuringImportsBecomeOneRecordEach)
{
    WidgetUserDefaults::updateUserDictionaryForKey(QVariantList{QVariantMap{{"repository_id", 10},
                                                                            {"category_id", 100},
                                                                            {"currency_id", 1},
                                                                            {"comment", ""},
                                                                            {"repository_name", "Cash"},
                                                                            {"category_name", "Food"}}},
                                                   QStringLiteral("FastOperations"));
    QFile script(dir.file(QStringLiteral("payments.txt")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    for (int amount = 1; amount <= enteredInTheWidget; ++amount)
        script.write(QByteArray::number(amount) + " 0\n");
    script.close();

    QProcess widget;
    widget.start(QStringLiteral(GLANCEPAD_BINARY), {"--script", script.fileName()});
    ASSERT_TRUE(widget.waitForStarted());
    int importsWithRecords = 0;
    while (widget.state() != QProcess::NotRunning) {
        importsWithRecords += loader.loadFastOperations() ? 1 : 0;
        widget.waitForFinished(25);
    }
    ASSERT_EQ(widget.exitCode(), 0) << widget.readAllStandardError().toStdString();
    importsWithRecords += loader.loadFastOperations() ? 1 : 0;

    EXPECT_EQ(recordedAmounts(), oneToN(enteredInTheWidget));
    // How far the imports overlapped the entries depends on the machine: reported, not checked.
    RecordProperty("importsWithRecords", importsWithRecords);
    EXPECT_TRUE(storedPayments().isEmpty());
}

TEST_F(WidgetPaymentProcessesTest, AnImportKilledAnywhereNeitherLosesNorDoublesAPayment)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);

    // One whole import shows how long the kills may wait here.
    appendPayments(1, paymentsPerKilledRun);
    const std::optional<qint64> wholeMs = importInAnotherProcess(-1);
    ASSERT_TRUE(wholeMs.has_value());

    const int runs = killedRuns();
    int entered = paymentsPerKilledRun;
    for (int run = 0; run < runs; ++run) {
        appendPayments(entered + 1, paymentsPerKilledRun);
        entered += paymentsPerKilledRun;
        importInAnotherProcess(int(random.bounded(*wholeMs + 1)));
    }
    ASSERT_TRUE(importInAnotherProcess(-1).has_value());

    EXPECT_EQ(recordedAmounts(), oneToN(entered));
    EXPECT_TRUE(storedPayments().isEmpty());
}

// The other application adds its expense at the moment the import begins to write, after it
// read the payments: the payments' records and the expense all get ids of their own, each with
// its own change-log row.
TEST_F(WidgetPaymentProcessesTest, AnOperationAddedByAnotherApplicationWhileAnImportWritesKeepsItsOwnId)
{
    ASSERT_OK(ServerListApply(manager).setCategoryList({place(100)})); // the expense's category
    appendPayments(1, 3);
    QProcess adder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(adderStoreVar, dir.path());
    adder.setProcessEnvironment(environment);
    adder.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OtherApplicationProcess.*"});
    QByteArray output;
    while (!output.contains(adderReady) && adder.waitForReadyRead(60000))
        output += adder.readAllStandardOutput();
    ASSERT_TRUE(output.contains(adderReady)) << output.toStdString();
    manager.setBeforeEachSave([&] {
        if (adder.state() == QProcess::NotRunning)
            return;
        adder.write("go\n");
        adder.waitForBytesWritten();
        adder.waitForFinished(60000);
    });
    EXPECT_TRUE(loader.loadFastOperations());
    manager.setBeforeEachSave({});
    EXPECT_EQ(adder.exitCode(), 0) << (output + adder.readAllStandardOutput()).toStdString();

    std::set<qint32> ids;
    for (const Record& record : records())
        ids.insert(record.moId);
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(manager.getEntities<ChangeListCD>().value().value_or(std::vector<ChangeListCD>{}).size(), 4u);
}

} // namespace
