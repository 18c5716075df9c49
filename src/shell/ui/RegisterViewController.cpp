/*
 * Runs the sign-up form: the e-mail, the name and the account language are checked and sent to the
 * server, and the answer comes back through userRegisterResponse or userRegisterFailedWithError. A
 * success sets registerGood_, and once the user confirms the alert, registered hands the e-mail
 * that was sent to the login screen's callback and pops this screen. msgWait_ holds the wait alert
 * while the request runs and is reset on every answer; badMail_ and registerGood_ are cleared each
 * time the screen appears.
 */
#include "shell/ui/RegisterViewController.h"

#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "foundation/WaitIndicatorAlert.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "foundation/settings/BWQuincyManager.h"
#include "foundation/ui/ExternalLink.h"
#include "foundation/ui/SerialViewConstructor.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/NavigationController.h"
#include "shell/ui/ExternalLinkBrowser.h"
#include "sync/protocol/RequestBuilder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key));
}

} // namespace

RegisterViewController::RegisterViewController(std::function<void(const QString&)> setUserLogin, QWidget* parent)
    : ViewController(parent)
    , setUserLogin_(std::move(setUserLogin))
    , mailText_(new QLineEdit(this))
    , nameText_(new QLineEdit(this))
    , russianButton_(new QRadioButton(text("Russian"), this))
    , englishButton_(new QRadioButton(text("English"), this))
    , agreeBtn_(new QCheckBox(text("acceptAgreements"), this))
    , regEnterBtn_(namedButton(text("Get login"), "regEnterBtn", this))
{
    mailText_->setObjectName(QStringLiteral("mailText"));
    nameText_->setObjectName(QStringLiteral("nameText"));
    russianButton_->setObjectName(QStringLiteral("russianButton"));
    englishButton_->setObjectName(QStringLiteral("englishButton"));
    agreeBtn_->setObjectName(QStringLiteral("agreeBtn"));
    SerialViewConstructor::addPaddingToField(5, mailText_);
    SerialViewConstructor::addPaddingToField(5, nameText_);
    auto* agreement = new ExternalLinkBrowser(this);
    agreement->setObjectName(QStringLiteral("agreeWebView"));
    agreement->setHtml(text("UserAgreementText"));

    auto* languages = new QHBoxLayout;
    languages->addWidget(russianButton_);
    languages->addWidget(englishButton_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("e-mail"), mailText_);
    form->addRow(text("Name"), nameText_);
    form->addRow(text("Language"), languages);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(agreement, 1);
    layout->addWidget(agreeBtn_);
    layout->addWidget(regEnterBtn_);

    // The account is in the language the user reads now, until the form says otherwise.
    if (QLocale().uiLanguages().value(0).startsWith(QLatin1String("ru")) || Localization::language() == "ru")
        setRussian();
    else
        setEnglish();
    // The submit button stays disabled until the agreement box is ticked, and from then on follows
    // the box both ways through the toggled connection below.
    regEnterBtn_->setEnabled(false);
    connect(russianButton_, &QRadioButton::clicked, this, &RegisterViewController::setRussian);
    connect(englishButton_, &QRadioButton::clicked, this, &RegisterViewController::setEnglish);
    connect(agreeBtn_, &QCheckBox::toggled, regEnterBtn_, &QPushButton::setEnabled);
    connect(regEnterBtn_, &QPushButton::clicked, this, &RegisterViewController::registerAndEnter);
}

RegisterViewController::~RegisterViewController() = default;

void RegisterViewController::viewWillAppear()
{
    setTitle(text("Регистрация"));
    // Both flags start false on every appearance, so a success left over from an earlier visit
    // cannot pop the screen.
    badMail_ = false;
    registerGood_ = false;
}

void RegisterViewController::setRussian()
{
    russianButton_->setChecked(true);
    language_ = QStringLiteral("ru");
}

void RegisterViewController::setEnglish()
{
    englishButton_->setChecked(true);
    language_ = QStringLiteral("en");
}

