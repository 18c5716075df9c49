// An edit the person makes while a run is under way, walked through every step of the run: at the
// answer of each of its requests (held at the service while the edit is made), at each of its
// saves (the edit made as the save is about to open its transaction; where the engine holds the
// store's sections then, the edit waits for them as the screens' write does) and while each of its
// questions waits. The runs are those that meet another member's change: a conflict question, an
// addition sent again that another member changed (its question answered each way, and Cancel
// then the other side after a newer change), another member's deletion, the settling of an
// addition whose answer was lost, and a plain receive. The edits are those the screens make while
// a run is on: a drag in the shopping list, a purchase saved in its editor, the list cleared (its
// clear button), an operation's amount changed (the operation screen itself refuses its save
// while a run is on; its write stands here for any write of a record made meanwhile), and the
// currency editor's rename (against another member's rename and new rate). The steps of each run
// are learnt from a plain run of it first; after them come the edits made between the walked runs
// and the next (a value set back to the one at the handout, a form read before the runs and saved
// after them), with the application started again before the next runs and without. After the
// next runs, every holder has the same whole object, in which the edit and the other member's
// change both stand, unless the person gave one up: "С сервера" gives up the edit only where it
// was handed out with the change asked about, and this member's side gives up the other member's
// change only where that question was asked in the walked runs (later, only where the edit met
// that member's deletion, which is asked about then). Nothing is held twice.
#include "EngineHarness.h"
#include "entry/kit/CurrencyEditor.h"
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
#include <variant>

