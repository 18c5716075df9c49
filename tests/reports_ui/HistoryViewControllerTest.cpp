// The history screen, headless, on the demo family after a run against the stand-in service,
// beside the operation screen as the application composes them: it browses the year, a month, a
// week and a day of the family by its own rows, with sums that are the ones the records make;
// filters by operation type; opens an operation on the operation screen, where it is edited; and
// deletes operations from the day, refused while the edit lock is held, and a deleted row leaves
// none for the Delete key to offer, the keys going on from its place. A synchronisation that
// changed nothing it shows leaves its selection and scroll alone. The date opens the date picker
// to a click and to the keys. The list takes the keys as the operation screen's day list does, and the day list marks
// the operation a row opens.
#include "reports/ui/HistoryViewController.h"

#include "DemoFamilyFixture.h"
#include "entry/BaseFinancesDS.h"
#include "entry/SavedSelections.h"
#include "entry/kit/ui/KalViewController.h"
#include "entry/kit/ui/PlaceIcon.h"
#include "entry/ui/FinanceViewController.h"
#include "fakes/ManualClock.h"
#include "foundation/DateFormatRU.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CalendarGrid.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "reports/BaseHistoryDS.h"
#include "reports/HistoryContent.h"
#include "reports/HistoryRanges.h"
#include "reports/HistoryRow.h"
#include "store/common/StoreEvents.h"
#include "store/entities/RecordObject.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "support/KeyWalk.h"
#include "support/ScratchDir.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

class HistoryScreenTest : public DemoFamilyFixture {
protected:
    // The two screens on the device's store, as tabs of one window.
    struct Screens {
        explicit Screens(EngineDevice& device, bool& syncRunning)
            : writer(device.directory())
            , storage(device.directory(), writer)
            , lookups(device.directory())
            , defaults(device.directory() + "/defaults.json")
            , selections(defaults)
            , finance(new FinanceViewController({storage, lookups, selections, defaults, [] { return false; },
                                                 [&syncRunning] { return syncRunning; }},
                                                ScreenPresenter::Idiom::phone))
            , history(new HistoryViewController({storage, device.directory(), [&syncRunning] { return syncRunning; }}))
        {
            tabs.addTab(finance, "finance");
            tabs.addTab(history, "history");
            history->setShowFinances([this](int tab, const QDateTime& date, qint32 id) {
                tabs.setCurrentWidget(finance);
                finance->showFinancesWithTypeDateManagedObjectId(tab, date, id);
            });
            tabs.resize(375, 667);
        }
        SyncCoreDataStorage writer;
        UICoreDataStorage storage;
        UICoreDataManage lookups;
        UserDefaults defaults;
        SavedSelections selections;
        FinanceViewController* finance;
        HistoryViewController* history;
        QTabWidget tabs;
    };

    void SetUp() override
    {
        DemoFamilyFixture::SetUp();
        device = loggedIn();
        screens = std::make_unique<Screens>(*device, syncRunning);
        screens->tabs.show();
        screens->tabs.setCurrentWidget(screens->history);
        history = screens->history;
    }
    void TearDown() override
    {
        screens.reset();
        device.reset();
        DemoFamilyFixture::TearDown();
    }

    void loaded()
    {
        QCoreApplication::processEvents(); // what the store told starts its reload first
        ASSERT_TRUE(waitUntil([&] {
            const BaseHistoryDS* shown = history->selectedStrategy();
            return shown && !shown->isLoading() && shown->historyArray();
        }));
        ASSERT_FALSE(history->selectedStrategy()->historyArray()->failed);
    }

