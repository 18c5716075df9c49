// The settings screen through its own rows, pickers and alerts, against the settings store:
// each setting stored at once and applied, the period restarting the timer, the language stored
// for the next start and for the widget (with its warning and the way back), the Touch ID and
// passcode decisions behind the lock's hooks, the server address, and the screens it leads to.
#include "EntryStoreFixture.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "entry/ui/OperationsViewController.h"
#include "fakes/FakeAuthenticator.h"
#include "foundation/GlobalState.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "shell/PassCodeStore.h"
#include "shell/ui/LanguageViewController.h"
#include "shell/ui/PassCode.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/SyncronizationPeriodViewController.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "support/EventLoop.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using S = SettingsViewController;

class SettingsScreenTest : public EntryStoreFixture {
protected:
    void SetUp() override
    {
        EntryStoreFixture::SetUp();
        AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
        for (const char* key : {"Settings", "passCode", "isTouchId"})
            UserDefaults::standard().removeObjectForKey(QLatin1String(key));
        settings().setDefaultDictionary();
        settings().updateSettings();
        settings().updateServerAdress();

        S::Hooks hooks;
        hooks.pinCodeEnabled = [this] { ++passCodeScreens; };
        hooks.canEvaluateBiometrics = [this](QObject* context, std::function<void(bool)> answer) {
            reader.canEvaluatePolicy(context, std::move(answer));
        };
        hooks.initUpdateTimer = [this] { ++timerRestarts; };
        hooks.isSyncProcess = [this] { return syncRunning; };
        screen = new S({{*lookups, *ui, defaults}, [] { return false; }}, std::move(hooks));
        navigation = std::make_unique<NavigationController>(screen);
        navigation->resize(375, 667);
        navigation->show();
    }

    void TearDown() override
    {
        navigation.reset();
        EntryStoreFixture::TearDown();
    }

    static AppSettingsScanner& settings() { return AppSettingsScanner::sharedAppSettings(); }
    static QVariant stored(const char* key)
    {
        return UserDefaults::standard().dictionaryForKey("Settings").value(QLatin1String(key));
    }

    QModelIndex row(int section, int row) const
    {
        return screen->tableView()->tableModel()->indexForRow({section, row});
    }
    bool checked(int section, int r) const
    {
        return row(section, r).data(TableModel::AccessoryRole).toInt() == int(TableCell::Accessory::Checkmark);
    }
    QString detail(int section, int r) const { return row(section, r).data(TableModel::DetailTextRole).toString(); }

    void tapRow(int section, int r)
    {
        emit screen->tableView()->clicked(row(section, r));
        QCoreApplication::processEvents();
    }

    ViewController* top() const { return navigation->topViewController(); }

    // Taps row `r` of the check list on top (a picker).
    void pick(int r)
    {
        auto* list = qobject_cast<CheckListViewController*>(top());
        ASSERT_NE(list, nullptr);
        emit list->tableView()->clicked(list->tableView()->tableModel()->indexForRow({0, r}));
        QCoreApplication::processEvents();
        EXPECT_EQ(top(), screen) << "the picker returned to the settings";
    }

    // The settings screen is shown again (back from a screen it opened).
    void reappear()
    {
        tapRow(S::generalSection, S::synchronizationRow);
        navigation->popViewController();
        QCoreApplication::processEvents();
    }

    std::optional<RecordingAlertPresenter::AlertId> lastAlert()
    {
        QCoreApplication::processEvents();
        return alerts.all().empty() ? std::nullopt : std::optional(alerts.all().back());
    }

    S* screen = nullptr;
    std::unique_ptr<NavigationController> navigation;
    int passCodeScreens = 0;
    int timerRestarts = 0;
    FakeAuthenticator reader;
};

TEST_F(SettingsScreenTest, TheRememberSwitchesAreStoredAndAppliedAtOnce)
{
    const struct {
        int row;
        const char* key;
        bool (AppSettingsScanner::*applied)() const;
    } switches[] = {{S::rememberPasswordRow, "password", &AppSettingsScanner::isPasswordRemember},
                    {S::rememberFieldValuesRow, "rememberChoices", &AppSettingsScanner::isRememberChoices}};
    for (const auto& s : switches) {
        const bool initially = stored(s.key).toBool();
        EXPECT_EQ(checked(S::rememberSection, s.row), initially) << s.key;
        for (const bool expected : {!initially, initially}) {
            tapRow(S::rememberSection, s.row);
            EXPECT_EQ(stored(s.key).toBool(), expected) << s.key;
            EXPECT_EQ((settings().*s.applied)(), expected) << s.key;
            EXPECT_EQ(checked(S::rememberSection, s.row), expected) << s.key;
        }
    }
}

