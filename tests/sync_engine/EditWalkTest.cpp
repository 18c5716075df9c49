// An edit the person makes while a run is under way, walked through every step of the run: at the
// answer of each of its requests (held at the service while the edit is made), at each of its
// saves (the edit made as the save is about to open its transaction; where the engine holds the
// store's sections then, the edit waits for them as the screens' write does) and while each of its
// questions waits. The runs are those that meet another member's change: a conflict question, an
// addition sent again that another member changed (its question answered each way, and Cancel
// then the other side after a newer change), another member's deletion, the settling of an
// addition whose answer was lost, and a plain receive. The edits are those the screens make while
// a run is on: a drag in the shopping list, a purchase saved in its editor, the list cleared (its
// clear button), and an operation's amount changed (the operation screen itself refuses its save
// while a run is on; its write stands here for any write of a record made meanwhile). The steps of
// each run are learnt from a plain run of it first. After the next runs, the edit and the other
// member's change both stand on every holder, or the person was asked after the edit and chose;
// nothing is held twice.
#include "EngineHarness.h"
#include "foundation/GlobalState.h"
#include "platform/AlertPresenter.h"
#include "platform/Localization.h"
#include "platform/NamedLock.h"
#include "shopping/ShoppingList.h"
#include "store/common/ChangeLogWriter.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/engine/CoreDataManage.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <ostream>

namespace {

using AlertId = AlertPresenter::AlertId;

// What a holder has of the walked object: a purchase's name, price and priority, or an
// operation's comment and amount.
struct Held {
    QString text;
    qint64 cents = 0;
    qint32 priority = 0;
    bool operator==(const Held&) const = default;
};

void PrintTo(const Held& held, std::ostream* out)
{
    *out << '"' << held.text.toStdString() << "\", " << held.cents << " cents, priority " << held.priority;
}

// The person's edit, made on the main thread through the screens' own writes on the object's
// row; false when the object was gone by then or the write was refused (the screen then says so):
// nothing was edited.
struct Edit {
    const char* name;
    bool purchase;
    bool deletes;
    std::function<bool(UICoreDataStorage& screens, qint64 pk, qint32 listId)> make;
    // Whether what a holder has shows the edit.
    std::function<bool(const std::optional<Held>&)> shows;
};

bool dragged(UICoreDataStorage& screens, qint64 pk, qint32)
{
    Purchase purchase;
    purchase.pk = pk;
    if (!screens.refreshObject(purchase))
        return false;
    return bool(screens.setPrioritiesForPurchases({{purchase.moId, 7}}));
}

bool savedInEditor(UICoreDataStorage& screens, qint64 pk, qint32)
{
    Purchase purchase;
    purchase.pk = pk;
    if (!screens.refreshObject(purchase))
        return false;
    const QVariantMap read = purchase.getDictionaryFromPurchase(nullptr, nullptr, nullptr);
    QVariantMap form = read;
    form.insert(QStringLiteral("sum_need"), 3.0);
    return bool(screens.updatePurchaseByDictionary(read, form));
}

bool cleared(UICoreDataStorage& screens, qint64 pk, qint32 listId)
{
    Purchase purchase;
    purchase.pk = pk;
    if (!screens.refreshObject(purchase))
        return false;
    ShoppingList list(screens, listId);
    return list.updateData() && list.clear();
}

bool amountChanged(UICoreDataStorage& screens, qint64 pk, qint32)
{
    Record record;
    record.pk = pk;
    if (!screens.refreshObject(record))
        return false;
    RecordObject form;
    form.repository_id = record.accountId;
    form.category_id = record.objectId;
    form.currency_id = record.currencyID;
    form.user_id = currentUserIdentString();
    form.date = record.operationDate;
    form.sum = -30.0;
    form.comment = record.comment;
    form.operation_type = record.operationType;
    return bool(screens.updateRecordLogged(pk, record.recordObject(), form, QStringLiteral("waste")));
}

const Edit edits[] = {
    {"drag", true, false, dragged, [](const std::optional<Held>& held) { return held && held->priority == 7; }},
    {"editor save", true, false, savedInEditor,
     [](const std::optional<Held>& held) { return held && held->cents == 300; }},
    {"the list cleared", true, true, cleared, [](const std::optional<Held>& held) { return !held; }},
    {"operation change", false, false, amountChanged,
     [](const std::optional<Held>& held) { return held && held->cents == -3000; }},
};

// How the object stands before the walked runs.
enum class Before {
    conflict, // known to both, changed here and by the other member
    resentAddition, // added here, its answer lost; changed by the other member and here
    deletion, // known to both, deleted by the other member (who changed something else too)
    unansweredAddition, // added here, its answer lost
    receive, // known to both, changed by the other member
};

// One walked run: the answer to its questions, and whether the other member changes the object
// again just before it.
struct RunSpec {
    Choice answer = localSide;
    bool changedAgainBefore = false;
};

struct Scenario {
    const char* name;
    Before before;
    std::vector<RunSpec> runs;
};

// A step of the walked runs, at which the edit is made.
struct Step {
    enum class Kind { answer, save, question } kind;
    QString method; // answer: the request's method
    int occurrence = 0; // answer: which of the method's requests; save, question: which one
    QString label;
    // Where it comes in the run: the answer of request n at n, a save or question that came after
    // request n was sent at n + 0.5.
    double order = 0;
};

// A question met, whether the edit was made before it was shown and before it was answered, and
// the answer.
struct Question {
    bool afterEdit = false;
    bool answeredAfterEdit = false;
    Choice choice = localSide;
};

// A family of two on a fresh service, with a shopping list for each walk: Anna, who makes the
// edits, and Boris, the other member.
struct Family {
    static constexpr int lists = 48;

