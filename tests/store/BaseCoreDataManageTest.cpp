// The managers' base: lookups answer nothing rather than an empty list, changes are one open
// transaction that saveData commits, and a failed save rolls back and says so.
#include "store/common/BaseCoreDataManage.h"
#include "fakes/RecordingAlertPresenter.h"
#include "platform/DispatchQueue.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "store/sqlite/StoreFile.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The manager and its user defaults live in one scratch directory, which is created fresh for each
// test.
class BaseCoreDataManageTest : public testing::Test {
protected:
    BaseCoreDataManageTest() { manager.setUserDefaults(&defaults); }

    Currency currency(qint32 moId)
    {
        Currency row;
        row.moId = moId;
        row.name = QStringLiteral("C%1").arg(moId);
        return row;
    }

    // What a second connection (another queue) sees.
    qint64 committedCurrencies()
    {
        // A separate connection sees only committed rows, so this count tells what saveData has
        // really written.
        auto other = StoreFile::connect(dir.path());
        return other.value()->scalarInteger("SELECT count(*) FROM \"Currency\"").value();
    }

    ScratchDir dir;
    UserDefaults defaults{dir.file("defaults.json")};
    BaseCoreDataManage manager{dir.path()};
};

} // namespace

TEST_F(BaseCoreDataManageTest, lookupsAnswerNothingWhenNoRowMatches)
{
    // An empty table gives a successful result that holds no value at all, not an empty list.
    auto none = manager.getEntities<Currency>();
    ASSERT_TRUE(none);
    EXPECT_FALSE(none.value().has_value());
    EXPECT_FALSE(manager.getEntity<Currency>("WHERE \"moId\" = ?1", {7}).value().has_value());

    Currency a = currency(7), b = currency(8);
    ASSERT_TRUE(manager.insert(a));
    ASSERT_TRUE(manager.insert(b));
    auto all = manager.getEntities<Currency>();
    ASSERT_TRUE(all.value());
    EXPECT_EQ(all.value()->size(), 2u);
    auto found = manager.getEntity<Currency>("WHERE \"moId\" = ?1", {8});
    ASSERT_TRUE(found.value());
    EXPECT_EQ(found.value()->name, "C8");
}

TEST_F(BaseCoreDataManageTest, changesBecomeVisibleToOthersOnlyWhenSaved)
{
    ASSERT_TRUE(manager.saveData()); // nothing to save: nothing happens
    EXPECT_FALSE(manager.hasChanges());
    Currency a = currency(7);
    ASSERT_TRUE(manager.insert(a));
    EXPECT_TRUE(manager.hasChanges());
    // The insert opened changes that are not yet committed, so the other connection still counts
    // none.
    EXPECT_EQ(committedCurrencies(), 0);
    ASSERT_TRUE(manager.saveData());
    EXPECT_FALSE(manager.hasChanges());
    EXPECT_EQ(committedCurrencies(), 1);

    a.name = "changed";
    ASSERT_TRUE(manager.update(a));
    // rollback drops the uncommitted rename, and the lookup reads the saved name back.
    manager.rollback();
    EXPECT_EQ(manager.getEntity<Currency>("WHERE \"pk\" = ?1", {a.pk}).value()->name, "C7");
    ASSERT_TRUE(manager.deleteCollection(std::vector<Currency>{a}));
    ASSERT_TRUE(manager.saveData());
    EXPECT_EQ(committedCurrencies(), 0);
}

TEST_F(BaseCoreDataManageTest, aFailedSaveRollsBackAndIsReported)
{
    RecordingAlertPresenter alerts;
    Currency kept = currency(7);
    ASSERT_TRUE(manager.insert(kept));
    ASSERT_TRUE(manager.saveData());

    // A relationship that points nowhere, checked only at commit, makes the save fail.
    ASSERT_TRUE(manager.connection()->exec("PRAGMA defer_foreign_keys = ON"));
    // Inserted in the same open changes as the dangling record, so the failed commit loses it too;
    // only the earlier saved currency stays.
    Currency lost = currency(8);
    ASSERT_TRUE(manager.insert(lost));
    Record dangling;
    dangling.currency = 999;
    ASSERT_TRUE(manager.insert(dangling));
    const StoreStatus saved = manager.saveData();
    ASSERT_FALSE(saved);
    EXPECT_FALSE(manager.hasChanges());
    EXPECT_EQ(committedCurrencies(), 1);
    EXPECT_FALSE(manager.getEntities<Record>().value().has_value());

    // The alert appears asynchronously, so the test waits for it; its message must contain the
    // failed save's error code.
    ASSERT_TRUE(waitUntil([&] { return !alerts.all().empty(); }));
    const AlertRequest& shown = alerts.alert(alerts.all().front());
    EXPECT_EQ(shown.title, "Core Data");
    EXPECT_TRUE(shown.message.contains(QString::number(saved.error().code)));
}

