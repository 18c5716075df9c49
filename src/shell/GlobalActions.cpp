/*
 * Shows the alerts the sync engine and the logout question call for, and carries out the logout. A
 * refused login opens one alert, whose "New password" button leads to the password alert; that
 * alert's Enter starts a login through the engine, with this object as the delegate that follows
 * it with a synchronisation. A logout asked for during a run either waits on a notice that the
 * end-of-run notification closes, or, when called directly, retries on a timer until the run is
 * over. The main screen's entry points are passed on to `mainScreen_` while one is set.
 */
#include "shell/GlobalActions.h"

#include "entry/SavedSelections.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "shell/AppURLParser.h"
#include "shell/WhatsNewStorage.h"
#include "store/common/StoreEvents.h"
#include "sync/engine/SyncBase.h"

#include <QTimer>

namespace {

// The pause before each logout retry, and before the synchronisation that follows a successful
// login.
constexpr std::chrono::milliseconds retryDelay{100};

} // namespace

GlobalActions::GlobalActions(SyncBase& engine, SavedSelections& selections, std::function<void()> setWindowRootView)
    : engine_(engine)
    , selections_(selections)
    , setWindowRootView_(std::move(setWindowRootView))
{
    QObject::connect(&StoreEvents::shared(), &StoreEvents::lastSync, this, [this] { handlerLWNotificationLastSync(); });
}

GlobalActions::~GlobalActions() = default;

void GlobalActions::alertWrongLogin()
{
    // At most one of the two password alerts is up at a time: a second refused login while either
    // is showing adds nothing. Each button clears its own flag.
    if (wrongLoginShown_ || changePasswordShown_)
        return;
    wrongLoginShown_ = true;
    AlertRequest request;
    request.title = Localized(QStringLiteral("Synchronization failed"));
    request.message = Localized(QStringLiteral("InvalidLoginPassword"));
    request.buttons.push_back(
        {Localized(QStringLiteral("Cancel")), [this](const QStringList&) { wrongLoginShown_ = false; }, true});
    request.buttons.push_back({Localized(QStringLiteral("New password")), [this](const QStringList&) {
                                   wrongLoginShown_ = false;
                                   alertChangePassword();
                               }});
    AlertHelper::present(std::move(request));
}

void GlobalActions::alertChangePassword()
{
    // Stays set until one of the buttons closes the alert, and keeps alertWrongLogin quiet until
    // then.
    changePasswordShown_ = true;
    AlertRequest request;
    request.title = Localized(QStringLiteral("Enter the password"));
    request.textFields.append({Localized(QStringLiteral("Enter the correct password.")), QString(), true});
    request.buttons.push_back(
        {Localized(QStringLiteral("Cancel")), [this](const QStringList&) { changePasswordShown_ = false; }, true});
    request.buttons.push_back(
        {Localized(QStringLiteral("Enter")), [this](const QStringList& fields) {
             changePasswordShown_ = false;
             // The aliasing shared_ptr shares ownership of the whole GlobalActions but points at
             // its SyncBaseDelegate base, so the engine keeps this object alive while it holds the
             // delegate. shared_from_this needs the object to be owned by a shared_ptr already.
             // `fields.value(0)` gives an empty string when there is no field.
             engine_.executeLoginPasswordForDelegate(
                 engine_.userLogin(), fields.value(0),
                 std::shared_ptr<SyncBaseDelegate>(shared_from_this(), static_cast<SyncBaseDelegate*>(this)));
         }});
    AlertHelper::present(std::move(request));
}

void GlobalActions::alertServerError(const QString& message)
{
    AlertHelper::showAlertFromRootWithMessage(message);
}

void GlobalActions::alertAskLogout()
{
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        nullptr, Localized(QStringLiteral("Внимание!")),
        Localized(QStringLiteral("Вы уверены что хотите сменить пользователя?")), Localized(QStringLiteral("Cancel")),
        {}, Localized(QStringLiteral("Да")),
        [this] {
            // Only the confirming button has an action: during a run the logout waits behind a
            // notice, otherwise it happens at once.
            if (engine_.isSyncProcess())
                alertIsSyncProcess();
            else
                doLogout();
        },
        AlertHelper::Declining::first);
}

void GlobalActions::alertIsSyncProcess()
{
    // Set before the alert is presented. The id callback stores the notice only while the wait
    // still stands, so a notice already answered keeps no id.
    waitingForRunEnd_ = true;
    AlertRequest request;
    request.message = Localized(QStringLiteral("Wait while the synchronization will end"));
    request.buttons.push_back({Localized(QStringLiteral("OK")), [this](const QStringList&) {
                                   waitingForRunEnd_ = false;
                                   waitNotice_.reset();
                               }});
    AlertHelper::present(std::move(request), [this](AlertPresenter::AlertId id) {
        if (waitingForRunEnd_)
            waitNotice_ = id;
    });
}

void GlobalActions::handlerLWNotificationLastSync()
{
    // Other runs that end with nobody waiting for them change nothing here.
    if (!waitingForRunEnd_)
        return;
    waitingForRunEnd_ = false;
    // The id is taken and cleared in one step. The notice is dismissed only if a presenter exists
    // and an id was recorded.
    const auto notice = std::exchange(waitNotice_, std::nullopt);
    if (AlertPresenter* presenter = AlertPresenter::shared(); presenter && notice)
        presenter->dismiss(*notice, {});
    doLogout();
}

void GlobalActions::doLogout()
{
    // Checks again every 100 ms until the engine reports no run. Each retry's timer is tied to
    // this object, so it stops if the object is destroyed.
    if (engine_.isSyncProcess()) {
        QTimer::singleShot(retryDelay, this, [this] { doLogout(); });
        return;
    }
    // The main screen's own logout actions run before the engine drops the user. The window root
    // is switched last, after the user state has been reset.
    UserDefaults::standard().setValue(QStringLiteral("userOut"), true);
    executeLogoutActions();
    // The next login asks for the service's message again.
    WhatsNewStorage(UserDefaults::standard()).reset();
    engine_.takeOffCurrentUser();
    selections_.clearSelections();
    resetCurrentUserState();
    // A link that arrives while nobody is logged in waits for the next main screen.
    AppURLParser::sharedParser().clearAppearanceFlags();
    if (setWindowRootView_)
        setWindowRootView_();
}

void GlobalActions::syncBaseDidExecute(SyncBase& engine, bool success)
{
    // A failed login starts nothing. The engine is captured by reference, and the timer is bound
    // to this object's lifetime.
    if (success)
        QTimer::singleShot(retryDelay, this, [&engine] { engine.executeSynchronization(); });
}

void GlobalActions::showFinancesFromWidgetWithAmount(const QString& amount)
{
    if (mainScreen_)
        mainScreen_->showFinancesFromWidgetWithAmount(amount);
}

void GlobalActions::showSettingsFromWidget(qint64 templateIndex)
{
    if (mainScreen_)
        mainScreen_->showSettingsFromWidget(templateIndex);
}

void GlobalActions::showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId)
{
    if (mainScreen_)
        mainScreen_->showFinancesWithTypeDateManagedObjectId(tab, date, recordId);
}

void GlobalActions::executeLogoutActions()
{
    if (mainScreen_)
        mainScreen_->executeLogoutActions();
}

bool GlobalActions::refreshBalanceController()
{
    // With no main screen there is nothing to refresh, so the answer is true.
    return mainScreen_ ? mainScreen_->refreshBalanceController() : true;
}
