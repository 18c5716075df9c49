#pragma once
// One device with the whole application shell over its own engine and store (a scratch data
// directory), its root view shown at the size of the layout's window, as main() puts it
// together, the widget-payment import included. The e-mail and password are the ones the device's engine logs in with outside the
// screens; the screens' login takes whatever is typed.
#include "entry/SavedSelections.h"
#include "entry/core/FastOperationsLoader.h"
#include "ledgerwick/ApplicationShell.h"
#include "platform/UserDefaults.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/ShellRootView.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync_engine/EngineHarness.h"

#include <QLineEdit>
#include <QPushButton>

class ShellDevice {
public:
    explicit ShellDevice(const QString& email = annaEmail, const QString& pass = password,
                         ScreenPresenter::Idiom idiom = ScreenPresenter::Idiom::phone)
        : device(email, pass)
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
        shell.rootView().resize(idiom == ScreenPresenter::Idiom::phone ? QSize(375, 667) : QSize(1024, 768));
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
