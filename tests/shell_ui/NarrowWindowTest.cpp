// The window at the smallest size each layout allows, as a person reads it: an operation's amount
// painted whole beside a long comment in the operation screen's day list and in Reports (the title
// gives way), the settings' "Адрес сервера" with its title whole and the address's scheme, host and
// port; a day of large sums in four currencies painted whole, one per line, beside the rows' time,
// day or period; the phone's amount keyboard opening inside the phone's width, the window keeping
// the size the person gave it and keeping that size for the next start.
#include "ShellFixture.h"
#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/ui/FinanceViewController.h"
#include "ledgerwick/MainWindow.h"
#include "platform/Localization.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "reports/ui/HistoryViewController.h"
#include "service/DemoDataSet.h"
#include "service/LargeSumsDay.h"
#include "shell/ui/HalfSplitController.h"
#include "shell/ui/MenuController.h"
#include "shell/ui/MoreViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "shell/ui/SettingsViewController.h"
#include "support/PaintedTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QUrl>

namespace {

using Idiom = ScreenPresenter::Idiom;

// A visible widget of that type and name in any window on show.
template <class T> T* shown(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (T* found : top->findChildren<T*>(name)) {
            if (found->isVisible())
                return found;
        }
    }
    return nullptr;
}

// Every row of a list, section by section.
std::vector<QModelIndex> rowsIn(const TableView& table)
{
    const TableModel& model = *table.tableModel();
    std::vector<QModelIndex> rows;
    for (int section = 0; section < model.rowCount(); ++section) {
        for (int row = 0; row < model.rowCount(model.index(section, 0)); ++row)
            rows.push_back(model.indexForRow({section, row}));
    }
    return rows;
}

// The first row whose title holds `text`; none when no row does.
QModelIndex rowHolding(const TableView& table, const QString& text)
{
    for (const QModelIndex& index : rowsIn(table)) {
        if (index.data().toString().contains(text))
            return index;
    }
    return {};
}

// What a list paints for its row at `index`, scrolled to (all of it, in painting order).
QString painted(TableView& table, const QModelIndex& index)
{
    table.scrollTo(index);
    return PaintedTexts::of(*table.viewport(), table.visualRect(index)).join(QString());
}

// What a list paints for its row whose title holds `text`, or nothing when no row holds it.
std::optional<QString> paintedRow(TableView& table, const QString& text)
{
    const QModelIndex index = rowHolding(table, text);
    return index.isValid() ? std::optional(painted(table, index)) : std::nullopt;
}

// The detail the row holding `text` has in its list.
QString detailOf(TableView& table, const QString& text)
{
    return rowHolding(table, text).data(TableModel::DetailTextRole).toString();
}

// The amounts a row holds, in its title or its detail ("-2 000 000.00 Руб"), as its model gives them.
QStringList amountsOf(const QModelIndex& index)
{
    static const QRegularExpression amount(QStringLiteral("-?\\d[\\d ]*\\.\\d\\d \\p{L}+"));
    QStringList found;
    const QString texts =
        index.data().toString() + QLatin1Char('\n') + index.data(TableModel::DetailTextRole).toString();
    for (auto it = amount.globalMatch(texts); it.hasNext();)
        found << it.next().captured();
    return found;
}

// What says when the row is: its title up to its time ("12:30", "Сегодня 12:30"), else its first
// word (a day, a period, "Итого:").
QString whenOf(const QString& title)
{
    static const QRegularExpression time(QStringLiteral("^.*?\\d\\d:\\d\\d"));
    const QRegularExpressionMatch match = time.match(title);
    return match.hasMatch() ? match.captured() : title.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

// The rows of `table` whose title holds `text` (all rows for an empty one) that a person does not
// read whole once scrolled to, one per line: an amount not painted whole, or the row's time, day or
// period lost. Empty when every such row reads whole.
std::string rowsCut(TableView& table, const QString& text = {})
{
    QStringList cut;
    for (const QModelIndex& index : rowsIn(table)) {
        const QString title = index.data().toString();
        if (!title.contains(text))
            continue;
        const QString shown = painted(table, index);
        const QStringList wanted = amountsOf(index) << whenOf(title);
        for (const QString& whole : wanted) {
            if (!shown.contains(whole))
                cut << QStringLiteral("\"%1\" of the row \"%2\" painted as \"%3\"").arg(whole, title, shown);
        }
    }
    return cut.join(QLatin1Char('\n')).toStdString();
}

void tapTab(QTabBar& bar, const QString& title)
{
    for (int i = 0; i < bar.count(); ++i) {
        if (bar.tabText(i) == title)
            return QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(i).center());
    }
    FAIL() << "no tab " << title.toStdString();
}

