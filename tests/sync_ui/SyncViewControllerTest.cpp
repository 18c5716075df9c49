// The synchronisation screen, headless: a manual run against the stand-in service shows its
// progress and then the last result; a stored failure text is shown in red after a run; the
// change summary per count; and the tablet panel's height state per number of result lines.
#include "sync/ui/SyncViewController.h"

#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "shell/core/BWQuincyManager.h"
#include "support/EventLoop.h"
#include "sync_engine/EngineHarness.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

namespace {

TEST(SyncChangeSummary, OneLinePerNonZeroCountInOrder)
{
    const QString added = Localized("Added");
    const QString changed = Localized("Changed");
    const QString removed = Localized("Removed");
    const QString items = Localized("items");
    struct Case {
        qint64 add, upd, del;
        QString text;
        int lines;
    } cases[] = {
        {3, 0, 0, added + ": 3", 1},
        {0, 0, 2, removed + " " + items + ": 2", 1},
        {1, 2, 3, added + ": 1 \n" + changed + ": 2 \n" + removed + ": 3", 3},
        {0, 5, 1, changed + " " + items + ": 5 \n" + removed + ": 1", 2},
        {0, 0, 0, Localized("Error"), 0},
    };
    for (const Case& c : cases) {
        const auto summary = SyncViewController::changeSummary({{"add", c.add}, {"upd", c.upd}, {"del", c.del}});
        EXPECT_EQ(summary.text, c.text) << c.add << c.upd << c.del;
        EXPECT_EQ(summary.lines, c.lines);
    }
}

class SyncScreenTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        initGlobalState(DeviceTraits{true, 0.0});
    }

    struct Screen {
        explicit Screen(SyncBase& engine)
            : view(engine)
        {
            engine.setStatusDisplay(view.statusDisplay());
            view.setRelativeStateHandler([this](int state) { states.push_back(state); });
            view.resize(320, 480);
            view.show();
        }
        SyncViewController view;
        std::vector<int> states;
    };
};

TEST_F(SyncScreenTest, AManualRunShowsItsProgressAndThenTheLastResult)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    anna.addExpense(ids, 7.5, QStringLiteral("tea"));
    Screen screen(anna.engine());
    EXPECT_EQ(screen.view.loginLabel()->text(), Localized("User") + ": " + annaEmail);

    // What the screen shows while the engine reports progress.
    std::vector<int> progressWhileRunning;
    bool buttonDisabledWhileRunning = true;
    QObject::connect(screen.view.syncProgressView(), &QProgressBar::valueChanged, [&](int value) {
        if (screen.view.syncProgressView()->isVisible()) {
            progressWhileRunning.push_back(value);
            buttonDisabledWhileRunning = buttonDisabledWhileRunning && !screen.view.syncButton()->isEnabled();
        }
    });
    bool finished = false;
    NotificationCenter::defaultCenter().addObserver(&finished, "LWNotificationLastSync",
                                                    [&](const Notification&) { finished = true; });

    screen.view.syncButton()->click();
    ASSERT_TRUE(waitUntil([&] { return finished && screen.view.syncButton()->isEnabled(); }, 20000));
    spinEventLoop(50);
    NotificationCenter::defaultCenter().removeObserver(&finished);

    ASSERT_FALSE(progressWhileRunning.empty());
    EXPECT_GT(*std::max_element(progressWhileRunning.begin(), progressWhileRunning.end()), 0);
    EXPECT_TRUE(buttonDisabledWhileRunning);
    EXPECT_FALSE(screen.view.syncProgressView()->isVisible());
    EXPECT_TRUE(screen.view.lastSinc()->text().startsWith(Localized("Updated") + ": "));
    EXPECT_FALSE(screen.view.lastSinc()->text().contains(Localized("Long time ago")));
    const QString result = screen.view.changeListTextView()->toPlainText();
    EXPECT_TRUE(result.startsWith(Localized("last change") + ": ")) << result.toStdString();
    EXPECT_TRUE(screen.view.changeListTextView()->isVisible());
    EXPECT_FALSE(screen.view.syncErrorButton()->isVisible()); // the balances matched the server's
    ASSERT_FALSE(screen.states.empty());
    const int lines = SyncViewController::changeSummary(
                          UserStateDictionary::value(anna.engine().userIdentString(), "CommonChanges").toMap())
                          .lines;
    EXPECT_EQ(screen.states.back(), lines >= 1 ? lines - 1 : 3);
}