// Steps saved together are committed once, at the end: a step that fails, or one that drops its
// own changes and goes on, leaves nothing of any step.
TEST_F(BaseCoreDataManageTest, stepsSavedTogetherAreKeptAllOrNone)
{
    // Inserts and then saves; a failed insert is returned without any save being tried.
    const auto insertAndSave = [&](qint32 moId) -> StoreStatus {
        Currency row = currency(moId);
        if (auto inserted = manager.insert(row); !inserted)
            return inserted;
        return manager.saveData();
    };
    const StoreError refused{1, QStringLiteral("refused")};
    const struct {
        const char* name;
        std::function<StoreStatus()> last;
        bool kept;
    } cases[] = {
        {"every step succeeds", [&] { return insertAndSave(9); }, true},
        {"the last step fails", [&] { return manager.saveOrUndo(refused); }, false},
        {"the last step drops its changes and goes on",
         [&] {
             // Dropping changes inside the outer saveTogether also discards the earlier steps'
             // rows, and the insert and save that follow still leave nothing committed.
             manager.rollback();
             return insertAndSave(9);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an open store with an empty Currency table, whatever the previous
        // case left behind.
        ASSERT_TRUE(manager.open());
        ASSERT_TRUE(manager.connection()->exec("DELETE FROM \"Currency\""));
        // Neither the inner saveData calls nor the nested saveTogether commit anything: the count
        // stays 0 until the outer call returns. On success the three rows 7, 8 and 9 are all
        // committed together.
        const StoreStatus saved = manager.saveTogether([&]() -> StoreStatus {
            if (auto first = insertAndSave(7); !first)
                return first;
            // Nested, as a step that saves together itself.
            if (auto second = manager.saveTogether([&] { return insertAndSave(8); }); !second)
                return second;
            EXPECT_EQ(committedCurrencies(), 0);
            return c.last();
        });
        EXPECT_EQ(bool(saved), c.kept);
        EXPECT_FALSE(manager.hasChanges());
        EXPECT_EQ(committedCurrencies(), c.kept ? 3 : 0);
    }
}

TEST_F(BaseCoreDataManageTest, aStoreThatCannotBeOpenedIsReportedEveryTime)
{
    // Fills the store path with 4096 bytes that are not a database. Every later call fails as
    // well, and the unchanged size shows the file is neither overwritten nor recreated.
    QFile file(StoreFile::path(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const StoreStatus first = manager.open();
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().code, StoreError::notADatabase);
    Currency row = currency(1);
    EXPECT_FALSE(manager.insert(row));
    EXPECT_FALSE(manager.getEntities<Currency>());
    EXPECT_EQ(QFileInfo(file).size(), 4096);
}

// A client id belongs to the manager's open changes, which it begins when none are open: it goes
// with them when they are dropped and is taken for good when they are saved.
TEST_F(BaseCoreDataManageTest, aClientIdIsTakenInTheManagersOpenChanges)
{
    Currency taken = currency(1);
    ASSERT_TRUE(manager.insert(taken));
    EXPECT_EQ(manager.nextClientId().value(), 2); // after the unsaved row
    manager.rollback();
    // rollback drops the unsaved row, so id 1 is free again. Asking for an id began new changes,
    // so there is something to save, and saving takes id 1 for good.
    EXPECT_EQ(manager.nextClientId().value(), 1);
    EXPECT_TRUE(manager.hasChanges());
    ASSERT_TRUE(manager.saveData());
    EXPECT_EQ(manager.nextClientId().value(), 2);
}

TEST_F(BaseCoreDataManageTest, theManagerKnowsWhetherItRunsOnItsQueue)
{
    DispatchQueue queue("Sync_Queue_for_database");
    EXPECT_FALSE(manager.isOnContextQueue());
    manager.setContextQueue(&queue);
    bool onQueue = false;
    // isOnContextQueue is true only inside a block that runs on the queue it was given; on the
    // test's own thread it stays false.
    queue.sync([&] { onQueue = manager.isOnContextQueue(); });
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(manager.isOnContextQueue());
}

TEST_F(BaseCoreDataManageTest, anAttachedManagerNeedsTheEnginesManagerFirst)
{
    // Opening with attach uses only an existing store: before the main manager has written one,
    // open fails and no file is created.
    BaseCoreDataManage early(dir.path(), BaseCoreDataManage::Opening::attach);
    EXPECT_FALSE(early.open());
    EXPECT_FALSE(QFileInfo::exists(StoreFile::path(dir.path()))); // it creates nothing

    Currency saved = currency(7);
    ASSERT_TRUE(manager.insert(saved));
    ASSERT_TRUE(manager.saveData());
    BaseCoreDataManage attached(dir.path(), BaseCoreDataManage::Opening::attach);
    auto seen = attached.getEntities<Currency>();
    ASSERT_TRUE(seen.value());
    EXPECT_EQ(seen.value()->front().name, "C7");
}

TEST(StoreErrorTest, theAlertTextShowsACodeOnlyWhenThereIsOne)
{
    // Localized gives back the key when no translation exists, so this check proves the table has
    // the text. The format is "Error", then ": code" only when the code is nonzero, then a newline
    // and the text only when the text is nonempty.
    const QString error = Localized("Error");
    EXPECT_NE(error, "Error"); // the Russian table has the text
    EXPECT_EQ((StoreError{0, "disk full"}.alertMessage()), error + "\ndisk full");
    EXPECT_EQ((StoreError{19, "constraint"}.alertMessage()), error + ": 19\nconstraint");
    EXPECT_EQ((StoreError{5, {}}.alertMessage()), error + ": 5");
}

TEST(StoreErrorTest, aFileThatCannotBeUsedIsExplainedInTheUsersLanguage)
{
    // For these file codes the alert adds a newline and the translated reason after the file text.
    const std::pair<int, const char*> reasons[] = {{StoreError::notADatabase, "StoreNotADatabase"},
                                                   {StoreError::corrupt, "StoreCorrupt"},
                                                   {StoreError::readOnly, "StoreReadOnly"},
                                                   {StoreError::newerSchema, "StoreNewerSchema"},
                                                   {StoreError::foreignFile, "StoreForeignFile"}};
    for (const auto& [code, key] : reasons) {
        const QString reason = Localized(QLatin1String(key));
        EXPECT_NE(reason, QLatin1String(key)); // the Russian table has the text
        EXPECT_EQ((StoreError{code, "x.sqlite"}.alertMessage()),
                  Localized("Error") + QStringLiteral(": %1\nx.sqlite\n").arg(code) + reason);
    }
}