void chooseFromMenu(HalfSplitController& split, const QString& entry)
{
    QTest::mouseClick(split.mainMenuButton(), Qt::LeftButton);
    MenuController* menu = split.openMenu();
    ASSERT_NE(menu, nullptr);
    const int row = menu->rowNamed(entry);
    ASSERT_GE(row, 0) << entry.toStdString();
    TableView* table = menu->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, row}).center());
    ASSERT_TRUE(runPostedWork());
}

// The address a request goes to as `--server` gives it, for as long as it lives.
class ServerGivenAtStart {
public:
    explicit ServerGivenAtStart(const QString& address) { qputenv("LEDGERWICK_SERVER", address.toUtf8()); }
    ~ServerGivenAtStart() { qunsetenv("LEDGERWICK_SERVER"); }
    ServerGivenAtStart(const ServerGivenAtStart&) = delete;
    ServerGivenAtStart& operator=(const ServerGivenAtStart&) = delete;
};

class NarrowWindowTest : public ShellScreensTest, public testing::WithParamInterface<Idiom> {
protected:
    void SetUp() override
    {
        ShellScreensTest::SetUp();
        if (GetParam() == Idiom::tablet)
            becomeTablet();
    }

    // A device logged in (Anna's unless named), its window at the layout's smallest size.
    std::unique_ptr<ShellDevice> loggedInNarrow(const QString& email = annaEmail, const QString& pass = password)
    {
        auto app = std::make_unique<ShellDevice>(GetParam(), email, pass);
        app->shell.rootView().resize(ApplicationShell::minimumSize(GetParam()));
        app->logIn(email, pass);
        EXPECT_TRUE(waitUntil([&] { return !app->onLoginScreen() && !app->device.engine().isSyncProcess(); }));
        EXPECT_TRUE(runPostedWork());
        return app;
    }

    // Reports, from the tab bar on a phone and from the main menu on a tablet.
    HistoryViewController* openReports(ShellDevice& app)
    {
        if (GetParam() == Idiom::phone)
            tapTab(*app.shell.tabs().tabBar(), Localized(QStringLiteral("Отчеты")));
        else
            chooseFromMenu(app.shell.split(), QStringLiteral("reportsEntry"));
        return app.shell.rootView().findChild<HistoryViewController*>();
    }
};

