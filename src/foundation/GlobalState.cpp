/*
 * Keeps the process-wide device, user, address, last-action and hook values in file-scope statics,
 * with one mutex for each group, and the two groups are never held together. Readers copy values
 * out under stateMutex through readState. Hooks are copied out under hooksMutex and called after
 * it is released, so a hook may call back into these functions. Until initGlobalState runs,
 * readers see the defaults below (isPad true, apiId "vqm_cli").
 */
#include "foundation/GlobalState.h"

#include "foundation/UserIdent.h"

#include <QSysInfo>

namespace {

constexpr int lastActionsCapacity = 20;
constexpr double fourInchScreenHeight = 568.0;

struct Device {
    double systemVersionNumber = 0.0;
    bool isPad = true;
    bool isFourInchPhone = false;
    QString systemName;
    QString systemVersion;
    QString apiId = QStringLiteral("vqm_cli");
};

struct User {
    QString identString;
    qint64 id = 0;
    QString login;
    qint64 familyId = 0;
};

struct Hooks {
    std::function<void(const QString&)> loggedUserIdReceiver;
    std::function<void()> reloader;
};

std::mutex stateMutex; // device, user and address values
Device device;
User user;
QString address;

std::mutex actionsMutex;
QStringList actions;

std::mutex hooksMutex;
Hooks hooks;

// Returns a copy taken under stateMutex; a reference would let the caller read while a writer
// assigns.
template <typename T> T readState(const T& value)
{
    std::lock_guard<std::mutex> hold(stateMutex);
    return value;
}

void tellWidget(const QString& identString)
{
    // Copied under the lock, so a concurrent setLoggedUserIdReceiver cannot replace the function
    // while it runs.
    std::function<void(const QString&)> receiver;
    {
        std::lock_guard<std::mutex> hold(hooksMutex);
        receiver = hooks.loggedUserIdReceiver;
    }
    if (receiver)
        receiver(identString);
}

} // namespace

void initGlobalState(const DeviceTraits& traits)
{
    {
        std::lock_guard<std::mutex> hold(actionsMutex);
        // The actions lock is released before stateMutex is taken.
        actions.clear();
    }
    std::lock_guard<std::mutex> hold(stateMutex);
    user = User{};
    device = Device{};
    device.systemVersion = QSysInfo::productVersion();
    device.systemName = QSysInfo::productType();
    // Read as a single-precision number, so "10.3.1" gives 10.3 as screens expect.
    device.systemVersionNumber = static_cast<double>(device.systemVersion.section(QLatin1Char('.'), 0, 1).toFloat());
    device.isPad = traits.isPad;
    // The height must equal 568 exactly; a tablet is never a four-inch phone.
    device.isFourInchPhone = !traits.isPad && traits.mainScreenHeight == fourInchScreenHeight;
    if (device.isPad)
        device.apiId = QStringLiteral("vqm_tabl_cli");
}

double systemVersionNumber()
{
    return readState(device.systemVersionNumber);
}
bool isPad()
{
    return readState(device.isPad);
}
bool isPhone()
{
    return !isPad();
}
bool isFourInchPhone()
{
    return readState(device.isFourInchPhone);
}
QString deviceSystemName()
{
    return readState(device.systemName);
}
QString deviceSystemVersion()
{
    return readState(device.systemVersion);
}
QString apiId()
{
    return readState(device.apiId);
}

std::mutex& globalEditLock()
{
    static std::mutex lock;
    return lock;
}

QString serverAddress()
{
    return readState(address);
}

void setServerAddress(const QString& newAddress)
{
    std::lock_guard<std::mutex> hold(stateMutex);
    address = newAddress;
}

QString currentUserIdentString()
{
    return readState(user.identString);
}
qint64 currentUserId()
{
    return readState(user.id);
}
QString currentUserLogin()
{
    return readState(user.login);
}
qint64 currentFamilyId()
{
    return readState(user.familyId);
}

void setCurrentUserIdentString(const QString& identString)
{
    {
        std::lock_guard<std::mutex> hold(stateMutex);
        // An empty ident clears only the ident and the id; login and family id stay as they are.
        if (identString.isEmpty()) {
            user.identString = QString();
            user.id = 0;
            return; // the widget is not told: only a logout removes its user
        }
        // A repeated ident neither recomputes the id nor tells the widget again.
        if (identString == user.identString)
            return;
        user.identString = identString;
        user.id = UserIdent::idFromString(identString);
    }
    // The widget is told outside stateMutex, so its receiver may read these values.
    tellWidget(identString);
}

void setCurrentUserLogin(const QString& login)
{
    std::lock_guard<std::mutex> hold(stateMutex);
    // An empty login is stored as a null string, the same null that means unknown.
    user.login = login.isEmpty() ? QString() : login;
}

void setCurrentFamilyId(qint64 familyId)
{
    std::lock_guard<std::mutex> hold(stateMutex);
    user.familyId = familyId;
}

void resetCurrentUserState()
{
    // The widget is told first, and the reload runs after the clearing, so it sees nobody logged
    // in.
    tellWidget(QString());
    {
        std::lock_guard<std::mutex> hold(stateMutex);
        user = User{};
    }
    reloadUserSettings();
}

void addLastAction(const QString& label)
{
    std::lock_guard<std::mutex> hold(actionsMutex);
    // Drops the oldest until there is room: the 21st label pushes out the first.
    while (actions.size() >= lastActionsCapacity)
        actions.removeFirst();
    actions.append(label);
}

void clearLastActions()
{
    std::lock_guard<std::mutex> hold(actionsMutex);
    actions.clear();
}

QStringList lastActionsArray()
{
    std::lock_guard<std::mutex> hold(actionsMutex);
    return actions;
}

QStringList takeLastActions()
{
    std::lock_guard<std::mutex> hold(actionsMutex);
    return std::exchange(actions, QStringList());
}

void setLoggedUserIdReceiver(std::function<void(const QString&)> receiver)
{
    std::lock_guard<std::mutex> hold(hooksMutex);
    hooks.loggedUserIdReceiver = std::move(receiver);
}

void setUserSettingsReloader(std::function<void()> reload)
{
    std::lock_guard<std::mutex> hold(hooksMutex);
    hooks.reloader = std::move(reload);
}

void reloadUserSettings()
{
    std::function<void()> reload;
    {
        std::lock_guard<std::mutex> hold(hooksMutex);
        reload = hooks.reloader;
    }
    if (reload)
        reload();
}
