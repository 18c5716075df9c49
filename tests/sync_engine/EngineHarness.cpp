#include "EngineHarness.h"

#include "foundation/GlobalState.h"
#include "foundation/UserIdent.h"
#include "service/SoapEnvelopeReader.h"
#include "store/engine/CoreDataManage.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/sqlite/SqliteConnection.h"
#include "support/EventLoop.h"
#include "sync/engine/SyncCDFacade.h"
#include "sync/engine/SyncRun.h"
#include "sync/protocol/ProtocolEnvironment.h"

#include <cmath>

namespace {

// Upper bound for one run wait here, in milliseconds.
constexpr int runTimeoutMs = 60000;

// The waitUntil result is ignored: after a timeout the answer is whatever the delegate holds,
// nullopt if it heard nothing.
std::optional<bool> waitForOutcome(const std::shared_ptr<OutcomeDelegate>& delegate, SyncBase& engine)
{
    waitUntil([&] { return delegate->outcome.has_value() && !engine.isSyncProcess(); }, runTimeoutMs);
    spinEventLoop(10); // the posts of the run's end
    return delegate->outcome;
}

} // namespace

// dir_ is declared before directory_, so the scratch folder exists when its path is read. engine_
// and writer_ are declared after directory_, so both get the chosen folder.
EngineDevice::EngineDevice(QString email, QString password, const QString& directory)
    : directory_(directory.isEmpty() ? dir_.path() : directory)
    , email_(std::move(email))
    , password_(std::move(password))
    , engine_(std::make_unique<SyncBase>(directory_))
    , writer_(std::make_unique<SyncCoreDataStorage>(directory_))
    , placeLists_(std::make_unique<SyncCDFacade>(*writer_))
{
    engine_->setPlaceLists(*placeLists_);
}

// Defined here, where SyncCDFacade and SyncCoreDataStorage are complete types, because the header
// only forward-declares them for the unique_ptr members.
EngineDevice::~EngineDevice() = default;

std::optional<bool> EngineDevice::login(bool fromLoginScreen)
{
    auto delegate = std::make_shared<OutcomeDelegate>();
    delegate->loginScreen = fromLoginScreen;
    // Installed before the request, because the engine's requests read the process-wide
    // credentials.
    installCredentials();
    engine_->executeLoginPasswordForDelegate(email_, password_, delegate);
    return waitForOutcome(delegate, *engine_);
}

std::optional<bool> EngineDevice::sync()
{
    auto delegate = std::make_shared<OutcomeDelegate>();
    startSync(delegate);
    return runOutcome(delegate);
}

void EngineDevice::setBeforeEachSave(std::function<void()> hook)
{
    // dbqueue().sync blocks until the lambda has run, so the hook captured by reference is still
    // alive when it is moved into the store manager.
    engine_->dbqueue().sync([&] { engine_->dbManager().setBeforeEachSave(std::move(hook)); });
}

std::optional<bool> EngineDevice::runOutcome(const std::shared_ptr<OutcomeDelegate>& delegate)
{
    return waitForOutcome(delegate, *engine_);
}

void EngineDevice::startSync(std::shared_ptr<OutcomeDelegate> delegate)
{
    becomeCurrent();
    // becomeCurrent first, so the run's requests carry this device's credentials when several
    // devices share the process.
    engine_->executeSynchronizationStartStateForDelegate(false, SyncRun::revisionCheck, std::move(delegate));
}

void EngineDevice::installCredentials()
{
    // Requests carry the credentials of the process-wide protocol environment, which the engine
    // made last installed: with several devices in one process, this one's are put back.
    ProtocolEnvironment environment = ProtocolEnvironment::current();
    // The lambda reads login and password from the engine at each request rather than copying them
    // now, so a later login's values are used.
    environment.credentials = [engine = engine_.get()] {
        return Credentials{engine->userLogin(), engine->userPassword()};
    };
    ProtocolEnvironment::install(std::move(environment));
}

void EngineDevice::becomeCurrent()
{
    installCredentials();
    setCurrentUserIdentString(engine_->userIdentString());
    qint64 familyId = 0;
    engine_->dbqueue().sync([&] {
        auto family = engine_->dbManager().currentFamily();
        // A missing or null current family gives 0.
        familyId = family && family.value() ? family.value()->moId : 0;
    });
    setCurrentFamilyId(familyId);
}

