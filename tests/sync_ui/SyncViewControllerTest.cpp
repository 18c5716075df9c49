// The synchronisation screen, headless: a manual run against the stand-in service shows its
// progress and then the last result; a stored failure text is shown in red after a run, and a
// failed connection with its cause; the change summary per count; the tablet panel's height
// state per number of result lines; the first-run alert only after a failed request, with the
// failure's text; the demo account (no time of a run it never made); the balance notice with
// its confirmed reload; and what is refreshed while a run is active.
#include "sync/ui/SyncViewController.h"

#include "fakes/ManualClock.h"
#include "foundation/GlobalState.h"
#include "foundation/UserIdent.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/settings/BWQuincyManager.h"
#include "platform/Localization.h"
#include "store/common/StoreEvents.h"
#include "store/engine/CoreDataManage.h"
#include "support/EventLoop.h"
#include "sync_engine/EngineHarness.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>

namespace {

TEST(SyncChangeSummary, OneLinePerNonZeroCountInOrder)
{
    // Each case lists the add, update and delete counts, then the expected text and line count.
    // One line appears per non-zero count, and the lines are joined by " \n", a space before the
    // newline. The word for items is added only when the first line is a change or removal line,
    // not an added line. For example, {0,5,1} gives "Changed items: 5 \nRemoved: 1" and 2 lines,
    // while {1,2,3} gives three lines and none of them carries the items word.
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
        // The summary reads its counts from a map under the keys "add", "upd" and "del". This is
        // the same shape the screen test below reads back from the stored "CommonChanges" value.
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
        // Every screen test starts on a tablet: the first DeviceTraits field is true here, as it
        // is for the pad cases below. Tests that need the phone call initGlobalState again with
        // 568.0 as the second field.
        initGlobalState(DeviceTraits{true, 0.0});
    }

    struct Screen {
        // The engine's status display is pointed at the view before the view is shown. Without
        // this, progress reported by the engine would not reach the screen's progress bar.
        explicit Screen(SyncBase& engine)
            : view(engine)
        {
            engine.setStatusDisplay(view.statusDisplay());
            // Every height state the view reports is appended in order. An empty vector therefore
            // means the view never reported one, which the phone and mid-run tests rely on.
            view.setRelativeStateHandler([this](int state) { states.push_back(state); });
            view.resize(320, 480);
            view.show();
        }
        SyncViewController view;
        std::vector<int> states;
    };

    // Runs `start` (a click, and whatever the run then asks) and waits until the run has ended
    // and the screen shows its result again.
    static bool untilTheResultShows(Screen& screen, const std::function<void()>& start)
    {
        // The slot is connected before start() runs, because a click can end the run and emit
        // lastSync before start() returns. The local told object is the context of the connection,
        // so the connection goes away when this helper returns and the lambda never writes to the
        // dead finished flag.
        bool finished = false;
        QObject told;
        QObject::connect(&StoreEvents::shared(), &StoreEvents::lastSync, &told, [&] { finished = true; });
        start();
        // The end signal alone is not enough: the button must also be enabled again, which is when
        // the screen shows the result. Both must hold within 20000 ms, or the helper returns false
        // and the caller's ASSERT stops the test.
        const bool ended = waitUntil([&] { return finished && screen.view.syncButton()->isEnabled(); }, 20000);
        spinEventLoop(50); // the posts of the run's end
        return ended;
    }

    std::vector<RecordingAlertPresenter::AlertId> alertsTitled(const QString& title) const
    {
        // Ids are collected in the order alerts.all() yields them, across all recorded alerts
        // rather than only visible ones. Counting before and after a run therefore isolates the
        // alerts that run added.
        std::vector<RecordingAlertPresenter::AlertId> found;
        for (auto id : alerts.all()) {
            if (alerts.alert(id).title == title)
                found.push_back(id);
        }
        return found;
    }

