// The run's change summary: records of pairs deleted here before the run are left out, matched by
// whole id, so a deleted pair's record 512 does not hide the server's deletion of record 12.
#include "sync/engine/ChangeSummary.h"
#include "platform/DispatchQueue.h"
#include "store/engine/CoreDataManage.h"
#include "support/ScratchDir.h"
#include "sync/protocol/ChangeList.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ChangeSummary, DeletedPairsAreMatchedByWholeIds)
{
    ScratchDir dir;
    DispatchQueue queue(QStringLiteral("Sync_Queue_for_database"));
    queue.sync([&] {
        auto manager = std::make_unique<CoreDataManage>(dir.path());
        manager->setContextQueue(&queue);
        ASSERT_TRUE(manager->open());

        ChangeList changes;
        QVariantList deletions;
        for (const char* id : {"12", "512"})
            deletions.append(QVariantMap{{"object_id", id}, {"object_type_id", "1"}, {"action_id", "3"}});
        changes.setServerChanges(deletions);

        ChangeSummary summary;
        summary.getCommonChanges(changes, *manager, QSet<qint32>{512, 7});
        ASSERT_TRUE(summary.summary());
        EXPECT_EQ(summary.summary()->value("del").toDouble(), 1.0);
    });
}