namespace {

using AlertId = AlertPresenter::AlertId;

// The kinds of object the walked edits change.
enum class Kind { purchase, record, currency };

// What a holder has of the walked object: every field the members share, by the service's key
// and in the service's form (amounts in cents, flags as 0 or 1, ids of related objects).
struct Held {
    QMap<QString, QString> fields;
    bool operator==(const Held&) const = default;
    QString operator[](const char* key) const { return fields.value(QLatin1String(key)); }
};

void PrintTo(const Held& held, std::ostream* out)
{
    for (auto field = held.fields.cbegin(); field != held.fields.cend(); ++field)
        *out << (field == held.fields.cbegin() ? "" : ", ") << field.key().toStdString() << " \""
             << field.value().toStdString() << '"';
}

QString cents(double amount)
{
    return QString::number(std::llround(amount * 100.0));
}

QString flag(bool value)
{
    return QString::number(int(value));
}

QString rate(double value)
{
    return QString::number(value, 'f', 4);
}

Held heldOf(const Purchase& p)
{
    return {{{"name", p.name},
             {"comment", p.comment},
             {"sum_need", cents(p.price)},
             {"priority", QString::number(p.priority)},
             {"is_accum", flag(p.isAccum)},
             {"is_family", flag(p.isFamily)},
             {"order_id", QString::number(p.orderId)},
             {"place_id", QString::number(p.placeId)}}};
}

Held heldOf(const Record& r)
{
    return {{{"comment", r.comment},
             {"sum", cents(r.difference)},
             {"operation_date", Record::getStringFromDate(r.operationDate)},
             {"place_id", QString::number(r.accountId)},
             {"budget_object_id", QString::number(r.objectId)},
             {"currency_id", QString::number(r.currencyID)}}};
}

Held heldOf(const Currency& c)
{
    return {{{"name", c.name},
             {"code", c.code},
             {"course", rate(c.course)},
             {"is_hidden", flag(c.isHidden)},
             {"is_default", flag(c.isDefault)},
             {"is_autoupdate", flag(c.isAutoupdate)}}};
}

// The service's copy in the same form: an absent flag reads as set, only "f" as not set.
Held heldOf(Kind kind, const FieldMap& fields)
{
    const auto text = [&](const char* key) { return fields.value(QLatin1String(key)); };
    const auto number = [&](const char* key) { return QString::number(text(key).toLongLong()); };
    const auto flagged = [&](const char* key) { return flag(text(key) != QLatin1String("f")); };
    switch (kind) {
    case Kind::purchase:
        return {{{"name", text("name")},
                 {"comment", text("comment")},
                 {"sum_need", number("sum_need")},
                 {"priority", number("priority")},
                 {"is_accum", flagged("is_accum")},
                 {"is_family", flagged("is_family")},
                 {"order_id", number("order_id")},
                 {"place_id", number("place_id")}}};
    case Kind::record:
        return {{{"comment", text("comment")},
                 {"sum", number("sum")},
                 {"operation_date", text("operation_date")},
                 {"place_id", number("place_id")},
                 {"budget_object_id", number("budget_object_id")},
                 {"currency_id", number("currency_id")}}};
    case Kind::currency:
        return {{{"name", text("name")},
                 {"code", text("code")},
                 {"course", rate(text("course").toDouble())},
                 {"is_hidden", flagged("is_hidden")},
                 {"is_default", flagged("is_default")},
                 {"is_autoupdate", flagged("is_autoupdate")}}};
    }
    return {};
}

// The key of the field a kind's object is found by (its text, which only the walked object
// begins with), and the service's kind.
const char* textKey(Kind kind)
{
    return kind == Kind::record ? "comment" : "name";
}

ObjectKind serviceKind(Kind kind)
{
    switch (kind) {
    case Kind::purchase:
        return ObjectKind::Accum;
    case Kind::record:
        return ObjectKind::Record;
    case Kind::currency:
        return ObjectKind::Currency;
    }
    return ObjectKind::Record;
}

// The first text of a walked object of the kind, and its change-log rows' object type.
const char* nameOf(Kind kind)
{
    return kind == Kind::purchase ? "milk" : kind == Kind::record ? "lunch" : "euro";
}

qint32 kindTypeId(Kind kind)
{
    return kind == Kind::purchase ? ChangeListCD::purchase
        : kind == Kind::record    ? ChangeListCD::record
                                  : ChangeListCD::currency;
}

// The object as a screen reads it for its form (on the main thread); none when it is gone.
using Form = std::variant<Purchase, Record, Currency>;

std::optional<Form> formOf(UICoreDataStorage& screens, Kind kind, qint64 pk)
{
    const auto read = [&](auto object) -> std::optional<Form> {
        object.pk = pk;
        return screens.refreshObject(object) ? std::optional<Form>(object) : std::nullopt;
    };
    switch (kind) {
    case Kind::purchase:
        return read(Purchase());
    case Kind::record:
        return read(Record());
    case Kind::currency:
        return read(Currency());
    }
    return std::nullopt;
}

Held heldOf(const Form& form)
{
    return std::visit([](const auto& object) { return heldOf(object); }, form);
}

// The person's edit, made on the main thread through the screens' own writes: the form read,
// then saved with its field set to `value` (in the service's form); false when the write was
// refused (the object gone meanwhile; the screen then says so): nothing was edited.
struct Edit {
    const char* name;
    Kind kind;
    // The field the edit sets; none for a deletion.
    const char* field;
    // The value it sets, from the object's first text.
    std::function<QString(const QString& original)> value;
    // An edit whose screen reads the object itself (the list's clear) puts what it showed in `read`.
    std::function<bool(UICoreDataStorage& screens, Form& read, qint32 listId, const QString& value)> save;
    // Whether the edit has a form read apart from its save (a drag and the clear button have not).
    bool form;
    // The other member's value of the field, where the person sets it back (the currency's name
    // is the other member's rename).
    const char* othersValue;

