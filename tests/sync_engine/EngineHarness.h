#pragma once
// What the engine's integration tests share: the stand-in service on a free port with one
// family, devices (an engine and the screens' writer over a store folder of their own) that log
// in, write operations as screens do and synchronise, and readers of both sides.
#include "fakes/InMemoryKeychain.h"
#include "fakes/RecordingAlertPresenter.h"
#include "service/StandinService.h"
#include "store/entities/ChangeListCD.h"
#include "store/entities/Purchase.h"
#include "store/entities/Record.h"
#include "store/sqlite/StoreError.h"
#include "support/ScratchDir.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SyncCDFacade;
class SyncCoreDataStorage;

// The value a store read answered. A read that failed is a failure of the test, with the store's
// reason, and answers `failed` (nothing, for an optional) in its place: the test goes on and tells
// what it found, also when it reads on the engine's queue.
template <class T> T readValue(StoreResult<T> read, T failed = T())
{
    if (read)
        return std::move(read).value();
    ADD_FAILURE() << "a read of the store failed: " << read.error().code << " " << read.error().message.toStdString();
    return failed;
}

// Remembers the outcome the engine reports; `loginScreen`: a login it starts shows the wait alert.
class OutcomeDelegate final : public SyncBaseDelegate {
public:
    void syncBaseDidExecute(SyncBase&, bool success) override { outcome = success; }
    bool isLoginScreen() const override { return loginScreen; }
    std::optional<bool> outcome;
    bool loginScreen = false;
};

// The family ids a test writes with.
struct FamilyIds {
    qint64 familyId = 0;
    qint32 currency = 0;
    qint32 cash = 0;
    qint32 card = 0;
    qint32 food = 0;
};

class EngineDevice {
public:
    // `directory`: the store folder, for a device started again on the store of an earlier one;
    // a scratch folder of its own when empty.
    EngineDevice(QString email, QString password, const QString& directory = {});
    ~EngineDevice();

    // Logs in (and loads the family the first time); the outcome the delegate heard. A login
    // from the login screen shows the engine's wait alert.
    std::optional<bool> login(bool fromLoginScreen = false);
    // One automatic run; the outcome.
    std::optional<bool> sync();
    // Starts an automatic run and returns at once.
    void startSync(std::shared_ptr<OutcomeDelegate> delegate);
    // The outcome of the run started so, once it ended.
    std::optional<bool> runOutcome(const std::shared_ptr<OutcomeDelegate>& delegate);

    // Screen writes, with their change-log rows; the store's id of the new record.
    qint32 addOperation(RecordObject operation);
    void changeOperation(qint32 moId, RecordObject operation);
    // An expense of the family's food paid in cash, an hour ago.
    RecordObject expense(const FamilyIds& ids, double amount, const QString& comment) const;
    qint32 addExpense(const FamilyIds& ids, double amount, const QString& comment);
    void updateRecord(qint32 moId, const FamilyIds& ids, double amount, const QString& comment);
    void deleteRecord(qint32 moId);
    // A debt place (a person), as the operation screen adds one; its id.
    qint32 addDebtor(const QString& name);
    // A transfer from cash to card.
    void addTransfer(const FamilyIds& ids, double amount, const QString& comment);
    // The transfer one of whose records has the comment, both of its records, as its row's menu
    // deletes it.
    void deleteTransfer(const QString& comment);

    // The shopping list's writes, as its screens make them; the new purchase's id.
    qint32 addPurchase(qint32 groupId, const QString& name, double price);
    void changePurchasePrice(qint32 id, double price);
    void setPurchasePriority(qint32 id, qint32 priority);
    void removePurchase(qint32 id);
    std::optional<Purchase> purchaseNamed(const QString& name);

    // The currency screen's addition, with its change-log row; the new currency's id.
    qint32 addCurrency(const QString& name);

