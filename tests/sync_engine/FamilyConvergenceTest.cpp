// Three members of a family, each with a store of its own, against the stand-in service: a
// seeded schedule of additions, transfers, changes of one's own and others' operations,
// deletions and runs (clean, refused with 503, answered after the service applied the request
// but with the answer cut off, or killed with SIGKILL in a process of their own), then runs of
// every member until nothing changes. Afterwards every member and the service must hold the
// same operations (amount, date, place, category, currency, comment) and balances per place and
// currency (each store's saved balances equal to its records), and the family model finds no
// divergence from what the family did beyond the documented limits (docs/service-contract.md).
// Members answer conflicts for their own side or the service's, by seed. Seeds
// LW_FAMILY_FIRST_SEED (1) to LW_FAMILY_FIRST_SEED + LW_FAMILY_SEEDS - 1 (2 seeds),
// LW_FAMILY_STEPS steps each (60); a failure prints its seed and the steps of the operations
// concerned. Beside the schedule, the family meets answers lost at chosen points: an edit's, and
// an addition's whose copy another member changed before it was sent again; and an edit answered
// in a run that failed before reading the change list that holds it.
#include "FamilyModel.h"
#include "RunnerProcess.h"

#include "fakes/ConflictSideChooser.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/SavedBalance.h"
#include "support/EventLoop.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue(name, &ok);
    return ok && configured > 0 ? configured : fallback;
}

constexpr const char* veraEmail = "vera@example.org";
const QString rowDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString rowText(const QString& comment, qint64 cents, const QString& date, qint64 place, qint64 category,
                qint64 currency)
{
    return QStringLiteral("%1 %2 %3 p%4 c%5 k%6")
        .arg(comment)
        .arg(cents)
        .arg(date)
        .arg(place)
        .arg(category)
        .arg(currency);
}

QStringList serviceRows(StandinService& service, const FamilyIds& ids)
{
    QStringList rows;
    for (const StandinObject& record : serverRecords(service, ids)) {
        const FieldMap& f = record.fields;
        rows.append(rowText(f.value("comment"), f.value("sum").toLongLong(), f.value("operation_date"),
                            f.value("place_id").toLongLong(), f.value("budget_object_id").toLongLong(),
                            f.value("currency_id").toLongLong()));
    }
    rows.sort();
    return rows;
}

QStringList localRows(const std::vector<Record>& records)
{
    QStringList rows;
    for (const Record& r : records)
        rows.append(rowText(r.comment, std::llround(r.difference * 100.0), r.operationDate.toString(rowDateFormat),
                            r.accountId, r.objectId, r.currencyID));
    rows.sort();
    return rows;
}

// Balances in cents by "place/currency", without the zero ones.
QMap<QString, qint64> nonZero(QMap<QString, qint64> balances)
{
    balances.removeIf([](const QMap<QString, qint64>::iterator& balance) { return balance.value() == 0; });
    return balances;
}

// The balances the member's store keeps, as `localBalances` gives them from its records.
QMap<QString, qint64> savedBalances(EngineDevice& member)
{
    return member.onStore([](CoreDataManage& store) {
        QMap<QString, qint64> balances;
        for (const SavedBalance& row :
             readValue(store.getEntities<SavedBalance>()).value_or(std::vector<SavedBalance>{}))
            balances.insert(QStringLiteral("%1/%2").arg(row.repositiryID).arg(row.currencyID),
                            std::llround(row.balance * 100.0));
        return nonZero(balances);
    });
}

// Anna, Boris and Vera against the stand-in service, each with a store of their own, and a
// chooser that answers their conflicts. The family's data is made before `join` logs them in.
class FamilyOfThree {
public:
    FamilyOfThree()
    {
        EXPECT_TRUE(service.start(0));
        ids = seedFamily(service);
        EXPECT_NE(service.addUser({0, veraEmail, password, QStringLiteral("Vera"), ids.familyId}), 0);
    }

    void join()
    {
        for (const char* email : {annaEmail, borisEmail, veraEmail}) {
            emails_.append(QString::fromLatin1(email));
            members_.push_back(std::make_unique<EngineDevice>(QString::fromLatin1(email), password));
            EXPECT_EQ(members_.back()->login(), true);
        }
    }

    EngineDevice& member(int which) { return *members_[which]; }

