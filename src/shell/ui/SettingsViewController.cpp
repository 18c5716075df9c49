/*
 * Builds the settings table from a copy of the stored "Settings" dictionary, which viewWillAppear
 * reads again and turns into the switch and picker fields. A row flips one of those fields or
 * opens a picker, an alert or a screen on the settings' own stack. Every change goes into the copy
 * and through updateDefaults, which stores the whole copy, has the settings store apply it and
 * logs what changed. Picker, alert and biometrics answers come back later through callbacks, so
 * the alert actions check a guarded pointer first.
 */
#include "shell/ui/SettingsViewController.h"

#include "entry/sharedstore/WidgetUserDefaults.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "shell/PassCodeStore.h"
#include "shell/ShellLog.h"
#include "shell/ui/LanguageViewController.h"
#include "shell/ui/PassCode.h"
#include "shell/ui/SyncronizationPeriodViewController.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"

#include <QSysInfo>
#include <QUrl>

namespace {

// Key of the dictionary in the settings store that this screen copies and writes back whole.
const QString settingsKey = QStringLiteral("Settings");
const QString addressKey = QStringLiteral("url_adress");

// What storing the settings changed, for the log: each setting whose value changed, with its new
// value. A user name or password typed into the service address stays out of it.
QString changedSettings(const QVariantMap& before, const QVariantMap& after)
{
    QStringList changed;
    // Only keys present in the new copy are walked, so a removed key is not logged; a key new to
    // the copy compares unequal to the missing old value and is logged.
    for (auto setting = after.cbegin(); setting != after.cend(); ++setting) {
        if (before.value(setting.key()) == setting.value())
            continue;
        const QString value = setting.key() == addressKey
            ? QUrl(setting.value().toString()).toDisplayString(QUrl::RemoveUserInfo)
            : setting.value().toString();
        changed << setting.key() + QLatin1Char('=') + value;
    }
    return changed.join(QStringLiteral(", "));
}

QString languageCode(int language)
{
    // Any value other than the Russian constant, English included, maps to "en".
    return language == LanguageViewController::russian ? QStringLiteral("ru") : QStringLiteral("en");
}

TableCell switchCell(const QString& key, bool on)
{
    TableCell cell;
    cell.text = Localized(key);
    cell.accessory = on ? TableCell::Accessory::Checkmark : TableCell::Accessory::None;
    return cell;
}

// A row that leads to its own screen, with the setting's value beside its title.
TableCell segueCell(const QString& key, const QString& detail = {})
{
    TableCell cell;
    cell.text = Localized(key);
    cell.detailText = detail;
    cell.detailGivesWay = true;
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    return cell;
}

// The model's generation: the number after the family's name, before the comma.
int generation(const QString& model, qsizetype familyLength)
{
    // For "iPhone7,2" with a family length of 6: "7,2", then "7", then 7. Text that is not a
    // number, or nothing after the family's name, gives 0 because toInt fails.
    return model.mid(familyLength).section(QLatin1Char(','), 0, 0).toInt();
}

} // namespace

SettingsViewController::SettingsViewController(Stores stores, Hooks hooks, QWidget* parent)
    : ViewController(parent)
    , stores_(std::move(stores))
    , hooks_(std::move(hooks))
    , table_(new TableView(this))
{
    setTitle(Localized(QStringLiteral("Настройки")));
    table_->setObjectName(QStringLiteral("settingsTable"));
    table_->fillScreen(this, this, this);
    // Whenever the passcode screen announces that it closed, the passcode switch is turned off and
    // stored; the observer is removed again in the destructor.
    NotificationCenter::defaultCenter().addObserver(
        this, PassCode::closeNotificationName, [this](const Notification&) { unassignedPassCode(); }, this);
}

SettingsViewController::~SettingsViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString SettingsViewController::touchIdRefusalText(const QString& model)
{
    const QString enable = QStringLiteral("Включите Touch ID в настройках устройства");
    // The fixed lengths 6 and 4 assume the family's name starts the string: "iPhone6,1" gives 6
    // and the enable message, "iPhone5,2" gives 5 and the 5S message.
    if (model.contains(QLatin1String("iPhone")))
        return Localized(
            generation(model, 6) < 6 ? QStringLiteral("Поддержка технологии Touch ID начинается с iPhone 5S") : enable);
    if (model.contains(QLatin1String("iPad")))
        return Localized(generation(model, 4) < 6
                             ? QStringLiteral("Поддержка технологии Touch ID начинается с iPad Air 2/iPad Mini 3")
                             : enable);
    // Any other model string, an empty one included, gets the general refusal.
    return Localized(QStringLiteral("Touch ID не поддерживается или выключен в настройках устройства"));
}

