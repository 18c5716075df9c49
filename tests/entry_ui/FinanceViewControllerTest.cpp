// The operation screen through its own controls: an expense and an income entered, edited and
// deleted with their change-log rows, saved balances and the day's totals (the Delete key offering the operation a
// click opened, and the keys going on from a deleted operation's place); the future-date
// question; the refusals of the edit guard and a refused store write leaving the store as it
// was; remembered choices across a restart of the screen; the widget's amount; Cancel shown once
// anything is entered; a new operation's choices and an edit moved to another day kept through
// changes elsewhere, and a screen never shown meeting one; the receipt label pressed from the
// keys. In the phone's and the tablet's layout.
#include "FinanceScreenFixture.h"
#include "entry/ExpenceFinancesDS.h"
#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/KalViewController.h"
#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/ui/TagAddictionViewController.h"
#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/ui/CalendarGrid.h"
#include "store/common/StoreEvents.h"
#include "support/KeyWalk.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each case runs in both layouts.
class FinanceViewControllerTest : public FinanceScreenTest, public testing::WithParamInterface<ScreenPresenter::Idiom> {
protected:
    void SetUp() override
    {
        FinanceScreenTest::SetUp();
        open(GetParam());
    }

    // The end of a run as the engine announces it, once it wrote the service's data.
    static void runEnds(StoreEvents::Changes changes)
    {
        StoreEvents::shared().announce(changes);
        QCoreApplication::processEvents();
    }

    // A run that brings what a form being filled in does not show: a family member's expense and
    // a place's icon.
    void changesElsewhere()
    {
        insertRecord(memberPk, noon);
        runEnds(StoreEvents::records | StoreEvents::balances);
        sql("UPDATE \"MyObject\" SET \"iconData\" = x'00' WHERE \"moId\" = 101");
        runEnds(StoreEvents::places);
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, FinanceViewControllerTest,
                         testing::Values(ScreenPresenter::Idiom::phone, ScreenPresenter::Idiom::tablet),
                         [](const auto& info) {
                             return info.param == ScreenPresenter::Idiom::phone ? "phone" : "tablet";
                         });

TEST_P(FinanceViewControllerTest, ExpenseEnteredEditedAndDeleted)
{
    type("1,5+2");
    click("saveButton");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_DOUBLE_EQ(records().front().difference, -3.5);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -3.5);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::add);
    EXPECT_TRUE(control<QLineEdit>("amountField")->text().isEmpty());
    ASSERT_EQ(historyRows(), 2);
    EXPECT_EQ(historyText(1), Localized(QStringLiteral("Итого: ")));
    EXPECT_EQ(historyDetail(1), QStringLiteral("3.50 RUB"));

    tap(control<TableView>("historyTable"), 0);
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("3.50"));
    EXPECT_TRUE(control<QPushButton>("cancelButton")->isVisibleTo(screen.get()));
    type("10");
    click("saveButton");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_DOUBLE_EQ(records().front().difference, -10.0);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -10.0);
    EXPECT_EQ(historyDetail(1), QStringLiteral("10.00 RUB"));

    sql("DELETE FROM \"ChangeListCD\""); // uploaded meanwhile
    pressDelete(0);
    EXPECT_TRUE(records().empty());
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), 0.0);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::remove);
    EXPECT_EQ(historyText(0), Localized(QStringLiteral("нет трат")));
}

TEST_P(FinanceViewControllerTest, IncomeEnteredWithASourceAndTotalsPerCurrency)
{
    type("7"); // kept on the expense tab while the income tab is used
    tab(1);
    EXPECT_FALSE(control<QPushButton>("dateButton")->text().isEmpty());
    type("100");
    click("saveButton");
    EXPECT_TRUE(records().empty()); // no source chosen yet

    choose(1, QStringLiteral("Зарплата"));
    type("100");
    click("saveButton");
    choose(1, QStringLiteral("Зарплата"));
    click("currencyButton");
    pick(QStringLiteral("Euro"));
    type("2.5");
    click("saveButton");

    ASSERT_EQ(records().size(), 2u);
    EXPECT_DOUBLE_EQ(records()[0].difference, 100.0);
    EXPECT_EQ(records()[0].operationType, Record::income);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), 100.0);
    EXPECT_DOUBLE_EQ(balanceOf(101, 302), 2.5);
    EXPECT_EQ(changeLog().size(), 2u);
    EXPECT_EQ(historyText(2), Localized(QStringLiteral("Итого: ")));
    EXPECT_EQ(historyDetail(2), QStringLiteral("2.50 Eur\n100.00 RUB")) << "one sum per line";

    pressDelete(1);
    EXPECT_EQ(records().size(), 1u);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), 0.0);

    tab(0);
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("7"));
}

