// An addition whose answer never came back (the service stored it and its reply was cut, or the
// request never got through), followed by a local change of the operation before the next run.
// The next run settles the addition against what the service holds before sending anything:
// the service ends with the local state in one copy, a deletion is never lost, and an addition
// the service holds is never sent again.
#include "EngineHarness.h"

#include "platform/UserDefaults.h"
#include "store/common/MaxObjectId.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

enum class LocalChange { none, amount, deletion };

struct Case {
    const char* name;
    ScriptedFault::Kind fault; // TruncatedBody: stored, answer lost; DroppedConnection: never stored
    LocalChange change;
};

// Each case runs on a fresh store of the same person, and the service keeps every client id it has
// seen from that person: each new store counts on after the ids of the cases before it.
void startClientIdsAfterEarlierCases()
{
    static qint32 floor = 0;
    floor += 1000;
    UserDefaults::standard().setValue(QLatin1String(MaxObjectId::counterKey), floor);
}

} // namespace

TEST_F(EngineTest, UnansweredAdditionIsSettledBeforeTheNextRunSendsAnything)
{
    const std::vector<Case> cases{
        {"stored, then nothing", ScriptedFault::Kind::TruncatedBody, LocalChange::none},
        {"stored, then a new amount", ScriptedFault::Kind::TruncatedBody, LocalChange::amount},
        {"stored, then deleted", ScriptedFault::Kind::TruncatedBody, LocalChange::deletion},
        {"never stored, then nothing", ScriptedFault::Kind::DroppedConnection, LocalChange::none},
        {"never stored, then deleted", ScriptedFault::Kind::DroppedConnection, LocalChange::deletion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString comment = QString::fromLatin1(c.name);
        startClientIdsAfterEarlierCases();
        EngineDevice anna(annaEmail, password);
        ASSERT_EQ(anna.login(), true);
        const qint32 clientId = anna.addExpense(ids, 12.34, comment);
        service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(c.fault));
        ASSERT_EQ(anna.sync(), false);
        const bool stored = c.fault == ScriptedFault::Kind::TruncatedBody;
        ASSERT_EQ(serverRecordWithComment(comment).has_value(), stored);
        const qsizetype deletionsBefore = service.log().entries(QStringLiteral("deleteObject")).size();

        if (c.change == LocalChange::amount)
            anna.updateRecord(clientId, ids, 20.0, comment);
        if (c.change == LocalChange::deletion)
            anna.deleteRecord(clientId);
        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(anna.sync(), true);

        const auto onService = serverRecordWithComment(comment);
        ASSERT_EQ(onService.has_value(), c.change != LocalChange::deletion);
        if (onService) {
            EXPECT_EQ(onService->fields.value("sum").toLongLong(), c.change == LocalChange::amount ? -2000 : -1234);
        }
        EXPECT_EQ(anna.recordWithComment(comment).has_value(), onService.has_value());
        EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
        EXPECT_TRUE(anna.changeLog().empty());
        const bool resent = !stored && c.change != LocalChange::deletion;
        EXPECT_EQ(additionsReceived(service).value(QStringLiteral("setRecordList %1").arg(clientId)), resent ? 2 : 1);
        EXPECT_EQ(service.log().entries(QStringLiteral("deleteObject")).size() - deletionsBefore,
                  stored && c.change == LocalChange::deletion ? 1 : 0);
    }
}

namespace {

// The operations of `records` whose comment starts with `start`.
template <class Holder, class CommentOf>
int countWith(const std::vector<Holder>& records, const QString& start, CommentOf commentOf)
{
    return int(std::count_if(records.begin(), records.end(),
                             [&](const Holder& record) { return commentOf(record).startsWith(start); }));
}

} // namespace

