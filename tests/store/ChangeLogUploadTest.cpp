// The change log's upload side: what is sent and in which order, client-id objects sent as
// additions, answered rows removed by object id and type, rows of a run that ended early handed
// back, additions and changes that went out without an answer kept until they are settled, and
// the maps of answered changes kept until the revision moves past them.
#include "EngineStoreFixture.h"

#include "foundation/GlobalState.h"
#include "store/common/ChangeLogWriter.h"
#include "store/engine/AnsweredChanges.h"
#include "store/engine/ChangeLogUpload.h"
#include "store/sqlite/StoreTry.h"

namespace {

class ChangeLogUploadTest : public EngineStoreFixture {
protected:
    void log(qint32 objectId, qint32 action, qint32 type = ChangeListCD::record, int minute = 0)
    {
        ChangeListCD row;
        row.objectId = objectId;
        row.actionId = action;
        row.objectTypeId = type;
        row.typeChanged = "waste";
        row.date = at(1).addSecs(minute * 60);
        row.userId = userId;
        ASSERT_OK(manager.insert(row));
        ASSERT_OK(manager.saveData());
    }

    // A row whose addition went out with `map` and was never answered; `action` is its action
    // since (a change or a deletion made meanwhile).
    ChangeListCD logSent(qint32 objectId, qint32 action, const QString& map = "[]")
    {
        log(objectId, action);
        auto row =
            ChangeLogWriter::getChangeListForObjectWithType(*manager.connection(), objectId, ChangeListCD::record);
        row.value()->syncInProgress = true;
        row.value()->sentAddition = map;
        EXPECT_TRUE(manager.update(*row.value()).ok());
        EXPECT_TRUE(manager.saveData().ok());
        return *row.value();
    }

    // (object id, action) of each dictionary sent.
    std::vector<std::pair<QString, QString>> sent(const std::optional<QVariantList>& list)
    {
        std::vector<std::pair<QString, QString>> result;
        for (const QVariant& item : list.value_or(QVariantList{}))
            result.emplace_back(item.toMap().value("object_id").toString(), item.toMap().value("action_id").toString());
        return result;
    }

    ChangeLogUpload upload{manager};
};

using Sent = std::vector<std::pair<QString, QString>>;

} // namespace

TEST_F(ChangeLogUploadTest, nothingPendingIsNothingAndRowsAreHandedOutOnce)
{
    EXPECT_FALSE(upload.getChangeList().value());
    log(60001, ChangeListCD::change);
    EXPECT_EQ(sent(upload.getChangeList().value()), (Sent{{"60001", "2"}}));
    EXPECT_FALSE(upload.getChangeList().value());
    EXPECT_EQ(sent(upload.notFixedChangeList().value()), (Sent{{"60001", "2"}}));
}

TEST_F(ChangeLogUploadTest, aClientIdObjectIsSentAsAnAdditionAndItsDeletionIsDropped)
{
    log(49999, ChangeListCD::change, ChangeListCD::record, 1);
    log(50000, ChangeListCD::change, ChangeListCD::record, 2);
    log(41, ChangeListCD::remove, ChangeListCD::place, 3);
    EXPECT_EQ(sent(upload.getChangeList().value()), (Sent{{"49999", "1"}, {"50000", "2"}}));
    EXPECT_FALSE(
        ChangeLogWriter::getChangeListForObjectWithType(*manager.connection(), 41, ChangeListCD::place).value());
}

TEST_F(ChangeLogUploadTest, equalDatesGoInIdOrder)
{
    log(60009, ChangeListCD::change, ChangeListCD::record, 5);
    log(60003, ChangeListCD::change, ChangeListCD::record, 5);
    log(60005, ChangeListCD::change, ChangeListCD::record, 1);
    EXPECT_EQ(sent(upload.getChangeList().value()), (Sent{{"60005", "2"}, {"60003", "2"}, {"60009", "2"}}));
}

