#include "shell/ui/LoginViewController.h"

#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateKeys.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "foundation/ui/SerialViewConstructor.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/NavigationController.h"
#include "shell/ui/RegisterViewController.h"
#include "store/engine/CoreDataManage.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncBaseDelegate.h"
#include "sync/engine/SyncErrorReporter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString lastUserIdKey = QStringLiteral("lastUserID");
const QString userOutKey = QStringLiteral("userOut");

} // namespace

// The engine keeps its delegate past the screen's life; answers for a screen that is gone are
// dropped.
class LoginViewController::EngineDelegate final : public SyncBaseDelegate {
public:
    explicit EngineDelegate(LoginViewController* screen)
        : screen_(screen)
    {
    }
    void syncBaseDidExecute(SyncBase&, bool success) override
    {
        if (screen_)
            screen_->syncBaseDidExecute(success);
    }
    bool handlesWrongLogin() const override { return true; }
    void alertWrongLogin() override
    {
        if (screen_)
            screen_->alertWrongLogin();
    }
    bool isLoginScreen() const override { return true; }

private:
    QPointer<LoginViewController> screen_;
};

LoginViewController::LoginViewController(SyncBase& engine, std::function<void()> setWindowRootView, QWidget* parent)
    : ViewController(parent)
    , engine_(engine)
    , setWindowRootView_(std::move(setWindowRootView))
    , delegate_(std::make_shared<EngineDelegate>(this))
    , textLogin_(new QLineEdit(this))
    , textPassword_(new QLineEdit(this))
    , enterButton_(new QPushButton(Localized(QStringLiteral("Войти")), this))
    , demoButton_(new QPushButton(Localized(QStringLiteral("Демо режим")), this))
    , registerButton_(namedButton(Localized(QStringLiteral("Регистрация")), "registerButton", this))
{
    textLogin_->setObjectName(QStringLiteral("textLogin"));
    textPassword_->setObjectName(QStringLiteral("textPassword"));
    enterButton_->setObjectName(QStringLiteral("enterButton"));
    demoButton_->setObjectName(QStringLiteral("demoButton"));
    textLogin_->setPlaceholderText(Localized(QStringLiteral("LoginPlaceholder")));
    textPassword_->setPlaceholderText(Localized(QStringLiteral("PasswordPlaceholder")));
    textPassword_->setEchoMode(QLineEdit::Password);
    SerialViewConstructor::addPaddingToField(5, textLogin_);
    SerialViewConstructor::addPaddingToField(5, textPassword_);
    auto* copyright = new QLabel(QStringLiteral("© Ledgerwick"), this);
    copyright->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(textLogin_);
    layout->addWidget(textPassword_);
    layout->addWidget(enterButton_);
    layout->addWidget(demoButton_);
    layout->addWidget(registerButton_);
    layout->addStretch(2);
    layout->addWidget(copyright);

    connect(enterButton_, &QPushButton::clicked, this, &LoginViewController::authorizate);
    connect(demoButton_, &QPushButton::clicked, this, &LoginViewController::enterDemoAccount);
    connect(textPassword_, &QLineEdit::returnPressed, this, &LoginViewController::authorizate);
    connect(registerButton_, &QPushButton::clicked, this, &LoginViewController::showRegistration);
}

LoginViewController::~LoginViewController() = default;

void LoginViewController::viewDidLoad()
{
    resetCurrentUserState();
    setTitle(Localized(QStringLiteral("Authorization")));
    setTextFields();
}

void LoginViewController::viewWillDisappear()
{
    textPassword_->clear();
}

