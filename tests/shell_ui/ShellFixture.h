#pragma once
// What the shell's screen tests share: one device with the whole shell (phone idiom) over an
// engine and store of its own against the stand-in service, and the fixture that resets the
// settings and the last user and finds the alerts on screen.
#include "entry/SavedSelections.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "ledgerwick/ApplicationShell.h"
#include "platform/UserDefaults.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/ShellRootView.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "sync_engine/EngineHarness.h"

#include <QLineEdit>
#include <QPushButton>

class ShellDevice {
public:
    ShellDevice()
        : device(annaEmail, password)
        , ui(device.directory(), device.writer())
        , lookups(device.directory())
        , balancePlaces(device.directory())
        , selections(UserDefaults::standard())
        , shell(device.engine(),
                {ui, lookups, selections, UserDefaults::standard(), [] { return true; },
                 [this] { return device.engine().isSyncProcess() || device.engine().isManualSynchronization(); }},
                {balancePlaces, ui, device.writer()}, ScreenPresenter::Idiom::phone)
    {
        shell.rootView().resize(375, 667);
        shell.rootView().show();
    }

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
    }

    void TearDown() override
    {
        resetCurrentUserState();
        EngineTest::TearDown();
    }

    bool alertShown(const QString& title, const QString& message)
    {
        return waitUntil([&] {
            for (auto id : alerts.visible()) {
                if (alerts.alert(id).title == title && alerts.alert(id).message == message)
                    return true;
            }
            return false;
        });
    }

    std::optional<RecordingAlertPresenter::AlertId> visibleAlertWith(const QString& message)
    {
        for (auto id : alerts.visible()) {
            if (alerts.alert(id).message == message)
                return id;
        }
        return std::nullopt;
    }
};