TEST_P(FinanceViewControllerTest, FutureDateAsksFirst)
{
    click("nextDayButton");
    type("2");
    click("saveButton");
    answer(Localized(QStringLiteral("Нет")));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("2.00"));

    click("saveButton");
    answer(Localized(QStringLiteral("Да")));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().operationDate, QDateTime(noon.date().addDays(1), QTime(0, 1)));
    EXPECT_TRUE(balances().empty() || balanceOf(101, 301) == 0.0);
}

TEST_P(FinanceViewControllerTest, RefusalsLeaveTheStoreAsItWas)
{
    type("4");
    click("saveButton");
    const auto before = std::tuple(records().size(), changeLog().size(), balances());

    syncRunning = true;
    type("5");
    click("saveButton");
    pressDelete(0);
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Wait for a while")));
    syncRunning = false;
    {
        const std::lock_guard engine(globalEditLock());
        click("saveButton");
        pressDelete(0);
    }
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Wait_until_updated")));
    EXPECT_EQ(std::tuple(records().size(), changeLog().size(), balances()), before);
    EXPECT_DOUBLE_EQ(records().front().difference, -4.0);
}

TEST_P(FinanceViewControllerTest, RefusedWriteShowsTheFailureAndKeepsTheForm)
{
    failRecordWrites();
    type("12");
    click("saveButton");
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Не удалось провести операцию")));
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("12.00"));
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(changeLog().empty());
}

TEST_P(FinanceViewControllerTest, EqualsEvaluatesAndEditingStartsFromThePlainNumber)
{
    QLineEdit* field = control<QLineEdit>("amountField");
    type("120+35*2");
    click("equalsButton");
    EXPECT_EQ(field->text(), QStringLiteral("190"));
    type("1/0");
    click("equalsButton");
    EXPECT_EQ(messages().last(),
              Localized(QStringLiteral("Ошибка")) + QStringLiteral(": ") +
                  Localized(QStringLiteral("Dividing by zero.")));
    EXPECT_EQ(alerts.alert(alerts.all().back()).title, Localized(QStringLiteral("Calculator")));
    EXPECT_EQ(field->text(), QStringLiteral("1/0"));
    type("");
    const qsizetype shown = messages().size();
    click("equalsButton");
    EXPECT_EQ(messages().size(), shown) << "an empty field is not an error";
    type("12.00");
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(field, &focus);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
}

TEST_P(FinanceViewControllerTest, CancelIsShownOnceAnythingIsEnteredAndTheReceiptGivesWay)
{
    const auto shows = [&](bool cancel) {
        EXPECT_EQ(control<QPushButton>("cancelButton")->isVisible(), cancel);
        EXPECT_EQ(control<QLabel>("receiptLabel")->isVisible(), !cancel);
    };
    shows(false);
    type("12");
    shows(true);
    click("cancelButton");
    shows(false);
    EXPECT_TRUE(control<QLineEdit>("amountField")->text().isEmpty());

    tap(control<TableView>("paramsTable"), 2);
    auto* tags = picker<TagAddictionViewController>();
    ASSERT_NE(tags, nullptr);
    QTest::keyClicks(tags->tagTextView(), QStringLiteral("Taxi"));
    QTest::mouseClick(tags->buttonDone(), Qt::LeftButton);
    QCoreApplication::processEvents();
    shows(true); // a comment alone
    click("cancelButton");
    shows(false);
}

// The receipt label is pressed as a button is: reached by Tab, opened by Space, Return or Enter
// as by a click; while a photo uploads it waits and takes neither.
TEST_P(FinanceViewControllerTest, TheReceiptLabelIsReachedByTabAndPressedByTheKeys)
{
    int opened = 0;
    screen->setReceiptChoices([&] { ++opened; });
    auto* receipt = control<QLabel>("receiptLabel");
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    control<TableView>("paramsTable")->setFocus();
    ASSERT_TRUE(tabUntil([&] { return receipt->hasFocus(); }));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(receipt, key);
    QTest::mouseClick(receipt, Qt::LeftButton);
    EXPECT_EQ(opened, 4);
    screen->startedUploadPhoto();
    QTest::keyClick(receipt, Qt::Key_Space);
    QTest::mouseClick(receipt, Qt::LeftButton);
    EXPECT_EQ(opened, 4);
    screen->finishedUploadPhoto();
}