TEST_F(SettingsScreenTest, ThePeriodPickerStoresTheIndexAndRestartsTheTimer)
{
    const struct {
        int row;
        int interval;
        const char* text;
    } periods[] = {{5, 3600, "Every hour"}, {6, -1, "On exit in background"}, {0, 0, "None"}};
    int restarts = 0;
    for (const auto& p : periods) {
        const int current = stored("sync_time").toInt();
        tapRow(S::generalSection, S::synchronizationRow);
        auto* picker = qobject_cast<SyncronizationPeriodViewController*>(top());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->selectedRow(), current) << "the stored period is checked";
        pick(p.row);
        EXPECT_EQ(stored("sync_time").toInt(), p.row);
        EXPECT_EQ(settings().interval(), p.interval);
        EXPECT_EQ(settings().isBackgroundSync(), p.interval != 0);
        EXPECT_EQ(timerRestarts, ++restarts) << "the timer restarts with the new period";
        EXPECT_EQ(detail(S::generalSection, S::synchronizationRow), Localized(p.text));
    }
}

TEST_F(SettingsScreenTest, ANewLanguageIsStoredForTheNextStartAndForTheWidgetAfterItsWarning)
{
    const QString shownLanguage = Localization::language();
    const auto chooseLanguage = [&](int language) {
        tapRow(S::generalSection, S::languageRow);
        ASSERT_NE(qobject_cast<LanguageViewController*>(top()), nullptr);
        pick(language);
    };
    EXPECT_EQ(detail(S::generalSection, S::languageRow), Localized("Russian"));

    // The language already checked: nothing stored, no warning.
    const auto settingsBefore = UserDefaults::standard().dictionaryForKey("Settings");
    chooseLanguage(LanguageViewController::russian);
    EXPECT_FALSE(lastAlert().has_value());
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey("Settings"), settingsBefore);

    // English, then "Отмена": back to Russian everywhere.
    chooseLanguage(LanguageViewController::english);
    EXPECT_EQ(stored("language"), "en");
    EXPECT_EQ(WidgetUserDefaults::language(), "en");
    EXPECT_EQ(detail(S::generalSection, S::languageRow), Localized("English"));
    auto warning = lastAlert();
    ASSERT_TRUE(warning.has_value());
    EXPECT_TRUE(alerts.alert(*warning).title.isEmpty());
    EXPECT_EQ(alerts.alert(*warning).message, Localized("LanguageChangeWarning"));
    alerts.press(*warning, Localized("Отмена"));
    EXPECT_EQ(stored("language"), "ru");
    EXPECT_EQ(WidgetUserDefaults::language(), "ru");
    EXPECT_EQ(detail(S::generalSection, S::languageRow), Localized("Russian"));

    // English kept while a synchronisation runs: the user is asked to wait for its end.
    syncRunning = true;
    chooseLanguage(LanguageViewController::english);
    warning = lastAlert();
    ASSERT_TRUE(warning.has_value());
    alerts.press(*warning, Localized("Остановить"));
    const auto wait = lastAlert();
    ASSERT_NE(wait, warning);
    EXPECT_EQ(alerts.alert(*wait).message, Localized("Wait while the synchronization will end"));
    EXPECT_EQ(stored("language"), "en");
    EXPECT_EQ(settings().language(), "en");
    EXPECT_EQ(Localization::language(), shownLanguage) << "the screens change language at the next start";
}

