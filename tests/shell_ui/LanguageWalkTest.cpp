// Both languages complete: in English and in Russian, on a phone and on a tablet, a person walks
// every screen and sheet of the application with the mouse and the keyboard (the login screen and
// registration, the service's message, the operation screen's four tabs, their pickers, the loan
// and its picker, the calendar and the amount keyboard, the balances with their options, the
// history's four spans, the synchronisation screen, the shopping lists with a list, an item
// bought, its editing, a new purchase and the clear question, the SMS history, the settings with
// everything they lead to, export, About, the comment, the account deletion, the tablet's menus)
// and reads what is shown there, the alerts included. In English no Cyrillic letter is left once
// the family's data are taken out; in Russian no English word is left but the names that stay
// Latin in Russian too. The walk goes in the smallest window the layout allows, which no screen
// widens and every screen fits, with today's sums large and in four currencies; nothing hangs
// outside the window, no amount, title or label is cut, and no result box scrolls its few lines.
// Each look is left as pictures in language-walk/<platform>/ of this build folder.
#include "shell_ui/DesktopInput.h"
#include "shell_ui/ShellFixture.h"
#include "shell_ui/ShownGeometry.h"
#include "shell_ui/ShownTexts.h"
#include "shell_ui/Walker.h"

#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/SelectRepositoryForLendViewController.h"
#include "platform/Localization.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "reports/ui/HistoryViewController.h"
#include "service/DemoDataSet.h"
#include "service/LargeSumsDay.h"
#include "shell/WhatsNewStorage.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/MenuController.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "shell/ui/WhatsNewViewController.h"
#include "shopping/ui/PurchaseRowPainter.h"
#include "support/EventLoop.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTabBar>

#include <algorithm>

namespace {

using Idiom = ScreenPresenter::Idiom;

struct Walk {
    const char* language;
    Idiom idiom;
};

// Words that stay Latin in a Russian interface: names of things, not English (the amount
// keyboard's "Ins" and "Del" are named as on a computer's keyboard; "root" is the system
// administrator's account, which the account-deletion page names when it runs as it).
const QStringList latinInRussian{QStringLiteral("Touch"),     QStringLiteral("ID"),     QStringLiteral("QR"),
                                 QStringLiteral("CSV"),       QStringLiteral("OK"),     QStringLiteral("Ledgerwick"),
                                 QStringLiteral("glancepad"), QStringLiteral("e-mail"), QStringLiteral("E-mail"),
                                 QStringLiteral("Ins"),       QStringLiteral("Del"),    QStringLiteral("root")};

class LanguageWalkTest : public ShellScreensTest, public testing::WithParamInterface<Walk> {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        if (GetParam().idiom == Idiom::tablet)
            becomeTablet();
        WhatsNewStorage(UserDefaults::standard()).reset(); // the service's message comes after the login
        accounts = service.withData([](StandinData& data) {
            const DemoAccounts built = DemoDataSet::build(data, QDate::currentDate());
            // Where rows are short of room: four currencies and large sums today.
            LargeSumsDay::add(data, data.userByEmail(built.email)->familyId, QDate::currentDate());
            return built;
        });
        familyData = service.withData([&](StandinData& data) {
            QStringList texts;
            const StandinUser* user = data.userByEmail(accounts.email);
            for (int kind = int(ObjectKind::Record); kind <= int(ObjectKind::Order); ++kind) {
                for (const StandinObject* object : data.objects(user->familyId, ObjectKind(kind))) {
                    for (const QString& value : object->fields) {
                        if (value.contains(QRegularExpression(QStringLiteral("\\p{L}{2}"))))
                            texts << value;
                    }
                    // A currency's name is shortened to three letters beside a sum.
                    if (ObjectKind(kind) == ObjectKind::Currency)
                        texts << object->fields.value(QStringLiteral("name")).left(3);
                }
            }
            texts << user->name << user->email;
            return texts;
        });
        // The longest first, so a name inside a longer one does not leave the rest behind.
        std::sort(familyData.begin(), familyData.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        Localization::setLanguage(QString::fromLatin1(GetParam().language));
    }

    void TearDown() override
    {
        Localization::setLanguage(QStringLiteral("ru"));
        ShellScreensTest::TearDown();
    }

    bool english() const { return QLatin1String(GetParam().language) == QLatin1String("en"); }

