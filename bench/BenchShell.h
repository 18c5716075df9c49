#pragma once
// The application's screens as a benchmark drives them: ApplicationShell in the phone's layout
// (offscreen) over an engine and the screens' stores of its own, as main() puts them together,
// against the stand-in service of an EngineBenchService; the login typed and pressed on the
// login screen, and the taps and waits a person's visit of the screens makes.
#include "entry/SavedSelections.h"
#include "ledgerwick/ApplicationShell.h"
#include "platform/ui/WidgetAlertPresenter.h"
#include "shell/ui/ShellRootView.h" // complete for the shell's inline accessors
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/engine/SyncBase.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

class EngineBenchService;
class QWidget;
class RootTabBarController;

class BenchShell {
public:
    // Sets the process up as main() does (alerts, settings, the phone's device state); the store
    // is a new one.
    explicit BenchShell(EngineBenchService& service);
    ~BenchShell();

    // Types the service's account into the login screen and presses its button; returns once the
    // first load has ended and the main screen shows (the introduction of SMS import, which a
    // first login brings, is passed with "later").
    void logIn();
    RootTabBarController& tabs() const;
    SyncBase& engine() { return engine_; }
    ApplicationShell& shell() { return shell_; }

    // Runs the event loop until `done` holds; stops the program when it does not within `seconds`.
    static void waitFor(const char* what, const std::function<bool()>& done, int seconds = 30);
    // Lets what a tap started (a screen's loads, its first paint) run for a moment.
    static void settle();
    static void press(QWidget* control);
    void tapTab(int index);

private:
    // The service's address, the device state and the settings, before the screens are made.
    struct Prepared {
        explicit Prepared(const EngineBenchService& service);
    };

    EngineBenchService& service_;
    Prepared prepared_;
    WidgetAlertPresenter alerts_;
    QTemporaryDir store_;
    SyncBase engine_;
    SyncCoreDataStorage writer_;
    UICoreDataStorage ui_;
    UICoreDataManage lookups_;
    UICoreDataManage balancePlaces_;
    SavedSelections selections_;
    ApplicationShell shell_;
};