    // Back to the last day that holds the week's groceries and travel card and nothing else; which
    // day that is depends on today, since the demo's other operations fall on fixed days of the
    // month and a few days before today.
    void backToAWeeklyShoppingDay()
    {
        const auto onlyTheWeeklyPair = [&] {
            return rows() == 3 && text(0).contains("Продукты на неделю") != text(1).contains("Продукты на неделю") &&
                text(0).contains("Проездной") != text(1).contains("Проездной");
        };
        for (int back = 0; !onlyTheWeeklyPair(); ++back) {
            ASSERT_LT(back, 31) << "no day of the last month holds just the week's two operations";
            QTest::mouseClick(history->findChild<QPushButton*>("prevButton"), Qt::LeftButton);
            loaded();
        }
    }
    int rows() const
    {
        TableModel* model = history->tableView()->tableModel();
        return model->rowCount(model->indexForRow({0, 0}).parent());
    }
    QString text(int row) const { return history->tableView()->tableModel()->indexForRow({0, row}).data().toString(); }
    QString detail(int row) const
    {
        return history->tableView()->tableModel()->indexForRow({0, row}).data(TableModel::DetailTextRole).toString();
    }
    void tap(int row) { emit history->tableView()->clicked(history->tableView()->tableModel()->indexForRow({0, row})); }
    // The row scrolled into sight and clicked with the mouse, and what it opens loaded.
    void click(int row)
    {
        TableView* table = history->tableView();
        table->scrollTo(table->tableModel()->indexForRow({0, row}));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, row}).center());
        loaded();
    }
    void period(int index)
    {
        static_cast<QAbstractButton*>(history->segmentedControl()->buttonAt(index))->click();
        loaded();
    }
    void filter(int row)
    {
        history->operationTypeButton()->setCurrentIndex(row);
        emit history->operationTypeButton()->activated(row);
        loaded();
    }
    // Delete on the row, and Return on the menu it offers.
    void pressDelete(int row) { EXPECT_TRUE(deleteByKeys(*history->tableView(), {0, row})) << "a row menu came"; }

    // The family's expenses and incomes of the range in the currency, in cents, as the records
    // make them.
    qint64 recordCents(const DateRange& range, const QString& currencyCode)
    {
        qint32 currencyId = 0;
        const std::vector<Currency> currencies = screens->storage.getCurrancies().value();
        for (const Currency& currency : currencies)
            currencyId = currency.code == currencyCode ? currency.moId : currencyId;
        qint64 cents = 0;
        for (const Record& record : device->records()) {
            if ((record.operationType == 2 || record.operationType == 3) && record.currencyID == currencyId &&
                record.operationDate >= range.start && record.operationDate < range.end)
                cents += qRound64(record.difference * 100);
        }
        return cents;
    }
    // The record of the day with that comment (every month has its bills).
    std::optional<Record> recordOn(const QDate& day, const QString& comment)
    {
        for (const Record& record : device->records()) {
            if (record.operationDate.date() == day && record.comment == comment)
                return record;
        }
        return std::nullopt;
    }
    // The rouble line of the shown period's totals, in cents.
    qint64 shownRoubleTotal()
    {
        for (const CurrencySum& sum : history->selectedStrategy()->historyArray()->totals) {
            if (sum.currency == QStringLiteral("Рубль"))
                return qRound64(sum.sum * 100);
        }
        return 0;
    }

    // How the date is pressed: with the mouse, or with the keys (Tab to it from the arrow before
    // it, and Return).
    enum class Press { mouse, keys };
    // The date picker opened from the date, moved to the day's month and the day tapped.
    void pickDate(const QDate& date, Press press = Press::mouse)
    {
        QLabel* label = history->dateLabel();
        if (press == Press::mouse) {
            QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        } else {
            // The window back in front of the picker's, once that is gone.
            screens->tabs.activateWindow();
            ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &screens->tabs; }));
            history->findChild<QPushButton*>(QStringLiteral("prevButton"))->setFocus();
            ASSERT_TRUE(tabUntil([&] { return label->hasFocus(); }));
            QTest::keyClick(label, Qt::Key_Return);
        }
        KalViewController* picker = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (auto* shown : top->findChildren<KalViewController*>())
                    picker = shown->isVisible() ? shown : picker;
            }
            return picker != nullptr;
        })) << "the date picker opened";
        QAbstractButton* day = nullptr;
        const char* towards = date < picker->selectedDate() ? "previousMonthButton" : "nextMonthButton";
        for (int month = 0; month < 2 && !(day = picker->calendar()->buttonForDate(date)); ++month) {
            auto* step = picker->findChild<QPushButton*>(towards);
            QTest::mouseClick(step, Qt::LeftButton, {}, step->rect().center());
        }
        ASSERT_NE(day, nullptr);
        QTest::mouseClick(day, Qt::LeftButton, {}, day->rect().center());
        loaded();
    }

    bool syncRunning = false;
    std::unique_ptr<EngineDevice> device;
    std::unique_ptr<Screens> screens;
    HistoryViewController* history = nullptr;
};

} // namespace