TEST_F(ChangeLogUploadTest, answersRemoveOnlyTheRowOfTheirObjectType)
{
    log(812, ChangeListCD::change, ChangeListCD::record);
    log(812, ChangeListCD::change, ChangeListCD::place);
    log(30, ChangeListCD::add, ChangeListCD::record);
    ASSERT_TRUE(upload.getChangeList().value());
    ASSERT_OK(upload.changeListFixReplaceList(
        {QVariantMap{{"status", "updated"}, {"server_id", "812"}}, QVariantMap{{"client_id", "30"}}},
        ChangeListCD::record));
    // 812 is a client id: its change went out as an addition.
    EXPECT_EQ(sent(upload.notFixedChangeList().value()), (Sent{{"30", "1"}, {"812", "1"}}));
    EXPECT_EQ(upload.changeListObjectTypeByIdentStr("812", ChangeListCD::place).value(), "waste");
    EXPECT_TRUE(upload.changeListObjectTypeByIdentStr("812", ChangeListCD::record).value().isNull());
}

TEST_F(ChangeLogUploadTest, eachAnswerItemRemovesTheFirstRowOfItsObjectInItsTurn)
{
    // Rows (object id, type, user) in key order, an answer of record uploads, and the rows that
    // stay, by their place in the list.
    struct Row {
        qint32 objectId;
        qint32 type = ChangeListCD::record;
        qint64 user = userId;
    };
    const QVariantMap updated60001{{"status", "updated"}, {"server_id", "60001"}};
    const auto added = [](const char* client) { return QVariantMap{{"client_id", client}, {"server_id", "60500"}}; };
    const struct {
        const char* name;
        std::vector<Row> rows;
        QVariantList answer;
        std::vector<int> staying;
    } cases[] = {
        {"an id given twice, three rows", {{30}, {30}, {30}}, {added("30"), added("30")}, {2}},
        {"an id given twice, one row", {{30}, {31}}, {added("30"), added("30")}, {1}},
        {"an id without a row", {{31}}, {added("99")}, {0}},
        {"another type or user",
         {{30, ChangeListCD::place}, {30, ChangeListCD::record, userId + 1}, {30}},
         {added("30")},
         {0, 1}},
        {"an update by its server id", {{60001}, {60002}}, {updated60001}, {1}},
        {"a server id that is no text", {{60001}}, {QVariantMap{{"status", "updated"}, {"server_id", 60001}}}, {0}},
        {"a server id of another status",
         {{60001}},
         {QVariantMap{{"status", "inserted"}, {"server_id", "60001"}}},
         {0}},
        {"a client id before the server id",
         {{30}, {60001}},
         {QVariantMap{{"status", "updated"}, {"client_id", "30"}, {"server_id", "60001"}}},
         {1}},
        {"a client id of 0",
         {{60001}},
         {QVariantMap{{"status", "updated"}, {"client_id", "0"}, {"server_id", "60001"}}},
         {0}},
        {"mixed",
         {{30}, {31}, {60001}, {30}, {32}, {31}},
         {added("31"), updated60001, added("99"), added("30"), added("31"), added("31")},
         {3, 4}},
    };
    const auto keys = [&] {
        std::vector<qint64> found;
        for (const ChangeListCD& row : allRows(manager.getEntities<ChangeListCD>("ORDER BY \"pk\"").value()))
            found.push_back(row.pk);
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_OK(manager.perform([](SqliteConnection& s) { return s.exec("DELETE FROM \"ChangeListCD\""); }));
        for (const Row& r : c.rows) {
            ChangeListCD row;
            row.objectId = r.objectId;
            row.actionId = ChangeListCD::change;
            row.objectTypeId = r.type;
            row.date = at(1);
            row.userId = r.user;
            row.syncInProgress = true; // handed out for the upload answered
            ASSERT_OK(manager.insert(row));
        }
        ASSERT_OK(manager.saveData());
        const std::vector<qint64> before = keys();
        std::vector<qint64> staying;
        for (const int index : c.staying)
            staying.push_back(before.at(index));
        ASSERT_OK(upload.changeListFixReplaceList(c.answer, ChangeListCD::record));
        EXPECT_EQ(keys(), staying);
    }
}

TEST_F(ChangeLogUploadTest, rowsOfARunThatEndedEarlyArePendingAgain)
{
    log(60001, ChangeListCD::change);
    ASSERT_TRUE(upload.getChangeList().value());
    ASSERT_OK(upload.returnChangeListToPending());
    EXPECT_FALSE(upload.notFixedChangeList().value());
    EXPECT_EQ(sent(upload.getChangeList().value()), (Sent{{"60001", "2"}}));
}

