#pragma once
// The application delegate: which root the window shows after a login or a logout, the
// automatic synchronisation timer, and what the application does as it stops and starts being
// the active one (the cover and the locks, the pasteboard check, the timer, the widget payments),
// the introduction of SMS import once per user after login, and the service's message looked for
// again when the application comes back from the background and its lock is open. Main thread
// only; the clock is the shared one, so tests move time instead of waiting.
//
// What it drives outside the shell is handed in as hooks, so the application composes the
// engine and the clipboard, and tests count what happened.
#include "platform/ApplicationLifecycleDelegate.h"
#include "shell/NewSmsFeatureOnce.h"

#include <QString>
#include <QTimer>

#include <functional>

class LockOperations;
class MainScreenEntries;
class WindowRoots;

class LedgerwickAppDelegate final : public ApplicationLifecycleDelegate {
public:
    struct Hooks {
        std::function<void()> executeSynchronization;
        // The period of automatic synchronisation (AppSettingsScanner::interval).
        std::function<int()> interval;
        std::function<void()> updateSettings;
        std::function<QString()> pasteboardText;
        // Queues a pasteboard text (the engine decides whether it reads like a bank SMS).
        std::function<void(const QString&)> synchronizePasteboardText;
        // The import of the widget's payments.
        std::function<void()> loadWidgetOperations;
        // The introduction of SMS import over the main screen, when it is due. It stands before
        // the service's message: its closing calls showWhatsNew.
        std::function<void()> showNewSmsFeature;
        // Asks the service for a message to show over the main screen (at most once a day).
        std::function<void()> startWhatsNew;
        // Drops the message asked for the user who has just logged out: an answer still on its
        // way is neither shown nor remembered.
        std::function<void()> stopWhatsNew;
    };

    // `entries`: GlobalActions, which asks the main screen's balance to refresh; `lock`: the cover
    // and the locks that resigning and becoming active lay and ask for.
    LedgerwickAppDelegate(WindowRoots& roots, MainScreenEntries& entries, LockOperations& lock, Hooks hooks);
    ~LedgerwickAppDelegate() override;
    LedgerwickAppDelegate(const LedgerwickAppDelegate&) = delete;
    LedgerwickAppDelegate& operator=(const LedgerwickAppDelegate&) = delete;

    void setWindowRootView();
    void initUpdateTimer();
    void stopUpdateTimer();
    bool isTimerRunning() const { return timerSync_.isActive(); }
    int periodOfSync() const { return periodOfSync_; }
    // Reads the pasteboard and queues its text when a user is logged in with SMS import on.
    void executePasteboardSynchronization();
    // The pasteboard's text changed: read again while the application is active. A text copied
    // in another program just before the person came back may reach the application only after
    // it became active (on X the new text is announced by its owner a moment later); the engine
    // queues each text once, however often it is read.
    void pasteboardChanged();
    // Looks for the service's message, only over the main screen: a sheet over the login screen or
    // over a screen standing in the main screen's place would be lost or in the way. Called after
    // login, when the introduction of SMS import closes, and when the passcode opens the lock
    // (over the login screen, the login looks for it).
    void showWhatsNew();

    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;
    void applicationSignificantTimeChange() override;

private:
    // After a return from the background, once the cover is gone: the service's message is looked
    // for over the main screen. A passcode lock leaves it to the passcode.
    void checkWhatsNewAfterBackground();

    WindowRoots& roots_;
    MainScreenEntries& entries_;
    LockOperations& lock_;
    Hooks hooks_;
    QTimer timerSync_;
    int periodOfSync_ = 0;
    // Whole seconds since 1970 of the last resign; 0: not since launch.
    qint64 timePassCode_ = 0;
    bool enteredBackgroundFlag_ = false;
    // From becoming active until resigning.
    bool active_ = false;
    NewSmsFeatureOnce newSmsFeature_;
};