TEST_F(SyncScreenTest, AFailedFirstManualRunShowsItsTextInRedTheFirstRunAlertAndSavesOneReport)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    UserStateDictionary::update(anna.engine().userIdentString(), [](QVariantMap& state) { state.remove("date"); });
    BWQuincyManager::sharedQuincyManager().removeArrayCrashReporter();
    service.faults().add("getCurrentRevision", ScriptedFault::soapFault("12", "Internal fault"));
    Screen screen(anna.engine());
    bool finished = false;
    NotificationCenter::defaultCenter().addObserver(&finished, "LWNotificationLastSync",
                                                    [&](const Notification&) { finished = true; });

    screen.view.syncButton()->click();
    ASSERT_TRUE(waitUntil([&] { return finished && screen.view.syncButton()->isEnabled(); }, 20000));
    NotificationCenter::defaultCenter().removeObserver(&finished);

    const QString failure = Localized("Synchronization failed. Error report being sent to developers.");
    ASSERT_TRUE(waitUntil([&] { return screen.view.changeListTextView()->toPlainText() == failure; }));
    EXPECT_EQ(screen.view.changeListTextView()->palette().color(QPalette::Text), QColor(Qt::red));
    ASSERT_TRUE(waitUntil([&] {
        for (auto id : alerts.all()) {
            if (alerts.alert(id).title == Localized("Первая синхронизация"))
                return true;
        }
        return false;
    }));
    const QVariantList reports = BWQuincyManager::sharedQuincyManager().getArrayCrashReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().toMap().value("Subject").toString().startsWith("ERROR: 12 | "));
}

TEST_F(SyncScreenTest, AStoredFailureIsShownInRedAndTheBalanceNoticeStaysHidden)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    ASSERT_EQ(anna.sync(), true);
    Screen screen(anna.engine());
    spinEventLoop(20);

    // What the engine leaves after a failed run, then its end-of-run notification.
    anna.engine().userStateSetValueForKey("errorText", "Synchronization failed. Error report being sent to developers.");
    NotificationCenter::defaultCenter().post("LWNotificationLastSync");
    ASSERT_TRUE(waitUntil([&] {
        return screen.view.changeListTextView()->toPlainText() ==
               Localized("Synchronization failed. Error report being sent to developers.");
    }));
    EXPECT_EQ(screen.view.changeListTextView()->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_FALSE(screen.view.syncBalance()->isVisible());
    EXPECT_EQ(screen.states.back(), 0);
}

TEST_F(SyncScreenTest, BeforeTheFirstRunTheInitialTextShowsOnPhoneAndTablet)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    UserStateDictionary::update(anna.engine().userIdentString(), [](QVariantMap& state) {
        state.remove("date");
        state.remove("CommonChanges");
    });
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "tablet" : "phone");
        initGlobalState(DeviceTraits{pad, pad ? 0.0 : 568.0});
        Screen screen(anna.engine());
        spinEventLoop(20);
        EXPECT_EQ(screen.view.lastSinc()->text(), Localized("Updated") + ": " + Localized("Long time ago"));
        EXPECT_EQ(screen.view.changeListTextView()->toPlainText(),
                  Localized("The initial synchronization was produced"));
        EXPECT_EQ(screen.view.lastSinc()->alignment() & Qt::AlignHorizontal_Mask,
                  pad ? Qt::AlignLeft : Qt::AlignHCenter);
        EXPECT_EQ(screen.view.lastSinc()->palette().color(QPalette::WindowText),
                  pad ? QColor(49, 49, 49) : QColor(Qt::black));
        // Only the tablet's balance panel follows the number of result lines.
        EXPECT_EQ(screen.states, pad ? std::vector<int>{0} : std::vector<int>{});
    }
}

} // namespace