// The member deletes an addition whose answer was lost, and another member changes the operation
// before the next run, which then cannot recognise the service's copy by its values. That run
// learns the copy's id by sending the addition again and deletes it: the operation is gone on
// the service and on every member who held it, without a question. Also when the addition was
// sent again before the deletion and that answer was lost too (the service's copy then holds
// the member's values over the other member's change, which the deletion gives up).
TEST_F(EngineTest, ADeletionOfAnUnansweredAdditionAnotherMemberChangedReachesEveryHolder)
{
    const struct {
        const char* name;
        bool transfer;
        bool sentAgainFirst;
    } cases[] = {{"an expense", false, false}, {"a transfer", true, false}, {"an expense sent again", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString comment = QStringLiteral("lunch: %1").arg(QLatin1String(c.name));
        EngineDevice anna(annaEmail, password);
        EngineDevice boris(borisEmail, password);
        ASSERT_EQ(anna.login(), true);
        ASSERT_EQ(boris.login(), true);
        if (c.transfer)
            anna.addTransfer(ids, 7.0, comment);
        else
            anna.addExpense(ids, 7.0, comment);
        const auto loseTheAnswer = [&] {
            service.faults().add(QStringLiteral("setRecordList"),
                                 ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
            ASSERT_EQ(anna.sync(), false);
        };
        loseTheAnswer();
        ASSERT_EQ(boris.sync(), true);
        ASSERT_EQ(countWith(boris.records(), comment, [](const Record& r) { return r.comment; }), c.transfer ? 2 : 1);

        service.withData([&](StandinData& data) {
            for (const StandinObject* record : data.objects(ids.familyId, ObjectKind::Record)) {
                if (record->fields.value("comment") == comment)
                    data.updateObject(record->id, {{"comment", comment + QStringLiteral(", boris's")}});
            }
            return 0;
        });
        ASSERT_EQ(boris.sync(), true);
        if (c.sentAgainFirst)
            loseTheAnswer();
        if (c.transfer)
            anna.deleteTransfer(comment);
        else
            anna.deleteRecord(anna.recordWithComment(comment)->moId);

        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(boris.sync(), true);
        const auto commentOf = [](const auto& record) { return record.comment; };
        EXPECT_EQ(countWith(serverRecords(), comment, [](const StandinObject& r) { return r.fields.value("comment"); }),
                  0);
        EXPECT_EQ(countWith(anna.records(), comment, commentOf), 0);
        EXPECT_EQ(countWith(boris.records(), comment, commentOf), 0);
        EXPECT_TRUE(anna.changeLog().empty());
        EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
        EXPECT_EQ(localAmounts(boris.records()), serverAmounts(service, ids));
    }
}

// The member adds two operations equal in every field, the answer is lost, and another member
// changes one of the service's two copies (either one): the other copy agrees with both
// additions, so neither can tell which copy is its own. Each must end bound to a copy of its own,
// never both to one: every holder has the two operations once each, the other member's change
// kept, and the balances agree.
TEST_F(EngineTest, TwoEqualUnansweredAdditionsNeverSettleOntoOneCopy)
{
    for (const bool olderCopy : {true, false}) {
        const QString comment =
            olderCopy ? QStringLiteral("twins, older changed") : QStringLiteral("twins, newer changed");
        SCOPED_TRACE(comment.toStdString());
        startClientIdsAfterEarlierCases();
        EngineDevice anna(annaEmail, password);
        EngineDevice boris(borisEmail, password);
        ASSERT_EQ(anna.login(), true);
        ASSERT_EQ(boris.login(), true);
        RecordObject twin = anna.expense(ids, 7.0, comment);
        twin.date = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
        anna.addOperation(twin);
        anna.addOperation(twin);
        service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
        ASSERT_EQ(anna.sync(), false);
        ASSERT_EQ(boris.sync(), true);
        const QString borisComment = comment + QStringLiteral(", boris's");
        service.withData([&](StandinData& data) {
            std::vector<const StandinObject*> copies;
            for (const StandinObject* record : data.objects(ids.familyId, ObjectKind::Record)) {
                if (record->fields.value("comment") == comment)
                    copies.push_back(record);
            }
            EXPECT_EQ(copies.size(), 2u);
            return !copies.empty() &&
                data.updateObject((olderCopy ? copies.front() : copies.back())->id, {{"comment", borisComment}});
        });
        ASSERT_EQ(boris.sync(), true);

        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(boris.sync(), true);
        const auto twinsOf = [&](const auto& records, auto commentOf, auto idOf) {
            QMap<QString, int> byComment;
            QSet<qint64> bound;
            for (const auto& record : records) {
                if (commentOf(record).startsWith(comment)) {
                    ++byComment[commentOf(record)];
                    EXPECT_FALSE(bound.contains(idOf(record))) << "two operations bound to " << idOf(record);
                    bound.insert(idOf(record));
                }
            }
            return byComment;
        };
        const QMap<QString, int> expected{{comment, 1}, {borisComment, 1}};
        const auto commentOf = [](const Record& r) { return r.comment; };
        const auto moIdOf = [](const Record& r) { return qint64(r.moId); };
        EXPECT_EQ(twinsOf(
                      serverRecords(), [](const StandinObject& r) { return r.fields.value("comment"); },
                      [](const StandinObject& r) { return r.id; }),
                  expected);
        EXPECT_EQ(twinsOf(anna.records(), commentOf, moIdOf), expected);
        EXPECT_EQ(twinsOf(boris.records(), commentOf, moIdOf), expected);
        EXPECT_EQ(localAmounts(anna.records()), serverAmounts(service, ids));
        EXPECT_EQ(localAmounts(boris.records()), serverAmounts(service, ids));
        EXPECT_EQ(localBalances(anna.records()), serverBalances());
        EXPECT_TRUE(anna.changeLog().empty());
    }
}

// The usual lost answer (the service stored the addition, nobody else changed it), and an edit
// that lands as the next run's settling is about to save, after it read the rows it settles: the
// edit keeps its row, the run does not write the service's copy over it, and it reaches every
// member.
TEST_F(EngineTest, AnEditLandingAsAnUnansweredAdditionIsSettledReachesEveryMember)
{
    const qint32 listId = qint32(service.withData([&](StandinData& data) {
        return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Groceries"}, {"is_family", "t"}});
    }));
    const struct {
        const char* name;
        const char* upload;
        const char* fetch; // the settling's fetch of the service's new objects
        std::function<qint32(EngineDevice&)> add;
        std::function<void(EngineDevice&, qint32 id)> edit;
        // What a member holds (cents), and the object's id there; nothing when it is missing.
        std::function<std::optional<std::pair<qint64, qint32>>(EngineDevice&)> held;
        const char* serviceField;
        qint64 edited;
    } cases[] = {
        {"a purchase's price", "setAccumList", "getAccumList",
         [&](EngineDevice& d) { return d.addPurchase(listId, QStringLiteral("bread"), 1.0); },
         [](EngineDevice& d, qint32 id) { d.changePurchasePrice(id, 3.0); },
         [](EngineDevice& d) -> std::optional<std::pair<qint64, qint32>> {
             const auto purchase = d.purchaseNamed(QStringLiteral("bread"));
             return purchase ? std::optional(std::pair{std::llround(purchase->price * 100.0), purchase->moId})
                             : std::nullopt;
         },
         "sum_need", 300},
        {"an operation's amount", "setRecordList", "getRecordList",
         [&](EngineDevice& d) { return d.addExpense(ids, 10.0, QStringLiteral("settled")); },
         [&](EngineDevice& d, qint32 id) { d.updateRecord(id, ids, 30.0, QStringLiteral("settled")); },
         [](EngineDevice& d) -> std::optional<std::pair<qint64, qint32>> {
             const auto record = d.recordWithComment(QStringLiteral("settled"));
             return record ? std::optional(std::pair{std::llround(record->difference * 100.0), record->moId})
                           : std::nullopt;
         },
         "sum", -3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineDevice anna(annaEmail, password);
        ASSERT_EQ(anna.login(), true);
        EngineDevice boris(borisEmail, password);
        ASSERT_EQ(boris.login(), true);
        const qint32 clientId = c.add(anna);
        service.faults().add(QLatin1String(c.upload), ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
        ASSERT_EQ(anna.sync(), false);

        const QString fetch = QLatin1String(c.fetch);
        const qsizetype fetchesBefore = service.log().entries(fetch).size();
        bool edited = false;
        anna.setBeforeEachSave([&] {
            if (!edited && service.log().entries(fetch).size() > fetchesBefore) {
                edited = true;
                c.edit(anna, clientId);
            }
        });
        ASSERT_EQ(anna.sync(), true);
        anna.setBeforeEachSave({});
        ASSERT_TRUE(edited);
        const auto here = c.held(anna);
        ASSERT_TRUE(here);
        EXPECT_EQ(here->first, c.edited) << "here, once the run settled the addition";
        ASSERT_EQ(anna.sync(), true);
        ASSERT_EQ(boris.sync(), true);
        EXPECT_EQ(service.object(here->second)->fields.value(c.serviceField).toLongLong(), c.edited)
            << "on the service";
        EXPECT_EQ(c.held(anna), here);
        EXPECT_EQ(c.held(boris), here);
        EXPECT_TRUE(anna.changeLog().empty());
    }
}
