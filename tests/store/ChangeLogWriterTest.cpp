// The change-log row writer: one row per object and type, and the merge of successive actions
// between two uploads.
#include "store/common/ChangeLogWriter.h"
#include "StoreFixture.h"
#include "store/entities/EntityTable.h"
#include "store/sqlite/SqliteTransaction.h"

#include <vector>

namespace {

// One write to the change log; word is the text the writer is expected to keep in the row's
// typeChanged, and type defaults to record, so most cases give only the object and the action.
struct Step {
    qint32 objectId;
    qint32 action;
    qint32 type = ChangeListCD::record;
    const char* word = "waste";
};

// A named sequence of writes and the row expected afterwards; word is the typeChanged of the last
// step, since "add, change, change" keeps the add but takes the word "change".
struct MergeCase {
    const char* name;
    std::vector<Step> steps;
    // The row of (objectId 7, type record) afterwards; nothing when none should remain.
    std::optional<qint32> action;
    const char* word = "waste";
};

class ChangeLogWriterTest : public StoreFixture {
protected:
    // Each write runs in its own transaction and is committed before returning, so every merge
    // works against rows already stored. The date is 1700000000 plus 60 seconds per minute, so
    // minute 3 gives 1700000180. A failed ASSERT here returns only from this helper, not from the
    // calling test.
    void write(const Step& step, qint64 userId = 1, qint64 minute = 0)
    {
        ChangeLogWriter::Change change{step.objectId,
                                       step.action,
                                       step.type,
                                       QString::fromLatin1(step.word),
                                       QDateTime::fromSecsSinceEpoch(1700000000 + 60 * minute),
                                       userId};
        auto transaction = SqliteTransaction::begin(connection());
        ASSERT_TRUE(transaction);
        ASSERT_STORE_OK(ChangeLogWriter::write(connection(), change));
        ASSERT_STORE_OK(transaction.value().commit());
    }

    // value() unwraps the store result; the optional is empty when no row of that object and type
    // exists.
    std::optional<ChangeListCD> row(qint32 objectId, qint32 type = ChangeListCD::record)
    {
        return ChangeLogWriter::getChangeListForObjectWithType(connection(), objectId, type).value();
    }

    // Counts every row of the table, whatever its object, type or user, so the cases also prove
    // that no second row was left behind.
    qint64 rowCount() { return connection().scalarInteger("SELECT count(*) FROM \"ChangeListCD\"").value(); }
};

} // namespace

TEST_F(ChangeLogWriterTest, mergesSuccessiveActionsOfOneObject)
{
    using C = ChangeListCD;
    const std::vector<MergeCase> cases{
        {"add", {{7, C::add}}, C::add},
        {"add, change, change",
         {{7, C::add}, {7, C::change, 1, "move"}, {7, C::change, 1, "change"}},
         C::add,
         "change"},
        {"add, delete", {{7, C::add}, {7, C::remove}}, std::nullopt},
        {"add, change, delete", {{7, C::add}, {7, C::change}, {7, C::remove}}, std::nullopt},
        {"change", {{7, C::change}}, C::change},
        {"server id: change, delete", {{70001, C::change}, {70001, C::remove}}, C::remove},
        {"delete", {{7, C::remove}}, C::remove},
        {"delete, then add", {{7, C::remove}, {7, C::add}}, C::add},
        {"add, delete, add", {{7, C::add}, {7, C::remove}, {7, C::add}}, C::add},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied so that each case starts with no rows.
        ASSERT_TRUE(connection().exec("DELETE FROM \"ChangeListCD\""));
        qint64 minute = 0;
        // The pre-increment gives the first step minute 1, so after three steps minute is 3, which
        // is the date the check below expects.
        for (const Step& step : c.steps)
            write(step, 1, ++minute);
        // All steps of a case share one object, so the first step's id names it.
        const qint32 objectId = c.steps.front().objectId;
        const auto found = row(objectId);
        // An add followed by a remove leaves nothing. A change then a remove of id 70001 keeps a
        // remove row, as a plain delete does, and an add after a delete becomes a fresh add.
        ASSERT_EQ(found.has_value(), c.action.has_value());
        EXPECT_EQ(rowCount(), c.action ? 1 : 0);
        if (!found)
            continue;
        EXPECT_EQ(found->actionId, *c.action);
        EXPECT_EQ(found->typeChanged, QString::fromLatin1(c.word));
        EXPECT_EQ(found->date, QDateTime::fromSecsSinceEpoch(1700000000 + 60 * minute)); // the last write's
        // Every merged row is pending again, whatever actions came before it.
        EXPECT_FALSE(found->syncInProgress);
    }
}

TEST_F(ChangeLogWriterTest, aRowWhoseAdditionWentOutKeepsEveryLaterAction)
{
    write({7, ChangeListCD::add});
    ChangeListCD sent = *row(7);
    sent.syncInProgress = true;
    sent.sentAddition = "[[\"sum\",\"int\",\"-100\"]]";
    ASSERT_STORE_OK(EntityTable<ChangeListCD>::update(connection(), sent));
    // The remove comes after the change has already cleared syncInProgress. It is still kept, and
    // not dropped as in the plain add, change, delete case, because sentAddition stays on the row.
    for (const qint32 action : {qint32(ChangeListCD::change), qint32(ChangeListCD::remove)}) {
        SCOPED_TRACE(action);
        write({7, action});
        const auto found = row(7);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->actionId, action); // a deletion waits for the addition's fate, never dropped
        EXPECT_FALSE(found->syncInProgress) << "pending again: the addition's answer settles only what was sent";
        EXPECT_EQ(found->sentAddition, sent.sentAddition);
    }
}

// Rows are keyed on object id and type together, so one id can have one row per type.
TEST_F(ChangeLogWriterTest, sameIdOfTwoTypesKeepsTwoRows)
{
    write({7, ChangeListCD::add, ChangeListCD::record});
    write({7, ChangeListCD::remove, ChangeListCD::currency, "currency"});
    EXPECT_EQ(row(7, ChangeListCD::record)->actionId, ChangeListCD::add);
    EXPECT_EQ(row(7, ChangeListCD::currency)->actionId, ChangeListCD::remove);
    EXPECT_EQ(rowCount(), 2);
}

// The lookup ignores userId, and a second write overwrites the row's userId instead of adding a
// row.
TEST_F(ChangeLogWriterTest, rowIsFoundWhoeverWroteItAndTakesTheLastUser)
{
    write({70001, ChangeListCD::change}, 11);
    write({70001, ChangeListCD::change}, 22);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(row(70001)->userId, 22);
}

// Id 0 is skipped without an error, since the helper still asserts that the write and the commit
// succeed.
TEST_F(ChangeLogWriterTest, idZeroWritesNothing)
{
    write({0, ChangeListCD::add});
    EXPECT_EQ(rowCount(), 0);
}