TEST_F(HistoryScreenTest, BrowsesTheYearAMonthAWeekAndADayFiltersOpensEditsAndDeletes)
{
    const QAbstractItemModelTester checked(history->tableView()->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first period shown is today's day.
    loaded();
    EXPECT_EQ(history->selectedPeriod(), 0);
    EXPECT_EQ(history->dateLabel()->text(), "Сегодня");

    // The year of last month: twelve months and the year's total.
    const QDate lastMonth = QDate::currentDate().addMonths(-1);
    period(3);
    if (lastMonth.year() != QDate::currentDate().year()) {
        history->selectPrev();
        loaded();
    }
    ASSERT_EQ(rows(), 13);
    const DateRange year{QDate(lastMonth.year(), 1, 1).startOfDay(), QDate(lastMonth.year() + 1, 1, 1).startOfDay()};
    EXPECT_EQ(shownRoubleTotal(), recordCents(year, "RUB"));
    EXPECT_NE(shownRoubleTotal(), 0);

    // Its row of last month opens the month: its week slices and the month's total.
    tap(lastMonth.month() - 1);
    loaded();
    EXPECT_EQ(history->selectedPeriod(), 2);
    const std::vector<DateRange> weeks = HistoryRanges::weeksOfMonth(lastMonth.startOfDay());
    ASSERT_EQ(rows(), int(weeks.size()) + 1);
    EXPECT_EQ(shownRoubleTotal(),
              recordCents(HistoryRanges::rangeOfUnit(HistoryUnit::month, lastMonth.startOfDay()), "RUB"));

    // The week that holds the 10th, then the 10th itself: the bills and the cash withdrawal.
    const QDate tenth(lastMonth.year(), lastMonth.month(), 10);
    const auto week = std::find_if(weeks.begin(), weeks.end(), [&](const DateRange& r) {
        return r.start <= tenth.startOfDay() && tenth.startOfDay() < r.end;
    });
    tap(int(week - weeks.begin()));
    loaded();
    EXPECT_EQ(history->selectedPeriod(), 1);
    ASSERT_EQ(rows(), 8);
    EXPECT_EQ(shownRoubleTotal(),
              recordCents(HistoryRanges::rangeOfUnit(HistoryUnit::week, tenth.startOfDay()), "RUB"));
    EXPECT_EQ(detail(tenth.dayOfWeek() - 1), "-4 500.00 Руб");
    tap(tenth.dayOfWeek() - 1);
    loaded();
    EXPECT_EQ(history->selectedPeriod(), 0);
    EXPECT_EQ(history->selectedStrategy()->selectedDate(), QDateTime(tenth, QTime(12, 0)));
    ASSERT_EQ(rows(), 3);
    EXPECT_TRUE(text(0).startsWith(DateFormatRU::smartDate1(tenth.startOfDay()) + " 13:00")) << text(0).toStdString();
    EXPECT_EQ(detail(0), "20 000.00 Руб");
    EXPECT_TRUE(text(1).contains("Коммунальные услуги")) << text(1).toStdString();
    EXPECT_EQ(detail(2), "-4 500.00 Руб");

    // The filter: expenses only, transfers only; the week offers no transfer row and falls back.
    filter(1);
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(detail(0), "-4 500.00 Руб");
    filter(3);
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(detail(0), "20 000.00 Руб");
    EXPECT_EQ(detail(1), "0.00 Руб");
    period(1);
    EXPECT_EQ(history->operationTypeButton()->count(), 3);
    EXPECT_EQ(history->operationTypeButton()->currentIndex(), 0);
    EXPECT_EQ(history->selectedStrategy()->operationTypes(), (std::vector<qint32>{3, 2}));
    period(0); // the day keeps its date
    EXPECT_EQ(history->selectedStrategy()->selectedDate(), QDateTime(tenth, QTime(12, 0)));
    ASSERT_EQ(rows(), 3);

    // The bills open on the operation screen for editing, and the edit comes back here.
    tap(1);
    EXPECT_EQ(screens->tabs.currentWidget(), screens->finance);
    BaseFinancesDS* expense = screens->finance->currentStrategy();
    ASSERT_TRUE(expense);
    ASSERT_TRUE(expense->form().isEdit());
    auto* amount = screens->finance->findChild<QLineEdit*>("amountField");
    EXPECT_EQ(amount->text(), "4500");
    amount->setText("4600");
    screens->finance->findChild<QPushButton*>("saveButton")->click();
    const auto bills = recordOn(tenth, "Коммунальные услуги");
    ASSERT_TRUE(bills);
    EXPECT_EQ(bills->difference, -4600);
    screens->tabs.setCurrentWidget(history);
    loaded();
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(detail(1), "-4 600.00 Руб");

    // Deleting is refused while the engine holds the edit lock.
    {
        const std::lock_guard held(globalEditLock());
        pressDelete(1);
    }
    EXPECT_TRUE(recordOn(tenth, "Коммунальные услуги"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(alerts.all().empty());
    EXPECT_EQ(alerts.alert(alerts.all().back()).message, Localized("Wait_until_updated"));

    // The bills go with their change-log row, then the withdrawal as a pair.
    const qint32 billsId = bills->moId;
    pressDelete(1);
    EXPECT_FALSE(recordOn(tenth, "Коммунальные услуги"));
    const auto log = device->changeLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const ChangeListCD& row) {
        return row.objectId == billsId && row.actionId == ChangeListCD::remove && row.typeChanged == "waste";
    }));
    loaded();
    ASSERT_EQ(rows(), 2);
    pressDelete(0);
    loaded();
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(detail(0), Localized("список пуст"));
    for (const Record& record : device->records())
        EXPECT_NE(record.operationDate.date(), tenth) << record.comment.toStdString();
}