// The day list is its own model (checked by QAbstractItemModelTester throughout): a save adds its
// row and a change elsewhere that leaves the day as it was keeps the row chosen and the scroll.
TEST_P(FinanceViewControllerTest, TheDayListKeepsItsChoiceAndScrollThroughAChangeElsewhere)
{
    TableView* history = control<TableView>("historyTable");
    const QAbstractItemModelTester checked(history->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int amount = 1; amount <= 25; ++amount) {
        type(QByteArray::number(amount).constData());
        click("saveButton");
    }
    ASSERT_EQ(historyRows(), 26);
    history->scrollTo(history->tableModel()->indexForRow({0, 20}));
    clickRow(history, 20);
    ASSERT_TRUE(screen->currentStrategy()->form().isEdit());
    QScrollBar* scroll = history->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the day is longer than its list";
    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();
    const QString chosen = historyText(history->currentIndex().row());

    QSignalSpy resets(history->tableModel(), &QAbstractItemModel::modelReset);
    QSignalSpy reloads(history->tableModel(), &TableModel::reloaded);
    StoreEvents::shared().announce(StoreEvents::records | StoreEvents::places); // another device's change
    QCoreApplication::processEvents();
    ASSERT_EQ(reloads.count(), 1) << "the day was read again";
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(history->currentIndex().row(), 20);
    EXPECT_EQ(historyText(history->currentIndex().row()), chosen);
    EXPECT_EQ(scroll->value(), scrolled);
}

// Deleting an operation in the middle of a long day list scrolled to it leaves no row current and the list where it
// was, and the keys go on from its place, not from the list's top.
TEST_P(FinanceViewControllerTest, AfterAnOperationIsDeletedTheKeysGoOnFromItsPlace)
{
    for (int amount = 1; amount <= 30; ++amount) {
        type(QByteArray::number(amount).constData());
        click("saveButton");
    }
    ASSERT_EQ(historyRows(), 31);
    EXPECT_EQ(keysAfterDeletingByKeys(*control<TableView>("historyTable"), {0, 15}), "");
    EXPECT_EQ(records().size(), 24u);
}

// A click on a row opens its operation in the form and leaves the keys in the list, where Delete offers that
// operation's delete as any list offers its row's: Return deletes it and the edit ends with it. Another row offers
// none while the form holds an operation, whose edit its delete would throw away.
TEST_P(FinanceViewControllerTest, TheDeleteKeyOffersTheOperationAClickOpenedInTheForm)
{
    for (const char* amount : {"3", "4"}) {
        type(amount);
        click("saveButton");
    }
    ASSERT_EQ(historyRows(), 3);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    TableView* history = control<TableView>("historyTable");
    // A key as the keyboard sends it: to whatever has the keys (the menu on show, else the focus).
    const auto press = [](Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); };
    clickRow(history, 1);
    ASSERT_TRUE(screen->currentStrategy()->form().isEdit());
    const QString opened = control<QLineEdit>("amountField")->text();
    ASSERT_EQ(QApplication::focusWidget(), history) << "the keys are in the list";

    press(Qt::Key_Up);
    press(Qt::Key_Delete);
    EXPECT_EQ(shownRowMenu(*history), nullptr) << "another operation offers no delete while the form holds one";
    press(Qt::Key_Down);
    press(Qt::Key_Delete);
    QMenu* menu = shownRowMenu(*history);
    ASSERT_NE(menu, nullptr) << "Delete offers the delete of the operation in the form";
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), Localized(QStringLiteral("Удалить")));
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(records().size(), 1u);
    EXPECT_NE(QString::number(-records().front().difference, 'f', 2), opened) << "the operation opened went";
    EXPECT_FALSE(screen->currentStrategy()->form().isEdit());
    EXPECT_TRUE(control<QLineEdit>("amountField")->text().isEmpty());
    EXPECT_FALSE(control<QPushButton>("cancelButton")->isVisible());
}