    Family()
    {
        EXPECT_TRUE(service.start(0));
        ids = seedFamily(service);
        service.withData([&](StandinData& data) {
            for (int list = 0; list < lists; ++list)
                listIds.push_back(
                    qint32(data.addObject(ids.familyId, ObjectKind::Order,
                                          {{"name", QStringLiteral("list %1").arg(list)}, {"is_family", "t"}})));
            return 0;
        });
        anna = std::make_unique<EngineDevice>(annaEmail, password);
        boris = std::make_unique<EngineDevice>(borisEmail, password);
        EXPECT_EQ(anna->login(), true);
        EXPECT_EQ(boris->login(), true);
        screens = std::make_unique<UICoreDataStorage>(anna->directory(), anna->writer());
    }

    ~Family()
    {
        EXPECT_EQ(service.log().refusalReport().toStdString(), "");
        service.stop();
    }

    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
    StandinService service;
    FamilyIds ids;
    std::vector<qint32> listIds;
    std::unique_ptr<EngineDevice> anna;
    std::unique_ptr<EngineDevice> boris;
    std::unique_ptr<UICoreDataStorage> screens;
};

// One walk of the family: an object of its own (named after the walk, in a list of its own)
// brought to the scenario's state, the walked runs with the edit, the next runs, and what they
// left; for the plain run, the steps it took.
class Walk {
public:
    Walk(Family& family, const Scenario& scenario, const Edit& edit, int walk)
        : alerts(family.alerts)
        , service(family.service)
        , ids(family.ids)
        , listId(family.listIds.at(std::size_t(walk)))
        , anna(family.anna.get())
        , boris(family.boris.get())
        , screens(family.screens.get())
        , scenario_(scenario)
        , edit_(edit)
        , walk_(walk)
        , originalText_(QStringLiteral("walk %1: %2").arg(walk).arg(QLatin1String(edit.purchase ? "milk" : "lunch")))
    {
    }

    ~Walk() { anna->setBeforeEachSave({}); }