// Nothing goes by one key: Delete offers the row's menu with "Удалить" current, and a second
// press deletes nothing either; Escape leaves the row as it was, Return or a click on "Удалить"
// deletes it. A deleted row leaves none current: Delete offers no other row until one is chosen.
TEST_F(HistoryScreenTest, TheDeleteKeyOffersTheRowsDeleteWhichReturnOrAClickTakesAndEscapeLeaves)
{
    loaded();
    ASSERT_NO_FATAL_FAILURE(backToAWeeklyShoppingDay());
    const QDate day = history->selectedStrategy()->selectedDate().date();
    const int shown = rows();
    ASSERT_GE(shown, 3) << "two operations and the day's total";
    const auto operations = [&] {
        const auto records = device->records();
        return std::count_if(records.begin(), records.end(),
                             [&](const Record& record) { return record.operationDate.date() == day; });
    };
    const auto before = operations();
    TableView* table = history->tableView();
    table->setFocus();
    table->setCurrentIndex(table->tableModel()->indexForRow({0, 0}));
    const QString first = text(0);

    QTest::keyClick(table, Qt::Key_Delete);
    QMenu* menu = shownRowMenu(*table);
    ASSERT_NE(menu, nullptr) << "Delete offers the row's menu";
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), Localized("Удалить"));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Delete); // where the keys are now
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(operations(), before) << "two presses deleted nothing";
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownRowMenu(*table), nullptr);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(operations(), before);
    EXPECT_EQ(table->currentIndex().data().toString(), first) << "the row stays chosen";

    QTest::keyClick(table, Qt::Key_Delete);
    menu = shownRowMenu(*table);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    loaded();
    EXPECT_EQ(rows(), shown - 1);
    EXPECT_EQ(operations(), before - 1);

    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(shownRowMenu(*table), nullptr) << "the row that took the deleted one's place was not chosen";
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(table->currentIndex(), table->tableModel()->indexForRow({0, 0}));
    QTest::keyClick(table, Qt::Key_Delete);
    menu = shownRowMenu(*table);
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
    loaded();
    EXPECT_EQ(rows(), shown - 2);
    EXPECT_EQ(operations(), before - 2);
}