// A record open for editing that goes meanwhile (a synchronisation, another screen) ends the
// edit: on its Save before the screen heard of it, or when the change is heard; either way the
// form starts again, the keyboard closes and the screen shows the day as it now is.
TEST_P(FinanceViewControllerTest, RecordGoneWhileOpenForEditingLeavesTheForm)
{
    const auto openForEditing = [&] {
        type("4");
        click("saveButton");
        ASSERT_EQ(historyRows(), 2);
        tap(control<TableView>("historyTable"), 0);
        ASSERT_TRUE(screen->currentStrategy()->form().isEdit());
        ASSERT_TRUE(control<QPushButton>("cancelButton")->isVisible());
    };
    const auto formLeft = [&] {
        EXPECT_FALSE(screen->currentStrategy()->form().isEdit());
        EXPECT_TRUE(control<QLineEdit>("amountField")->text().isEmpty());
        EXPECT_FALSE(control<QPushButton>("cancelButton")->isVisible());
        EXPECT_EQ(historyText(0), Localized(QStringLiteral("нет трат")));
        EXPECT_TRUE(records().empty());
    };

    openForEditing();
    sql("DELETE FROM \"Record\""); // deleted by a synchronisation not heard of yet
    type("6");
    click("saveButton");
    formLeft();

    openForEditing();
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(control<QLineEdit>("amountField"), &focus);
    ASSERT_TRUE(screen->amountKeyboard() && screen->amountKeyboard()->isVisible());
    sql("DELETE FROM \"Record\"");
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    formLeft();
    EXPECT_EQ(
        messages().last(),
        Localized(QStringLiteral("Редактируемая запись была изменена на сервере! Редактирование будет прервано.")));
    EXPECT_FALSE(screen->amountKeyboard() && screen->amountKeyboard()->isVisible());
}

// With remembering off, what was chosen for a new expense or income stays through a run that
// brings other data: its Save files where the person chose. A chosen place the run deleted gives
// way to the default one.
TEST_P(FinanceViewControllerTest, ANewOperationKeepsItsChoicesThroughChangesElsewhere)
{
    choose(0, QStringLiteral("Карта"));
    changesElsewhere();
    type("3");
    changesElsewhere();
    click("saveButton");
    EXPECT_DOUBLE_EQ(balanceOf(102, 301), -3.0);

    tab(1);
    choose(1, QStringLiteral("Зарплата"));
    changesElsewhere();
    choose(0, QStringLiteral("Карта"));
    type("40");
    changesElsewhere();
    EXPECT_EQ(rowsOf(control<TableView>("paramsTable")).mid(0, 2),
              QStringList({QStringLiteral("Карта"), QStringLiteral("Зарплата")}));
    click("saveButton");
    EXPECT_DOUBLE_EQ(balanceOf(102, 301), 37.0);
    EXPECT_EQ(records().back().objectId, 401);

    MyObject safe;
    safe.moId = 103;
    safe.name = QStringLiteral("Сейф");
    safe.objectType = placeTypePk;
    ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), safe));
    tab(0);
    choose(0, QStringLiteral("Сейф"));
    type("5");
    sql("DELETE FROM \"MyObject\" WHERE \"moId\" = 103");
    runEnds(StoreEvents::places);
    EXPECT_EQ(rowsOf(control<TableView>("paramsTable")).value(0), QStringLiteral("Кошелек"));
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("5"));
    click("saveButton");
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -5.0);
}

// A record open for editing and moved to another day, by the arrow or the calendar, is no
// longer in the day on screen; a run meanwhile leaves the edit open, and its Save changes that
// record instead of adding another.
TEST_P(FinanceViewControllerTest, AnEditMovedToAnotherDayOutlastsChangesElsewhere)
{
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"the previous day's arrow", [&] { click("previousDayButton"); }},
        {"the calendar",
         [&] {
             click("dateButton");
             auto* calendar = picker<KalViewController>();
             ASSERT_NE(calendar, nullptr);
             QTest::mouseClick(calendar->calendar()->buttonForDate(QDate(2026, 3, 9)), Qt::LeftButton);
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& [how, move] : moves) {
        SCOPED_TRACE(how);
        sql("DELETE FROM \"Record\"");
        type("4");
        click("saveButton");
        ASSERT_EQ(records().size(), 1u);
        tap(control<TableView>("historyTable"), 0);
        type("9");
        move();
        ASSERT_EQ(screen->currentStrategy()->form().selectedDate.date(), QDate(2026, 3, 9));
        const qsizetype shown = messages().size();
        changesElsewhere();
        EXPECT_EQ(messages().size(), shown) << "no alert";
        EXPECT_TRUE(screen->currentStrategy()->form().isEdit());
        EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("9"));
        type("11");
        click("saveButton");
        std::vector<Record> mine;
        for (const Record& record : records()) {
            if (record.user == userPk)
                mine.push_back(record);
        }
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_DOUBLE_EQ(mine.front().difference, -11.0);
        EXPECT_EQ(mine.front().operationDate.date(), QDate(2026, 3, 9));
        click("nextDayButton");
    }
}