    // A run of the member whose conflicts are answered for `side`; whether it succeeded.
    bool sync(int member, ConflictSideChooser::Side side)
    {
        chooser_.setSide(side);
        return members_[member]->sync() == true;
    }

    // Conflicts answered so far.
    int questions() const { return chooser_.answered(); }

    // Where a member's operations or balances are not the service's; empty when all agree.
    QStringList disagreements()
    {
        QStringList found;
        const QStringList onService = serviceRows(service, ids);
        for (std::size_t member = 0; member < members_.size(); ++member) {
            const auto records = members_[member]->records();
            if (localRows(records) != onService)
                found.append(QStringLiteral("%1 holds other operations than the service:\n  %2\n  service:\n  %3")
                                 .arg(emails_[member], localRows(records).join(QLatin1String("\n  ")),
                                      onService.join(QLatin1String("\n  "))));
            if (localBalances(records) != serverBalances(service, ids))
                found.append(QStringLiteral("%1's balances differ from the service's").arg(emails_[member]));
            if (savedBalances(*members_[member]) != nonZero(localBalances(records)))
                found.append(QStringLiteral("%1's saved balances differ from its records").arg(emails_[member]));
        }
        return found;
    }

    StandinService service;
    FamilyIds ids;

protected:
    InMemoryKeychain keychain_;
    ConflictSideChooser chooser_{ConflictSideChooser::Side::local};
    std::vector<std::unique_ptr<EngineDevice>> members_;
    QStringList emails_;
};

// The family on a schedule: the places, categories and currencies they choose from, and the
// schedule's log.
class ScheduledFamily : public FamilyOfThree {
public:
    explicit ScheduledFamily(quint32 seed)
        : random_(seed)
    {
        service.withData([&](StandinData& data) {
            fun_ = data.addObject(ids.familyId, ObjectKind::Category, {{"name", "Fun"}});
            dollar_ = data.addObject(ids.familyId, ObjectKind::Currency,
                                     {{"name", "Dollar"}, {"code", "USD"}, {"course", "90"}});
            return 0;
        });
        join();
        for (std::size_t member = 1; member <= members_.size(); ++member) {
            homes_.push_back(std::make_unique<ScratchDir>());
            // Both answers to a conflict occur across seeds, and within one.
            sides_.push_back((seed + member) % 2 ? ConflictSideChooser::Side::local
                                                 : ConflictSideChooser::Side::server);
        }
    }

    void step()
    {
        const int member = int(random_.bounded(3));
        const quint32 what = random_.bounded(100);
        if (what < 22)
            add(member);
        else if (what < 27)
            transfer(member);
        else if (what < 47)
            change(member);
        else if (what < 57)
            remove(member);
        else if (what < 85)
            faultyRun(member);
        else
            killedSync(member);
        observe();
        ++step_;
    }

    // Runs of every member in turn until a round changes nothing; false when that never came.
    bool quiesce()
    {
        for (int round = 0; round < 8; ++round) {
            const qint64 before = service.revision(ids.familyId);
            bool clean = true;
            for (int member = 0; member < 3; ++member) {
                clean = run(member) && clean;
                clean = clean && members_[member]->changeLog().empty();
                observe();
                ++step_;
            }
            if (clean && service.revision(ids.familyId) == before)
                return true;
        }
        return false;
    }

    // What every member and the service hold, and what the model finds; empty when all is well.
    QStringList divergences()
    {
        QStringList found = disagreements();
        for (const FamilyModel::Finding& finding : model_.judge(serviceRows(service, ids))) {
            if (finding.documentedLimit)
                met_.limits.append(finding.what.section(QLatin1Char(':'), 0, 0));
            else
                found.append(
                    QStringLiteral("%1 %2\n%3").arg(finding.operation, finding.what, scheduleOf(finding.operation)));
        }
        return found;
    }

    // What the schedule exercised, for the test's output.
    QString summary() const
    {
        return QStringLiteral("%1 operations, %2 runs killed mid-exchange, %3 answers cut after the service "
                              "applied the request, %4 refusals, %5 conflicts answered; documented limits met: %6")
            .arg(operations_)
            .arg(met_.kills)
            .arg(met_.cutAnswers)
            .arg(met_.refusals)
            .arg(met_.conflicts)
            .arg(met_.limits.isEmpty() ? QStringLiteral("none") : met_.limits.join(QLatin1String(", ")));
    }

private:
    RecordObject drawValues(const QString& comment)
    {
        RecordObject values;
        values.operation_type = Record::expense;
        values.repository_id = random_.bounded(2) ? ids.cash : ids.card;
        values.category_id = random_.bounded(2) ? ids.food : qint32(fun_);
        values.currency_id = random_.bounded(3) ? ids.currency : qint32(dollar_);
        values.date = QDateTime(QDate(2024, 3, 1).addDays(random_.bounded(60)), QTime(10 + random_.bounded(8), 0));
        values.sum = -double(100 + random_.bounded(99900)) / 100.0;
        values.comment = comment;
        return values;
    }