// The list takes the keys as the operation screen's day list does: Tab reaches its rows, a click on its empty part
// gives it the keys and keeps the row they are on, and Delete offers that row's menu with "Удалить" current, which
// Escape leaves. A row clicked opens its operation in the form, and the day list marks that operation, also after
// another row of the same day was opened before.
TEST_F(HistoryScreenTest, TheListTakesTheKeysAsTheDayListDoesAndTheDayListMarksTheOperationItOpens)
{
    loaded();
    ASSERT_NO_FATAL_FAILURE(backToAWeeklyShoppingDay());
    ASSERT_EQ(rows(), 3) << "two operations and the day's total";
    TableView* table = history->tableView();
    screens->tabs.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &screens->tabs; }));
    // A key as the keyboard sends it: to whatever has the keys (the menu on show, else the focus).
    const auto press = [](Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); };
    const auto deleteOffered = [&] {
        press(Qt::Key_Delete);
        QMenu* menu = shownRowMenu(*table);
        const bool offered = menu && menu->activeAction() && menu->activeAction()->text() == Localized("Удалить");
        press(Qt::Key_Escape);
        return offered && !shownRowMenu(*table);
    };

    history->findChild<QPushButton*>("prevButton")->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(tabUntil([&] { return table->hasFocus(); })) << "Tab reaches the list";
    EXPECT_EQ(table->currentIndex(), table->tableModel()->indexForRow({0, 0})) << "the keys are on its first row";
    EXPECT_TRUE(deleteOffered()) << "Delete offers the row's menu";
    press(Qt::Key_Down);
    const QModelIndex chosen = table->currentIndex();
    ASSERT_EQ(chosen, table->tableModel()->indexForRow({0, 1}));
    EXPECT_TRUE(deleteOffered());
    EXPECT_EQ(table->currentIndex(), chosen) << "Escape leaves the row as it was";

    const QRect last = table->rectForRow({0, 2});
    const QPoint empty(last.center().x(), last.bottom() + 20);
    ASSERT_FALSE(table->indexAt(empty).isValid()) << "the list has an empty part";
    history->findChild<QPushButton*>("prevButton")->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_TRUE(table->hasFocus()) << "a click on the list gives it the keys";
    EXPECT_EQ(table->currentIndex(), chosen) << "a click on its empty part keeps the row the keys are on";
    EXPECT_TRUE(deleteOffered());

    // Each operation of the day opened from its row: the day list marks it, and only it.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        screens->tabs.setCurrentWidget(history);
        const qint32 opened = history->selectedStrategy()->historyArray()->rows[std::size_t(row)].objectId();
        click(row);
        ASSERT_EQ(screens->tabs.currentWidget(), screens->finance);
        TableView* day = screens->finance->findChild<TableView*>("historyTable");
        const std::vector<Record>& records = screens->finance->currentStrategy()->financeArray();
        const QModelIndexList marked = day->selectionModel()->selectedRows();
        ASSERT_EQ(marked.size(), 1) << "the day list marks one row";
        ASSERT_LT(marked.front().row(), int(records.size()));
        const Record& shown = records[std::size_t(marked.front().row())];
        EXPECT_EQ(shown.moId, opened) << "the day list marks the operation opened";
        EXPECT_EQ(screens->finance->currentStrategy()->form().editedRecordKey, shown.pk)
            << "the form holds the operation the day list marks";
    }
}