    // A person's click on a button of the screen.
    static void press(QPushButton* button)
    {
        // This ASSERT only leaves the helper, so a hidden or disabled button records a failure and
        // sends no click. It sends a real mouse click at the button's centre, unlike click(),
        // which would also fire on a hidden button.
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // Without a last-run date the next manual run counts as the first.
    static void forgetTheLastRun(SyncBase& engine)
    {
        // Only the "date" key is removed from the user's stored state, so the other stored values,
        // such as "CommonChanges", are left as they were.
        UserStateDictionary::update(engine.userIdentString(), [](QVariantMap& state) { state.remove("date"); });
    }
};

TEST_F(SyncScreenTest, AManualRunShowsItsProgressAndThenTheLastResult)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // A local expense gives the manual run a change to upload, so the stored change summary has
    // content to show.
    anna.addExpense(ids, 7.5, QStringLiteral("tea"));
    Screen screen(anna.engine());
    EXPECT_EQ(screen.view.loginLabel()->text(), Localized("User") + ": " + annaEmail);

    // What the screen shows while the engine reports progress.
    std::vector<int> progressWhileRunning;
    bool buttonDisabledWhileRunning = true;
    // Values are recorded only while the progress bar is visible. The button check is folded in
    // with AND, so a single moment where the button was enabled during progress fails the test.
    QObject::connect(screen.view.syncProgressView(), &QProgressBar::valueChanged, [&](int value) {
        if (screen.view.syncProgressView()->isVisible()) {
            progressWhileRunning.push_back(value);
            buttonDisabledWhileRunning = buttonDisabledWhileRunning && !screen.view.syncButton()->isEnabled();
        }
    });
    ASSERT_TRUE(untilTheResultShows(screen, [&] { screen.view.syncButton()->click(); }));

    ASSERT_FALSE(progressWhileRunning.empty());
    // At least one visible value must be above zero, which shows that the bar advanced and did not
    // stay at its start.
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
    // The expected height state comes from the stored summary's line count. One to three lines
    // give lines minus one, so 2 lines give state 1. Zero lines, which is the "Error" summary,
    // give state 3.
    const int lines = SyncViewController::changeSummary(
                          UserStateDictionary::value(anna.engine().userIdentString(), "CommonChanges").toMap())
                          .lines;
    EXPECT_EQ(screen.states.back(), lines >= 1 ? lines - 1 : 3);
}

TEST_F(SyncScreenTest, AFailedFirstManualRunShowsItsTextInRedTheFirstRunAlertAndSavesOneReport)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // Without a last-run date this manual run counts as the first, which is what lets the
    // first-run alert appear.
    forgetTheLastRun(anna.engine());
    // Saved reports are cleared before the run, so the count of exactly one below belongs to this
    // run alone.
    BWQuincyManager::sharedQuincyManager().removeArrayCrashReporter();
    // Fault 12 is scripted on the first request. It is not one of the codes with their own
    // handling, so the generic text that promises a report is stored and a report is saved.
    service.faults().add("getCurrentRevision", ScriptedFault::soapFault("12", "Internal fault"));
    Screen screen(anna.engine());

    ASSERT_TRUE(untilTheResultShows(screen, [&] { screen.view.syncButton()->click(); }));

    const QString failure = Localized("Synchronization failed. Error report being sent to developers.");
    EXPECT_EQ(screen.view.changeListTextView()->toPlainText(), failure);
    EXPECT_EQ(screen.view.changeListTextView()->palette().color(QPalette::Text), QColor(Qt::red));
    const auto firstRunAlerts = alertsTitled(Localized("Первая синхронизация"));
    ASSERT_EQ(firstRunAlerts.size(), 1u);
    // The alert's message is its own sentence, a blank line, and then exactly the failure text the
    // screen shows.
    EXPECT_EQ(alerts.alert(firstRunAlerts.front()).message,
              Localized("Во время первой синхронизации возникли ошибки") + "\n\n" + failure)
        << "the alert says what failed";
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
    // Spinning the event loop lets the newly shown screen settle into its initial state before the
    // failure is injected.
    spinEventLoop(20);

    // What the engine leaves after a failed run, then its end-of-run notification.
    anna.engine().userStateSetValueForKey("errorText",
                                          "Synchronization failed. Error report being sent to developers.");
    // Announcing the end of a run makes the screen reread the stored state, just as a real failed
    // run would.
    StoreEvents::shared().announceLastSync();
    ASSERT_TRUE(waitUntil([&] {
        return screen.view.changeListTextView()->toPlainText() ==
            Localized("Synchronization failed. Error report being sent to developers.");
    }));
    EXPECT_EQ(screen.view.changeListTextView()->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_FALSE(screen.view.syncBalance()->isVisible());
    // A failure shown in place of a summary puts the tablet panel in height state 0, whereas the
    // balance notice test below expects 3.
    EXPECT_EQ(screen.states.back(), 0);
}