void LoginViewController::setTextFields()
{
    const UserDefaults& defaults = UserDefaults::standard();
    qint64 id = defaults.value(lastUserIdKey).toLongLong();
    if (id == 0)
        id = engine_.lastUserID();
    const std::optional<User> user = id != 0 ? engine_.getUserByID(id) : std::nullopt;
    if (!user) {
        textLogin_->clear();
        textPassword_->clear();
        return;
    }
    textLogin_->setText(user->mail);
    textPassword_->clear();
    // The engine read the password from the keyring with the user; without one there is none.
    const QString remembered = engine_.userPassword();
    if (AppSettingsScanner::sharedAppSettings().isPasswordRemember() && !defaults.value(userOutKey).toBool() &&
        !remembered.isEmpty()) {
        textPassword_->setText(remembered);
        authorizate();
    }
}

void LoginViewController::authorizate()
{
    logIn(textLogin_->text(), textPassword_->text());
}

void LoginViewController::enterDemoAccount()
{
    const AppSettingsScanner::Account demo = AppSettingsScanner::demoAccount();
    logIn(demo.login, demo.password);
}

void LoginViewController::logIn(const QString& login, const QString& password)
{
    const std::optional<User> user = engine_.getUserByEmailPassword(login, password);
    setCurrentUserLogin(login);
    if (user && user->family.has_value())
        fixUser(*user);
    else
        engine_.executeLoginPasswordForDelegate(login, password, delegate_);
}

void LoginViewController::syncBaseDidExecute(bool success)
{
    if (!success) {
        alertFailedLogin();
        return;
    }
    if (const std::optional<User> user = engine_.currentUser(); user && user->family.has_value())
        fixUser(*user);
}

void LoginViewController::fixUser(const User& user)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(lastUserIdKey, user.moId);
    defaults.removeObjectForKey(userOutKey);
    defaults.synchronize();

    setCurrentUserIdentString(engine_.userIdentString());
    // The user is in: a failure kept from an earlier attempt no longer tells how things stand.
    engine_.userStateRemoveValueForKey(UserStateKeys::errorText);
    qint64 familyId = 0;
    engine_.dbqueue().sync([&] {
        const auto family = engine_.dbManager().currentFamily();
        familyId = family && family.value() ? family.value()->moId : 0;
    });
    setCurrentFamilyId(familyId);
    AppSettingsScanner::sharedAppSettings().updateSettings();
    // A local account the service does not know yet is let in at once and registered meanwhile.
    if (user.moId == User::unregisteredUserId)
        engine_.executeLoginPasswordForDelegate(textLogin_->text(), textPassword_->text(), delegate_);
    // The screen is left for the main screen, also when it never showed (a login from the
    // keyring as it loads): the password goes now, so the screen a logout shows holds none.
    textPassword_->clear();
    if (setWindowRootView_)
        setWindowRootView_();
}

void LoginViewController::alertFailedLogin()
{
    // A wrong password and a message of the service have alerts of their own; any other failure
    // (nothing answering, an unknown host, something that is not the service) would otherwise
    // leave the user on this screen without a word.
    const std::optional<RequestError>& error = engine_.error();
    if (!error)
        return;
    const SyncFailureHandling handling = SyncErrorReporter::handlingFor(engine_.userSOAPErrorCode(), error, true);
    if (handling.alert != SyncFailureHandling::Alert::none)
        return;
    AlertHelper::showAlertFromWithTitleMessageButtonTitleAction(
        this, Localized(QStringLiteral("LoginFailed")), handling.errorText, Localized(QStringLiteral("Ok")), {});
}

void LoginViewController::alertWrongLogin()
{
    AlertHelper::showAlertFromWithTitleMessageButtonTitleAction(this, Localized(QStringLiteral("Authorization")),
                                                                Localized(QStringLiteral("InvalidLoginPassword")),
                                                                Localized(QStringLiteral("Ok")), {});
}

void LoginViewController::setUserLogin(const QString& login)
{
    textLogin_->setText(login);
    textPassword_->clear();
    // The mailed password is what comes next: the keys wait in its field when this screen is back.
    textPassword_->setFocus(Qt::OtherFocusReason);
}

void LoginViewController::showRegistration()
{
    if (NavigationController* stack = navigationController())
        stack->pushViewController(new RegisterViewController([this](const QString& login) { setUserLogin(login); }));
}