// Deleting an operation in the middle of a long day scrolled to it leaves no row current and the list where it was,
// and the keys go on from its place, not from the list's top.
TEST_F(HistoryScreenTest, AfterAnOperationIsDeletedTheKeysGoOnFromItsPlace)
{
    loaded();
    const std::vector<Record> records = device->records();
    const auto like = std::find_if(records.begin(), records.end(),
                                   [](const Record& record) { return record.operationType == Record::expense; });
    ASSERT_NE(like, records.end());
    for (int i = 0; i < 30; ++i) {
        const RecordObject expense{0,
                                   like->accountId,
                                   like->objectId,
                                   like->currencyID,
                                   currentUserIdentString(),
                                   QDateTime(QDate::currentDate(), QTime(0, 10 + i)),
                                   -1.0 - i,
                                   QStringLiteral("Покупка %1").arg(i),
                                   0,
                                   0,
                                   Record::expense};
        ASSERT_TRUE(screens->storage.addNewRecordLogged(expense, QStringLiteral("waste")));
    }
    loaded();
    ASSERT_GT(rows(), 30);
    EXPECT_EQ(keysAfterDeletingByKeys(*history->tableView(), {0, 15}), "");
}

// Amounts below a cent add up to a sum that depends on their order: 0.10 + 0.10 + 1.005 is just
// under 1.205, 1.005 + 0.10 + 0.10 just over it. A day of three such incomes shows the same sum
// in its list (latest first) as in the rows of its week, month and year, although the store, read
// without an order, finds the earliest first. Each period is opened from the row of the one above
// with the mouse.
TEST_F(HistoryScreenTest, ADaysSumBelowACentReadsTheSameInItsListAndInItsWeekMonthAndYear)
{
    const QDate day(QDate::currentDate().year() - 2, 3, 11); // long before the family's operations
    const struct {
        const char* amount;
        int hour;
    } incomes[] = {{"1.005", 9}, {"0.10", 10}, {"0.10", 11}};
    for (const auto& income : incomes)
        device->execute(QStringLiteral("INSERT INTO \"Record\" (\"moId\", \"difference\", \"operationType\", "
                                       "\"operationDate\", \"comment\", \"accountId\", \"objectId\", \"currencyID\", "
                                       "\"account\", \"object\", \"currency\", \"user\") SELECT 0, %1, 2, %2, '', "
                                       "\"accountId\", \"objectId\", \"currencyID\", \"account\", \"object\", "
                                       "\"currency\", \"user\" FROM \"Record\" WHERE \"comment\" = 'Подарок'")
                            .arg(income.amount)
                            .arg(QDateTime(day, QTime(income.hour, 0)).toMSecsSinceEpoch()));
    const QString sum = QStringLiteral("1.20 Руб");
    loaded();

    // The year: the day's month and the year's total.
    period(3);
    auto* prev = history->findChild<QPushButton*>(QStringLiteral("prevButton"));
    for (int year = QDate::currentDate().year(); year > day.year(); --year) {
        QTest::mouseClick(prev, Qt::LeftButton, {}, prev->rect().center());
        loaded();
    }
    ASSERT_EQ(rows(), 13);
    EXPECT_EQ(detail(day.month() - 1), sum);
    EXPECT_EQ(detail(12), sum);

    // The month: the day's week and the month's total.
    click(day.month() - 1);
    EXPECT_EQ(history->selectedPeriod(), 2);
    const std::vector<DateRange> weeks = HistoryRanges::weeksOfMonth(day.startOfDay());
    const auto week = std::find_if(weeks.begin(), weeks.end(), [&](const DateRange& range) {
        return range.start <= day.startOfDay() && day.startOfDay() < range.end;
    });
    ASSERT_EQ(rows(), int(weeks.size()) + 1);
    EXPECT_EQ(detail(int(week - weeks.begin())), sum);
    EXPECT_EQ(detail(rows() - 1), sum);

    // The week: the day and the week's total.
    click(int(week - weeks.begin()));
    EXPECT_EQ(history->selectedPeriod(), 1);
    ASSERT_EQ(rows(), 8);
    EXPECT_EQ(detail(day.dayOfWeek() - 1), sum);
    EXPECT_EQ(detail(7), sum);

    // The day: its three incomes, latest first, and their sum.
    click(day.dayOfWeek() - 1);
    EXPECT_EQ(history->selectedPeriod(), 0);
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(detail(0), "0.10 Руб");
    EXPECT_EQ(detail(2), "1.00 Руб");
    EXPECT_EQ(detail(3), sum);
}