TEST_F(SyncScreenTest, UpdatedMovesOnlyWithAGoodRunWhichAlsoClearsAnEarlierFailure)
{
    // Mid-morning, so that the two hours below never reach the next day ("Сегодня" -> "Вчера").
    ManualClock clock(QDateTime(QDate::currentDate(), QTime(10, 0)));
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    ASSERT_EQ(anna.sync(), true);
    const QDateTime good = anna.engine().userLastSyncDate();
    Screen screen(anna.engine());
    spinEventLoop(20);
    const QString updated = screen.view.lastSinc()->text();

    // Two hours later a run fails: the data are as old as they were.
    clock.advanceSeconds(2 * 3600);
    service.faults().add("getCurrentRevision", ScriptedFault::soapFault("12", "Internal fault"));
    ASSERT_TRUE(untilTheResultShows(screen, [&] { press(screen.view.syncButton()); }));
    // A failed run must not move the last-run date. The screen's "Updated" line is compared
    // against the text captured before the failure.
    EXPECT_EQ(anna.engine().userLastSyncDate(), good);
    EXPECT_EQ(screen.view.lastSinc()->text(), updated);
    EXPECT_EQ(screen.view.changeListTextView()->toPlainText(),
              Localized("Synchronization failed. Error report being sent to developers."));

    // The next run succeeds: "Updated" moves, and the failure is gone.
    clock.advanceSeconds(60);
    ASSERT_TRUE(untilTheResultShows(screen, [&] { press(screen.view.syncButton()); }));
    // Only a successful run advances the date, and the same run empties the stored error text, so
    // the text colour is no longer red.
    EXPECT_GT(anna.engine().userLastSyncDate(), good);
    EXPECT_NE(screen.view.lastSinc()->text(), updated);
    EXPECT_TRUE(anna.engine().userErrorText().isEmpty());
    EXPECT_NE(screen.view.changeListTextView()->palette().color(QPalette::Text), QColor(Qt::red))
        << screen.view.changeListTextView()->toPlainText().toStdString();
}

TEST_F(SyncScreenTest, AFailureKeptFromAStartInTheOtherLanguageIsShownInTheInterfaceLanguage)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    ASSERT_EQ(anna.sync(), true);
    // Left by a run while the interface was Russian; the window now starts in English.
    const QString cause = Localized("UnknownServerHost").arg("nohost.invalid");
    anna.engine().userStateSetValueForKey("errorText", Localized("Synchronization failed") + "\n" + cause);
    // The language is switched before the screen is constructed, so the screen's first fill
    // already uses English.
    Localization::setLanguage("en");
    Screen screen(anna.engine());
    spinEventLoop(20);
    const QString shown = screen.view.changeListTextView()->toPlainText();
    // The English expectation is built while English is still active, because Localized depends on
    // the current language.
    const QString english =
        Localized("Synchronization failed") + "\n" + Localized("UnknownServerHost").arg("nohost.invalid");
    // Russian is restored before the assertion, so a failing EXPECT cannot leave later tests
    // running in English.
    Localization::setLanguage("ru");
    EXPECT_EQ(shown, english);
}

