// The widget and the application as two real processes around the shared store: the glancepad
// program entering payments through its own buttons while the application imports again and
// again, and imports killed with SIGKILL at random points. Either way every payment becomes
// exactly one record. The number of kills comes from LW_KILL_ITERATIONS (50 by default).
#include "WidgetImportFixture.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <iostream>
#include <optional>

namespace {

constexpr int enteredInTheWidget = 500;
constexpr int paymentsPerKilledRun = 5;
const char* importerStoreVar = "LW_WIDGET_IMPORTER_STORE";
const char* importingMarker = "importing";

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

} // namespace