TEST_F(HistoryScreenTest, ASynchronisationThatChangedNothingShownKeepsTheSelectionAndTheScroll)
{
    screens->tabs.resize(375, 300); // the year's months do not fit
    const QAbstractItemModelTester checked(history->tableView()->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    loaded();
    period(3);
    TableView* table = history->tableView();
    table->setFocus();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    const QString chosen = table->currentIndex().data().toString();
    ASSERT_FALSE(chosen.isEmpty());
    const int scrolled = table->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // What a run that changed data tells: the history reads its year again and finds it as it was.
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    ASSERT_TRUE(history->selectedStrategy()->isLoading());
    loaded();
    EXPECT_EQ(table->currentIndex().data().toString(), chosen);
    EXPECT_TRUE(table->selectionModel()->isSelected(table->currentIndex()));
    EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);

    // Away on another tab and back with nothing changed: the year stands as it was, unread.
    screens->tabs.setCurrentWidget(screens->finance);
    screens->tabs.setCurrentWidget(history);
    EXPECT_FALSE(history->selectedStrategy()->isLoading());
    EXPECT_EQ(table->currentIndex().data().toString(), chosen);
    EXPECT_TRUE(table->selectionModel()->isSelected(table->currentIndex()));
    EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);
}

// A change told while the day is loading, after that load read the store, is not lost: the day is
// read again once the load ends. Such a change is told with another that waited on the main loop
// already (the store tells the changes of one turn together), so it reaches the day before the
// answer of its load.
TEST_F(HistoryScreenTest, AChangeToldWhileTheDayLoadsIsReadOnceTheLoadEnds)
{
    loaded();
    const QDate lastMonth = QDate::currentDate().addMonths(-1);
    const QDate tenth(lastMonth.year(), lastMonth.month(), 10);
    pickDate(tenth);
    ASSERT_EQ(rows(), 3);
    const std::optional<Record> bills = recordOn(tenth, "Коммунальные услуги");
    ASSERT_TRUE(bills);

    // A run's change starts a reload of the day; the telling of another change waits behind it.
    BaseHistoryDS* day = history->selectedStrategy();
    StoreEvents::shared().announce(StoreEvents::records);
    QCoreApplication::processEvents();
    ASSERT_TRUE(day->isLoading());
    StoreEvents::shared().announce(StoreEvents::shopping);
    // The reload has read the day; its answer waits on the main loop behind that telling, which
    // the bills' deletion joins.
    day->loadQueue().sync([] {});
    ASSERT_TRUE(screens->writer.removeRecord(bills->pk));
    loaded();
    EXPECT_EQ(rows(), 2);
    for (int row = 0; row < rows(); ++row)
        EXPECT_FALSE(text(row).contains("Коммунальные услуги")) << text(row).toStdString();
}