    bool deletes() const { return field == nullptr; }
};

bool dragged(UICoreDataStorage& screens, Form& read, qint32, const QString& priority)
{
    return bool(screens.setPrioritiesForPurchases({{std::get<Purchase>(read).moId, priority.toInt()}}));
}

bool savedInEditor(UICoreDataStorage& screens, Form& read, qint32, const QString& price)
{
    const QVariantMap shown = std::get<Purchase>(read).getDictionaryFromPurchase(nullptr, nullptr, nullptr);
    QVariantMap form = shown;
    form.insert(QStringLiteral("sum_need"), price.toDouble() / 100.0);
    return bool(screens.updatePurchaseByDictionary(shown, form));
}

// The clear removes the purchases as the list showed them: one a run changed since stays, and the
// list shows it again, so the person's clear did not reach it. The list reads the purchase apart
// from the form, so a run's write may land between the two: what the person saw is the list's.
bool cleared(UICoreDataStorage& screens, Form& read, qint32 listId, const QString&)
{
    ShoppingList list(screens, listId);
    if (!list.updateData())
        return false;
    const qint64 pk = std::get<Purchase>(read).pk;
    for (const auto half : {ShoppingList::Half::mustBuy, ShoppingList::Half::bought}) {
        for (const Purchase& shown : list.items(half)) {
            if (shown.pk == pk)
                read = shown;
        }
    }
    return list.clear() && list.updateData() && list.isEmpty();
}

bool amountChanged(UICoreDataStorage& screens, Form& read, qint32, const QString& amount)
{
    const Record& record = std::get<Record>(read);
    const RecordObject shown = record.recordObject();
    RecordObject form = shown;
    form.user_id = currentUserIdentString();
    form.sum = amount.toDouble() / 100.0;
    return bool(screens.updateRecordLogged(record.pk, shown, form, QStringLiteral("waste")));
}

// The currency editor's rename, which a run does not hold back.
bool renamed(UICoreDataStorage& screens, Form& read, qint32, const QString& name)
{
    return CurrencyEditor(screens, [] { return true; }).setCurrencyName(name, std::get<Currency>(read)).has_value();
}

QString fixed(const char* value)
{
    return QLatin1String(value);
}

const Edit edits[] = {
    {"drag", Kind::purchase, "priority", [](const QString&) { return fixed("7"); }, dragged, false, "5"},
    {"editor save", Kind::purchase, "sum_need", [](const QString&) { return fixed("300"); }, savedInEditor, true,
     "500"},
    {"the list cleared", Kind::purchase, nullptr, [](const QString&) { return QString(); }, cleared, false, nullptr},
    {"operation change", Kind::record, "sum", [](const QString&) { return fixed("-3000"); }, amountChanged, true,
     "-5000"},
    {"currency rename", Kind::currency, "name",
     [](const QString& original) { return original + QLatin1String(": anna's"); }, renamed, true, nullptr},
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
    // Between the walked runs and the next: the edit made after the walked runs, setting its
    // field back to its value at their handout (which the other member changed), or saving a form
    // read before them; the engine started again on the store before the next runs or not.
    enum class Kind { answer, save, question, setBack, formAcross } kind;
    QString method; // answer: the request's method
    int occurrence = 0; // answer: which of the method's requests; save, question: which one
    QString label;
    // Where it comes in the run: the answer of request n at n, a save or question that came after
    // request n was sent at n + 0.5.
    double order = 0;
    bool restart = false;

    bool between() const { return kind == Kind::setBack || kind == Kind::formAcross; }
};

// A question met: whether the edit was handed out with the change it asks about (made before
// the run's handout, not changed since), whether the edit was made before it was answered, the
// answer, and whether it was met in the walked runs (not in the next ones).
struct Question {
    bool editHandedOut = false;
    bool answeredAfterEdit = false;
    Choice choice = localSide;
    bool walked = false;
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
        anna = std::make_unique<EngineDevice>(annaEmail, password, annasStore.path());
        boris = std::make_unique<EngineDevice>(borisEmail, password);
        EXPECT_EQ(anna->login(), true);
        EXPECT_EQ(boris->login(), true);
        screens = std::make_unique<UICoreDataStorage>(anna->directory(), anna->writer());
    }