    std::vector<Record> records();
    std::vector<ChangeListCD> changeLog();
    std::optional<Record> recordWithComment(const QString& comment);
    // Runs `hook` on the engine's queue just before each save of the engine's store begins (each
    // write transaction): where a test makes an edit land at a save of a run. Empty: none.
    void setBeforeEachSave(std::function<void()> hook);
    // Runs SQL on the engine's store and saves: a test's fault or tampering.
    void execute(const QString& sql);
    // What `read` answers for the engine's store manager, asked on the engine's queue.
    template <class Read> auto onStore(Read read)
    {
        std::optional<decltype(read(engine_->dbManager()))> answer;
        engine_->dbqueue().sync([&] { answer.emplace(read(engine_->dbManager())); });
        return std::move(*answer);
    }

    SyncBase& engine() { return *engine_; }
    // The screens' writer over the device's store.
    SyncCoreDataStorage& writer() { return *writer_; }
    const QString& directory() const { return directory_; }

private:
    template <class E> std::vector<E> rows();
    // The credentials this device's requests carry.
    void installCredentials();
    // Those, and the globals the screens' writer stamps its rows with.
    void becomeCurrent();
    qint64 pkOf(qint32 moId);

    ScratchDir dir_;
    QString directory_;
    QString email_;
    QString password_;
    std::unique_ptr<SyncBase> engine_;
    std::unique_ptr<SyncCoreDataStorage> writer_;
    // The engine writes the place lists it is sent outside a run through the device's writer.
    std::unique_ptr<SyncCDFacade> placeLists_;
};

inline constexpr const char* annaEmail = "anna@example.org";
inline constexpr const char* borisEmail = "boris@example.org";
inline constexpr const char* password = "s3cret&<pw";

// A family of two (Anna and Boris) with a currency, two places, a category and three records;
// the service address points at the service.
FamilyIds seedFamily(StandinService& service);
// The fields of an expense of the family's food in its currency, as the service holds it.
FieldMap serverExpense(const FamilyIds& ids, qint32 place, const QString& sum, const QString& date,
                       const QString& comment);
std::vector<StandinObject> serverRecords(StandinService& service, const FamilyIds& ids);
// The server balance of each place/currency from its records (cents).
QMap<QString, qint64> serverBalances(StandinService& service, const FamilyIds& ids);
// Server id -> signed cents, for comparing the operations of both sides.
QMap<qint64, qint64> serverAmounts(StandinService& service, const FamilyIds& ids);
QMap<qint64, qint64> localAmounts(const std::vector<Record>& records);
// From the service's request log: how many uploads carried each client id, keyed by method and
// id ("setRecordList 7").
QMap<QString, int> additionsReceived(StandinService& service);
// The same for the changes of objects the service knows, by their server id.
QMap<QString, int> changesReceived(StandinService& service);
// Starts a run of `device` whose next request of `method` the service holds, runs `meanwhile`
// once that request has reached the service, then lets the service serve `answer`; the run's
// outcome.
std::optional<bool> syncWhileHeld(EngineDevice& device, StandinService& service, const QString& method,
                                  const std::function<void()>& meanwhile,
                                  const ScriptedFault& answer = ScriptedFault::delay(0));

// The buttons of the conflict alert, in order.
enum Choice { cancelRun = 0, serverSide = 1, localSide = 2 };
// One run of `device` in which the first conflict alert is answered with `choice`, after
// `beforeAnswer` ran while the alert waited; whether one was shown, and the run's outcome.
struct AnsweredRun {
    bool asked = false;
    std::optional<bool> outcome;
};
AnsweredRun syncAnswering(EngineDevice& device, RecordingAlertPresenter& alerts, Choice choice,
                          const std::function<void()>& beforeAnswer = {});

class EngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<StandinObject> serverRecords() { return ::serverRecords(service, ids); }
    std::optional<StandinObject> serverRecordWithComment(const QString& comment);
    QMap<QString, qint64> serverBalances() { return ::serverBalances(service, ids); }

    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
    StandinService service;
    FamilyIds ids;
};

// Local balances in cents from the records, as "place/currency".
QMap<QString, qint64> localBalances(const std::vector<Record>& records);