// A load that cannot read the store says so in every period, instead of an empty day ("список
// пуст") or sums of 0.00 that read as a period without operations.
TEST_F(HistoryScreenTest, AStoreThatCannotBeReadIsShownAsAnErrorInEveryPeriod)
{
    ScratchDir broken;
    QFile store(broken.file("Ledgerwick.sqlite"));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(QByteArray(4096, 'x'));
    store.close();
    HistoryViewController unreadable({screens->storage, broken.path(), [] { return false; }});
    unreadable.resize(375, 667);
    unreadable.setVisible(true);
    history = &unreadable;
    for (int period = 0; period < 4; ++period) {
        SCOPED_TRACE(period);
        QWidget* segment = unreadable.segmentedControl()->buttonAt(period);
        QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
        ASSERT_TRUE(waitUntil([&] {
            const BaseHistoryDS* shown = unreadable.selectedStrategy();
            return shown && !shown->isLoading() && shown->historyArray();
        }));
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(text(0), Localized("HistoryNotRead"));
        EXPECT_TRUE(detail(0).isEmpty()) << detail(0).toStdString();
    }
}

// A click on the date opens the date picker, and so do the keys (Tab to the date, Return); the
// day picked there is the day shown, its rows with their day, their place's icon (the bundled one
// for a place without its own, as the pickers show it) and an exchange's amounts as the row writes
// them (as the operation screen's day list writes them). When the system's calendar reaches a new day, the date's text
// moves on ("Сегодня" becomes "Вчера") without a reload.
TEST_F(HistoryScreenTest, TheDateOpensThePickerAndANewDayRenewsItsText)
{
    ManualClock clock(QDateTime::currentDateTime());
    loaded();
    const QDate lastMonth = QDate::currentDate().addMonths(-1);
    const QDate fifteenth(lastMonth.year(), lastMonth.month(), 15);
    device->execute("UPDATE \"MyObject\" SET \"iconData\" = NULL WHERE \"name\" = 'Сбережения'");
    pickDate(fifteenth);
    EXPECT_EQ(history->selectedStrategy()->selectedDate().date(), fifteenth);
    EXPECT_EQ(history->dateLabel()->text(), DateFormatRU::smartDate(fifteenth.startOfDay()));
    // The dollars bought with the card's roubles, at 11:00: the row names the day and the card,
    // shows the card's icon, and writes both amounts as the day list does, each on a line of its own and the rate under
    // them.
    int bought = -1;
    for (int row = 0; row + 1 < rows(); ++row)
        bought = detail(row).contains("→") ? row : bought;
    ASSERT_GE(bought, 0);
    EXPECT_TRUE(text(bought).startsWith(DateFormatRU::smartDate1(fifteenth.startOfDay()) + " 11:00  Карта"))
        << text(bought).toStdString();
    EXPECT_EQ(detail(bought), "-9 000.00 Руб\n→ 100.00 Дол\nКурс: 90.00");
    const auto image = [&](int row) {
        const QVariant icon = history->tableView()->tableModel()->indexForRow({0, row}).data(Qt::DecorationRole);
        return icon.value<QIcon>().pixmap(QSize(24, 24)).toImage();
    };
    const QImage bundled = PlaceIcon::of({}).pixmap(QSize(24, 24)).toImage();
    EXPECT_FALSE(image(bought).isNull()) << "the card's icon";
    EXPECT_NE(image(bought), bundled) << "the card's icon";
    // The subscription, paid from the savings, which have no icon of their own.
    int subscription = -1;
    for (int row = 0; row + 1 < rows(); ++row)
        subscription = text(row).contains("Подписка") ? row : subscription;
    ASSERT_GE(subscription, 0);
    EXPECT_EQ(image(subscription), bundled);

    pickDate(QDate::currentDate(), Press::keys);
    ASSERT_EQ(history->dateLabel()->text(), Localized("Сегодня"));
    clock.advanceSeconds(24 * 3600);
    StoreEvents::shared().announceUpdateDate();
    EXPECT_EQ(history->dateLabel()->text(), Localized("Вчера"));
    EXPECT_FALSE(history->selectedStrategy()->isLoading()) << "the text alone changed";
}
