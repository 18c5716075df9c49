/*
 * Builds the application's shell for a benchmark and drives it the way a person would. Member
 * order sets up the process before the screens: prepared_ runs first, then the engine and every
 * store open in one temporary directory. logIn, tapTab and press click widgets with QTest. waitFor
 * and settle pump the event loop until a condition holds or for a fixed time.
 */
#include "BenchShell.h"

#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "shell/ui/LoginViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

BenchShell::Prepared::Prepared(const EngineBenchService& service)
{
    setServerAddress(service.serviceUrl());
    // false is the phone layout, as in main(), which passes !phone.
    initGlobalState(DeviceTraits{false, 667.0});
    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    settings.setDefaultDictionary();
    settings.updateSettings();
}

// The remember-choices callback always returns true.
BenchShell::BenchShell(EngineBenchService& service)
    : service_(service)
    , prepared_(service)
    , engine_(store_.path())
    , writer_(store_.path())
    , ui_(store_.path(), writer_)
    , lookups_(store_.path())
    , balancePlaces_(store_.path())
    , selections_(UserDefaults::standard())
    , shell_(engine_,
             {ui_, lookups_, selections_, UserDefaults::standard(), [] { return true; },
              [this] { return engine_.isSyncProcess() || engine_.isManualSynchronization(); }},
             {balancePlaces_, ui_, writer_}, ScreenPresenter::Idiom::phone)
{
    // Cleared in the destructor, so the shared pointer never points at a destroyed alerts_.
    AlertPresenter::setShared(&alerts_);
    shell_.rootView().resize(375, 667);
    shell_.rootView().show();
}

BenchShell::~BenchShell()
{
    AlertPresenter::setShared(nullptr);
}

void BenchShell::logIn()
{
    LoginViewController& login = shell_.login();
    QTest::keyClicks(login.textLogin(), service_.account().email);
    QTest::keyClicks(login.textPassword(), service_.account().password);
    press(login.findChild<QPushButton*>(QStringLiteral("enterButton")));
    // Both conditions are needed: the main screen shows before the first load has finished. The
    // load may take up to 600 s.
    waitFor(
        "the first load", [&] { return !shell_.rootView().isLoginRoot() && !engine_.isSyncProcess(); }, 600);
    // A first login brings the introduction of SMS import; a person goes on with "later".
    for (auto* introduction : shell_.rootView().window()->findChildren<NewSmsFeatureScreen*>())
        if (introduction->isVisible())
            press(introduction->laterButton());
    waitFor("the main screen", [&] { return tabs().isVisible(); });
}

RootTabBarController& BenchShell::tabs() const
{
    return shell_.tabs();
}

void BenchShell::waitFor(const char* what, const std::function<bool()>& done, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // benchFail exits the program, so a step that never finishes stops the benchmark instead
        // of hanging it.
        if (timer.elapsed() > qint64(seconds) * 1000)
            EngineBenchStore::fail(what, QStringLiteral("did not happen in %1 s").arg(seconds));
        // Each pass handles events for at most 50 ms before done() is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

void BenchShell::settle()
{
    QElapsedTimer timer;
    timer.start();
    // Waits a fixed 300 ms whether or not anything is pending.
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BenchShell::press(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton);
}

void BenchShell::tapTab(int index)
{
    // The click lands in the middle of the tab's rectangle, in the tab bar's own coordinates.
    QTest::mouseClick(tabs().tabBar(), Qt::LeftButton, {}, tabs().tabBar()->tabRect(index).center());
    settle();
}