    static QString rowOf(const RecordObject& values)
    {
        return rowText(values.comment, std::llround(values.sum * 100.0), values.date.toString(rowDateFormat),
                       values.repository_id, values.category_id, values.currency_id);
    }

    void add(int member)
    {
        const RecordObject values = drawValues(QStringLiteral("op%1 v0").arg(++operations_));
        members_[member]->addOperation(values);
        model_.added(member, step_, rowOf(values), false);
        log(member, QStringLiteral("adds %1").arg(rowOf(values)));
    }

    void transfer(int member)
    {
        const QString comment = QStringLiteral("op%1 v0").arg(++operations_);
        const double amount = double(100 + random_.bounded(9900)) / 100.0;
        members_[member]->addTransfer(ids, amount, comment);
        for (const Record& record : members_[member]->records()) {
            if (record.comment == comment)
                model_.added(member, step_, localRows({record}).front(), true);
        }
        log(member, QStringLiteral("transfers %1 (%2)").arg(comment).arg(amount));
    }

    // One of the member's own operations of the model that is not a transfer, drawn at random.
    std::optional<Record> pick(int member)
    {
        std::vector<Record> candidates;
        for (const Record& record : members_[member]->records()) {
            if (record.comment.startsWith(QLatin1String("op")) && record.operationType == Record::expense)
                candidates.push_back(record);
        }
        if (candidates.empty())
            return std::nullopt;
        return candidates[random_.bounded(quint32(candidates.size()))];
    }

    void change(int member)
    {
        const auto record = pick(member);
        if (!record)
            return;
        const QString operation = FamilyModel::operationOf(record->comment);
        const RecordObject values = drawValues(QStringLiteral("%1 v%2").arg(operation).arg(++versions_));
        members_[member]->changeOperation(record->moId, values);
        model_.changed(member, step_, rowOf(values));
        log(member, QStringLiteral("changes %1 to %2").arg(record->comment, rowOf(values)));
    }

    void remove(int member)
    {
        const auto record = pick(member);
        if (!record)
            return;
        members_[member]->deleteRecord(record->moId);
        model_.deleted(member, step_, FamilyModel::operationOf(record->comment));
        log(member, QStringLiteral("deletes %1").arg(record->comment));
    }