RecordObject EngineDevice::expense(const FamilyIds& ids, double amount, const QString& comment) const
{
    RecordObject object;
    object.repository_id = ids.cash;
    object.category_id = ids.food;
    object.currency_id = ids.currency;
    object.date = QDateTime::currentDateTime().addSecs(-3600);
    // Expenses are stored with a negative sum: amount 12.34 gives -12.34.
    object.sum = -amount;
    object.comment = comment;
    object.operation_type = Record::expense;
    return object;
}

qint32 EngineDevice::addOperation(RecordObject operation)
{
    becomeCurrent();
    operation.user_id = engine_->userIdentString();
    // pk is the store's row key. On failure the test is failed and 0 is answered, with no
    // change-log row added.
    auto pk = writer_->addNewRecordByRecordObject(operation);
    EXPECT_TRUE(pk.ok());
    if (!pk)
        return 0;
    // The row names the record by its ManagedObjectID (entity name and pk) and passes no object
    // id; the type id and name match those used by changeOperation.
    EXPECT_TRUE(writer_->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
        std::nullopt, ChangeListCD::add, 1, QStringLiteral("waste"), QDateTime::currentDateTime(),
        ManagedObjectID{QStringLiteral("Record"), pk.value()}));
    std::optional<qint64> added;
    // The moId the store gave the new row is read on the writer's queue; 0 when there is none.
    writer_->dispatchBlock([&] {
        auto moId = writer_->moIdOfObject(ManagedObjectID{QStringLiteral("Record"), pk.value()});
        added = moId ? moId.value() : std::nullopt;
    });
    return qint32(added.value_or(0));
}

qint32 EngineDevice::addExpense(const FamilyIds& ids, double amount, const QString& comment)
{
    return addOperation(expense(ids, amount, comment));
}

// pkOf maps a moId to its row key by a linear scan; an unknown moId fails the test and answers 0.
qint64 EngineDevice::pkOf(qint32 moId)
{
    for (const Record& record : records()) {
        if (record.moId == moId)
            return record.pk;
    }
    ADD_FAILURE() << "no record " << moId;
    return 0;
}

void EngineDevice::changeOperation(qint32 moId, RecordObject operation)
{
    becomeCurrent();
    operation.user_id = engine_->userIdentString();
    const qint64 pk = pkOf(moId);
    EXPECT_TRUE(writer_->updateRecordByRecordObject(pk, operation));
    // The row is updated in place first, then a change row is logged against its pk.
    EXPECT_TRUE(writer_->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
        std::nullopt, ChangeListCD::change, 1, QStringLiteral("waste"), QDateTime::currentDateTime(),
        ManagedObjectID{QStringLiteral("Record"), pk}));
}

void EngineDevice::updateRecord(qint32 moId, const FamilyIds& ids, double amount, const QString& comment)
{
    changeOperation(moId, expense(ids, amount, comment));
}

void EngineDevice::deleteRecord(qint32 moId)
{
    becomeCurrent();
    const qint64 pk = pkOf(moId);
    // The removal is logged first, keyed by moId rather than ManagedObjectID, and the row is
    // removed after.
    EXPECT_TRUE(writer_->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDate(
        moId, ChangeListCD::remove, 1, QStringLiteral("waste"), QDateTime::currentDateTime()));
    EXPECT_TRUE(writer_->removeRecord(pk));
}

qint32 EngineDevice::addDebtor(const QString& name)
{
    becomeCurrent();
    auto id = writer_->addDebitorWithName(name);
    EXPECT_TRUE(id.ok());
    if (!id)
        return 0;
    // The change row takes the id that addDebitorWithName answered, with its own type id and name.
    EXPECT_TRUE(writer_->addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDate(
        id.value(), ChangeListCD::add, 4, QStringLiteral("repository"), QDateTime::currentDateTime()));
    return id.value();
}