TEST_F(SyncScreenTest, BeforeTheFirstRunTheScreenSaysNoneHasRunOnPhoneAndTablet)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    // Removing both the date and the change summary makes the state look as if no run had ever
    // happened.
    UserStateDictionary::update(anna.engine().userIdentString(), [](QVariantMap& state) {
        state.remove("date");
        state.remove("CommonChanges");
    });
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "tablet" : "phone");
        // Each pass builds a new screen under the traits for that device: a tablet with 0.0, or a
        // phone with 568.0.
        initGlobalState(DeviceTraits{pad, pad ? 0.0 : 568.0});
        Screen screen(anna.engine());
        spinEventLoop(20);
        EXPECT_EQ(screen.view.lastSinc()->text(), Localized("Updated") + ": " + Localized("Long time ago"));
        EXPECT_EQ(screen.view.changeListTextView()->toPlainText(), Localized("No synchronization yet"))
            << "nothing has run, so nothing may claim a first synchronisation was done";
        EXPECT_EQ(screen.view.lastSinc()->alignment() & Qt::AlignHorizontal_Mask,
                  pad ? Qt::AlignLeft : Qt::AlignHCenter);
        EXPECT_EQ(screen.view.lastSinc()->palette().color(QPalette::WindowText),
                  pad ? QColor(49, 49, 49) : QColor(Qt::black));
        // Only the tablet's balance panel follows the number of result lines.
        EXPECT_EQ(screen.states, pad ? std::vector<int>{0} : std::vector<int>{});
    }
}

TEST_F(SyncScreenTest, AFailedConnectionShowsItsCauseInRedAndInTheFirstRunAlert)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    forgetTheLastRun(anna.engine());
    // Listening on port zero gets a free port from the system. Closing the socket straight away
    // leaves a known port where connections are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The host:port form is what the cause text names, so the expected text and the server address
    // below share it.
    const QString server = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    setServerAddress(QStringLiteral("http://%1/soap/").arg(server));
    BWQuincyManager::sharedQuincyManager().removeArrayCrashReporter();
    Screen screen(anna.engine());

    ASSERT_TRUE(untilTheResultShows(screen, [&] { press(screen.view.syncButton()); }));

    // An outage is nobody's to fix: no report is made, and none is promised.
    const QString shown = screen.view.changeListTextView()->toPlainText();
    // A refused connection shows the plain failure line plus its cause on a second line, with no
    // promise of a report.
    EXPECT_EQ(shown, Localized("Synchronization failed") + "\n" + Localized("NoServiceAnswers").arg(server));
    EXPECT_TRUE(BWQuincyManager::sharedQuincyManager().getArrayCrashReports().isEmpty());
    EXPECT_EQ(screen.view.changeListTextView()->palette().color(QPalette::Text), QColor(Qt::red));
    const auto firstRunAlerts = alertsTitled(Localized("Первая синхронизация"));
    ASSERT_EQ(firstRunAlerts.size(), 1u);
    // The first-run alert ends with the whole text the screen shows, including its cause line.
    EXPECT_TRUE(alerts.alert(firstRunAlerts.front()).message.endsWith(shown));
}