    // The object made and brought to the scenario's state before the walked runs.
    void prepare()
    {
        const bool purchase = edit_.purchase;
        const QString text = originalText_;
        if (purchase)
            anna->addPurchase(listId, text, 1.0);
        else
            anna->addExpense(ids, 10.0, text);
        pk_ = heldRow(*anna)->first;
        const bool lost = scenario_.before == Before::resentAddition || scenario_.before == Before::unansweredAddition;
        if (lost) {
            service.faults().add(QLatin1String(purchase ? "setAccumList" : "setRecordList"),
                                 ScriptedFault::of(ScriptedFault::Kind::TruncatedBody));
            EXPECT_EQ(anna->sync(), false);
        } else {
            EXPECT_EQ(anna->sync(), true);
        }
        EXPECT_EQ(boris->sync(), true);
        const std::optional<qint64> id = serviceId();
        EXPECT_TRUE(id);
        switch (scenario_.before) {
        case Before::conflict:
            changedHere();
            changedByTheOther(1);
            break;
        case Before::resentAddition:
            changedByTheOther(1);
            changedHere();
            break;
        case Before::deletion: {
            const qint64 another = serverRecords(service, ids).front().id;
            service.withData([&](StandinData& data) {
                data.updateObject(another, {{"comment", QStringLiteral("server 0: boris's %1").arg(walk_)}});
                return data.removeObject(*id);
            });
            othersDeleted_ = true;
            break;
        }
        case Before::unansweredAddition:
            break;
        case Before::receive:
            changedByTheOther(1);
            break;
        }
    }

    // The walked runs, with the edit made at `at` (none: a plain run, whose steps are learnt).
    void walk(const std::optional<Step>& at)
    {
        at_ = at;
        steps.clear();
        const qsizetype requestsBefore = service.log().entries().size();
        if (at && at->kind == Step::Kind::answer) {
            for (int earlier = 1; earlier < at->occurrence; ++earlier)
                service.faults().add(at->method, ScriptedFault::delay(0));
            service.faults().add(at->method, ScriptedFault::hold());
        }
        int saves = 0;
        anna->setBeforeEachSave([&] {
            if (!anna->engine().isSyncProcess())
                return;
            ++saves;
            if (!at_)
                steps.push_back({Step::Kind::save,
                                 {},
                                 saves,
                                 QStringLiteral("at save %1").arg(saves) + after(requestsBefore),
                                 stepOrder_});
            else if (at_->kind == Step::Kind::save && at_->occurrence == saves)
                editAtSave();
        });
        int questions = 0;
        int round = 1;
        for (const RunSpec& run : scenario_.runs) {
            if (run.changedAgainBefore)
                changedByTheOther(++round);
            auto delegate = std::make_shared<OutcomeDelegate>();
            anna->startSync(delegate);
            const auto finished = [&] { return delegate->outcome.has_value() && !anna->engine().isSyncProcess(); };
            while (!finished()) {
                const auto held = [&] {
                    return at_ && at_->kind == Step::Kind::answer && !reached_ &&
                        requestsSince(at_->method, requestsBefore) >= at_->occurrence;
                };
                const std::optional<AlertId> question = waitForNextEvent(finished, held);
                if (editWanted_) {
                    makeEdit();
                    continue;
                }
                if (held()) {
                    makeEdit();
                    service.releaseHeld();
                    continue;
                }
                if (!question)
                    continue;
                ++questions;
                const bool shownAfterEdit = edited_;
                if (!at_)
                    steps.push_back({Step::Kind::question,
                                     {},
                                     questions,
                                     QStringLiteral("while question %1 waits").arg(questions) + after(requestsBefore),
                                     stepOrder_});
                else if (at_->kind == Step::Kind::question && at_->occurrence == questions)
                    makeEdit();
                asked_.push_back({shownAfterEdit, edited_, run.answer});
                answered_.insert(*question);
                alerts.press(*question, alerts.alert(*question).buttons.at(run.answer).title);
            }
            spinEventLoop(10);
        }
        anna->setBeforeEachSave({});
        service.faults().clear();
        if (!at_)
            learnRequests(requestsBefore);
        else
            EXPECT_TRUE(reached_) << "the step was not reached";
    }

    // After the walked runs: the next runs, each question answered for this member, until none.
    void settle()
    {
        for (int run = 0; run < 3; ++run) {
            const AnsweredRun answered = syncAnswering(*anna, alerts, localSide);
            if (answered.asked)
                asked_.push_back({edited_, edited_, localSide});
            if (!answered.asked && answered.outcome == std::optional<bool>(true))
                break;
        }
        EXPECT_EQ(boris->sync(), true);
    }