    // A run with a fault drawn at random: none, a refusal, or an answer cut off after the
    // service applied the request.
    void faultyRun(int member)
    {
        static const QStringList refused{QStringLiteral("getCurrentRevision"), QStringLiteral("getChangeList"),
                                         QStringLiteral("getRecordList"), QStringLiteral("setRecordList"),
                                         QStringLiteral("deleteObject")};
        const quint32 fault = random_.bounded(10);
        if (fault < 2) {
            const QString method = refused.at(random_.bounded(quint32(refused.size())));
            service.faults().add(method, ScriptedFault::status(503));
            log(member, QStringLiteral("runs, %1 refused").arg(method));
            ++met_.refusals;
        } else if (fault < 4) {
            const QString method =
                random_.bounded(3) ? QStringLiteral("setRecordList") : QStringLiteral("deleteObject");
            service.faults().add(method, ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
            log(member, QStringLiteral("runs, %1 applied and its answer cut").arg(method));
            ++met_.cutAnswers;
        } else {
            log(member, QStringLiteral("runs"));
        }
        run(member);
        service.faults().clear();
    }

    void killedSync(int member)
    {
        const KillPoint kill{1 + qsizetype(random_.bounded(6)), int(random_.bounded(4))};
        const RunnerOutcome outcome =
            runInRunner(*members_[member], service, emails_[member], homes_[member]->path(), kill, sideName(member));
        if (outcome.conflictsAnswered > 0 && sides_[member] == ConflictSideChooser::Side::local)
            model_.answeredOwnSide(member, step_);
        met_.conflicts += outcome.conflictsAnswered;
        met_.kills += outcome.end == RunEnd::killed ? 1 : 0;
        log(member,
            QStringLiteral("runs, killed after request %1%2")
                .arg(kill.requests)
                .arg(outcome.end == RunEnd::killed ? QString() : QStringLiteral(" (it had finished)")));
    }

    bool run(int member)
    {
        chooser_.setSide(sides_[member]);
        const int before = chooser_.answered();
        const std::optional<bool> outcome = members_[member]->sync();
        if (chooser_.answered() > before && sides_[member] == ConflictSideChooser::Side::local)
            model_.answeredOwnSide(member, step_);
        met_.conflicts += chooser_.answered() - before;
        return outcome == true;
    }

    QString sideName(int member) const
    {
        return sides_[member] == ConflictSideChooser::Side::local ? QStringLiteral("local") : QStringLiteral("server");
    }

    void observe()
    {
        std::vector<QSet<QString>> unanswered;
        for (const auto& member : members_) {
            QSet<QString> own;
            for (const Record& record : member->records()) {
                if (record.moId < 50000 && record.comment.startsWith(QLatin1String("op")))
                    own.insert(FamilyModel::operationOf(record.comment));
            }
            unanswered.push_back(own);
        }
        model_.observe(step_, serviceRows(service, ids), unanswered);
    }

    void log(int member, const QString& what)
    {
        schedule_.append(
            QStringLiteral("%1 %2 %3").arg(step_).arg(emails_[member].section(QLatin1Char('@'), 0, 0), what));
    }

    // The steps that name the operation, and the runs from its first change on (from its
    // addition when it never changed).
    QString scheduleOf(const QString& operation) const
    {
        const QRegularExpression named(QStringLiteral("\\b%1 ").arg(operation));
        QStringList lines;
        int namings = 0;
        for (const QString& line : schedule_) {
            const bool names = named.match(line).hasMatch();
            namings += names ? 1 : 0;
            if (names || (namings > 0 && line.contains(QLatin1String(" runs"))))
                lines.append(QStringLiteral("    ") + line);
            if (names && namings == 2)
                lines.erase(std::remove_if(lines.begin() + 1, lines.end() - 1,
                                           [](const QString& kept) { return kept.contains(QLatin1String(" runs")); }),
                            lines.end() - 1);
        }
        return lines.join(QLatin1Char('\n'));
    }

    QRandomGenerator random_;
    std::vector<std::unique_ptr<ScratchDir>> homes_;
    std::vector<ConflictSideChooser::Side> sides_;
    qint64 fun_ = 0;
    qint64 dollar_ = 0;
    FamilyModel model_;
    QStringList schedule_;
    int step_ = 0;
    int operations_ = 0;
    int versions_ = 0;
    // What the schedule exercised.
    struct {
        int kills = 0;
        int cutAnswers = 0;
        int refusals = 0;
        int conflicts = 0;
        QStringList limits;
    } met_;
};

} // namespace

TEST(FamilyConvergenceTest, MembersAndTheServiceAgreeWithWhatTheFamilyDid)
{
    const int first = setting("LW_FAMILY_FIRST_SEED", 1);
    const int seeds = setting("LW_FAMILY_SEEDS", 2);
    const int steps = setting("LW_FAMILY_STEPS", 60);
    for (int seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " (LW_FAMILY_FIRST_SEED=" << seed
                                        << " LW_FAMILY_SEEDS=1 LW_FAMILY_STEPS=" << steps << " repeats it)");
        ScheduledFamily family{quint32(seed)};
        for (int i = 0; i < steps; ++i)
            family.step();
        ASSERT_TRUE(family.quiesce()) << "the members never stopped changing the service";
        const QStringList divergences = family.divergences();
        EXPECT_TRUE(divergences.isEmpty()) << divergences.join(QLatin1Char('\n')).toStdString();
        qInfo().noquote() << "seed" << seed << family.summary();
        EXPECT_EQ(family.service.log().refusalReport().toStdString(), "");
    }
}

