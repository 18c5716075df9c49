// The engine's end in the middle of a run. An engine that ends with its request held at the
// service (the request's time-out pending on the engine's queue), more work queued behind it and
// the reply arriving after it is gone, ends cleanly: what lived on its queue goes with it, on its
// own thread (Qt warns of a timer or object ended from another thread: a crash at another time),
// and nothing of the run reaches the delegate afterwards; repeated, held at the run's first step
// and at its receive pass, so a teardown that leaves something behind shows under the sanitizers.
// The application's engine, which lives on with the process, stops its run when its store is
// closed for the exit.
#include "EngineHarness.h"

#include "store/engine/CoreDataManage.h"
#include "support/EventLoop.h"

#include <atomic>

namespace {

// Counts Qt's warnings of objects handled from a thread they do not live on, while it lives.
class WrongThreadWarnings {
public:
    WrongThreadWarnings()
    {
        seen_ = 0;
        previous_ = qInstallMessageHandler(&WrongThreadWarnings::note);
    }
    ~WrongThreadWarnings() { qInstallMessageHandler(previous_); }
    WrongThreadWarnings(const WrongThreadWarnings&) = delete;
    WrongThreadWarnings& operator=(const WrongThreadWarnings&) = delete;

    int count() const { return seen_.load(); }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("another thread")) || text.contains(QLatin1String("different thread")) ||
            text.contains(QLatin1String("still running")))
            ++seen_;
        previous_(type, context, text);
    }

    static inline std::atomic<int> seen_{0};
    static inline QtMessageHandler previous_ = nullptr;
};

} // namespace

TEST_F(EngineTest, AnEngineEndsCleanlyWithARunUnderWay)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const WrongThreadWarnings warnings;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Every other run has another member's change to fetch, and is held there.
        const bool receiving = i % 2 == 0;
        const QString method = receiving ? QStringLiteral("getChangeList") : QStringLiteral("getCurrentRevision");
        if (receiving) {
            service.withData([&](StandinData& data) {
                return data.addObject(ids.familyId, ObjectKind::Record,
                                      serverExpense(ids, ids.cash, QStringLiteral("-5"),
                                                    QStringLiteral("2024-03-02 10:00:00"),
                                                    QStringLiteral("from boris %1").arg(i)));
            });
        }
        const qsizetype before = service.log().entries(method).size();
        service.faults().add(method, ScriptedFault::hold());

        // The same member's store, as the application finds it when it starts again.
        auto device = std::make_unique<EngineDevice>(annaEmail, password, anna.directory());
        ASSERT_TRUE(device->engine().getUserByID(device->engine().lastUserID()));
        auto delegate = std::make_shared<OutcomeDelegate>();
        device->startSync(delegate);
        ASSERT_TRUE(waitUntil([&] { return service.log().entries(method).size() > before; }));
        for (int k = 0; k < 50; ++k) {
            SyncBase& engine = device->engine();
            engine.dbqueue().async([&engine] { (void)engine.dbManager().currentRevision(); });
        }
        device.reset();

        service.releaseHeld();
        service.faults().clear();
        spinEventLoop(20); // anything the ended engine left posted would run now
        EXPECT_FALSE(delegate->outcome.has_value());
    }
    EXPECT_EQ(warnings.count(), 0);
}

// The application's engine lives on with the process: at the exit its store is closed and the
// process ends around it. A run under way stops there, so an answer arriving while the process
// ends reaches nothing of the run (it went on into code whose statics the end had destroyed).
TEST_F(EngineTest, ClosingTheStoreForTheExitStopsTheRunUnderWay)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const QString method = QStringLiteral("getCurrentRevision");
    const qsizetype before = service.log().entries(method).size();
    service.faults().add(method, ScriptedFault::hold());
    auto delegate = std::make_shared<OutcomeDelegate>();
    anna.startSync(delegate);
    ASSERT_TRUE(waitUntil([&] { return service.log().entries(method).size() > before; }));

    anna.engine().closeStore();
    const int answered = service.heldAnswered();
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return service.heldAnswered() > answered; }));
    EXPECT_FALSE(waitUntil([&] { return delegate->outcome.has_value(); }, 2000));
}