void SettingsViewController::viewWillAppear()
{
    UserDefaults& defaults = UserDefaults::standard();
    // The copy is replaced by the stored dictionary each time the screen appears, so a change made
    // elsewhere in the store shows here.
    preferences_ = defaults.dictionaryForKey(settingsKey);
    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    // A passcode switched on without a code set (the passcode screen was left) is switched off.
    if (settings.isPassCode() && !PassCodeStore::isSet()) {
        settings.setIsPassCode(false);
        // This also writes the off state into the copy before the fields below are read from it.
        unassignedPassCode();
    }
    // The answer arrives later, so a no may switch Touch ID off after the fields below were read
    // and the table loaded; a yes changes nothing.
    hooks_.canEvaluateBiometrics(this, [this](bool canEvaluate) {
        if (!canEvaluate)
            switchOffTouchId();
    });
    isPassCode_ = preferences_.value(QStringLiteral("isPassCode")).toBool();
    isRememberPassword_ = preferences_.value(QStringLiteral("password")).toBool();
    isRememberFieldValues_ = preferences_.value(QStringLiteral("rememberChoices")).toBool();
    isTouchId_ = preferences_.value(QStringLiteral("isTouchId")).toBool();
    // A missing or unknown language code counts as Russian; only "en" selects English.
    language_ = preferences_.value(QStringLiteral("language")).toString() != QLatin1String("en")
        ? LanguageViewController::russian
        : LanguageViewController::english;
    syncronizationPeriod_ = quint32(preferences_.value(QStringLiteral("sync_time")).toUInt());
    table_->reloadData();
}

int SettingsViewController::numberOfSections() const
{
    return sectionCount;
}

int SettingsViewController::numberOfRowsInSection(int section) const
{
    // The SMS section has its two rows; the other two sections have four each.
    return section == smsSection ? 2 : 4;
}

TableCell SettingsViewController::cellForRowAt(const IndexPath& indexPath) const
{
    // Values outside the enums fall out of the switches to the empty cell at the end.
    switch (Section(indexPath.section)) {
    case generalSection:
        switch (GeneralRow(indexPath.row)) {
        case synchronizationRow:
            // A period outside the table shows no text.
            return segueCell(QStringLiteral("Synchronization"),
                             Localized(SyncronizationPeriodViewController::periodKeys().value(syncronizationPeriod_)));
        case languageRow:
            return segueCell(QStringLiteral("Language"),
                             Localized(language_ == LanguageViewController::russian ? QStringLiteral("Russian")
                                                                                    : QStringLiteral("English")));
        case passCodeRow:
            return switchCell(QStringLiteral("Код-пароль"), isPassCode_);
        case touchIdRow:
            return switchCell(QStringLiteral("Touch ID"), isTouchId_);
        }
        break;
    case rememberSection:
        switch (RememberRow(indexPath.row)) {
        case rememberPasswordRow:
            return switchCell(QStringLiteral("Запоминать пароль"), isRememberPassword_);
        case rememberFieldValuesRow:
            return switchCell(QStringLiteral("Запоминать выбор"), isRememberFieldValues_);
        case operationsRow:
            return segueCell(QStringLiteral("Operations"));
        case serverAddressRow:
            return segueCell(QStringLiteral("Адрес сервера"), shownServerAddress());
        }
        break;
    case smsSection:
        return segueCell(indexPath.row == smsHistoryRow ? QStringLiteral("История СМС")
                                                        : QStringLiteral("Настройки СМС"));
    case sectionCount:
        break;
    }
    return {};
}

void SettingsViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // The selection is cleared first, so the row does not stay highlighted behind a pushed screen
    // or an alert.
    table_->clearSelection();
    if (indexPath.section == generalSection) {
        switch (GeneralRow(indexPath.row)) {
        case synchronizationRow:
            show(new SyncronizationPeriodViewController(int(syncronizationPeriod_),
                                                        [this](quint32 period) { unwindFromPeriod(period); }));
            return;
        case languageRow:
            show(new LanguageViewController(
                language_, [this](int language, bool changed) { unwindFromLanguage(language, changed); }));
            return;
        case passCodeRow:
            // The switch flips in memory first; the action then stores it and brings the passcode
            // screen.
            isPassCode_ = !isPassCode_;
            passCodeAction();
            return;
        case touchIdRow:
            isTouchId_ = !isTouchId_;
            touchIdAction();
            return;
        }
    } else if (indexPath.section == rememberSection) {
        switch (RememberRow(indexPath.row)) {
        case rememberPasswordRow:
            isRememberPassword_ = !isRememberPassword_;
            // These two need no check: the copy is stored at once and the table redrawn.
            preferences_.insert(QStringLiteral("password"), isRememberPassword_);
            updateDefaults();
            table_->reloadData();
            return;
        case rememberFieldValuesRow:
            isRememberFieldValues_ = !isRememberFieldValues_;
            preferences_.insert(QStringLiteral("rememberChoices"), isRememberFieldValues_);
            updateDefaults();
            table_->reloadData();
            return;
        case operationsRow:
            openOperations();
            return;
        case serverAddressRow:
            showServerAddressAlert();
            return;
        }
    } else if (indexPath.row == smsHistoryRow) {
        auto* history = new SmsHistoryViewController(stores_.sms);
        history->setRecordOpener(hooks_.openRecord);
        show(history);
    } else {
        showSmsSettings();
    }
}

void SettingsViewController::show(ViewController* screen)
{
    // Everything the settings lead to is pushed on the settings' own stack.
    ScreenPresenter(ScreenPresenter::Idiom::phone).show(*this, screen, {}, table_);
}

void SettingsViewController::showSettingsFromWidget(qint64 slot)
{
    // Kept only until openOperations hands it over and resets it, so a later tap on the Operations
    // row opens no template.
    fastOperationToOpen_ = slot;
    openOperations();
}

void SettingsViewController::showSmsSettings()
{
    show(new SmsHistorySettingsViewController(stores_.sms));
}

void SettingsViewController::openOperations()
{
    auto* operations = new OperationsViewController(
        {stores_.sms.storage, stores_.sms.places, stores_.sms.defaults, stores_.synchronizationRunning});
    operations->setFastOperationToOpen(fastOperationToOpen_);
    fastOperationToOpen_ = -1;
    show(operations);
}

void SettingsViewController::unwindFromPeriod(quint32 chosenPeriod)
{
    syncronizationPeriod_ = chosenPeriod;
    preferences_.insert(QStringLiteral("sync_time"), chosenPeriod);
    updateDefaults();
    table_->reloadData();
    // The timer restarts only after the new period is stored, since the hook restarts it with the
    // stored period.
    hooks_.initUpdateTimer();
}

void SettingsViewController::unwindFromLanguage(int chosenLanguage, bool isSelectedLanguageChanged)
{
    // A picker closed on the same language changes nothing and shows no warning.
    if (!isSelectedLanguageChanged)
        return;
    const int previous = language_;
    language_ = chosenLanguage;
    // The new code is stored for the widget and in the settings before the warning shows.
    WidgetUserDefaults::setLanguage(languageCode(language_));
    storeLanguage();
    // The alert can outlive this screen, so both actions go through a guarded pointer and do
    // nothing once it is gone.
    QPointer<SettingsViewController> self(this);
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        this, QString(), Localized(QStringLiteral("LanguageChangeWarning")), Localized(QStringLiteral("Отмена")),
        [self, previous] {
            if (!self)
                return;
            // The first button puts the previous language back in the copy, the store and the
            // table.
            self->language_ = previous;
            self->storeLanguage();
        },
        Localized(QStringLiteral("Остановить")),
        [self] {
            // The second button only warns when a synchronisation is running; the new language is
            // already stored either way.
            if (self && self->hooks_.isSyncProcess())
                AlertHelper::showAlertFromWithMessage(
                    self, Localized(QStringLiteral("Wait while the synchronization will end")));
        },
        AlertHelper::Declining::first);
}

void SettingsViewController::storeLanguage()
{
    preferences_.insert(QStringLiteral("language"), languageCode(language_));
    updateDefaults();
    table_->reloadData();
}

