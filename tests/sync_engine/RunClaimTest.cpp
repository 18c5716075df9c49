// A run or login claims its store through a file beside it. When that file cannot be used (a
// folder of its name, a link that leads nowhere a file can be), the run and the login fail as a
// run whose store cannot be written does: the store's alert and the run's failure text give the
// system's reason. Only another engine's claim is told as a synchronisation already running.
// Either way the refused run touches no change-log row (they may be another engine's), and once
// the cause is gone the next run sends what waited.
#include "EngineHarness.h"

#include "platform/FileLock.h"
#include "platform/Localization.h"
#include "store/sqlite/StoreFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <ostream>
#include <unistd.h>

namespace {

// What stands in the claim's way.
struct ClaimCause {
    const char* name;
    // Makes the cause at the claim file's path; answers what takes it away again.
    std::function<std::function<void()>(const QString& claim)> make;
    // The system's error number the claim meets; 0: another engine holds the claim.
    int error;
};

void PrintTo(const ClaimCause& cause, std::ostream* out)
{
    *out << cause.name;
}

void makeLink(const QString& target, const QString& path)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

// Each refuses the superuser too, who may run these tests: file modes alone would not.
const ClaimCause claimCauses[] = {
    {"aFolderOfItsName",
     [](const QString& claim) -> std::function<void()> {
         EXPECT_TRUE(QDir().mkdir(claim));
         return [claim] { EXPECT_TRUE(QDir().rmdir(claim)); };
     },
     EISDIR},
    {"aLinkIntoAFile",
     [](const QString& claim) -> std::function<void()> {
         const QString file = claim + QStringLiteral(".file");
         QFile blocker(file);
         EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
         makeLink(file + QStringLiteral("/run"), claim);
         return [claim, file] { EXPECT_TRUE(QFile::remove(claim) && QFile::remove(file)); };
     },
     ENOTDIR},
    {"aLinkToItself",
     [](const QString& claim) -> std::function<void()> {
         makeLink(claim, claim);
         return [claim] { EXPECT_TRUE(QFile::remove(claim)); };
     },
     ELOOP},
    {"anotherEnginesClaim",
     [](const QString& claim) -> std::function<void()> {
         auto held = std::make_shared<FileLock>(claim, FileLock::Mode::exclusive, FileLock::Wait::never);
         EXPECT_TRUE(held->locked());
         return [held]() mutable { held.reset(); };
     },
     0},
};

class RunClaimTest : public EngineTest, public testing::WithParamInterface<ClaimCause> {
protected:
    // The alerts shown since `from` that `which` picks.
    int shown(std::size_t from, const std::function<bool(const AlertRequest&)>& which)
    {
        const std::vector<RecordingAlertPresenter::AlertId> all = alerts.all();
        return int(std::count_if(all.begin() + std::ptrdiff_t(from), all.end(),
                                 [&](RecordingAlertPresenter::AlertId id) { return which(alerts.alert(id)); }));
    }

    // What the person is told of a run or login the cause refused, shown since `from`.
    void expectTold(EngineDevice& member, std::size_t from)
    {
        const auto storeAlert = [](const AlertRequest& alert) { return alert.title == QLatin1String("Core Data"); };
        const auto alreadyRunning = [](const AlertRequest& alert) {
            return alert.message == Localized(QStringLiteral("SyncAlreadyRunning"));
        };
        if (GetParam().error == 0) {
            EXPECT_EQ(shown(from, alreadyRunning), 1);
            EXPECT_EQ(shown(from, storeAlert), 0);
            EXPECT_EQ(member.engine().userErrorText(), QString());
            return;
        }
        const QString reason = qt_error_string(GetParam().error);
        EXPECT_EQ(shown(from, alreadyRunning), 0);
        ASSERT_EQ(shown(from, storeAlert), 1);
        const QString message = alerts.alert(alerts.all().back()).message;
        EXPECT_TRUE(message.contains(reason)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(Localized(QStringLiteral("StoreReadOnly")))) << message.toStdString();
        const QString text = member.engine().userErrorText();
        EXPECT_TRUE(text.startsWith(Localized(QStringLiteral("Synchronization failed")))) << text.toStdString();
        EXPECT_TRUE(text.contains(reason)) << text.toStdString();
    }
};

} // namespace

TEST_P(RunClaimTest, AClaimNotTakenRefusesTheRunAndTheLoginSayingWhy)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const qint32 added = anna.addExpense(ids, 15.0, QStringLiteral("waits"));
    // Handed out, as by another engine that has it out.
    anna.execute(QStringLiteral("UPDATE \"ChangeListCD\" SET \"syncInProgress\" = 1"));
    const QString claim = StoreFile::path(anna.directory()) + QStringLiteral(".run");
    ASSERT_TRUE(QFile::remove(claim)); // the login's, free
    const std::function<void()> takeAway = GetParam().make(claim);
    service.log().clear();

    std::size_t before = alerts.all().size();
    auto manual = std::make_shared<OutcomeDelegate>();
    anna.engine().executeDisplaySynchronizationForDelegate(manual);
    EXPECT_EQ(anna.runOutcome(manual), false);
    expectTold(anna, before);

    before = alerts.all().size();
    EXPECT_EQ(anna.login(), false);
    expectTold(anna, before);
    EXPECT_TRUE(service.log().entries().isEmpty());
    const std::vector<ChangeListCD> rows = anna.changeLog();
    EXPECT_FALSE(rows.empty());
    for (const ChangeListCD& row : rows)
        EXPECT_TRUE(row.syncInProgress);

    takeAway();
    ASSERT_EQ(anna.sync(), true);
    EXPECT_EQ(additionsReceived(service).value(QStringLiteral("setRecordList %1").arg(added)), 1);
    EXPECT_TRUE(anna.changeLog().empty());
    EXPECT_EQ(anna.engine().userErrorText(), QString());
}

INSTANTIATE_TEST_SUITE_P(Causes, RunClaimTest, testing::ValuesIn(claimCauses),
                         [](const testing::TestParamInfo<ClaimCause>& info) { return info.param.name; });