TEST_P(NarrowWindowTest, AnAmountIsPaintedWholeBesideALongCommentAndTheServersAddressKeepsItsPort)
{
    // Another member's expense from an SMS, the message in its comment.
    const QString sms = QStringLiteral("Покупка по карте *4417 на сумму 2000.00 RUB в магазине ПРОДУКТЫ У ДОМА, "
                                       "доступно 51234.56 RUB");
    {
        EngineDevice boris(borisEmail, password);
        ASSERT_EQ(boris.login(), true);
        boris.addExpense(ids, 2000, sms);
        ASSERT_EQ(boris.sync(), true);
    }
    const ServerGivenAtStart server(service.serviceUrl());
    const auto app = loggedInNarrow();
    ASSERT_EQ(app->shell.rootView().size(), ApplicationShell::minimumSize(GetParam()));
    const QString comment = sms.left(20);

    // The operation screen's day list.
    auto* day = shown<TableView>(QStringLiteral("historyTable"));
    ASSERT_NE(day, nullptr);
    ASSERT_TRUE(waitUntil([&] { return paintedRow(*day, comment).has_value(); }));
    const QString amount = detailOf(*day, comment);
    EXPECT_TRUE(amount.contains(QStringLiteral("000.00"))) << amount.toStdString();
    const QString dayRow = *paintedRow(*day, comment);
    EXPECT_TRUE(dayRow.contains(amount)) << "painted: " << dayRow.toStdString();
    EXPECT_TRUE(dayRow.contains(QStringLiteral("…"))) << "the comment gives way: " << dayRow.toStdString();

    // Reports.
    HistoryViewController* reports = openReports(*app);
    ASSERT_TRUE(reports && reports->isVisible());
    ASSERT_TRUE(waitUntil([&] { return paintedRow(*reports->tableView(), comment).has_value(); }));
    const QString reportsAmount = detailOf(*reports->tableView(), comment);
    const QString reportsRow = *paintedRow(*reports->tableView(), comment);
    EXPECT_TRUE(reportsRow.contains(reportsAmount) && reportsAmount.contains(QStringLiteral("000.00")))
        << "painted: " << reportsRow.toStdString() << ", the amount: " << reportsAmount.toStdString();

    // The settings: the server address row keeps its title and the address's scheme, host and port.
    if (GetParam() == Idiom::phone) {
        tapTab(*app->shell.tabs().tabBar(), Localized(QStringLiteral("Ещё")));
        auto* entry = shown<QPushButton>(QString::fromLatin1(MoreViewController::settingsEntry));
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton);
    } else {
        chooseFromMenu(app->shell.split(), QStringLiteral("settingsEntry"));
    }
    ASSERT_TRUE(runPostedWork());
    auto* settings = shown<TableView>(QStringLiteral("settingsTable"));
    ASSERT_NE(settings, nullptr);
    const QString title = Localized(QStringLiteral("Адрес сервера"));
    const std::optional<QString> addressRow = paintedRow(*settings, title);
    ASSERT_TRUE(addressRow.has_value());
    const QString origin = QUrl(service.serviceUrl()).adjusted(QUrl::RemovePath).toString();
    EXPECT_TRUE(addressRow->contains(title)) << addressRow->toStdString();
    EXPECT_TRUE(addressRow->contains(origin)) << addressRow->toStdString() << " shows " << origin.toStdString();
}