    // Anna's application ends and starts again on its store: a new engine and screens' writer,
    // with nothing of the earlier engine's runs.
    void restartAnna()
    {
        screens.reset();
        anna.reset();
        anna = std::make_unique<EngineDevice>(annaEmail, password, annasStore.path());
        EXPECT_TRUE(anna->engine().getUserByID(anna->engine().lastUserID()));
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
    ScratchDir annasStore;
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
        , family_(family)
        , scenario_(scenario)
        , edit_(edit)
        , walk_(walk)
        , originalText_(QStringLiteral("walk %1: %2").arg(walk).arg(QLatin1String(nameOf(edit.kind))))
    {
    }

    ~Walk() { anna->setBeforeEachSave({}); }

    // The object made and brought to the scenario's state before the walked runs, with the edit
    // to be made at `at` (none: a plain run, whose steps are learnt).
    void prepare(const std::optional<Step>& at)
    {
        at_ = at;
        const QString text = originalText_;
        switch (edit_.kind) {
        case Kind::purchase:
            anna->addPurchase(listId, text, 1.0);
            break;
        case Kind::record:
            anna->addExpense(ids, 10.0, text);
            break;
        case Kind::currency:
            anna->addCurrency(text);
            break;
        }
        pk_ = heldRow(*anna)->first;
        const bool lost = scenario_.before == Before::resentAddition || scenario_.before == Before::unansweredAddition;
        if (lost) {
            service.faults().add(QLatin1String(edit_.kind == Kind::purchase ? "setAccumList" : "setRecordList"),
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
        const std::optional<Held> handedOut = heldBy(*anna);
        editedValue_ = at_ && at_->kind == Step::Kind::setBack && handedOut && !edit_.deletes()
            ? (*handedOut)[edit_.field]
            : edit_.value(originalText_);
    }

    // The walked runs, with the edit made at its step.
    void walk()
    {
        steps.clear();
        if (at_ && at_->kind == Step::Kind::formAcross)
            readBefore_ = formOf(*screens, edit_.kind, pk_);
        const qsizetype requestsBefore = service.log().entries().size();
        if (at_ && at_->kind == Step::Kind::answer) {
            for (int earlier = 1; earlier < at_->occurrence; ++earlier)
                service.faults().add(at_->method, ScriptedFault::delay(0));
            service.faults().add(at_->method, ScriptedFault::hold());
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
                const bool handedOut = edited_ && handedOutNow();
                if (!at_)
                    steps.push_back({Step::Kind::question,
                                     {},
                                     questions,
                                     QStringLiteral("while question %1 waits").arg(questions) + after(requestsBefore),
                                     stepOrder_});
                else if (at_->kind == Step::Kind::question && at_->occurrence == questions)
                    makeEdit();
                asked_.push_back({handedOut, edited_, run.answer, true});
                answered_.insert(*question);
                alerts.press(*question, alerts.alert(*question).buttons.at(run.answer).title);
            }
            spinEventLoop(10);
        }
        anna->setBeforeEachSave({});
        service.faults().clear();
        if (at_ && at_->between())
            makeEditBetweenRuns();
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
                asked_.push_back({false, edited_, localSide, false});
            if (!answered.asked && answered.outcome == std::optional<bool>(true))
                break;
        }
        EXPECT_EQ(boris->sync(), true);
    }

    void expectBothStand()
    {
        // "С сервера" gives up only what was handed out; "my side" keeps this member's object
        // over the other member's change where it is asked in the walked runs.
        const bool givenUpForTheService = std::any_of(
            asked_.begin(), asked_.end(), [](const Question& q) { return q.editHandedOut && q.choice == serverSide; });
        // A later question about the object is asked only where the edit met the other member's
        // deletion (the edit goes out, the service finds the object gone); there "my side" keeps
        // the edit over that deletion.
        const bool keptOverTheOther = std::any_of(asked_.begin(), asked_.end(), [&](const Question& q) {
            return q.choice == localSide && (q.walked || (othersDeleted_ && edited_));
        });
        const std::optional<Held> onService = heldByTheService();
        const std::optional<Held> annas = heldBy(*anna);
        const std::optional<Held> boriss = heldBy(*boris);
        EXPECT_EQ(annas, onService) << "on the member who edited";
        EXPECT_EQ(boriss, onService) << "on the other member";
        if (edited_ && !givenUpForTheService) {
            EXPECT_TRUE(edit_.deletes() ? !onService : onService && (*onService)[edit_.field] == editedValue_)
                << "the edit is lost: " << testing::PrintToString(onService);
        }
        // A deletion made over the other member's change, shown here by then, gives it up, as does
        // one's own deletion of an addition another member changed before its answer came.
        // So does a deletion the person made before answering a question about the object.
        const bool answeredAfterEdit =
            std::any_of(asked_.begin(), asked_.end(), [](const Question& q) { return q.answeredAfterEdit; });
        const bool deletedOver =
            edit_.deletes() && (sawTheOthers_ || answeredAfterEdit || scenario_.before == Before::resentAddition);
        const bool othersChanged = !othersText_.isEmpty() || othersDeleted_;
        if (othersChanged && !keptOverTheOther && !deletedOver) {
            EXPECT_TRUE(othersStand(onService, edited_ && !givenUpForTheService))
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
        if (edit_.kind == Kind::purchase) {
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
        othersChange_ = {{QLatin1String(textKey(edit_.kind)), othersText_}};
        // The field the person sets back after the walked runs is one the other member changed.
        if (at_ && at_->kind == Step::Kind::setBack && edit_.othersValue)
            othersChange_.insert(QLatin1String(edit_.field), QLatin1String(edit_.othersValue));
        // A rename of a currency meets the currency editor's rename: the other member changes
        // its rate too.
        if (edit_.kind == Kind::currency)
            othersChange_.insert(QStringLiteral("course"), rate(round + 1.5));
        service.withData([&](StandinData& data) { return data.updateObject(*id, othersChange_); });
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
        const auto find = [&](auto type) {
            using Entity = decltype(type);
            const auto stored = member.onStore([](CoreDataManage& m) { return m.getEntities<Entity>(); });
            for (const Entity& object : stored&& stored.value() ? *stored.value() : std::vector<Entity>()) {
                const Held held = heldOf(object);
                if (held[textKey(edit_.kind)].startsWith(start) && ++count)
                    found = {object.pk, {object.moId, held}};
            }
        };
        switch (edit_.kind) {
        case Kind::purchase:
            find(Purchase());
            break;
        case Kind::record:
            find(Record());
            break;
        case Kind::currency:
            find(Currency());
            break;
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
        const QLatin1String key(textKey(edit_.kind));
        return service.withData([&](StandinData& data) -> std::optional<StandinObject> {
            std::optional<StandinObject> found;
            int count = 0;
            for (const StandinObject* object : data.objects(ids.familyId, serviceKind(edit_.kind))) {
                if (object->fields.value(key).startsWith(start) && ++count)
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
        return object ? std::optional<Held>(heldOf(edit_.kind, object->fields)) : std::nullopt;
    }

    // The other member's change stands: its deletion, or each field it changed but the one an
    // edit that stands sets.
    bool othersStand(const std::optional<Held>& held, bool editStands) const
    {
        if (othersDeleted_)
            return !held;
        for (auto field = othersChange_.cbegin(); field != othersChange_.cend(); ++field) {
            const bool edited = editStands && field.key() == QLatin1String(edit_.field);
            if (!held || (!edited && held->fields.value(field.key()) != field.value()))
                return false;
        }
        return true;
    }

    // Whether the edit is handed out to the run now: no change-log row of the object (under its
    // id at the edit or now) waits to be handed out, as the edit's row did.
    bool handedOutNow()
    {
        const auto row = heldRow(*anna);
        const qint32 type = kindTypeId(edit_.kind);
        const auto changeLog = anna->changeLog();
        return std::none_of(changeLog.begin(), changeLog.end(), [&](const ChangeListCD& logged) {
            const bool ofTheObject = logged.objectId == editedMoId_ || (row && logged.objectId == row->second.moId);
            return logged.objectTypeId == type && ofTheObject && !logged.syncInProgress;
        });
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
        save(formOf(*screens, edit_.kind, pk_));
        if (free) {
            changeLog.unlock();
            balances.unlock();
        }
        letTheSaveGoOn();
    }

    // The edit saved on the form read (none: the object was gone).
    void save(std::optional<Form> form)
    {
        if (!form)
            return;
        editedMoId_ = std::visit([](const auto& object) { return object.moId; }, *form);
        edited_ = edit_.save(*screens, *form, listId, editedValue_);
        sawTheOthers_ = heldOf(*form)[textKey(edit_.kind)] == othersText_;
    }

    // After the walked runs: the edit on the object as the screen shows it now, or on the form
    // read before them; then the application started again, where the step says so.
    void makeEditBetweenRuns()
    {
        reached_ = true;
        save(at_->kind == Step::Kind::formAcross ? readBefore_ : formOf(*screens, edit_.kind, pk_));
        if (!at_->restart)
            return;
        family_.restartAnna();
        anna = family_.anna.get();
        screens = family_.screens.get();
    }

    void letTheSaveGoOn()
    {
        {
            std::lock_guard lock(mutex_);
            editWanted_ = false;
        }
        landed_.notify_all();
    }

    Family& family_;
    const Scenario& scenario_;
    const Edit& edit_;
    const int walk_;
    const QString originalText_;
    std::optional<Step> at_;
    // The value the edit sets.
    QString editedValue_;
    std::optional<Form> readBefore_;
    double stepOrder_ = 0;
    qint64 pk_ = 0;
    qint32 editedMoId_ = 0;
    QString othersText_;
    FieldMap othersChange_;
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

// The steps between the walked runs and the next, after those of the runs: the edit made after the
// runs (setting its field back), and the form read before them saved after them, each with the
// application started again before the next runs and without.
void appendStepsBetweenRuns(const Edit& edit, std::vector<Step>& steps)
{
    const double after = steps.empty() ? 1.0 : steps.back().order + 1.0;
    for (const bool restart : {false, true}) {
        const QString restarted = restart ? QStringLiteral(", then the application started again") : QString();
        const QString setBack = edit.deletes() ? QStringLiteral("after the runs")
                                               : QStringLiteral("after the runs, its %1 set back to the one at "
                                                                "the handout")
                                                     .arg(QLatin1String(edit.field));
        steps.push_back({Step::Kind::setBack, {}, 0, setBack + restarted, after, restart});
        if (edit.form)
            steps.push_back({Step::Kind::formAcross,
                             {},
                             0,
                             QStringLiteral("its form read before the runs and saved after them") + restarted,
                             after,
                             restart});
    }
}

// Walks the edit through every step of the scenario's runs; the number of steps walked.
int walkEveryStep(const Scenario& scenario, const Edit& edit)
{
    Family family;
    std::vector<Step> steps;
    {
        SCOPED_TRACE(testing::Message() << scenario.name << " / " << edit.name << " / the plain run");
        Walk plain(family, scenario, edit, 0);
        plain.prepare(std::nullopt);
        plain.walk();
        plain.settle();
        plain.expectBothStand();
        steps = plain.steps;
    }
    appendStepsBetweenRuns(edit, steps);
    EXPECT_LT(steps.size(), std::size_t(Family::lists)) << "more steps than lists";
    for (std::size_t step = 0; step < steps.size() && step + 1 < std::size_t(Family::lists); ++step) {
        SCOPED_TRACE(testing::Message() << scenario.name << " / " << edit.name << " / "
                                        << steps[step].label.toStdString());
        Walk walk(family, scenario, edit, int(step + 1));
        walk.prepare(steps[step]);
        walk.walk();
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

// The walks: every scenario with each edit of the shopping list and the operations; the currency
// editor's rename while a run receives another member's rename.
std::vector<std::pair<int, int>> walks()
{
    std::vector<std::pair<int, int>> walked;
    for (int scenario = 0; scenario < int(std::size(scenarios)); ++scenario) {
        for (int edit = 0; edit < int(std::size(edits)); ++edit) {
            if (edits[edit].kind != Kind::currency || scenarios[scenario].before == Before::receive)
                walked.emplace_back(scenario, edit);
        }
    }
    return walked;
}

class EditWalkTest : public testing::TestWithParam<std::pair<int, int>> { };

} // namespace

TEST_P(EditWalkTest, AnEditAtEveryStepOfTheRunStandsWithTheOtherMembersChangeOrIsAskedAbout)
{
    const auto [scenario, edit] = GetParam();
    EXPECT_GT(walkEveryStep(scenarios[scenario], edits[edit]), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, EditWalkTest, testing::ValuesIn(walks()));