void RegisterViewController::registerAndEnter()
{
    // The chosen language is applied before the fields are checked, so it takes effect even when
    // the form is then refused.
    AppSettingsScanner::sharedAppSettings().resetLanguage(language_);
    // The e-mail is checked before the name; the first empty field gets the alert and nothing is
    // sent.
    if (mailText_->text().isEmpty()) {
        AlertHelper::showAlertFromWithTitleMessage(this, text("Внимание!"),
                                                   text("Поле e-mail не должно оставаться пустым."));
        return;
    }
    if (nameText_->text().isEmpty()) {
        AlertHelper::showAlertFromWithTitleMessage(this, text("Внимание!"),
                                                   text("Поле Имя не должно оставаться пустым."));
        return;
    }
    msgWait_ = std::make_unique<WaitIndicatorAlert>(text("Регистрация"), text("\nПодключение к серверу...\n\n"));
    Server& server = Server::sharedServer();
    // With no data source the wait alert is closed first, then the error is shown in its place.
    if (!server.isDataSourceAvailable()) {
        msgWait_.reset();
        AlertHelper::showAlertFromWithTitleMessage(this, text("Ошибка!"), text("Сервер недоступен!"));
        return;
    }
    msgWait_->setTitleMessage(text("Регистрация"),
                              text("Идет процесс регистрации на сервере.\nПожалуйста подождите..."));
    // The e-mail is kept as sent: registered passes login_ rather than the field, so later edits
    // to the field do not change what the login screen receives.
    login_ = mailText_->text();
    server.requestUserRegisterApiIdLoginNameLanguage(this, apiId(), login_, nameText_->text(), language_);
}

void RegisterViewController::userRegisterResponse(const QString& answer)
{
    msgWait_.reset();
    // The answer is a string: -1 gets the two-button alert whose second button opens the web
    // host's page with module=v2_forget; -2, -3, -4 and an empty answer each get an error alert;
    // anything else counts as a success.
    if (answer == QLatin1String("-1")) {
        badMail_ = true;
        AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
            this, text("Ошибка регистрации"),
            text("Такой e-mail уже зарегистрирован. Если Вы забыли свой пароль, воспользуйтесь системой восстановления "
                 "пароля."),
            QStringLiteral("OK"), {}, text("Восстановить"),
            [this, guard = QPointer(this)] {
                if (!guard)
                    return;
                ExternalLink::open(RequestBuilder::webHostUrl(QStringLiteral("/"), QStringLiteral("module=v2_forget")),
                                   guard);
                badMail_ = false;
            },
            AlertHelper::Declining::first);
    } else if (answer == QLatin1String("-2")) {
        registrationError(text("В регистрации отказано."));
    } else if (answer == QLatin1String("-3")) {
        registrationError(text("Не корректный e-mail"));
    } else if (answer == QLatin1String("-4") || answer.isEmpty()) {
        registrationError(text("Ошибка регистрации. Проверьте введенные данные."));
    } else {
        // Set before the alert, so that registered, run from its OK button, finds it set.
        registerGood_ = true;
        AlertHelper::showAlertFromWithTitleMessageButtonTitleAction(
            this, text("Регистрация"),
            text("Регистрация успешно завершена. Пароль был выслан на указанный Вами e-mail."), QStringLiteral("OK"),
            [guard = QPointer(this)] {
                if (guard)
                    guard->registered();
            });
    }
}

void RegisterViewController::registrationError(const QString& message)
{
    AlertHelper::showAlertFromWithTitleMessage(this, text("Ошибка регистрации"), message);
}

void RegisterViewController::registered()
{
    // registerGood_ makes this run once per success: it is cleared before the callback and the
    // pop.
    if (!registerGood_)
        return;
    registerGood_ = false;
    if (setUserLogin_)
        setUserLogin_(login_);
    // Outside a navigation stack the screen stays where it is.
    if (NavigationController* stack = navigationController())
        stack->popViewController();
}

void RegisterViewController::userRegisterFailedWithError(const RequestError& error)
{
    // A failed request: the wait alert closes, the user sees a general error, and a report is
    // saved.
    msgWait_.reset();
    registrationError(text("Во время регистрации возникли ошибки."));
    // The body names the request, the error's domain and the last actions from takeLastActions
    // joined by commas; the subject reads ERROR: then the error code and the current time as
    // dd.MM.yyyy HH:mm:ss.
    const QString body =
        QStringLiteral("REQUEST: %1<br>---------<br><br><br>%2 \n\nlastActionsArray:%3\n\n")
            .arg(QStringLiteral("userRegister"), error.domain, takeLastActions().join(QStringLiteral(", ")));
    const QString subject = QStringLiteral("ERROR: %1 | %2")
                                .arg(error.code)
                                .arg(Clock::shared().now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    QVariantMap report = BWQuincyManager::reportWithSubjectBody(subject, body);
    // No user exists yet, so UserID is the literal NULL, and Login is the e-mail field's current
    // text, not login_.
    report.insert(QStringLiteral("UserID"), QStringLiteral("NULL"));
    report.insert(QStringLiteral("Login"), mailText_->text());
    BWQuincyManager& reports = BWQuincyManager::sharedQuincyManager();
    reports.saveCrashReportAndErrorInfo(report);
    // The screen's own report hook stores what it is handed once more.
    reports.saveCrashReportAndErrorInfo(report);
}