// Today four currencies with sums of 6 to 7 digits, read as painted at the smallest window: the
// operation screen's "Итого:" keeps its title and stands the day's sums one per line; an exchange
// keeps its time, its two amounts and its rate each on a line of its own; Reports' day and week
// show every operation, day and total whole beside its day and time, day or period, the week's
// rouble sum of the day (some -2 000 000.00 Руб) included; and Reports writes an exchange's
// amounts as the operation screen's day list does.
TEST_P(NarrowWindowTest, SumsOfFourCurrenciesStandWholeBesideTheirTimeDayOrPeriod)
{
    const DemoAccounts accounts = service.withData([](StandinData& data) {
        const DemoAccounts built = DemoDataSet::build(data, QDate::currentDate());
        data.setWhatsNew({});
        LargeSumsDay::add(data, data.userByEmail(built.email)->familyId, QDate::currentDate());
        return built;
    });
    const auto app = loggedInNarrow(accounts.email, accounts.password);
    ASSERT_EQ(app->shell.rootView().size(), ApplicationShell::minimumSize(GetParam()));
    const QString total = Localized(QStringLiteral("Итого: ")).trimmed();
    const QString exchange = QStringLiteral("Покупка юаней");

    // The operation screen's expenses: the day's total.
    auto* day = shown<TableView>(QStringLiteral("historyTable"));
    ASSERT_NE(day, nullptr);
    ASSERT_TRUE(waitUntil([&] { return amountsOf(rowHolding(*day, total)).size() >= 4; }))
        << "a total in four currencies";
    EXPECT_EQ(rowsCut(*day, total), "");
    // Its exchanges.
    auto* tabs = shown<CustomSegmentedControl>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->buttonAt(3), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return rowHolding(*day, exchange).isValid(); }));
    const QStringList exchangeAmounts = amountsOf(rowHolding(*day, exchange));
    EXPECT_EQ(exchangeAmounts.size(), 2) << exchangeAmounts.join(" | ").toStdString();
    EXPECT_EQ(rowsCut(*day), "");
    const QString rate = Localized(QStringLiteral("Курс: %1.2f")).section(QLatin1Char(':'), 0, 0);
    EXPECT_TRUE(painted(*day, rowHolding(*day, exchange)).contains(rate)) << "the exchange's rate";

    // Reports: today, then the week.
    HistoryViewController* reports = openReports(*app);
    ASSERT_TRUE(reports && reports->isVisible());
    TableView& list = *reports->tableView();
    ASSERT_TRUE(waitUntil([&] { return rowHolding(list, exchange).isValid(); }));
    EXPECT_EQ(amountsOf(rowHolding(list, exchange)).join(" | ").toStdString(),
              exchangeAmounts.join(" | ").toStdString())
        << "written as the day list writes them";
    EXPECT_EQ(rowsCut(list), "");
    QTest::mouseClick(reports->segmentedControl()->buttonAt(1), Qt::LeftButton);
    const QString thisDay = QDate::currentDate().toString(QStringLiteral("dd.MM"));
    ASSERT_TRUE(waitUntil([&] { return amountsOf(rowHolding(list, thisDay)).size() >= 4; }));
    const QStringList daySums = amountsOf(rowHolding(list, thisDay));
    EXPECT_TRUE(daySums.filter(QRegularExpression(QStringLiteral("^-\\d \\d{3} \\d{3}\\.\\d\\d Руб$"))).size() == 1)
        << daySums.join(" | ").toStdString();
    EXPECT_EQ(rowsCut(list), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, NarrowWindowTest, testing::Values(Idiom::phone, Idiom::tablet),
                         [](const testing::TestParamInfo<Idiom>& info) {
                             return info.param == Idiom::phone ? "phone" : "tablet";
                         });

// The phone's amount keyboard opens inside the window the person gave the application: the
// window neither widens nor keeps a width it did not choose for the next start, and every key
// shows its title whole.
TEST_F(ShellScreensTest, ThePhonesAmountKeyboardOpensWithinThePhonesWidth)
{
    const QString geometryKey = QStringLiteral("windowGeometryPhone");
    UserDefaults::standard().removeObjectForKey(geometryKey);
    ShellDevice app(Idiom::phone);
    {
        MainWindow window(true, UserDefaults::standard());
        window.setCentralWidget(&app.shell.rootView());
        window.resize(ApplicationShell::minimumSize(Idiom::phone));
        window.show();
        const QSize chosen = window.size();
        app.logIn(annaEmail, password);
        ASSERT_TRUE(waitUntil([&] { return !app.onLoginScreen() && !app.device.engine().isSyncProcess(); }));
        ASSERT_TRUE(runPostedWork());

        auto* amount = shown<QLineEdit>(QStringLiteral("amountField"));
        ASSERT_NE(amount, nullptr);
        QTest::mouseClick(amount, Qt::LeftButton);
        auto* keyboard = shown<CustomTextFieldKeyboard>(QStringLiteral("amountKeyboard"));
        ASSERT_NE(keyboard, nullptr) << "the keyboard opened";
        ASSERT_TRUE(runPostedWork());
        EXPECT_EQ(window.size(), chosen) << "the window keeps the person's size";
        const QRect inWindow(keyboard->mapTo(&window, QPoint()), keyboard->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << "the keyboard lies inside the window";
        for (const QAbstractButton* key : keyboard->findChildren<QAbstractButton*>()) {
            EXPECT_GE(key->width(), key->fontMetrics().horizontalAdvance(key->text()))
                << "the key \"" << key->text().toStdString() << "\"";
        }
        window.close();
        // The screens go back to the shell, which outlives this window here.
        window.takeCentralWidget()->setParent(nullptr);
    }
    MainWindow next(true, UserDefaults::standard());
    EXPECT_EQ(next.size(), ApplicationShell::minimumSize(Idiom::phone)) << "the next start has the person's size";
}

} // namespace