namespace {

// The one operation of the service whose comment starts with `start`.
std::optional<StandinObject> onlyOperation(FamilyOfThree& family, const QString& start)
{
    std::optional<StandinObject> found;
    for (const StandinObject& record : serverRecords(family.service, family.ids)) {
        if (!record.fields.value("comment").startsWith(start))
            continue;
        EXPECT_FALSE(found) << "a second copy: " << record.fields.value("comment").toStdString();
        found = record;
    }
    return found;
}

// Runs of every member until the family agrees.
void settle(FamilyOfThree& family)
{
    for (int round = 0; round < 2; ++round) {
        for (int member = 0; member < 3; ++member)
            ASSERT_TRUE(family.sync(member, ConflictSideChooser::Side::local));
    }
    EXPECT_EQ(family.disagreements().join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace

// The member's operation with the values it holds, its comment emptied: what a person who
// clears the comment field and saves sends.
RecordObject withCommentEmptied(EngineDevice& member, qint64 id)
{
    RecordObject values;
    for (const Record& record : member.records()) {
        if (record.moId != id)
            continue;
        values.operation_type = record.operationType;
        values.repository_id = record.accountId;
        values.category_id = record.objectId;
        values.currency_id = record.currencyID;
        values.date = record.operationDate;
        values.sum = record.difference;
        values.is_duty = record.isDuty ? 1 : 0;
    }
    EXPECT_NE(values.repository_id, 0) << "no operation " << id;
    return values;
}

// Anna's edit reaches the service but its answer is lost, so her next run meets the edit in the
// service's change list without knowing whose it is. She is asked only when the service's copy
// is not what she sent (Boris changed it since, or only emptied its comment, which the service's
// list then leaves out); her own edit alone, or an edit she made again since, goes through
// without a question.
TEST(FamilyLostAnswerTest, AnEditWhoseAnswerWasLostAsksOnlyWhenAnotherMemberChangedItSince)
{
    using Side = ConflictSideChooser::Side;
    enum class Boris { leavesIt, changesIt, emptiesItsComment };
    const struct {
        const char* name;
        bool editedAgain;
        Boris boris;
        Side annasAnswer;
        const char* kept;
    } cases[] = {
        {"nobody else touched it", false, Boris::leavesIt, Side::local, "edit: anna's"},
        {"Anna edited it again since", true, Boris::leavesIt, Side::local, "edit: anna's again"},
        {"Boris changed it since", false, Boris::changesIt, Side::local, "edit: anna's"},
        {"Boris emptied its comment since", false, Boris::emptiesItsComment, Side::server, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FamilyOfThree family;
        family.join();
        const qint64 shared = serverRecords(family.service, family.ids).front().id;
        const std::size_t operations = serverRecords(family.service, family.ids).size();
        family.member(0).updateRecord(qint32(shared), family.ids, 20.0, QStringLiteral("edit: anna's"));
        family.service.faults().add(QStringLiteral("setRecordList"),
                                    ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
        ASSERT_FALSE(family.sync(0, Side::local));
        ASSERT_EQ(family.service.object(shared)->fields.value("comment"), "edit: anna's");
        ASSERT_TRUE(family.sync(1, Side::local));
        ASSERT_TRUE(family.sync(2, Side::local));
        if (c.boris == Boris::changesIt)
            family.member(1).updateRecord(qint32(shared), family.ids, 30.0, QStringLiteral("edit: boris's"));
        if (c.boris == Boris::emptiesItsComment)
            family.member(1).changeOperation(qint32(shared), withCommentEmptied(family.member(1), shared));
        if (c.boris != Boris::leavesIt) {
            ASSERT_TRUE(family.sync(1, Side::local));
        }
        if (c.editedAgain)
            family.member(0).updateRecord(qint32(shared), family.ids, 40.0, QStringLiteral("edit: anna's again"));

        ASSERT_TRUE(family.sync(0, c.annasAnswer));
        EXPECT_EQ(family.questions(), c.boris == Boris::leavesIt ? 0 : 1);
        EXPECT_TRUE(family.member(0).changeLog().empty());
        settle(family);
        const auto kept = family.service.object(shared);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->fields.value("comment").toStdString(), c.kept);
        EXPECT_EQ(serverRecords(family.service, family.ids).size(), operations);
    }
}

// Anna's edit is answered, but her run fails before it reads the change list that holds the
// edit (the revision read after the upload is refused). She changes or deletes the operation
// again, and her next run finds her own answered edit in the service's change list: no conflict,
// her newer change goes out unasked. Only when Boris changed the operation in between is she
// asked. Asked, she answers for the service, which would drop a newer change of her own.
TEST(FamilyLostAnswerTest, AnEditAnsweredBeforeTheRunFailedAsksOnlyWhenAnotherMemberChangedItSince)
{
    using Side = ConflictSideChooser::Side;
    const struct {
        const char* name;
        bool annaDeletes;
        bool borisChanges;
        const char* kept; // none: the operation is gone
    } cases[] = {
        {"Anna changes it again", false, false, "edit: anna's again"},
        {"Anna deletes it", true, false, nullptr},
        {"Boris changed it in between", false, true, "edit: boris's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FamilyOfThree family;
        family.join();
        const qint64 shared = serverRecords(family.service, family.ids).front().id;
        const std::size_t operations = serverRecords(family.service, family.ids).size();
        family.member(0).updateRecord(qint32(shared), family.ids, 20.0, QStringLiteral("edit: anna's"));
        family.service.faults().add(QStringLiteral("getCurrentRevision"), ScriptedFault::delay(0));
        family.service.faults().add(QStringLiteral("getCurrentRevision"), ScriptedFault::status(503));
        ASSERT_FALSE(family.sync(0, Side::server));
        ASSERT_EQ(family.service.object(shared)->fields.value("comment"), "edit: anna's");
        ASSERT_TRUE(family.member(0).changeLog().empty()); // the edit was answered
        if (c.borisChanges) {
            ASSERT_TRUE(family.sync(1, Side::server));
            family.member(1).updateRecord(qint32(shared), family.ids, 30.0, QStringLiteral("edit: boris's"));
            ASSERT_TRUE(family.sync(1, Side::server));
        }
        if (c.annaDeletes)
            family.member(0).deleteRecord(qint32(shared));
        else
            family.member(0).updateRecord(qint32(shared), family.ids, 40.0, QStringLiteral("edit: anna's again"));

        ASSERT_TRUE(family.sync(0, Side::server));
        EXPECT_EQ(family.questions(), c.borisChanges ? 1 : 0);
        settle(family);
        const auto kept = family.service.object(shared);
        EXPECT_EQ(serverRecords(family.service, family.ids).size(), c.kept ? operations : operations - 1);
        if (!c.kept) {
            EXPECT_FALSE(kept);
            continue;
        }
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->fields.value("comment").toStdString(), c.kept);
    }
}

namespace {

// Anna's addition reaches the service but its answer is lost; Boris changes the new operation
// (to "lunch: boris's") and Vera takes his change before Anna's next run, which then cannot
// recognise the changed copy. The service's copy, and the id Anna's store gives her operation.
struct ChangedByBoris {
    StandinObject copy;
    qint32 clientId = 0;
};

std::optional<ChangedByBoris> lostAdditionChangedByBoris(FamilyOfThree& family)
{
    const qint32 clientId = family.member(0).addExpense(family.ids, 7.0, QStringLiteral("lunch: anna's"));
    family.service.faults().add(QStringLiteral("setRecordList"), ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
    EXPECT_FALSE(family.sync(0, ConflictSideChooser::Side::local));
    const auto copy = onlyOperation(family, QStringLiteral("lunch: "));
    if (!copy)
        return std::nullopt;
    EXPECT_TRUE(family.sync(1, ConflictSideChooser::Side::local));
    family.member(1).updateRecord(qint32(copy->id), family.ids, 44.0, QStringLiteral("lunch: boris's"));
    EXPECT_TRUE(family.sync(1, ConflictSideChooser::Side::local));
    EXPECT_TRUE(family.sync(2, ConflictSideChooser::Side::local));
    return ChangedByBoris{*copy, clientId};
}

// Once the family has settled, the one lunch left on the service is the addition's object, with
// the comment `kept`.
void expectTheLunchKept(FamilyOfThree& family, const ChangedByBoris& lost, const char* kept)
{
    settle(family);
    const auto only = onlyOperation(family, QStringLiteral("lunch: "));
    ASSERT_TRUE(only);
    EXPECT_EQ(only->id, lost.copy.id);
    EXPECT_EQ(only->fields.value("comment").toStdString(), kept);
}

} // namespace

// Anna's next run sends her addition again, which the service takes as the same operation and
// answers with its id. Boris's later change is kept; only when Anna changed the operation too is
// she asked which one stays.
TEST(FamilyLostAnswerTest, AnAdditionSentAgainKeepsAnotherMembersLaterChange)
{
    using Side = ConflictSideChooser::Side;
    const struct {
        const char* name;
        bool annaChanges;
        Side side;
        const char* kept;
    } cases[] = {
        {"Anna did not change it", false, Side::local, "lunch: boris's"},
        {"Anna changed it too and keeps Boris's", true, Side::server, "lunch: boris's"},
        {"Anna changed it too and keeps hers", true, Side::local, "lunch: anna's change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FamilyOfThree family;
        family.join();
        const auto lost = lostAdditionChangedByBoris(family);
        ASSERT_TRUE(lost);
        if (c.annaChanges)
            family.member(0).updateRecord(lost->clientId, family.ids, 9.0, QStringLiteral("lunch: anna's change"));

        ASSERT_TRUE(family.sync(0, c.side));
        EXPECT_EQ(family.questions(), c.annaChanges ? 1 : 0);
        expectTheLunchKept(family, *lost, c.kept);
    }
}

// The same, with Anna's run that sends the addition again stopped on the way: the answer lost as
// well (cut off, or the run killed once the service applied the addition, whose values then stand
// over Boris's change there), the run ended between applying the answer and writing Boris's
// change back (the write refused, which ends the run), or the question about it left
// unanswered. Her next run writes Boris's change back, or asks again; nothing is lost unasked.
TEST(FamilyLostAnswerTest, ALaterChangeAnAdditionSentAgainMetOutlastsAnInterruptedRun)
{
    using Side = ConflictSideChooser::Side;
    enum class Stop { answerCut, killedOnceApplied, beforeWriteBack, questionLeft };
    const struct {
        const char* name;
        Stop stop;
        bool annaChanges;
        Side side;
        const char* kept;
    } cases[] = {
        {"the answer is cut", Stop::answerCut, false, Side::local, "lunch: boris's"},
        {"the run is killed once the service applied it", Stop::killedOnceApplied, false, Side::local,
         "lunch: boris's"},
        {"Anna changed it too, the answer is cut, she keeps Boris's", Stop::answerCut, true, Side::server,
         "lunch: boris's"},
        {"the run ends before Boris's change is written back", Stop::beforeWriteBack, false, Side::local,
         "lunch: boris's"},
        {"the question is left, then Boris's kept", Stop::questionLeft, true, Side::server, "lunch: boris's"},
        {"the question is left, then Anna's kept", Stop::questionLeft, true, Side::local, "lunch: anna's change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FamilyOfThree family;
        family.join();
        const auto lost = lostAdditionChangedByBoris(family);
        ASSERT_TRUE(lost);
        EngineDevice& anna = family.member(0);
        if (c.annaChanges)
            anna.updateRecord(lost->clientId, family.ids, 9.0, QStringLiteral("lunch: anna's change"));
        const QString annas = c.annaChanges ? QStringLiteral("lunch: anna's change") : QStringLiteral("lunch: anna's");

        switch (c.stop) {
        case Stop::answerCut:
            family.service.faults().add(QStringLiteral("setRecordList"),
                                        ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
            ASSERT_FALSE(family.sync(0, c.side));
            break;
        case Stop::killedOnceApplied: {
            // The login, the settling's change list and fetch, then the addition sent again.
            ScratchDir home;
            ASSERT_EQ(
                runInRunner(anna, family.service, QString::fromLatin1(annaEmail), home.path(), KillPoint{4, 0}).end,
                RunEnd::killed);
            break;
        }
        case Stop::beforeWriteBack:
            anna.execute(QStringLiteral("CREATE TRIGGER \"injected_fault\" BEFORE UPDATE ON \"Record\" "
                                        "WHEN NEW.\"comment\" = 'lunch: boris''s' "
                                        "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
            ASSERT_FALSE(family.sync(0, c.side)); // the answer not saved ends the run
            anna.execute(QStringLiteral("DROP TRIGGER \"injected_fault\""));
            break;
        case Stop::questionLeft:
            ASSERT_FALSE(family.sync(0, Side::cancel));
            ASSERT_EQ(family.questions(), 1);
            break;
        }
        // Anna's values stand on the service, over Boris's change (once the killed run's last
        // request is applied).
        ASSERT_TRUE(waitFor("the addition sent again is applied",
                            [&] { return family.service.object(lost->copy.id)->fields.value("comment") == annas; }));

        const int asked = family.questions();
        ASSERT_TRUE(family.sync(0, c.side));
        EXPECT_EQ(family.questions() - asked, c.annaChanges ? 1 : 0);
        expectTheLunchKept(family, *lost, c.kept);
    }
}
