/*
 * Lays out the tablet main screen with split panes and two menu buttons. Each layout's screens
 * come from the Screens makers through kept(), which makes a screen once and holds it in a
 * QPointer until the screen is deleted. Menus and form sheets are presented one at a time: every
 * action first calls closePresented, and presentedWillGo rescues kept sheet screens before their
 * sheet goes. The logout drops the layout screens so that kept() builds fresh ones.
 */
#include "shell/ui/HalfSplitController.h"

#include "entry/ui/FinanceViewController.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/NavigationController.h"
#include "reports/ui/BalanceRootViewController.h"
#include "shell/AppURLParser.h"
#include "shell/ui/CompriseBalanceController.h"

#include <QLabel>
#include <QPushButton>

// The maker functions, sheets and account items are stored as given; no screen is built until a
// menu action or viewDidLoad asks for one.
HalfSplitController::HalfSplitController(Screens screens, std::vector<FormSheet> sheets,
                                         std::vector<MenuController::Item> accountItems, QWidget* parent)
    : SplitViewController(parent)
    , screens_(std::move(screens))
    , sheets_(std::move(sheets))
    , accountItems_(std::move(accountItems))
    , mainMenuButton_(namedButton(Localized(QStringLiteral("Menu")), "mainMenuButton", this))
    , accountMenuButton_(namedButton(Localized(QStringLiteral("Аккаунт")), "accountMenuButton", this))
{
    setToolBarButtons(mainMenuButton_, accountMenuButton_);
    connect(mainMenuButton_, &QPushButton::clicked, this, &HalfSplitController::mainMenuButtonClick);
    connect(accountMenuButton_, &QPushButton::clicked, this, &HalfSplitController::accountMenuButtonClick);
}

void HalfSplitController::viewDidLoad()
{
    // The first layout shown is the operation screen beside the balance panel.
    menuSelectFinances();
}

void HalfSplitController::viewWillAppear()
{
    // A waiting link runs once the container has appeared: the category picker it opens is a
    // popover, which the window would close again if it came up while the window itself is
    // being shown (a start by the link).
    MainQueue::async(this, [] { AppURLParser::sharedParser().onHalfSplitControllerViewDidLoad(); });
}

// A screen is made only while the pointer is null and a maker is set; the QPointer goes null once
// the screen is deleted, so the next call makes it again. With no maker the result is null.
template <typename Screen>
Screen* HalfSplitController::kept(QPointer<Screen>& child, const std::function<Screen*()>& make)
{
    if (!child && make) {
        child = make();
        if (child)
            keepChildController(child);
    }
    return child;
}

FinanceViewController* HalfSplitController::financeController()
{
    return kept(finance_, screens_.finance);
}

CompriseBalanceController* HalfSplitController::compriseBalanceController()
{
    return kept(balancePanel_, screens_.balancePanel);
}

ViewController* HalfSplitController::historyController()
{
    return kept(history_, screens_.history);
}

ViewController* HalfSplitController::purchaseGroupe()
{
    return kept(purchases_, screens_.purchases);
}

ViewController* HalfSplitController::smsHistoryViewController()
{
    return kept(smsHistory_, screens_.smsHistory);
}

// Four fixed rows come first, then one row per form sheet in the given order; the sheet rows pass
// true as the last field and the fixed rows false.
std::vector<MenuController::Item> HalfSplitController::mainMenuItems()
{
    std::vector<MenuController::Item> items{
        {QStringLiteral("financesEntry"), Localized(QStringLiteral("Finances")), [this] { menuSelectFinances(); },
         false},
        {QStringLiteral("reportsEntry"), Localized(QStringLiteral("Reports")), [this] { menuSelectReports(); }, false},
        {QStringLiteral("shoppingListEntry"), Localized(QStringLiteral("Покупки")), [this] { menuSelectPurchase(); },
         false},
        {QStringLiteral("smsEntry"), Localized(QStringLiteral("Обработка СМС")), [this] { menuSelectSmsHistory(); },
         false}};
    // Each row's lambda captures its own copy of the sheet, so the row stays valid whatever
    // happens to sheets_.
    for (const FormSheet& sheet : sheets_)
        items.push_back({sheet.name, sheet.display, [this, sheet] { showFormSheet(sheet); }, true});
    return items;
}

void HalfSplitController::menuSelectFinances()
{
    // Any open menu or sheet is closed first, so it never stays above a layout that has changed.
    closePresented();
    setLeftController(financeController());
    setRightController(compriseBalanceController());
}

void HalfSplitController::menuSelectReports()
{
    closePresented();
    // The history stands alone in the middle at historyWidth (512).
    setCentrController(historyController(), historyWidth);
    titleLabel()->setText(Localized(QStringLiteral("Reports")));
}

void HalfSplitController::menuSelectPurchase()
{
    closePresented();
    setLeftController(purchaseGroupe());
    // The list shows the list it opens beside itself.
    setRightController(nullptr);
    titleLabel()->setText(Localized(QStringLiteral("Покупки")));
}