TEST_F(ChangeLogUploadTest, aRowWithoutObjectIdIsReportedWithTheLastActionsAndDropped)
{
    clearLastActions();
    addLastAction(QStringLiteral("addNewRecord"));
    const qsizetype before = reportCount();
    ChangeListCD row;
    row.actionId = ChangeListCD::add;
    row.userId = userId;
    row.date = at(1);
    ASSERT_OK(manager.insert(row));
    ASSERT_OK(manager.saveData());
    EXPECT_FALSE(upload.getChangeList().value());
    ASSERT_EQ(reportCount(), before + 1);
    EXPECT_EQ(lastReport().value("Subject").toString(), "Ledgerwick ChangeList with NULL objectId");
    EXPECT_TRUE(lastReport().value("Body").toString().contains("last actions: (addNewRecord)"));
    EXPECT_TRUE(lastActionsArray().isEmpty());
    EXPECT_FALSE(upload.changeListCurrentUser().value());
}

TEST_F(ChangeLogUploadTest, aSentAdditionIsKeptUntilSettledEvenWhenTheRunEndsEarly)
{
    log(30, ChangeListCD::add, ChangeListCD::record, 1);
    log(31, ChangeListCD::add, ChangeListCD::record, 2);
    ASSERT_TRUE(upload.getChangeList().value());
    ASSERT_OK(upload.rememberSentAdditions(ChangeListCD::record, {{"30", "[[\"sum\",\"int\",\"-100\"]]"}}));
    const auto sentRows = upload.sentAdditions().value();
    ASSERT_EQ(sentRows.size(), 1u);
    EXPECT_EQ(sentRows.front().objectId, 30);
    EXPECT_EQ(sentRows.front().sentAddition, "[[\"sum\",\"int\",\"-100\"]]");
    // The run ends before an answer: only the row that never went out is pending again.
    ASSERT_OK(upload.returnChangeListToPending());
    EXPECT_EQ(sent(upload.notFixedChangeList().value()), (Sent{{"30", "1"}}));
}

// A change sent without an answer goes back to pending for the conflict check, and its row keeps
// the map sent through a later edit until the change is answered.
TEST_F(ChangeLogUploadTest, aSentChangeKeepsItsMapUntilItIsAnswered)
{
    log(60001, ChangeListCD::change, ChangeListCD::record, 1);
    log(60002, ChangeListCD::change, ChangeListCD::record, 2);
    ASSERT_TRUE(upload.getChangeList().value());
    ASSERT_OK(upload.rememberSentChanges(ChangeListCD::record, {{"60001", "[[\"sum\",\"int\",\"-100\"]]"}}));
    ASSERT_OK(upload.returnChangeListToPending());
    ChangeLogWriter::Change edit{60001, ChangeListCD::change, ChangeListCD::record, "waste", at(2), userId};
    ASSERT_OK(ChangeLogWriter::write(*manager.connection(), edit));
    ASSERT_OK(manager.saveData());

    const auto rows = upload.sentChanges().value();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().objectId, 60001);
    EXPECT_FALSE(rows.front().syncInProgress);
    EXPECT_EQ(rows.front().sentChange, "[[\"sum\",\"int\",\"-100\"]]");
    EXPECT_TRUE(upload.sentAdditions().value().empty());
    ASSERT_OK(upload.changeListFixReplaceList({QVariantMap{{"server_id", "60001"}, {"status", "updated"}}},
                                              ChangeListCD::record));
    EXPECT_TRUE(upload.sentChanges().value().empty());
}

