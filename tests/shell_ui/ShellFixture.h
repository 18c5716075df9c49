#pragma once
// The whole shell of one device over its own engine and store, in either layout, against the
// stand-in service; and the fixture that sets the process up for it (settings, no last user)
// with the alert helpers the shell tests share.
#include "entry/SavedSelections.h"
#include "entry/core/FastOperationsLoader.h"
#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/ui/FinanceViewController.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "launch/SingleInstance.h"
#include "ledgerwick/ApplicationShell.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchTableView.h"
#include "platform/ui/TableView.h"
#include "shell/WhatsNewStorage.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/ShellRootView.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "support/TableRows.h"
#include "sync_engine/EngineHarness.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

// The folder a test's stand-in for the running application holds: its settings folder, whose
// holder a program started with `--config-dir dir` hands its URL to.
inline QStringList instanceKeyFor(const QString& configDir)
{
    const QString name = QCoreApplication::applicationName();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    QCoreApplication::setApplicationName(QStringLiteral("ledgerwick"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir));
    const QString key = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    qputenv("XDG_CONFIG_HOME", saved);
    QCoreApplication::setApplicationName(name);
    return {key};
}

// The category picker the operation screen shows (over its form on a tablet, pushed over it on a
// phone) answered with a click on its first row, then the form saved with its button.
inline void chooseCategoryAndSave(FinanceViewController& finance)
{
    auto* shown = qobject_cast<NavigationController*>(finance.presentedViewController());
    if (!shown)
        shown = finance.navigationController();
    ASSERT_NE(shown, nullptr) << "no picker over the expense form";
    auto* picker = qobject_cast<SelectCategoryViewController*>(shown->topViewController());
    ASSERT_NE(picker, nullptr) << "the category picker is not shown";
    ASSERT_TRUE(picker->isVisible());
    TableView* tree = picker->searchTable()->table();
    const QStringList categories = rowsOf(tree);
    ASSERT_FALSE(categories.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->rectForRow({0, 0}).center());
    ASSERT_TRUE(runPostedWork());
    ASSERT_TRUE(finance.presentedViewController() == nullptr && finance.isVisible())
        << "the picker closes once a category is chosen";
    EXPECT_TRUE(rowsOf(finance.findChild<TableView*>("paramsTable")).contains(categories.front()))
        << "the form shows the chosen category";
    QTest::mouseClick(finance.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
}

class ShellDevice {
public:
    // `email` and `pass`: what the device's engine logs in with outside the screens; the screens'
    // login takes whatever is typed. `directory`: the store of an earlier start (a fresh one when
    // empty). `windowSize`: the size the window is shown at (the layout's device when empty); on a
    // desktop a size given after the show would meet the window manager's answer to the show.
    explicit ShellDevice(ScreenPresenter::Idiom idiom = ScreenPresenter::Idiom::phone, const QString& email = annaEmail,
                         const QString& pass = password, const QString& directory = {}, QSize windowSize = {})
        : device(email, pass, directory)
        , ui(device.directory(), device.writer())
        , lookups(device.directory())
        , balancePlaces(device.directory())
        , selections(UserDefaults::standard())
        , shell(device.engine(),
                {ui, lookups, selections, UserDefaults::standard(), [] { return true; },
                 [this] { return device.engine().isSyncProcess() || device.engine().isManualSynchronization(); }},
                {balancePlaces, ui, device.writer()}, idiom)
    {
        // As main() hands it over: the engine imports the widget's payments through the loader.
        device.engine().setWidgetPaymentImport(
            [](CoreDataManage& manager, std::shared_ptr<const FastOperationsDataSource> offered) {
                return FastOperationsLoader(manager, std::move(offered)).loadFastOperations();
            });
        if (windowSize.isEmpty())
            windowSize = idiom == ScreenPresenter::Idiom::phone ? QSize(375, 667) : QSize(768, 1024);
        shell.rootView().resize(windowSize);
        shell.rootView().show();
        QCoreApplication::instance()->installEventFilter(&introductionLater_);
    }

    // Set before the login by a test that looks at the introduction itself.
    bool keepsSmsIntroduction = false;

    LoginViewController& login() { return shell.login(); }
    bool onLoginScreen() { return shell.rootView().isLoginRoot(); }
    void logIn(const QString& email, const QString& pass)
    {
        login().textLogin()->setText(email);
        login().textPassword()->setText(pass);
        login().findChild<QPushButton*>("enterButton")->click();
    }

    EngineDevice device;
    UICoreDataStorage ui;
    UICoreDataManage lookups;
    UICoreDataManage balancePlaces;
    SavedSelections selections;
    ApplicationShell shell;

private:
    // A user's first login brings the introduction of SMS import (in the main screen's place on
    // a phone, in a sheet over it on a tablet); a test that is not about it goes on as a person
    // would, with "later".
    class IntroductionLater final : public QObject {
    public:
        explicit IntroductionLater(const bool& keeps)
            : keeps_(keeps)
        {
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* introduction = qobject_cast<NewSmsFeatureScreen*>(watched);
            if (introduction && event->type() == QEvent::Show && !keeps_)
                QMetaObject::invokeMethod(introduction->laterButton(), &QPushButton::click, Qt::QueuedConnection);
            return false;
        }

    private:
        const bool& keeps_;
    };
    IntroductionLater introductionLater_{keepsSmsIntroduction};
};

class ShellScreensTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        initGlobalState(DeviceTraits{false, 568.0});
        AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
        settings.setDefaultDictionary();
        settings.updateSettings();
        UserDefaults::standard().removeObjectForKey("lastUserID");
        UserDefaults::standard().removeObjectForKey("userOut");
        // The service's message is asked for at most once a day: a login of an earlier test
        // must not spare this test's login the request.
        WhatsNewStorage(UserDefaults::standard()).reset();
    }

    void TearDown() override
    {
        resetCurrentUserState();
        EngineTest::TearDown();
    }

    // The device state of a tablet, for a test that builds the tablet's shell.
    static void becomeTablet() { initGlobalState(DeviceTraits{true, 0.0}); }

    // The user has not seen the introduction of SMS import yet (the per-user state outlives a
    // test), and nobody is logged in.
    static void introductionDueFor(const QString& email)
    {
        EngineDevice probe(email, password);
        EXPECT_EQ(probe.login(), true);
        UserStateDictionary::setValueForKey(probe.engine().userIdentString(), QStringLiteral("showNewSmsFeatureScreen"),
                                            QVariant());
        resetCurrentUserState();
    }

    bool alertShown(const QString& title, const QString& message)
    {
        return waitUntil([&] {
            return visibleAlertWhere(
                       [&](const AlertRequest& alert) { return alert.title == title && alert.message == message; })
                .has_value();
        });
    }

    std::optional<RecordingAlertPresenter::AlertId> visibleAlertTitled(const QString& title)
    {
        return visibleAlertWhere([&](const AlertRequest& alert) { return alert.title == title; });
    }

    std::optional<RecordingAlertPresenter::AlertId> visibleAlertWith(const QString& message)
    {
        return visibleAlertWhere([&](const AlertRequest& alert) { return alert.message == message; });
    }

private:
    std::optional<RecordingAlertPresenter::AlertId>
    visibleAlertWhere(const std::function<bool(const AlertRequest&)>& wanted)
    {
        for (auto id : alerts.visible()) {
            if (wanted(alerts.alert(id)))
                return id;
        }
        return std::nullopt;
    }
};