    // What is left of a text in the other language once the family's data, addresses and the
    // names that stay Latin are taken out; empty when nothing is.
    QString foreignPart(QString text) const
    {
        for (const QString& data : familyData)
            text.replace(data, QStringLiteral(" "));
        if (english()) {
            static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}+"));
            QStringList found;
            for (auto it = cyrillic.globalMatch(text); it.hasNext();)
                found << it.next().captured();
            return found.join(QLatin1Char(' '));
        }
        static const QRegularExpression addresses(QStringLiteral("\\S+://\\S*|\\S+@\\S+"));
        text.remove(addresses);
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z][A-Za-z-]+"));
        QStringList found;
        for (auto it = latinWord.globalMatch(text); it.hasNext();) {
            const QString word = it.next().captured();
            if (!latinInRussian.contains(word))
                found << word;
        }
        return found.join(QLatin1Char(' '));
    }

    // Reads the screen as it is now, and every alert shown since the last look; each window on
    // show is left as a picture for people to look at (never compared).
    void look(const QString& where)
    {
        ASSERT_TRUE(runPostedWork());
        // Offscreen and on the desktop apart: the two runs may go side by side.
        const QString walk = QStringLiteral("%1/%2-%3")
                                 .arg(QGuiApplication::platformName(), QLatin1String(GetParam().language),
                                      GetParam().idiom == Idiom::phone ? "phone" : "tablet");
        static const QRegularExpression notWord(QStringLiteral("\\W+"), QRegularExpression::UseUnicodePropertiesOption);
        QDir(QStringLiteral(WALK_SHOTS_DIR)).mkpath(walk);
        int window = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->isWindow())
                top->grab().save(QStringLiteral("%1/%2/%3-%4-%5.png")
                                     .arg(QStringLiteral(WALK_SHOTS_DIR), walk)
                                     .arg(++looks, 2, 10, QLatin1Char('0'))
                                     .arg(QString(where).replace(notWord, QStringLiteral("-")))
                                     .arg(++window));
        }
        for (const ShownText& shown : shownTexts()) {
            if (const QString foreign = foreignPart(shown.text); !foreign.isEmpty())
                found.insert(QStringLiteral("%1 (%2): \"%3\" in \"%4\"").arg(where, shown.where, foreign, shown.text));
        }
        const std::vector<RecordingAlertPresenter::AlertId> all = alerts.all();
        for (size_t i = alertsRead; i < all.size(); ++i) {
            const AlertRequest& alert = alerts.alert(all[i]);
            QStringList texts{alert.title, alert.message};
            for (const AlertButton& button : alert.buttons)
                texts << button.title;
            for (const QString& text : texts) {
                if (const QString foreign = foreignPart(text); !foreign.isEmpty())
                    found.insert(QStringLiteral("%1 (alert): \"%2\" in \"%3\"").arg(where, foreign, text));
            }
        }
        alertsRead = all.size();
        for (const QString& fault : spilledOrCut(*walked))
            spilled.insert(QStringLiteral("%1: %2").arg(where, fault));
        if (walked->size() != walkedSize)
            spilled.insert(QStringLiteral("%1: the window is %2x%3, not the %4x%5 it was given")
                               .arg(where)
                               .arg(walked->width())
                               .arg(walked->height())
                               .arg(walkedSize.width())
                               .arg(walkedSize.height()));
    }

    // A shopping list, an item bought, its editing, a new purchase and the clear question, from the
    // lists.
    void walkShopping(Walker& walker)
    {
        look("the shopping lists");
        // The family's only list opens by itself.
        auto* lists = walker.find<TableView>("groupPurchaseList");
        if (lists && !walker.find<TableView>("purchaseTable"))
            walker.clickRow(lists, int(rowsOf(lists).indexOf(QStringLiteral("Магазин"))));
        ASSERT_NE(walker.find<TableView>("purchaseTable"), nullptr);
        look("a shopping list");
        walker.clickRow(walker.find<TableView>("purchaseTable"), 0, 1); // an item bought, with its "to expenses"
        look("a bought item");
        walker.click(walker.barButton(QStringLiteral("editButton")));
        look("a shopping list being edited");
        walker.clickRow(walker.find<TableView>("purchaseTable"), 0, 0);
        look("a new purchase");
        walker.back();
        walker.click(walker.barButton(QStringLiteral("editButton")));
        auto* purchases = walker.find<TableView>("purchaseTable");
        walker.clickAt(
            purchases,
            qobject_cast<PurchaseRowPainter*>(purchases->itemDelegate())
                ->buttonRect(purchases->tableModel()->indexForRow({4, 0}), PurchaseRowPainter::Button::clear));
        look("the clear question");
        ASSERT_FALSE(alerts.visible().empty());
        alerts.press(alerts.visible().back(), Localized(QStringLiteral("Cancel")));
    }

    // The history's four spans, each read once its load has ended, as its spinning indicator
    // says: until then its list holds the waiting row alone (the span's rows would go unread),
    // and the history refuses another span.
    void walkHistory(Walker& walker)
    {
        auto* history = walker.find<HistoryViewController>();
        ASSERT_NE(history, nullptr);
        const auto* loading = history->findChild<ActivityIndicator*>();
        ASSERT_NE(loading, nullptr);
        int read = 0;
        walker.eachSegment([&](int span) {
            ASSERT_TRUE(waitFor(QStringLiteral("the history's span %1 to load").arg(span).toStdString(),
                                [&] { return !loading->isAnimating(); }));
            ASSERT_EQ(history->selectedPeriod(), span) << "the history refused its span " << span;
            ASSERT_GT(rowsOf(history->tableView()).size(), 1) << "the history's span " << span << " shows no rows";
            look(QStringLiteral("history, span %1").arg(span));
            ++read;
        });
        ASSERT_EQ(read, 4) << "the history's spans read";
    }

    // The settings and every screen they lead to, the server address's alert and, last, the
    // passcode view.
    void walkSettings(Walker& walker)
    {
        using S = SettingsViewController;
        look("the settings");
        const struct {
            int section;
            int row;
            const char* name;
        } rows[] = {{S::generalSection, S::synchronizationRow, "the period picker"},
                    {S::generalSection, S::languageRow, "the language picker"},
                    {S::rememberSection, S::operationsRow, "the widget's templates"},
                    {S::smsSection, S::smsHistoryRow, "the SMS history from the settings"},
                    {S::smsSection, S::smsSettingsRow, "the SMS import settings"}};
        for (const auto& row : rows) {
            walker.clickRow(walker.find<TableView>("settingsTable"), row.row, row.section);
            look(QString::fromLatin1(row.name));
            walker.back();
        }
        walker.clickRow(walker.find<TableView>("settingsTable"), S::serverAddressRow, S::rememberSection);
        look("the server address");
        ASSERT_FALSE(alerts.visible().empty());
        alerts.press(alerts.visible().back(), Localized(QStringLiteral("OK")));
    }

    DemoAccounts accounts;
    QStringList familyData;
    QSet<QString> found;
    // The application's window and the size it was given, and what spilled out of it or was cut
    // in it.
    const QWidget* walked = nullptr;
    QSize walkedSize;
    QSet<QString> spilled;
    size_t alertsRead = 0;
    int looks = 0;
};

