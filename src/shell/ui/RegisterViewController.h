#pragma once
// A new account on the service, from the login screen: e-mail, name, the account's language and
// the accepted user agreement go to the service's registration request; its answer is a refusal
// code or the new password. On success the login screen gets the e-mail back (the password is
// not kept: it was sent to that address) and this screen is popped. A failed exchange shows one
// message and stores an error report. Every failure keeps the form as it is.
#include "platform/ui/ViewController.h"
#include "sync/registration/Server.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WaitIndicatorAlert;

class RegisterViewController final : public ViewController, public ServerUserRegisterDelegate {
    Q_OBJECT
public:
    // `setUserLogin`: the login screen's, with the registered e-mail.
    explicit RegisterViewController(std::function<void(const QString& login)> setUserLogin, QWidget* parent = nullptr);
    ~RegisterViewController() override;

    void registerAndEnter();
    void userRegisterResponse(const QString& answer) override;
    void userRegisterFailedWithError(const RequestError& error) override;
    void setRussian();
    void setEnglish();
    QString language() const { return language_; }

    QLineEdit* mailText() const { return mailText_; }
    QLineEdit* nameText() const { return nameText_; }
    QPushButton* regEnterBtn() const { return regEnterBtn_; }

protected:
    void viewWillAppear() override;

private:
    void registrationError(const QString& message);
    void registered();

    std::function<void(const QString&)> setUserLogin_;
    QLineEdit* mailText_;
    QLineEdit* nameText_;
    QRadioButton* russianButton_;
    QRadioButton* englishButton_;
    QCheckBox* agreeBtn_;
    QPushButton* regEnterBtn_;
    std::unique_ptr<WaitIndicatorAlert> msgWait_;
    QString language_;
    QString login_;
    bool badMail_ = false;
    bool registerGood_ = false;
};