void HalfSplitController::menuSelectSmsHistory()
{
    closePresented();
    setCentrController(smsHistoryViewController());
    titleLabel()->setText(Localized(QStringLiteral("Обработка СМС")));
}

void HalfSplitController::mainMenuButtonClick()
{
    // The main menu has no title and hangs from its own button.
    presentMenu(mainMenuItems(), {}, mainMenuButton_);
}

void HalfSplitController::accountMenuButtonClick()
{
    // The account menu is titled with the login of the current user.
    presentMenu(accountItems_, currentUserLogin(), accountMenuButton_);
}

void HalfSplitController::presentMenu(std::vector<MenuController::Item> items, const QString& title,
                                      QPushButton* anchor)
{
    closePresented();
    auto* menu = new MenuController(std::move(items), title);
    menu->setPopoverSourceWidget(anchor);
    // A menu that present() refuses is deleted here, since nothing else holds it.
    if (!present(menu))
        delete menu;
}

MenuController* HalfSplitController::openMenu() const
{
    // Null when nothing is presented or when the presented screen is a form sheet.
    return qobject_cast<MenuController*>(presentedViewController());
}

ViewController* HalfSplitController::popoverCentr() const
{
    // popoverCentr_ can still point at a sheet that has already been replaced, for example by a
    // menu, so it counts only while it is the presented screen.
    return popoverCentr_ == presentedViewController() ? popoverCentr_.data() : nullptr;
}

void HalfSplitController::showFormSheet(const FormSheet& sheet)
{
    // Choosing the sheet that is already on show leaves it as it is, instead of closing it and
    // opening it again.
    if (popoverCentr() && popoverCentrName_ == sheet.name)
        return;
    closePresented();
    // operator[] also adds an empty entry for a sheet that is not kept; that entry stays null.
    QPointer<ViewController>& kept = keptSheets_[sheet.name];
    // A kept sheet whose screen is still alive gets that screen back; anything else gets a new one
    // from its maker.
    ViewController* screen = sheet.kept && kept ? kept.data() : sheet.make();
    if (sheet.kept)
        kept = screen;
    auto* shown = new NavigationController(screen);
    shown->setObjectName(sheet.name);
    shown->setPreferredContentSize(sheet.size);
    // If the sheet is refused it is deleted and no sheet is recorded as on show.
    if (!present(shown)) {
        delete shown;
        return;
    }
    popoverCentr_ = shown;
    popoverCentrName_ = sheet.name;
}

void HalfSplitController::presentedWillGo(ViewController* presented)
{
    // A kept screen outlives the sheet it was shown in.
    for (const QPointer<ViewController>& kept : std::as_const(keptSheets_)) {
        // Before a sheet goes, each kept screen inside it is moved under this controller and
        // hidden, so it survives the sheet's deletion.
        if (kept && presented->isAncestorOf(kept)) {
            kept->setParent(this);
            kept->hide();
        }
    }
}

void HalfSplitController::closePresented()
{
    // dismiss() is called only when something is actually presented.
    if (presentedViewController())
        dismiss();
}

void HalfSplitController::showFinancesFromWidgetWithAmount(const QString& amount)
{
    // The form with the amount and the category picker over it are shown, whatever layout was.
    menuSelectFinances();
    financeController()->showFinancesFromWidgetWithAmount(amount);
}

void HalfSplitController::showSettingsFromWidget(qint64 templateIndex)
{
    // The widget's link opens its template in the editor, over the container.
    closePresented();
    // The editor opens as a 320×400 popover on the template the widget named.
    auto* shown = new NavigationController(screens_.fastOperations(templateIndex));
    shown->setModalPresentationStyle(PresentationStyle::Popover);
    shown->setPreferredContentSize(QSize(320, 400));
    if (!present(shown))
        delete shown;
}

void HalfSplitController::showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId)
{
    menuSelectFinances();
    financeController()->showFinancesWithTypeDateManagedObjectId(tab, date, recordId);
}

void HalfSplitController::executeLogoutActions()
{
    closePresented();
    // The finance screen is asked to clean up before it is dropped below.
    if (finance_)
        finance_->cleanStrategies();
    // Dropped later, since the logout may come from inside one of them.
    const QList<ViewController*> dropped{finance_, balancePanel_, history_, purchases_, smsHistory_};
    for (ViewController* child : dropped) {
        if (!child)
            continue;
        // Each screen is unplugged now but deleted later, because the logout call may still be
        // running inside one of them.
        unplugChildController(child);
        child->deleteLater();
    }
    // The pointers are cleared at once, since a QPointer would stay set until deleteLater runs;
    // the next access then builds a new screen.
    finance_ = nullptr;
    balancePanel_ = nullptr;
    history_ = nullptr;
    purchases_ = nullptr;
    smsHistory_ = nullptr;
}

bool HalfSplitController::refreshBalanceController()
{
    // With no balance panel built there is nothing to refresh, and true is returned.
    return balancePanel_ ? balancePanel_->balanceController()->refreshBalance() : true;
}