void EngineDevice::addTransfer(const FamilyIds& ids, double amount, const QString& comment)
{
    becomeCurrent();
    // The two sides of the transfer name each other's place as category. For amount 5: "from" is
    // -5 on cash with category card, and "to" is +5 on card with category cash.
    RecordObject from = expense(ids, amount, comment);
    from.user_id = engine_->userIdentString();
    from.operation_type = Record::transfer;
    from.category_id = ids.card;
    RecordObject to = from;
    to.repository_id = ids.card;
    to.category_id = ids.cash;
    to.sum = amount;
    EXPECT_TRUE(writer_->addRecordLinksByRecordToAndRecordFrom(to, from).ok());
}

void EngineDevice::deleteTransfer(const QString& comment)
{
    becomeCurrent();
    const std::optional<Record> side = recordWithComment(comment);
    ASSERT_TRUE(side) << "no transfer " << comment.toStdString();
    // Either side's pk identifies the link, which is removed with its "move" type.
    EXPECT_TRUE(writer_->removeRecordLinksWithTypeByRecordId(QStringLiteral("move"), side->pk));
}

qint32 EngineDevice::addPurchase(qint32 groupId, const QString& name, double price)
{
    becomeCurrent();
    EXPECT_TRUE(writer_->addNewPurchaseByDictionary({{QStringLiteral("group_id"), groupId},
                                                     {QStringLiteral("name"), name},
                                                     {QStringLiteral("comment"), QString()},
                                                     {QStringLiteral("sum_need"), QString::number(price)},
                                                     {QStringLiteral("priority"), 0},
                                                     {QStringLiteral("user_id"), engine_->userIdentString()}}));
    // The id is found by name after the write, taking the first purchase with that name; 0 if
    // none.
    const auto added = purchaseNamed(name);
    return added ? added->moId : 0;
}

void EngineDevice::changePurchasePrice(qint32 id, double price)
{
    becomeCurrent();
    std::optional<Purchase> purchase;
    // No break, so with several matches the last one wins.
    for (const Purchase& stored : rows<Purchase>()) {
        if (stored.moId == id)
            purchase = stored;
    }
    ASSERT_TRUE(purchase) << "no purchase " << id;
    // As the editor saves it: the map it was read with, and that map with the price changed.
    const QVariantMap read = purchase->getDictionaryFromPurchase(nullptr, nullptr, nullptr);
    QVariantMap saved = read;
    saved.insert(QStringLiteral("sum_need"), QString::number(price));
    saved.insert(QStringLiteral("user_id"), engine_->userIdentString());
    // The writer receives both the map as read and the changed map.
    EXPECT_TRUE(writer_->updatePurchaseByDictionary(read, saved));
}

void EngineDevice::setPurchasePriority(qint32 id, qint32 priority)
{
    becomeCurrent();
    EXPECT_TRUE(writer_->setPrioritiesForPurchases({{id, priority}}));
}

void EngineDevice::removePurchase(qint32 id)
{
    becomeCurrent();
    // As the list shows it now.
    for (const Purchase& shown : rows<Purchase>()) {
        if (shown.moId == id) {
            // The Purchase exactly as read is passed, as the list screen would pass its row.
            EXPECT_TRUE(writer_->removePurchases({shown}));
            return;
        }
    }
    ADD_FAILURE() << "no purchase " << id << " to remove";
}

std::optional<Purchase> EngineDevice::purchaseNamed(const QString& name)
{
    for (const Purchase& purchase : rows<Purchase>()) {
        if (purchase.name == name)
            return purchase;
    }
    return std::nullopt;
}

template <class E> std::vector<E> EngineDevice::rows()
{
    // A failed read fails the test through readValue and yields an empty vector.
    return onStore([](CoreDataManage& store) { return readValue(store.getEntities<E>()).value_or(std::vector<E>{}); });
}

qint32 EngineDevice::addCurrency(const QString& name)
{
    becomeCurrent();
    const auto added = writer_->addCurrencyWithName(name);
    EXPECT_TRUE(added.ok());
    // The new currency's id is found by name after the add; 0 when no currency has that name.
    for (const Currency& currency : rows<Currency>()) {
        if (currency.name == name)
            return currency.moId;
    }
    return 0;
}

std::vector<Record> EngineDevice::records()
{
    return rows<Record>();
}

