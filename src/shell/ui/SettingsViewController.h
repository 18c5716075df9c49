#pragma once
// The settings screen: the synchronisation period and the language (each through its picker),
// the passcode and Touch ID locks, remembering the password and the last choices, the service's
// address, and the ways to the widget's fast-operation templates, the SMS history and the SMS
// import settings. It edits a copy of the settings store's "Settings" dictionary, read again
// each time the screen is shown, and stores the whole copy after every change, which the store
// then applies. A new language is stored (also for the widget) and used from the next start.
//
// The lock and the timer belong to the application; they come in as hooks.
#include "entry/ui/OperationsViewController.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/SmsHistoryViewController.h"
#include "smsimport/ui/SmsImportStores.h"

#include <QVariantMap>

#include <functional>

class TableView;

class SettingsViewController final : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    struct Hooks {
        // The lock's passcode screen: sets a new code, or checks the stored one before the
        // passcode is switched off.
        std::function<void()> pinCodeEnabled;
        // Asks whether a fingerprint can be checked on this machine (a reader with an enrolled
        // finger). The answer comes later, on the main thread, unless `context` is gone by then.
        std::function<void(QObject* context, std::function<void(bool)> answer)> canEvaluateBiometrics;
        // Restarts the automatic synchronisation timer with the stored period.
        std::function<void()> initUpdateTimer;
        std::function<bool()> isSyncProcess;
        // Opens an SMS's operation from the SMS history.
        SmsHistoryViewController::RecordOpener openRecord;
    };

    struct Stores {
        SmsImportStores sms;
        // The currency picker of the templates refuses edits while a synchronisation runs.
        std::function<bool()> synchronizationRunning;
    };

    // Sections and rows of the table.
    enum Section { generalSection = 0, rememberSection, smsSection, sectionCount };
    enum GeneralRow { synchronizationRow = 0, languageRow, passCodeRow, touchIdRow };
    enum RememberRow { rememberPasswordRow = 0, rememberFieldValuesRow, operationsRow, serverAddressRow };
    enum SmsRow { smsHistoryRow = 0, smsSettingsRow };

    SettingsViewController(Stores stores, Hooks hooks, QWidget* parent = nullptr);
    ~SettingsViewController() override;

    // Opens the fast-operation templates on `slot` (0 to 5, -1 for none).
    void showSettingsFromWidget(qint64 slot);
    void showSmsSettings();

    // The refusal when Touch ID cannot be used, for the machine's model string.
    static QString touchIdRefusalText(const QString& model);

    TableView* tableView() const { return table_; }

protected:
    void viewWillAppear() override;

private:
    int numberOfSections() const override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    void show(ViewController* screen);
    void openOperations();
    void unwindFromPeriod(quint32 chosenPeriod);
    void unwindFromLanguage(int chosenLanguage, bool isSelectedLanguageChanged);
    void storeLanguage();
    void passCodeAction();
    void unassignedPassCode();
    void touchIdAction();
    // The machine cannot check fingerprints: the switch is off and stored off.
    void switchOffTouchId();
    void showServerAddressAlert();
    // The service address in use, and where it came from when it was given at start.
    static QString shownServerAddress();
    // Stores the copy as "Settings" and has the settings store apply it.
    void updateDefaults();

    Stores stores_;
    Hooks hooks_;
    QVariantMap preferences_;
    quint32 syncronizationPeriod_ = 0;
    int language_ = 1; // 1 Russian, 0 English
    bool isPassCode_ = false;
    bool isTouchId_ = false;
    bool isRememberPassword_ = false;
    bool isRememberFieldValues_ = false;
    qint64 fastOperationToOpen_ = -1;
    TableView* table_;
};