void SettingsViewController::passCodeAction()
{
    // Stored at once either way; switching off also turns the lock off in the settings store,
    // while switching on leaves the lock there as it is.
    preferences_.insert(QStringLiteral("isPassCode"), isPassCode_);
    updateDefaults();
    if (!isPassCode_)
        AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
    // The passcode screen comes once this tap has been handled.
    MainQueue::async(this, [this] { hooks_.pinCodeEnabled(); });
    table_->reloadData();
}

void SettingsViewController::unassignedPassCode()
{
    // Runs when the passcode screen closes and when the screen appears with the lock on but no
    // code set.
    isPassCode_ = false;
    preferences_.insert(QStringLiteral("isPassCode"), false);
    updateDefaults();
    table_->reloadData();
}

void SettingsViewController::touchIdAction()
{
    // Each answer stores the switch as it stands by then, so quick taps end as the last one asked.
    hooks_.canEvaluateBiometrics(this, [this](bool canEvaluate) {
        if (canEvaluate) {
            preferences_.insert(QStringLiteral("isTouchId"), isTouchId_);
            // The older top-level value counts for the lock too.
            if (!isTouchId_)
                UserDefaults::standard().setValue(QStringLiteral("isTouchId"), QString(QLatin1String("")));
            updateDefaults();
        } else {
            AlertHelper::showAlertFromWithMessage(this, touchIdRefusalText(QSysInfo::currentCpuArchitecture()));
            // On a refusal the switch goes back off in memory only; the stored value is left as it
            // was.
            isTouchId_ = false;
        }
        table_->reloadData();
    });
}

void SettingsViewController::switchOffTouchId()
{
    isTouchId_ = false;
    preferences_.insert(QStringLiteral("isTouchId"), false);
    // Writes the copy straight to the store, without the synchronize, the apply and the log that
    // updateDefaults adds.
    UserDefaults::standard().setValue(settingsKey, preferences_);
    table_->reloadData();
}

void SettingsViewController::showServerAddressAlert()
{
    AlertRequest request;
    request.title = Localized(QStringLiteral("Адрес сервера"));
    // The message names the default address; the field starts with the stored one.
    request.message =
        Localized(QStringLiteral("По умолчанию:")) + QStringLiteral("\n ") + AppSettingsScanner::defaultServerAddress();
    // The address typed here is stored, but one given at start stays in use until a start without it.
    if (const QString given = AppSettingsScanner::serverAddressGivenAtStart(); !given.isEmpty())
        request.message +=
            QStringLiteral("\n\n") + Localized(QStringLiteral("ServerAddressGivenAtStartNote")).arg(given);
    request.textFields = {AlertTextField{QString(), preferences_.value(addressKey).toString(), false}};
    request.presentingScreen = this;
    QPointer<SettingsViewController> self(this);
    request.buttons = {{Localized(QStringLiteral("OK")), [self](const QStringList& texts) {
                            const QString address = texts.value(0);
                            // An empty field, or a screen that is gone, leaves the address as it
                            // was.
                            if (!self || address.isEmpty())
                                return;
                            self->preferences_.insert(addressKey, address);
                            self->updateDefaults();
                            // Only after the copy is stored is the settings store told to take up
                            // the new address.
                            AppSettingsScanner::sharedAppSettings().updateServerAdress();
                            self->table_->reloadData();
                        }}};
    AlertHelper::present(std::move(request));
}

QString SettingsViewController::shownServerAddress()
{
    // The address every request goes to, which is the stored one unless another was given at start.
    const QString inUse = serverAddress();
    // With no address given at start the in-use address is shown bare; otherwise it is shown
    // inside the localized note about the start address.
    if (AppSettingsScanner::serverAddressGivenAtStart().isEmpty())
        return inUse;
    return Localized(QStringLiteral("ServerAddressGivenAtStart")).arg(inUse);
}

void SettingsViewController::updateDefaults()
{
    UserDefaults& defaults = UserDefaults::standard();
    // The old dictionary is read before writing, so the log can show only what changed.
    const QVariantMap before = defaults.dictionaryForKey(settingsKey);
    defaults.setValue(settingsKey, preferences_);
    defaults.synchronize();
    AppSettingsScanner::sharedAppSettings().updateSettings();
    qCDebug(lwShell).noquote() << "settings stored:" << changedSettings(before, preferences_);
}