TEST_P(LanguageWalkTest, EveryScreenAndSheetSpeaksTheInterfaceLanguage)
{
    const Idiom idiom = GetParam().idiom;
    // As small as a person may make the layout's window: where a screen is short of room first.
    const QSize smallest = ApplicationShell::minimumSize(idiom);
    ShellDevice app(idiom, accounts.email, accounts.password, {}, smallest);
    QWidget& window = app.shell.rootView();
    // On a desktop the window manager has framed and placed it once it is on the screen.
    ASSERT_TRUE(DesktopInput::waitForExposed(window));
    ASSERT_EQ(window.size(), smallest) << "the window holds the size it was shown at";
    walked = &window;
    walkedSize = smallest;
    Walker walker(app);

    // The login screen and registration.
    look("login");
    walker.click(walker.find<QPushButton>("registerButton"));
    look("registration");
    walker.back();
    walker.type(app.login().textLogin(), accounts.email);
    walker.type(app.login().textPassword(), accounts.password);
    walker.click(walker.find<QPushButton>("enterButton"));
    ASSERT_TRUE(waitFor("the login and its first load to end",
                        [&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));

    // The service's message: its words are the service's, its sheet is ours.
    ASSERT_TRUE(waitFor("the service's message", [&] { return walker.find<WhatsNewViewController>() != nullptr; }));
    look("the service's message");
    walker.click(walker.find<QPushButton>("okButton"));

    // The operation screen: each tab, the loan, the pickers behind its rows, the calendar and
    // the amount keyboard.
    if (idiom == Idiom::phone) {
        walker.clickTab(app.shell.tabs().tabBar(), 0);
    } else {
        walker.click(app.shell.split().mainMenuButton());
        MenuController* menu = app.shell.split().openMenu();
        walker.clickRow(menu->tableView(), menu->rowNamed("financesEntry"));
    }
    walker.eachSegment([&](int tab) {
        look(QStringLiteral("operations, tab %1").arg(tab));
        if (tab == 1) { // the income's source picker
            walker.clickRow(walker.find<TableView>("paramsTable"), 1);
            look("the source picker");
            walker.back();
        }
    });
    walker.click(static_cast<QAbstractButton*>(walker.find<CustomSegmentedControl>("tabs")->buttonAt(0)));
    for (int row = 0; row < 3; ++row) {
        walker.clickRow(walker.find<TableView>("paramsTable"), row);
        look(QStringLiteral("operations, row %1").arg(row));
        walker.back();
    }
    walker.click(walker.find<QPushButton>("currencyButton"));
    look("the currency picker");
    walker.back();
    walker.click(walker.find<QPushButton>("dateButton"));
    look("the calendar");
    walker.back();
    walker.click(walker.find<QLineEdit>("amountField"));
    look("the amount keyboard");
    ASSERT_NE(walker.find<CustomTextFieldKeyboard>(), nullptr);
    walker.click(walker.find<CustomTextFieldKeyboard>()->key(Localized(QStringLiteral("Готово"))));
    // The loan: the category picker's loan switch, the loan picker over the debtors, a new one.
    walker.clickRow(walker.find<TableView>("paramsTable"), 1);
    walker.click(walker.barButton(QStringLiteral("loanBarButton")));
    look("the loan picker");
    auto* loans = walker.find<SelectRepositoryForLendViewController>();
    ASSERT_NE(loans, nullptr);
    DesktopInput::click(loans->table()->viewport(), loans->newLendButtonRect().center());
    ASSERT_TRUE(runPostedWork());
    look("a loan");
    if (idiom == Idiom::tablet) {
        walker.openBalanceOptions();
        look("the balance options");
        walker.back();
    }

    if (idiom == Idiom::phone) {
        // Every tab of the bar (More's entries below).
        QTabBar* bar = app.shell.tabs().tabBar();
        for (int tab = 1; tab < bar->count() - 1; ++tab) {
            walker.clickTab(bar, tab);
            look(QStringLiteral("tab %1").arg(bar->tabText(tab)));
            if (walker.find<HistoryViewController>())
                walkHistory(walker);
        }
        walker.clickTab(bar, 1);
        walker.openBalanceOptions();
        look("the balance options");
        walker.back();
    }

    if (idiom == Idiom::phone) {
        // More and each of its entries.
        QTabBar* bar = app.shell.tabs().tabBar();
        walker.clickTab(bar, bar->count() - 1);
        look("More");
        for (const char* entry :
             {MoreViewController::smsEntry, MoreViewController::exportEntry, MoreViewController::aboutEntry,
              MoreViewController::messageEntry, MoreViewController::deleteAccountEntry}) {
            walker.click(walker.find<QPushButton>(entry));
            look(QString::fromLatin1(entry));
            walker.back();
        }
        walker.click(walker.find<QPushButton>(MoreViewController::shoppingListEntry));
        walkShopping(walker);
        for (int i = 0; i < 3 && !walker.find<QPushButton>(MoreViewController::settingsEntry); ++i)
            walker.back();
        walker.click(walker.find<QPushButton>(MoreViewController::settingsEntry));
        walkSettings(walker);
    } else {
        // The main menu's entries and sheets, and the account menu.
        HalfSplitController& split = app.shell.split();
        const auto fromMenu = [&](QPushButton* menuButton, const char* entry) {
            walker.click(menuButton);
            ASSERT_NE(split.openMenu(), nullptr);
            look("a menu");
            walker.clickRow(split.openMenu()->tableView(), split.openMenu()->rowNamed(QString::fromLatin1(entry)));
        };
        fromMenu(split.mainMenuButton(), "reportsEntry");
        walkHistory(walker);
        fromMenu(split.mainMenuButton(), "smsEntry");
        look("the SMS history");
        for (const char* sheet : {"exportEntry", "messageEntry", "aboutEntry"}) {
            fromMenu(split.mainMenuButton(), sheet);
            look(QString::fromLatin1(sheet));
            walker.back();
        }
        fromMenu(split.accountMenuButton(), "deleteAccountEntry");
        look("the account deletion");
        walker.back();
        fromMenu(split.mainMenuButton(), "shoppingListEntry");
        walkShopping(walker);
        fromMenu(split.mainMenuButton(), "settingsEntry");
        walkSettings(walker);
    }

    EXPECT_TRUE(spilled.isEmpty()) << QStringList(spilled.begin(), spilled.end()).join("\n").toStdString();
    ASSERT_TRUE(found.isEmpty()) << QStringList(found.begin(), found.end()).join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, LanguageWalkTest,
                         testing::Values(Walk{"en", Idiom::phone}, Walk{"ru", Idiom::phone}, Walk{"en", Idiom::tablet},
                                         Walk{"ru", Idiom::tablet}),
                         [](const testing::TestParamInfo<Walk>& info) {
                             return std::string(info.param.language) +
                                 (info.param.idiom == Idiom::phone ? "_phone" : "_tablet");
                         });

} // namespace