// A screen made but never shown has no form yet: a change in the store leaves it be, and it
// works once shown.
TEST_P(FinanceViewControllerTest, AScreenNeverShownOutlastsAChange)
{
    screen = std::make_unique<FinanceViewController>(context(), GetParam());
    changesElsewhere();
    screen->show();
    type("6");
    click("saveButton");
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -6.0);
}

// The tabs are the screen's buttons (the transfers' wider on the phone) with dividers between
// them; a touch on the selected tab, or one let go away from its tab, changes nothing.
TEST_P(FinanceViewControllerTest, TabsSwitchOnlyOnATouchUpOnAnotherTab)
{
    auto* tabs = control<CustomSegmentedControl>("tabs");
    const bool phone = GetParam() == ScreenPresenter::Idiom::phone;
    for (int i = 0; i < FinanceViewController::tabCount; ++i)
        EXPECT_EQ(tabs->buttonAt(i)->size(), phone ? QSize(i == 2 ? 100 : 70, 29) : QSize(120, 40)) << i;
    EXPECT_EQ(tabs->findChildren<QLabel*>().size(), 3);

    type("7");
    QTest::mouseClick(tabs->buttonAt(0), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("7"));
    // Pressed on a tab and let go off it, by the mouse or by a touch over the shown tab: the shown
    // tab stays, and stays the marked one.
    static QPointingDevice* const touchscreen = QTest::createTouchDevice();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    const std::vector<std::pair<const char*, std::function<void()>>> releasesOff = {
        {"mouse",
         [&] {
             QTest::mousePress(tabs->buttonAt(1), Qt::LeftButton);
             QTest::mouseRelease(tabs->buttonAt(1), Qt::LeftButton, {}, QPoint(-5, -5));
         }},
        {"touch", [&] {
             QTest::touchEvent(tabs, touchscreen).press(0, tabs->buttonAt(1)->geometry().center());
             QTest::touchEvent(tabs, touchscreen).release(0, tabs->buttonAt(0)->geometry().center());
         }}};
    for (const auto& [how, releaseOff] : releasesOff) {
        SCOPED_TRACE(how);
        releaseOff();
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs->selectedSegmentIndex(), 0);
        EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("7"));
        EXPECT_TRUE(tabs->buttonAt(0)->isChecked());
        EXPECT_FALSE(tabs->buttonAt(1)->isChecked());
    }
    QTest::mouseClick(tabs->buttonAt(1), Qt::LeftButton);
    EXPECT_EQ(tabs->selectedSegmentIndex(), 1);
    EXPECT_TRUE(control<QLineEdit>("amountField")->text().isEmpty());
    EXPECT_TRUE(tabs->buttonAt(1)->isChecked());
    EXPECT_FALSE(tabs->buttonAt(0)->isChecked());
}

TEST_P(FinanceViewControllerTest, RememberedPlaceSurvivesARestart)
{
    remember = true;
    choose(0, QStringLiteral("Карта"));
    screen.reset();
    defaults.reload();
    open(GetParam());
    EXPECT_EQ(screen->currentStrategy()->form().repository_id, 102);
    type("3");
    click("saveButton");
    EXPECT_DOUBLE_EQ(balanceOf(102, 301), -3.0);
}

TEST_P(FinanceViewControllerTest, WidgetAmountOpensANewExpenseOfNowOnTheDefaultsWithTheCategoryPickerOpen)
{
    sql(QStringLiteral("UPDATE \"MyObject\" SET \"nuid\" = %1 WHERE \"moId\" = 102").arg(userId)); // the user's own
    sql("UPDATE \"Currency\" SET \"isDefault\" = (\"moId\" = 302)");
    type("5");
    click("saveButton");
    tap(control<TableView>("historyTable"), 0); // open for editing, on the day before
    click("previousDayButton");

    screen->showFinancesFromWidgetWithAmount(QStringLiteral("12.5"));
    const FinanceForm& form = screen->currentStrategy()->form();
    EXPECT_EQ(control<CustomSegmentedControl>("tabs")->selectedSegmentIndex(), 0);
    EXPECT_FALSE(form.isEdit());
    EXPECT_EQ(form.selectedDate, Clock::shared().now());
    EXPECT_EQ(form.repository_id, 102);
    EXPECT_EQ(form.currency_id, 302);
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("12.5"));
    ASSERT_NE(picker<SelectCategoryViewController>(), nullptr);

    pick(QStringLiteral("Еда"));
    click("saveButton");
    ASSERT_EQ(records().size(), 2u);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -5.0); // the record that was open is as it was
    EXPECT_DOUBLE_EQ(balanceOf(102, 302), -12.5);
}

} // namespace