    void expectBothStand()
    {
        const bool givenUpForTheService = std::any_of(
            asked_.begin(), asked_.end(), [](const Question& q) { return q.afterEdit && q.choice == serverSide; });
        const bool keptOverTheOther =
            std::any_of(asked_.begin(), asked_.end(), [](const Question& q) { return q.choice == localSide; });
        const std::optional<Held> onService = heldByTheService();
        const std::optional<Held> annas = heldBy(*anna);
        const std::optional<Held> boriss = heldBy(*boris);
        EXPECT_EQ(annas, onService) << "on the member who edited";
        EXPECT_EQ(boriss, onService) << "on the other member";
        if (edited_ && !givenUpForTheService) {
            EXPECT_TRUE(edit_.shows(onService)) << "the edit is lost: " << testing::PrintToString(onService);
        }
        // A deletion made over the other member's change, shown here by then, gives it up, as does
        // one's own deletion of an addition another member changed before its answer came.
        // So does a deletion the person made before answering a question about the object.
        const bool answeredAfterEdit =
            std::any_of(asked_.begin(), asked_.end(), [](const Question& q) { return q.answeredAfterEdit; });
        const bool deletedOver =
            edit_.deletes && (sawTheOthers_ || answeredAfterEdit || scenario_.before == Before::resentAddition);
        const bool othersChanged = !othersText_.isEmpty() || othersDeleted_;
        if (othersChanged && !keptOverTheOther && !deletedOver) {
            EXPECT_TRUE(othersStand(onService))
                << "the other member's change is lost: " << testing::PrintToString(onService);
        }
        EXPECT_TRUE(anna->changeLog().empty()) << "a change is left unsent";
    }

    RecordingAlertPresenter& alerts;
    StandinService& service;
    FamilyIds& ids;
    const qint32 listId;
    EngineDevice* anna;
    EngineDevice* boris;
    UICoreDataStorage* screens;
    std::vector<Step> steps;

private:
    void changedHere()
    {
        const auto row = heldRow(*anna);
        if (edit_.purchase) {
            anna->changePurchasePrice(row->second.moId, 2.0);
            return;
        }
        anna->updateRecord(row->second.moId, ids, 20.0, originalText_);
    }

    void changedByTheOther(int round)
    {
        // Once gone from the service (deleted here meanwhile), there is nothing to change.
        const std::optional<qint64> id = serviceId();
        EXPECT_TRUE(id || round > 1) << "the object is not on the service";
        if (!id)
            return;
        othersText_ = originalText_ + QLatin1String(round > 1 ? ": boris's again" : ": boris's");
        service.withData([&](StandinData& data) {
            return data.updateObject(*id, {{edit_.purchase ? "name" : "comment", othersText_}});
        });
    }

    // The walked object's row in a member's store and its moId; found by its text, which only it
    // begins with.
    struct Row {
        qint32 moId = 0;
        Held held;
    };
    std::optional<std::pair<qint64, Row>> heldRow(EngineDevice& member)
    {
        const QString start = originalText_;
        std::optional<std::pair<qint64, Row>> found;
        int count = 0;
        if (edit_.purchase) {
            const auto purchases = member.onStore([](CoreDataManage& m) { return m.getEntities<Purchase>(); });
            for (const Purchase& p : purchases&& purchases.value() ? *purchases.value() : std::vector<Purchase>()) {
                if (p.name.startsWith(start) && ++count)
                    found = {p.pk, {p.moId, {p.name, std::llround(p.price * 100.0), p.priority}}};
            }
        } else {
            for (const Record& r : member.records()) {
                if (r.comment.startsWith(start) && ++count)
                    found = {r.pk, {r.moId, {r.comment, std::llround(r.difference * 100.0), 0}}};
            }
        }
        EXPECT_LE(count, 1) << "held twice by " << member.engine().userLogin().toStdString();
        return found;
    }