// An edit made while the upload waits for its answer: the answer settles only what was sent. The
// edited row stays pending, of the service's id once an addition's answer names it, without the
// maps that went out (an answered change's is kept apart); a deletion stays a deletion. Only the
// row as it was handed out goes, by the answer or because its object was gone when its map was
// made.
TEST_F(ChangeLogUploadTest, aRowChangedAfterItWasHandedOutOutlivesItsAnswer)
{
    const QString map = "[[\"sum\",\"int\",\"-100\"]]";
    for (const qint32 id : {30, 31})
        log(id, ChangeListCD::add, ChangeListCD::record, 1);
    for (const qint32 id : {60001, 60002, 60003, 60004, 60005})
        log(id, ChangeListCD::change, ChangeListCD::record, 1);
    ASSERT_TRUE(upload.getChangeList().value());
    ASSERT_OK(upload.rememberSentAdditions(ChangeListCD::record, {{"30", map}, {"31", map}}));
    ASSERT_OK(upload.rememberSentChanges(ChangeListCD::record, {{"60001", map}, {"60002", map}, {"60003", map}}));
    for (const auto& [id, action] : {std::pair{30, ChangeListCD::change},
                                     {31, ChangeListCD::remove},
                                     {60001, ChangeListCD::remove},
                                     {60002, ChangeListCD::change},
                                     {60004, ChangeListCD::remove}}) {
        ASSERT_OK(
            ChangeLogWriter::write(*manager.connection(), {id, action, ChangeListCD::record, "waste", at(2), userId}));
        ASSERT_OK(manager.saveData());
    }
    const auto added = [](const char* client, const char* server) {
        return QVariantMap{{"client_id", client}, {"server_id", server}, {"status", "added"}};
    };
    const auto updated = [](const char* server) { return QVariantMap{{"server_id", server}, {"status", "updated"}}; };
    ASSERT_OK(upload.changeListFixReplaceList(
        {added("30", "70030"), added("31", "70031"), updated("60001"), updated("60002"), updated("60003")},
        ChangeListCD::record));
    // Both objects gone before their maps were made: the deletion made meanwhile stays.
    ASSERT_OK(upload.dropHandedOutRow("60004", ChangeListCD::record));
    ASSERT_OK(upload.dropHandedOutRow("60005", ChangeListCD::record));

    for (const ChangeListCD& row : allRows(upload.changeListCurrentUser().value())) {
        SCOPED_TRACE(row.objectId.value_or(0));
        EXPECT_FALSE(row.syncInProgress);
        EXPECT_TRUE(row.sentAddition.isEmpty());
        EXPECT_TRUE(row.sentChange.isEmpty());
    }
    EXPECT_EQ(sent(upload.getChangeList().value()),
              (Sent{{"60001", "3"}, {"60002", "2"}, {"60004", "3"}, {"70030", "2"}, {"70031", "3"}}));
    EXPECT_EQ(AnsweredChanges::maps(manager, userId).value(),
              (AnsweredChanges::Maps{{ChangeListCD::record, {{60001, map}, {60002, map}, {60003, map}}}}));
}

// The map of an answered change outlives its row until a change list holding the change has been
// applied, which storing the revision says; an answered addition keeps nothing.
TEST_F(ChangeLogUploadTest, anAnsweredChangesMapIsKeptUntilTheRevisionIsStored)
{
    const QString changeMap = "[[\"sum\",\"int\",\"-100\"]]";
    log(60001, ChangeListCD::change, ChangeListCD::record, 1);
    log(31, ChangeListCD::add, ChangeListCD::record, 2);
    ASSERT_TRUE(upload.getChangeList().value());
    ASSERT_OK(upload.rememberSentChanges(ChangeListCD::record, {{"60001", changeMap}}));
    ASSERT_OK(upload.rememberSentAdditions(ChangeListCD::record, {{"31", "[[\"sum\",\"int\",\"-200\"]]"}}));
    ASSERT_OK(
        upload.changeListFixReplaceList({QVariantMap{{"server_id", "60001"}, {"status", "updated"}},
                                         QVariantMap{{"client_id", "31"}, {"server_id", "60002"}, {"status", "added"}}},
                                        ChangeListCD::record));
    EXPECT_FALSE(upload.changeListCurrentUser().value());
    EXPECT_EQ(AnsweredChanges::maps(manager, userId).value(),
              (AnsweredChanges::Maps{{ChangeListCD::record, {{60001, changeMap}}}}));

    ASSERT_OK(manager.setRevision("7"));
    EXPECT_TRUE(AnsweredChanges::maps(manager, userId).value().isEmpty());
}