TEST_F(SettingsScreenTest, TouchIdIsOnlyStoredWhereAFingerprintCanBeChecked)
{
    const struct {
        const char* model;
        const char* refusal;
    } models[] = {
        {"iPhone5,2", "Поддержка технологии Touch ID начинается с iPhone 5S"},
        {"iPhone8,1", "Включите Touch ID в настройках устройства"},
        {"iPad5,3", "Поддержка технологии Touch ID начинается с iPad Air 2/iPad Mini 3"},
        {"iPad6,7", "Включите Touch ID в настройках устройства"},
        {"iPod7,1", "Touch ID не поддерживается или выключен в настройках устройства"},
        {"x86_64", "Touch ID не поддерживается или выключен в настройках устройства"},
    };
    for (const auto& m : models)
        EXPECT_EQ(S::touchIdRefusalText(m.model), Localized(m.refusal)) << m.model;

    // No reader: refused, nothing stored.
    reader.available = false;
    tapRow(S::generalSection, S::touchIdRow);
    ASSERT_TRUE(lastAlert().has_value());
    EXPECT_FALSE(stored("isTouchId").toBool());
    EXPECT_FALSE(checked(S::generalSection, S::touchIdRow));

    // A reader: on, then off, which also clears the older top-level value the lock honours.
    reader.available = true;
    UserDefaults::standard().setValue("isTouchId", true);
    tapRow(S::generalSection, S::touchIdRow);
    EXPECT_TRUE(stored("isTouchId").toBool());
    EXPECT_TRUE(settings().isTouchId());
    tapRow(S::generalSection, S::touchIdRow);
    EXPECT_FALSE(stored("isTouchId").toBool());
    EXPECT_EQ(UserDefaults::standard().value("isTouchId"), QString(""));

    // Stored on, but the reader is gone by the time the screen shows again: switched off.
    tapRow(S::generalSection, S::touchIdRow);
    reader.available = false;
    reappear();
    EXPECT_FALSE(stored("isTouchId").toBool());
    EXPECT_FALSE(checked(S::generalSection, S::touchIdRow));
}

TEST_F(SettingsScreenTest, TheTouchIdSwitchWaitsForTheReaderWithoutHoldingTheScreen)
{
    reader.holdsAvailability = true;
    tapRow(S::generalSection, S::touchIdRow);
    EXPECT_FALSE(stored("isTouchId").toBool()) << "nothing stored before the reader answered";
    EXPECT_FALSE(lastAlert().has_value());
    reader.answerAvailability();
    EXPECT_TRUE(stored("isTouchId").toBool());
    EXPECT_TRUE(checked(S::generalSection, S::touchIdRow));

    // The screen is gone when a slow reader says it cannot check: nothing is refused or stored.
    tapRow(S::generalSection, S::touchIdRow);
    navigation.reset();
    reader.available = false;
    reader.answerAvailability();
    EXPECT_FALSE(lastAlert().has_value());
    EXPECT_TRUE(stored("isTouchId").toBool());
}

TEST_F(SettingsScreenTest, ThePasscodeSwitchCallsTheLockAndIsOffAgainWithoutACode)
{
    tapRow(S::generalSection, S::passCodeRow);
    EXPECT_TRUE(stored("isPassCode").toBool());
    EXPECT_TRUE(settings().isPassCode());
    spinEventLoop(0);
    EXPECT_EQ(passCodeScreens, 1) << "the passcode screen follows the tap";

    // The passcode screen was left without a code: off the next time the settings show.
    reappear();
    EXPECT_FALSE(stored("isPassCode").toBool());
    EXPECT_FALSE(settings().isPassCode());
    EXPECT_FALSE(checked(S::generalSection, S::passCodeRow));

    // With a code it stays on; the passcode screen's Cancel switches it off.
    tapRow(S::generalSection, S::passCodeRow);
    ASSERT_TRUE(PassCodeStore::store(QStringLiteral("1234")));
    reappear();
    EXPECT_TRUE(checked(S::generalSection, S::passCodeRow));
    NotificationCenter::defaultCenter().post(PassCode::closeNotificationName);
    EXPECT_FALSE(stored("isPassCode").toBool());
    EXPECT_FALSE(checked(S::generalSection, S::passCodeRow));
}

