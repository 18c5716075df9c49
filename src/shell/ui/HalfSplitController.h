#pragma once
// The main screen after login on a tablet: screens side by side under a toolbar with two menus.
// The main menu switches between the layouts (the operation screen beside the balance panel,
// the history alone in the middle, the shopping lists, the SMS history) and opens the screens
// the application adds as form sheets; the account menu, titled with the user's login, holds
// what the application adds there (the logout). It is the main screen GlobalActions forwards to,
// like the phone's tab bar.
//
// The screens of the layouts are made on first use and kept; a logout drops them, so the next
// user gets new ones. Form sheets are made each time they open; opening the one on show again
// leaves it as it is.
#include "platform/ui/SplitViewController.h"
#include "shell/MainScreenEntries.h"
#include "shell/ui/MenuController.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <vector>

class CompriseBalanceController;
class FinanceViewController;
class QPushButton;

class HalfSplitController final : public SplitViewController, public MainScreenEntries {
    Q_OBJECT
public:
    // The makers of the layouts' screens.
    struct Screens {
        std::function<FinanceViewController*()> finance;
        std::function<CompriseBalanceController*()> balancePanel;
        std::function<ViewController*()> history;
        std::function<ViewController*()> purchases;
        std::function<ViewController*()> smsHistory;
        // The widget's templates' editor, open on the template with that index.
        std::function<ViewController*(qint64)> fastOperations;
    };
    // A screen of the main menu shown as a form sheet of `size`; `name` names its menu row. A
    // kept screen is made once and shown again each time, across logouts too (the settings).
    struct FormSheet {
        QString name;
        QString display;
        QSize size;
        std::function<ViewController*()> make;
        bool kept = false;
    };
    static constexpr int historyWidth = 512;

    HalfSplitController(Screens screens, std::vector<FormSheet> sheets, std::vector<MenuController::Item> accountItems,
                        QWidget* parent = nullptr);

    FinanceViewController* financeController();
    CompriseBalanceController* compriseBalanceController();
    ViewController* historyController();
    ViewController* purchaseGroupe();
    ViewController* smsHistoryViewController();

    void menuSelectFinances();
    void menuSelectReports();
    void menuSelectPurchase();
    void menuSelectSmsHistory();
    void mainMenuButtonClick();
    void accountMenuButtonClick();
    void showFormSheet(const FormSheet& sheet);

    QPushButton* mainMenuButton() const { return mainMenuButton_; }
    QPushButton* accountMenuButton() const { return accountMenuButton_; }
    // The menu on show, if any.
    MenuController* openMenu() const;
    // The form sheet on show, if any.
    ViewController* popoverCentr() const;

    void showFinancesFromWidgetWithAmount(const QString& amount) override;
    void showSettingsFromWidget(qint64 templateIndex) override;
    void showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId) override;
    void executeLogoutActions() override;
    bool refreshBalanceController() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void presentedWillGo(ViewController* presented) override;

private:
    std::vector<MenuController::Item> mainMenuItems();
    void presentMenu(std::vector<MenuController::Item> items, const QString& title, QPushButton* anchor);
    // Takes down the menu or form sheet on show.
    void closePresented();
    template <typename Screen> Screen* kept(QPointer<Screen>& child, const std::function<Screen*()>& make);

    Screens screens_;
    std::vector<FormSheet> sheets_;
    std::vector<MenuController::Item> accountItems_;
    QPointer<FinanceViewController> finance_;
    QPointer<CompriseBalanceController> balancePanel_;
    QPointer<ViewController> history_;
    QPointer<ViewController> purchases_;
    QPointer<ViewController> smsHistory_;
    QPointer<ViewController> popoverCentr_;
    QString popoverCentrName_;
    // The kept form sheets' screens by their names, held here while no sheet shows them.
    QHash<QString, QPointer<ViewController>> keptSheets_;
    QPushButton* mainMenuButton_;
    QPushButton* accountMenuButton_;
};
