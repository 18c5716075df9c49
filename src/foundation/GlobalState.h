#pragma once
// The process-wide values every subsystem reads: who is logged in, what kind of device this is,
// the client identifier of service requests, the service address, the global edit lock and the
// ring of the last user actions that error reports quote. Nothing here is persisted.
//
// The user values are written on the main thread and read on the storage and synchronisation
// queues, so each is published under one lock; the last-actions ring has a lock of its own.
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// What the program's entry point knows about the device before anything else runs.
struct DeviceTraits {
    bool isPad = true; // tablet layout (the desktop default)
    double mainScreenHeight = 0.0; // points; 568 marks the four-inch phone layout
};

// Called once, first thing in main, before any other thread exists.
void initGlobalState(const DeviceTraits& device = {});

double systemVersionNumber();
bool isPad();
bool isPhone();
bool isFourInchPhone();
QString deviceSystemName();
QString deviceSystemVersion();
// "vqm_cli" on a phone, "vqm_tabl_cli" on a tablet: the apiId of every SOAP request.
QString apiId();

// Guards local edits against the engine's application of server data. Plain, non-recursive:
// screens only try_lock it and refuse the edit when it is busy; the engine locks it blocking.
std::mutex& globalEditLock();

// The service's SOAP endpoint; written only by the settings store.
QString serverAddress();
void setServerAddress(const QString& address);

QString currentUserIdentString(); // null when nobody is logged in
qint64 currentUserId();
QString currentUserLogin(); // null when unknown
qint64 currentFamilyId();

void setCurrentUserIdentString(const QString& identString);
void setCurrentUserLogin(const QString& login);
void setCurrentFamilyId(qint64 familyId);
// The logout step: the widget forgets the user, the user values are cleared and the per-user
// settings are reloaded for nobody. The last-actions ring is kept.
void resetCurrentUserState();

// The ring of the last user actions, oldest first, at most 20.
void addLastAction(const QString& label);
void clearLastActions();
QStringList lastActionsArray();
// Copies and empties the ring in one step, so an action added meanwhile is not lost
// (what every error-report writer needs).
QStringList takeLastActions();

// The layers above the foundation that follow the current user. The widget store hands in the
// receiver of the logged-in ident string (a null string: nobody); the per-user settings (SMS
// import) hand in their reload, which runs at logout and whenever the settings are applied.
void setLoggedUserIdReceiver(std::function<void(const QString& identString)> receiver);
void setUserSettingsReloader(std::function<void()> reload);
void reloadUserSettings();