TEST_F(SyncScreenTest, TheFirstRunAlertFollowsOnlyAFailedRequest)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    const StandinObject shared = serverRecords().front();
    Screen screen(anna.engine());
    // The cancelled conflict stays unsettled, so it comes last.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // What the user answers while the run waits; nothing by default.
        std::function<void()> answer;
        std::function<bool()> happened;
    } cases[] = {
        {"balances that differ from the server's",
         [&] { service.faults().add("getBalance", ScriptedFault::of(ScriptedFault::Kind::EmptyResult)); },
         {},
         [&] { return !alertsTitled(Localized("Error while comparing balances with server")).empty(); }},
        {"a wrong login, which has alerts of its own",
         [&] { service.faults().add("getCurrentRevision", ScriptedFault::soapFault("1", "Wrong login")); },
         {},
         [&] { return anna.engine().userIsLoginError(); }},
        {"the conflict question cancelled",
         [&] {
             // The same record is changed on the server and then locally, so the next run has a
             // conflict to ask about.
             service.withData([&](StandinData& data) { return data.updateObject(shared.id, {{"comment", "server"}}); });
             anna.updateRecord(qint32(shared.id), ids, 99.0, QStringLiteral("local"));
         },
         [&] {
             const QString question = Localized("SyncConflictTitle");
             ASSERT_TRUE(waitUntil([&] { return !alertsTitled(question).empty(); }, 20000));
             alerts.press(alertsTitled(question).back(), Localized("Cancel"));
         },
         [&] { return !anna.changeLog().empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t firstRunAlerts = alertsTitled(Localized("Первая синхронизация")).size();
        // Each case forgets the last run so that it is a first run, the only kind that could raise
        // the first-run alert.
        forgetTheLastRun(anna.engine());
        c.arrange();
        ASSERT_TRUE(untilTheResultShows(screen, [&] {
            screen.view.syncButton()->click();
            if (c.answer)
                c.answer();
        }));
        EXPECT_TRUE(c.happened());
        EXPECT_EQ(alertsTitled(Localized("Первая синхронизация")).size(), firstRunAlerts);
    }
}

TEST_F(SyncScreenTest, TheDemoAccountShowsNoUpdateTimeAndIsToldInRedThatNothingRuns)
{
    EngineDevice demo(annaEmail, password);
    const qint64 demoId = SyncBase::demoUserId;
    bool made = false;
    // The demo user is made current inside a synchronous job on the database queue, and the result
    // is kept so the test can assert it.
    demo.engine().dbqueue().sync(
        [&] { made = bool(demo.engine().dbManager().setCurrentUserByIdentString(UserIdent::stringFromId(demoId))); });
    ASSERT_TRUE(made);
    ASSERT_TRUE(demo.engine().getUserByID(demoId));
    ASSERT_TRUE(demo.engine().userIsDemo());
    // The demo's data come with its login, whose load leaves a date as a run does.
    demo.engine().userStateSetValueForKey("date", QDateTime::currentDateTime());
    Screen screen(demo.engine());
    spinEventLoop(20);
    // No run has happened, so there is no time of one to tell.
    EXPECT_EQ(screen.view.changeListTextView()->toPlainText(), Localized("No synchronization yet"));
    EXPECT_FALSE(screen.view.lastSinc()->isVisible()) << screen.view.lastSinc()->text().toStdString();
    bool started = false;
    QObject told;
    QObject::connect(&StoreEvents::shared(), &StoreEvents::startSync, &told, [&] { started = true; });
    const auto requests = service.log().entries().size();

    screen.view.syncButton()->click();
    spinEventLoop(50);
    // Only the connection made for told is disconnected, before told goes out of scope.
    QObject::disconnect(&StoreEvents::shared(), nullptr, &told, nullptr);

    const QString notice = Localized("Synchronization is not available for demo account");
    EXPECT_EQ(screen.view.changeListTextView()->toPlainText(), notice);
    EXPECT_EQ(screen.view.changeListTextView()->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(demo.engine().userErrorText(), notice);
    EXPECT_FALSE(started);
    EXPECT_FALSE(demo.engine().isSyncProcess());
    EXPECT_EQ(service.log().entries().size(), requests);
}

TEST_F(SyncScreenTest, TheBalanceNoticeOffersAReloadThatAsksFirst)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    ASSERT_EQ(anna.sync(), true);
    // An empty result for the balance request makes the compared balances differ, which is what
    // raises the balance notice.
    service.faults().add("getBalance", ScriptedFault::of(ScriptedFault::Kind::EmptyResult));
    Screen screen(anna.engine());

    ASSERT_TRUE(untilTheResultShows(screen, [&] { screen.view.syncButton()->click(); }));
    EXPECT_FALSE(anna.engine().userIsBalanceCorrected());
    EXPECT_TRUE(screen.view.syncBalance()->isVisible());
    EXPECT_EQ(screen.view.syncBalance()->text(), Localized("LocalDataIsDifference"));
    EXPECT_TRUE(screen.view.syncErrorButton()->isVisible());
    EXPECT_FALSE(screen.view.changeListTextView()->isVisible());
    // While the balance notice is shown, the tablet panel takes height state 3 and the change list
    // is hidden.
    EXPECT_EQ(screen.states.back(), 3);

    // The reload replaces all local data: the user confirms first, and "Cancel" keeps them.
    const auto askToReload = [&] {
        screen.view.syncErrorButton()->click();
        std::optional<RecordingAlertPresenter::AlertId> asked;
        EXPECT_TRUE(waitUntil([&] {
            for (auto id : alerts.visible()) {
                if (alerts.alert(id).message == Localized("DataWillBeReplaced"))
                    asked = id;
            }
            return asked.has_value();
        }));
        return asked;
    };
    // Logins are counted, because a confirmed reload is expected to send exactly one more
    // getUserIdByLogin request.
    const auto logins = service.log().entries("getUserIdByLogin").size();
    const auto declined = askToReload();
    ASSERT_TRUE(declined);
    EXPECT_TRUE(alerts.alert(*declined).title.isEmpty());
    ASSERT_EQ(alerts.alert(*declined).buttons.size(), 2u);
    EXPECT_EQ(alerts.alert(*declined).buttons.at(0).title, Localized("Cancel"));
    // The buttons come in the order Cancel then Да; both are pressed by title, not by position.
    EXPECT_EQ(alerts.alert(*declined).buttons.at(1).title, Localized("Да"));
    alerts.press(*declined, Localized("Cancel"));
    spinEventLoop(50);
    EXPECT_FALSE(anna.engine().isSyncProcess());
    EXPECT_EQ(service.log().entries("getUserIdByLogin").size(), logins);
    // Declining must leave the local records as they were, with no run started and no login sent.
    EXPECT_EQ(anna.records().size(), 3u);

    ASSERT_TRUE(untilTheResultShows(screen, [&] {
        const auto confirmed = askToReload();
        ASSERT_TRUE(confirmed);
        alerts.press(*confirmed, Localized("Да"));
    }));
    EXPECT_EQ(service.log().entries("getUserIdByLogin").size(), logins + 1);
    EXPECT_TRUE(anna.engine().userIsBalanceCorrected());
    // After the confirmed reload, the local balances equal the server's and the screen returns to
    // the plain change list.
    EXPECT_EQ(localBalances(anna.records()), serverBalances());
    EXPECT_FALSE(screen.view.syncErrorButton()->isVisible());
    EXPECT_FALSE(screen.view.syncBalance()->isVisible());
    EXPECT_TRUE(screen.view.changeListTextView()->isVisible());
}

TEST_F(SyncScreenTest, AScreenShownDuringARunRefreshesOnlyTheLoginAndBackgroundLines)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    ASSERT_EQ(anna.sync(), true);
    // The run waits for its first answer while the screen comes into view.
    service.faults().add("getCurrentRevision", ScriptedFault::delay(2000));
    auto outcome = std::make_shared<OutcomeDelegate>();
    anna.startSync(outcome);
    ASSERT_TRUE(anna.engine().isSyncProcess());

    Screen screen(anna.engine());
    EXPECT_EQ(screen.view.loginLabel()->text(), Localized("User") + ": " + annaEmail);
    EXPECT_FALSE(screen.view.syncStateState()->text().isEmpty());
    EXPECT_FALSE(screen.view.lastSinc()->text().startsWith(Localized("Updated")));
    EXPECT_TRUE(screen.view.changeListTextView()->toPlainText().isEmpty());
    // While a run is active, the screen reports no height state and shows no result text.
    EXPECT_TRUE(screen.states.empty());
    // The test waits until the run reports its outcome and stops, so it never ends with the engine
    // still running.
    ASSERT_TRUE(waitUntil([&] { return outcome->outcome.has_value() && !anna.engine().isSyncProcess(); }, 20000));
}

TEST_F(SyncScreenTest, AManualStartEndsTheOperationTableEditingOnTheTabletOnly)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    for (const bool pad : {true, false}) {
        SCOPED_TRACE(pad ? "tablet" : "phone");
        initGlobalState(DeviceTraits{pad, pad ? 0.0 : 568.0});
        Screen screen(anna.engine());
        int endings = 0;
        // The hook counts how many times the screen asks for table editing to end.
        screen.view.setEndOperationTableEditing([&] { endings++; });
        ASSERT_TRUE(untilTheResultShows(screen, [&] {
            screen.view.syncButton()->click();
            // The check runs right after the click, so on the tablet the editing must end as soon
            // as the run starts, and exactly once.
            EXPECT_EQ(endings, pad ? 1 : 0); // while the run is active
        }));
        EXPECT_EQ(endings, pad ? 1 : 0);
    }
}

} // namespace
