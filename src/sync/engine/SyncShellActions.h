#pragma once
// What the engine asks of the application shell: the wrong-login and service-message alerts,
// logging the user out, and the delegate that continues after a login started from the shell's
// password alert. The shell registers one with the engine; every call is made on the main thread.
#include <QString>

class SyncBaseDelegate;

class SyncShellActions {
public:
    virtual ~SyncShellActions() = default;
    virtual void alertWrongLogin() = 0;
    virtual void alertServerError(const QString& message) = 0;
    virtual void doLogout() = 0;
    // The shell's own delegate for logins it starts (a placeholder user's first run).
    virtual SyncBaseDelegate* loginDelegate() = 0;
};
