#pragma once
// What the owner of a synchronisation or login hears from the engine, always on the main
// thread: the outcome of the operation, and (for delegates that handle it themselves, such as
// the login screen) that the service refused the e-mail or password.
class SyncBase;

class SyncBaseDelegate {
public:
    virtual ~SyncBaseDelegate() = default;
    virtual void syncBaseDidExecute(SyncBase&, bool /*success*/) { }
    // True when this delegate shows the wrong-login alert itself (alertWrongLogin).
    virtual bool handlesWrongLogin() const { return false; }
    virtual void alertWrongLogin() { }
    // The login screen: a login it starts shows the engine's wait alert.
    virtual bool isLoginScreen() const { return false; }
};