std::vector<ChangeListCD> EngineDevice::changeLog()
{
    return rows<ChangeListCD>();
}

void EngineDevice::execute(const QString& sql)
{
    engine_->dbqueue().sync([&] {
        CoreDataManage& store = engine_->dbManager();
        // The exec and the save are checked separately, each failure showing the SQL.
        EXPECT_TRUE(store.perform([&](SqliteConnection& db) { return db.exec(sql); }).ok()) << sql.toStdString();
        EXPECT_TRUE(store.saveData().ok());
    });
}

std::optional<Record> EngineDevice::recordWithComment(const QString& comment)
{
    for (const Record& record : records()) {
        if (record.comment == comment)
            return record;
    }
    return std::nullopt;
}

QMap<QString, qint64> localBalances(const std::vector<Record>& records)
{
    QMap<QString, qint64> balances;
    // The key "accountId/currencyID" matches serverBalances' "place_id/currency_id". llround makes
    // a difference like -12.34 (binary ≈ -1233.999… cents) count as -1234, not -1233.
    for (const Record& record : records)
        balances[QStringLiteral("%1/%2").arg(record.accountId).arg(record.currencyID)] +=
            std::llround(record.difference * 100.0);
    return balances;
}

FamilyIds seedFamily(StandinService& service)
{
    FamilyIds ids;
    // The address is set before any engine exists, so every device created later talks to this
    // service.
    setServerAddress(service.serviceUrl());
    const qint64 anna = service.createAccount(annaEmail, password, QStringLiteral("Anna"));
    ids.familyId = service.user(anna)->familyId;
    EXPECT_NE(service.addUser({0, borisEmail, password, QStringLiteral("Boris"), ids.familyId}), 0);
    service.withData([&](StandinData& data) {
        // The family's first currency on the service is used for every record written in the
        // tests.
        ids.currency = qint32(data.objects(ids.familyId, ObjectKind::Currency).front()->id);
        ids.cash = qint32(data.addObject(ids.familyId, ObjectKind::Place, {{"name", "Cash"}, {"sort", "1"}}));
        ids.card = qint32(data.addObject(ids.familyId, ObjectKind::Place, {{"name", "Card"}, {"sort", "2"}}));
        ids.food = qint32(data.addObject(ids.familyId, ObjectKind::Category, {{"name", "Food"}}));
        // Three cash records with sums -1000, -1001 and -1002 and comments "server 0" to "server
        // 2".
        for (int i = 0; i < 3; ++i) {
            data.addObject(ids.familyId, ObjectKind::Record,
                           serverExpense(ids, ids.cash, QString::number(-1000 - i),
                                         QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("server %1").arg(i)));
        }
        return 0;
    });
    return ids;
}

FieldMap serverExpense(const FamilyIds& ids, qint32 place, const QString& sum, const QString& date,
                       const QString& comment)
{
    return {{"operation_type", "3"},
            {"place_id", QString::number(place)},
            {"budget_object_id", QString::number(ids.food)},
            {"currency_id", QString::number(ids.currency)},
            {"sum", sum},
            {"operation_date", date},
            {"comment", comment}};
}

std::vector<StandinObject> serverRecords(StandinService& service, const FamilyIds& ids)
{
    // Objects are copied out inside withData, so no pointer into the service's data outlives the
    // call.
    return service.withData([&](StandinData& data) {
        std::vector<StandinObject> rows;
        for (const StandinObject* object : data.objects(ids.familyId, ObjectKind::Record))
            rows.push_back(*object);
        return rows;
    });
}

QMap<QString, qint64> serverBalances(StandinService& service, const FamilyIds& ids)
{
    QMap<QString, qint64> balances;
    for (const StandinObject& record : serverRecords(service, ids))
        balances[record.fields.value("place_id") + "/" + record.fields.value("currency_id")] +=
            record.fields.value("sum").toLongLong();
    return balances;
}

QMap<qint64, qint64> serverAmounts(StandinService& service, const FamilyIds& ids)
{
    QMap<qint64, qint64> amounts;
    for (const StandinObject& record : serverRecords(service, ids))
        amounts.insert(record.id, record.fields.value("sum").toLongLong());
    return amounts;
}