    std::optional<Held> heldBy(EngineDevice& member)
    {
        const auto row = heldRow(member);
        return row ? std::optional<Held>(row->second.held) : std::nullopt;
    }

    std::optional<StandinObject> serviceObject()
    {
        const QString start = originalText_;
        const char* textKey = edit_.purchase ? "name" : "comment";
        return service.withData([&](StandinData& data) -> std::optional<StandinObject> {
            std::optional<StandinObject> found;
            int count = 0;
            for (const StandinObject* object :
                 data.objects(ids.familyId, edit_.purchase ? ObjectKind::Accum : ObjectKind::Record)) {
                if (object->fields.value(textKey).startsWith(start) && ++count)
                    found = *object;
            }
            EXPECT_LE(count, 1) << "held twice by the service";
            return found;
        });
    }

    std::optional<qint64> serviceId()
    {
        const auto object = serviceObject();
        return object ? std::optional<qint64>(object->id) : std::nullopt;
    }

    std::optional<Held> heldByTheService()
    {
        const auto object = serviceObject();
        if (!object)
            return std::nullopt;
        const auto field = [&](const char* key) { return object->fields.value(key); };
        if (edit_.purchase)
            return Held{field("name"), field("sum_need").toLongLong(), field("priority").toInt()};
        return Held{field("comment"), field("sum").toLongLong(), 0};
    }

    bool othersStand(const std::optional<Held>& held) const
    {
        if (othersDeleted_)
            return !held;
        return held && held->text == othersText_;
    }

    qsizetype requestsSince(const QString& method, qsizetype from)
    {
        const auto entries = service.log().entries();
        return std::count_if(entries.begin() + std::min(from, entries.size()), entries.end(),
                             [&](const LoggedRequest& request) { return request.method == method; });
    }

    // A save's or question's place among the requests, its label's end, and its order.
    QString after(qsizetype from)
    {
        const auto entries = service.log().entries();
        const qsizetype sent = entries.size() - from;
        stepOrder_ = double(sent) + 0.5;
        return sent > 0 ? QStringLiteral(" (after request %1, %2)").arg(sent).arg(entries.last().method)
                        : QStringLiteral(" (before the first request)");
    }

    void learnRequests(qsizetype from)
    {
        QHash<QString, int> seen;
        const auto entries = service.log().entries();
        for (qsizetype i = from; i < entries.size(); ++i) {
            const QString& method = entries.at(i).method;
            const int occurrence = ++seen[method];
            steps.push_back({Step::Kind::answer, method, occurrence,
                             QStringLiteral("at the answer of request %1 (%2)").arg(i - from + 1).arg(method),
                             double(i - from + 1)});
        }
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.order < b.order; });
    }

    // Spins until the run ends, a held request reaches the service, a save waits for the edit or
    // a conflict question is shown; the question, if one was.
    std::optional<AlertId> waitForNextEvent(const std::function<bool()>& finished, const std::function<bool()>& held)
    {
        const auto question = [&]() -> std::optional<AlertId> {
            for (const auto alert : alerts.visible()) {
                if (alerts.alert(alert).title == Localized(QStringLiteral("SyncConflictTitle")) &&
                    !answered_.contains(alert))
                    return alert;
            }
            return std::nullopt;
        };
        EXPECT_TRUE(waitUntil([&] { return finished() || held() || editWanted_ || question(); }));
        return question();
    }

    // On the engine's queue, as the save is about to begin: the edit is handed to the main thread,
    // and the save waits until it is made, or until the screens' write waits for a section the
    // engine holds (it then lands as that section ends).
    void editAtSave()
    {
        std::unique_lock lock(mutex_);
        editWanted_ = true;
        landed_.wait(lock, [&] { return !editWanted_; });
    }

    void makeEdit()
    {
        reached_ = true;
        std::unique_lock balances(NamedLock::mutex(QLatin1String(SavedBalanceUpkeep::lockName)), std::try_to_lock);
        std::unique_lock changeLog(NamedLock::mutex(QLatin1String(ChangeLogWriter::lockName)), std::defer_lock);
        const bool free = balances.owns_lock() && changeLog.try_lock();
        if (!free) {
            if (changeLog.owns_lock())
                changeLog.unlock();
            if (balances.owns_lock())
                balances.unlock();
            letTheSaveGoOn();
        }
        Purchase shown;
        shown.pk = pk_;
        sawTheOthers_ = edit_.purchase ? screens->refreshObject(shown) && shown.name == othersText_ : false;
        if (!edit_.purchase) {
            Record record;
            record.pk = pk_;
            sawTheOthers_ = screens->refreshObject(record) && record.comment == othersText_;
        }
        edited_ = edit_.make(*screens, pk_, listId);
        if (free) {
            changeLog.unlock();
            balances.unlock();
        }
        letTheSaveGoOn();
    }

    void letTheSaveGoOn()
    {
        {
            std::lock_guard lock(mutex_);
            editWanted_ = false;
        }
        landed_.notify_all();
    }

    const Scenario& scenario_;
    const Edit& edit_;
    const int walk_;
    const QString originalText_;
    std::optional<Step> at_;
    double stepOrder_ = 0;
    qint64 pk_ = 0;
    QString othersText_;
    bool othersDeleted_ = false;
    bool reached_ = false;
    bool edited_ = false;
    QSet<AlertId> answered_;
    bool sawTheOthers_ = false;
    std::vector<Question> asked_;
    std::mutex mutex_;
    std::condition_variable landed_;
    std::atomic<bool> editWanted_ = false;
};