// A later change awaiting the person's choice stays in its object's row until it is cleared; an
// addition's row that keeps what the settling read is not one.
TEST_F(ChangeLogUploadTest, aLaterChangeAwaitsTheChoiceUntilCleared)
{
    ChangeListCD sentAgain = logSent(31, ChangeListCD::add);
    sentAgain.settlingRead = "{\"objects\":[]}";
    ASSERT_OK(manager.update(sentAgain));
    ASSERT_OK(manager.saveData());
    log(60001, ChangeListCD::change);
    EXPECT_TRUE(upload.laterChangesToChoose().value().empty());
    EXPECT_EQ(upload.additionsSentAgain().value().size(), 1u);

    ASSERT_OK(upload.setLaterChange(60001, ChangeListCD::record, "later"));
    const auto toChoose = upload.laterChangesToChoose().value();
    ASSERT_EQ(toChoose.size(), 1u);
    EXPECT_EQ(toChoose.front().objectId, 60001);
    EXPECT_EQ(toChoose.front().settlingRead, "later");
    ASSERT_OK(upload.setLaterChange(60001, ChangeListCD::record, QString()));
    EXPECT_TRUE(upload.laterChangesToChoose().value().empty());
}

// Each sent addition's text goes to the first row of its object and type: given twice, the later
// text stays; rows of another type, later rows of the object and objects not named keep theirs.
TEST_F(ChangeLogUploadTest, sentAdditionsGoToTheFirstRowOfTheirObjectAndTheLaterTextStays)
{
    log(30, ChangeListCD::add, ChangeListCD::record, 1);
    log(30, ChangeListCD::change, ChangeListCD::record, 2);
    log(31, ChangeListCD::add, ChangeListCD::record, 3);
    log(31, ChangeListCD::add, ChangeListCD::place, 4);
    log(33, ChangeListCD::add, ChangeListCD::record, 5);
    ASSERT_OK(upload.rememberSentAdditions(ChangeListCD::record,
                                           {{"30", "A"}, {"31", "B \"quoted\"\n"}, {"30", "C"}, {"34", "D"}}));
    std::vector<std::pair<qint32, QString>> kept;
    for (const ChangeListCD& row : allRows(manager.getEntities<ChangeListCD>("ORDER BY \"pk\"").value()))
        kept.emplace_back(row.objectId.value_or(0), row.sentAddition);
    EXPECT_EQ(kept,
              (std::vector<std::pair<qint32, QString>>{
                  {30, "C"}, {30, QString()}, {31, "B \"quoted\"\n"}, {31, QString()}, {33, QString()}}));
}

TEST_F(ChangeLogUploadTest, aSettledAdditionTakesTheServiceIdOrIsSentAgainOrGoes)
{
    const struct {
        const char* name;
        qint32 actionSince;
        bool held; // the service holds the addition, as object 70000 + the client id
        // The row's action afterwards; none when the row is gone.
        std::optional<qint32> action;
    } cases[] = {
        {"held, unchanged", ChangeListCD::add, true, std::nullopt},
        {"held, changed since", ChangeListCD::change, true, ChangeListCD::change},
        {"held, deleted since", ChangeListCD::remove, true, ChangeListCD::remove},
        {"not held, unchanged", ChangeListCD::add, false, ChangeListCD::add},
        {"not held, changed since", ChangeListCD::change, false, ChangeListCD::add},
        {"not held, deleted since", ChangeListCD::remove, false, std::nullopt},
    };
    qint32 clientId = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++clientId;
        const qint32 serverId = c.held ? 70000 + clientId : 0;
        ChangeListCD row = logSent(clientId, c.actionSince);
        row.settlingRead = "{\"objects\":[]}";
        bool adopted = false;
        ASSERT_OK(upload.settleSentAddition(row, serverId, [&] {
            adopted = true;
            return manager.saveData();
        }));
        EXPECT_EQ(adopted, c.held);
        const auto found = ChangeLogWriter::getChangeListForObjectWithType(
            *manager.connection(), c.held ? serverId : clientId, ChangeListCD::record);
        ASSERT_EQ(found.value().has_value(), c.action.has_value());
        if (!c.action)
            continue;
        EXPECT_EQ(found.value()->actionId, *c.action);
        EXPECT_TRUE(found.value()->syncInProgress); // sent by the run that settles it
        // Sent again as an addition, with what the settling read, only when the service does not
        // hold it.
        EXPECT_EQ(found.value()->sentAddition.isEmpty(), c.held);
        EXPECT_EQ(found.value()->settlingRead.isEmpty(), c.held);
    }
    EXPECT_EQ(allRows(upload.changeListCurrentUser().value()).size(), 4u);
}