QMap<qint64, qint64> localAmounts(const std::vector<Record>& records)
{
    QMap<qint64, qint64> amounts;
    for (const Record& record : records)
        amounts.insert(record.moId, std::llround(record.difference * 100.0));
    return amounts;
}

namespace {

// How many uploads carried each value of `idKey`, keyed by method and id.
QMap<QString, int> idsReceived(StandinService& service, const QString& idKey)
{
    QMap<QString, int> received;
    for (const LoggedRequest& request : service.log().entries()) {
        // Only requests whose method starts with "set" and that carry a "list" parameter are
        // counted; other bodies are skipped.
        const auto call = SoapEnvelopeReader::read(request.body, nullptr);
        const SoapNode* list =
            call && request.method.startsWith(QLatin1String("set")) ? call->param(QStringLiteral("list")) : nullptr;
        if (!list)
            continue;
        for (const FieldMap& map : list->toListOfMaps()) {
            // A count above 1 for a key such as "setRecordList 7" means that id went up in more
            // than one request.
            if (map.contains(idKey))
                ++received[request.method + QLatin1Char(' ') + map.value(idKey)];
        }
    }
    return received;
}

} // namespace

QMap<QString, int> additionsReceived(StandinService& service)
{
    return idsReceived(service, QStringLiteral("client_id"));
}

QMap<QString, int> changesReceived(StandinService& service)
{
    return idsReceived(service, QStringLiteral("server_id"));
}

std::optional<bool> syncWhileHeld(EngineDevice& device, StandinService& service, const QString& method,
                                  const std::function<void()>& meanwhile, const ScriptedFault& answer)
{
    // The earlier count of this method lets the wait below detect the run's own request, not
    // earlier ones.
    const qsizetype before = service.log().entries(method).size();
    service.faults().add(method, ScriptedFault::hold(answer));
    auto delegate = std::make_shared<OutcomeDelegate>();
    device.startSync(delegate);
    const bool reached = waitUntil([&] { return service.log().entries(method).size() > before; });
    EXPECT_TRUE(reached) << method.toStdString() << " did not reach the service";
    if (reached)
        meanwhile();
    // The hold is released even when the request never arrived, so the run can still end and the
    // outcome wait returns.
    service.releaseHeld();
    return device.runOutcome(delegate);
}

AnsweredRun syncAnswering(EngineDevice& device, RecordingAlertPresenter& alerts, Choice choice,
                          const std::function<void()>& beforeAnswer)
{
    AnsweredRun run;
    auto delegate = std::make_shared<OutcomeDelegate>();
    // Counting visible alerts first lets a new one be told apart from alerts already open.
    const size_t shown = alerts.visible().size();
    device.startSync(delegate);
    const auto finished = [&] { return delegate->outcome.has_value() && !device.engine().isSyncProcess(); };
    // The wait also ends when the run finishes without asking; then asked stays false and nothing
    // is pressed.
    waitUntil([&] { return alerts.visible().size() > shown || finished(); }, runTimeoutMs);
    if (alerts.visible().size() > shown) {
        run.asked = true;
        if (beforeAnswer)
            beforeAnswer();
        // The newest visible alert is answered, by the title of the button at the Choice index.
        const auto alert = alerts.visible().back();
        alerts.press(alert, alerts.alert(alert).buttons.at(choice).title);
    }
    run.outcome = waitForOutcome(delegate, device.engine());
    return run;
}

void EngineTest::SetUp()
{
    // Port 0 lets the service take a free port; seedFamily then points the service address at it.
    ASSERT_TRUE(service.start(0));
    ids = seedFamily(service);
}

void EngineTest::TearDown()
{
    // The service refuses what a real one would not take: any refusal is the client's fault.
    EXPECT_EQ(service.log().refusalReport().toStdString(), "");
    service.stop();
}

std::optional<StandinObject> EngineTest::serverRecordWithComment(const QString& comment)
{
    // The first server record with that comment is answered; nullopt when none has it.
    for (const StandinObject& record : serverRecords()) {
        if (record.fields.value("comment") == comment)
            return record;
    }
    return std::nullopt;
}
