// Runs killed with SIGKILL at random points (in a process of their own) never lose a local
// change nor make a duplicate on the service: after every kill the next run picks up what the
// killed one left, and a last clean run leaves both sides with the same operations. The number
// of kills comes from LW_KILL_ITERATIONS (50 by default; the soak run uses 500).
#include "EngineHarness.h"

#include <QProcess>
#include <QRandomGenerator>

namespace {

int iterations()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("LW_KILL_ITERATIONS", &ok);
    return ok && configured > 0 ? configured : 50;
}

// One run of the helper program; killed after `killAfterMs` unless it ended before. True when
// it ran to its end with success.
bool runHelper(const EngineDevice& device, const QString& serviceUrl, const QString& home, int killAfterMs)
{
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    helper.setProcessEnvironment(environment);
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.start(QStringLiteral(ENGINE_RUNNER_PATH),
                 {device.directory(), serviceUrl, QString::fromLatin1(annaEmail), QString::fromLatin1(password)});
    if (!helper.waitForStarted(10000))
        return false;
    if (killAfterMs >= 0 && !helper.waitForFinished(killAfterMs)) {
        helper.kill(); // SIGKILL
        helper.waitForFinished(10000);
        return false;
    }
    helper.waitForFinished(120000);
    const bool succeeded = helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
    if (!succeeded)
        ADD_FAILURE() << "helper: " << helper.exitCode() << " " << helper.readAllStandardError().toStdString();
    return succeeded;
}

} // namespace

TEST_F(EngineTest, KilledRunsNeverLoseNorDuplicateAChange)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    ScratchDir home;
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    const int kills = iterations();
    for (int i = 0; i < kills; ++i) {
        const qint32 id = anna.addExpense(ids, 1.0 + i, QStringLiteral("kill %1").arg(i));
        if (i % 7 == 3) // an earlier operation changed again, possibly before its addition was answered
            anna.updateRecord(id, ids, 0.5 + i, QStringLiteral("kill %1").arg(i));
        runHelper(anna, service.serviceUrl(), home.path(), int(random.bounded(400)));
    }
    ASSERT_TRUE(runHelper(anna, service.serviceUrl(), home.path(), -1));

    QMap<QString, int> copies;
    for (const StandinObject& record : serverRecords())
        ++copies[record.fields.value("comment")];
    for (int i = 0; i < kills; ++i)
        EXPECT_EQ(copies.value(QStringLiteral("kill %1").arg(i)), 1) << "operation " << i;
    EXPECT_EQ(serverRecords().size(), size_t(3 + kills));
    EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
    EXPECT_TRUE(anna.changeLog().empty());
}