TEST_F(SettingsScreenTest, TheServerAddressIsTakenFromItsAlertUnlessEmpty)
{
    const QString initial = stored("url_adress").toString();
    for (const QString& typed : {QString(), QStringLiteral("https://other.example:8443/soap/")}) {
        tapRow(S::rememberSection, S::serverAddressRow);
        const auto alert = lastAlert();
        ASSERT_TRUE(alert.has_value());
        const AlertRequest& request = alerts.alert(*alert);
        EXPECT_EQ(request.title, Localized("Адрес сервера"));
        EXPECT_TRUE(request.message.endsWith(AppSettingsScanner::defaultServerAddress()));
        ASSERT_EQ(request.textFields.size(), 1);
        EXPECT_EQ(request.textFields.front().text, initial);
        alerts.press(*alert, Localized("OK"), {typed});
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(stored("url_adress"), "https://other.example:8443/soap/");
    EXPECT_EQ(serverAddress(), "https://other.example:8443/soap/");
    EXPECT_EQ(detail(S::rememberSection, S::serverAddressRow), "https://other.example:8443/soap/");
}

// Every log line said while this lives, each after its category: "lw.shell: ...".
class LogLines {
public:
    LogLines() { previous_ = qInstallMessageHandler(&LogLines::keep); }
    ~LogLines()
    {
        qInstallMessageHandler(previous_);
        kept().clear();
    }
    static QStringList& kept()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& line)
    {
        kept() << QString::fromLatin1(context.category) + QStringLiteral(": ") + line;
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(SettingsScreenTest, AStoredChangeIsLoggedInTheShellsCategoryByWhatChangedWithoutTheAddresssPassword)
{
    const LogLines log;
    const bool remembered = stored("password").toBool();
    tapRow(S::rememberSection, S::rememberPasswordRow);
    tapRow(S::rememberSection, S::serverAddressRow);
    const auto alert = lastAlert();
    ASSERT_TRUE(alert.has_value());
    alerts.press(*alert, Localized("OK"), {QStringLiteral("https://anna:Secret-4711@other.example/soap/")});
    QCoreApplication::processEvents();

    const QStringList said = LogLines::kept();
    EXPECT_EQ(said.filter(QStringLiteral("lw.shell: ")),
              (QStringList{QStringLiteral("lw.shell: settings stored: password=%1").arg(remembered ? "false" : "true"),
                           QStringLiteral("lw.shell: settings stored: url_adress=https://other.example/soap/")}));
    EXPECT_EQ(said.filter(QStringLiteral("Secret-4711")), QStringList());
}

TEST_F(SettingsScreenTest, AnAddressGivenAtStartIsShownAsTheOneInUse)
{
    // As `--server` leaves it for the settings store.
    const QString given = QStringLiteral("http://127.0.0.1:8089/soap/");
    qputenv("LEDGERWICK_SERVER", given.toUtf8());
    const auto unset = qScopeGuard([] {
        qunsetenv("LEDGERWICK_SERVER");
        settings().updateServerAdress();
    });
    settings().updateServerAdress();
    reappear();
    EXPECT_EQ(detail(S::rememberSection, S::serverAddressRow), Localized("ServerAddressGivenAtStart").arg(given));

    // A person opens the address: the stored one is there to edit, and the alert says which one
    // is in use until a start without it.
    TableView* table = screen->tableView();
    const QModelIndex address = row(S::rememberSection, S::serverAddressRow);
    table->scrollTo(address);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(address).center());
    const auto alert = lastAlert();
    ASSERT_TRUE(alert.has_value());
    const AlertRequest& request = alerts.alert(*alert);
    EXPECT_TRUE(request.message.endsWith(Localized("ServerAddressGivenAtStartNote").arg(given)));
    EXPECT_EQ(request.textFields.front().text, stored("url_adress").toString());
    alerts.press(*alert, Localized("OK"), {QStringLiteral("https://other.example/soap/")});
    QCoreApplication::processEvents();
    EXPECT_EQ(stored("url_adress"), "https://other.example/soap/");
    EXPECT_EQ(serverAddress(), given);
    EXPECT_EQ(detail(S::rememberSection, S::serverAddressRow), Localized("ServerAddressGivenAtStart").arg(given));
}

TEST_F(SettingsScreenTest, LeadsToTheTemplatesOnTheWidgetsSlotAndToTheSmsScreens)
{
    screen->showSettingsFromWidget(3);
    QCoreApplication::processEvents();
    auto* operations = qobject_cast<OperationsViewController*>(top());
    ASSERT_NE(operations, nullptr);
    EXPECT_EQ(operations->selectedOperation(), 3);
    navigation->popViewController();

    tapRow(S::rememberSection, S::operationsRow);
    operations = qobject_cast<OperationsViewController*>(top());
    ASSERT_NE(operations, nullptr);
    EXPECT_EQ(operations->selectedOperation(), 0) << "a plain opening asks for no template";
    navigation->popViewController();

    tapRow(S::smsSection, S::smsHistoryRow);
    EXPECT_NE(qobject_cast<SmsHistoryViewController*>(top()), nullptr);
    navigation->popViewController();
    tapRow(S::smsSection, S::smsSettingsRow);
    EXPECT_NE(qobject_cast<SmsHistorySettingsViewController*>(top()), nullptr);
}

} // namespace
