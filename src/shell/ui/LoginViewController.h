#pragma once
// The login screen: the last user's e-mail filled in, an automatic login when the keyring holds
// that user's password, the password remembered and the user did not log out; a known local user
// with a family logs in without the network, anyone else through the service; the demo account
// from the defaults list. A login ends in fixUser, which makes the user current and asks the
// application delegate for the main screen. The password field is emptied whenever the screen
// is left and once a user is in (a login from the keyring never shows the screen); the password
// itself lives only in the keyring. A new account is registered from here, and its e-mail comes
// back to the login field.
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class SyncBase;
struct User;

class LoginViewController final : public ViewController {
    Q_OBJECT
public:
    // `setWindowRootView`: the application delegate's, run once a user is current.
    LoginViewController(SyncBase& engine, std::function<void()> setWindowRootView, QWidget* parent = nullptr);
    ~LoginViewController() override;

    void setTextFields();
    void authorizate();
    void enterDemoAccount();
    void fixUser(const User& user);
    void syncBaseDidExecute(bool success);
    void alertWrongLogin();
    // After a registration: the e-mail in its field, the password field empty and given the keys.
    void setUserLogin(const QString& login);
    void showRegistration();
    // Any other failed server login: its cause, in the user's language.
    void alertFailedLogin();

    QLineEdit* textLogin() const { return textLogin_; }
    QLineEdit* textPassword() const { return textPassword_; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    class EngineDelegate;

    void logIn(const QString& login, const QString& password);

    SyncBase& engine_;
    std::function<void()> setWindowRootView_;
    std::shared_ptr<EngineDelegate> delegate_;
    QLineEdit* textLogin_;
    QLineEdit* textPassword_;
    QPushButton* enterButton_;
    QPushButton* demoButton_;
    QPushButton* registerButton_;
};