// Walks the edit through every step of the scenario's runs; the number of steps walked.
int walkEveryStep(const Scenario& scenario, const Edit& edit)
{
    Family family;
    std::vector<Step> steps;
    {
        SCOPED_TRACE(testing::Message() << scenario.name << " / " << edit.name << " / the plain run");
        Walk plain(family, scenario, edit, 0);
        plain.prepare();
        plain.walk(std::nullopt);
        plain.settle();
        plain.expectBothStand();
        steps = plain.steps;
    }
    EXPECT_LT(steps.size(), std::size_t(Family::lists)) << "more steps than lists";
    for (std::size_t step = 0; step < steps.size() && step + 1 < std::size_t(Family::lists); ++step) {
        SCOPED_TRACE(testing::Message() << scenario.name << " / " << edit.name << " / "
                                        << steps[step].label.toStdString());
        Walk walk(family, scenario, edit, int(step + 1));
        walk.prepare();
        walk.walk(steps[step]);
        walk.settle();
        walk.expectBothStand();
    }
    std::cout << "[walk] " << scenario.name << " / " << edit.name << ": " << steps.size() << " steps walked:";
    for (const Step& step : steps)
        std::cout << "\n[walk]   " << step.label.toStdString();
    std::cout << std::endl;
    return int(steps.size());
}

const Scenario scenarios[] = {
    {"a conflict question answered for the service", Before::conflict, {{serverSide}}},
    {"a conflict question answered for this member", Before::conflict, {{localSide}}},
    {"a re-sent addition another member changed, answered for the service", Before::resentAddition, {{serverSide}}},
    {"a re-sent addition another member changed, answered for this member", Before::resentAddition, {{localSide}}},
    {"a re-sent addition another member changed, Cancel, changed again, then the service's side",
     Before::resentAddition,
     {{cancelRun}, {serverSide, true}}},
    {"another member's deletion", Before::deletion, {{localSide}}},
    {"the settling of an unanswered addition", Before::unansweredAddition, {{localSide}}},
    {"a receive of another member's change", Before::receive, {{localSide}}},
};

class EditWalkTest : public testing::TestWithParam<std::tuple<int, int>> { };

} // namespace

TEST_P(EditWalkTest, AnEditAtEveryStepOfTheRunStandsWithTheOtherMembersChangeOrIsAskedAbout)
{
    const auto [scenario, edit] = GetParam();
    EXPECT_GT(walkEveryStep(scenarios[scenario], edits[edit]), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, EditWalkTest,
                         testing::Combine(testing::Range(0, int(std::size(scenarios))),
                                          testing::Range(0, int(std::size(edits)))));
