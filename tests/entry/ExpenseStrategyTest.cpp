// The expense and income strategies against a store on disk: what Save refuses and writes, the
// change-log row and saved balance of each add, edit and delete, the future-date path, the
// refusals of the edit guard, a write the store refuses, and the choices after a
// synchronisation renumbered or removed what the form holds.
#include "EntryStoreFixture.h"
#include "entry/ExpenceFinancesDS.h"
#include "entry/IncomeFinancesDS.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"

#include <gtest/gtest.h>

namespace {

class ExpenseStrategyTest : public EntryStoreFixture {
protected:
    void SetUp() override
    {
        EntryStoreFixture::SetUp();
        // Each test starts with a fresh expense strategy whose selected date is the fixture
        // clock's noon.
        expense = std::make_unique<ExpenceFinancesDS>(context());
        expense->setOriginDate();
        expense->setSelectedDate(noon);
    }

    void TearDown() override
    {
        expense.reset();
        EntryStoreFixture::TearDown();
    }

    // Puts the text into the form's sum field as typed and presses Save, returning the step Save
    // reached.
    BaseFinancesDS::SaveStep save(const char* amount)
    {
        expense->form().sumString = QString::fromUtf8(amount);
        return expense->spendClick();
    }

    std::unique_ptr<ExpenceFinancesDS> expense;
};

using Step = BaseFinancesDS::SaveStep;

TEST_F(ExpenseStrategyTest, AmountTextsThatAreRefusedWriteNothing)
{
    const QString wrong = Localized(QStringLiteral("Введите правильное значение суммы расхода"));
    const QString ceiling = Localized(QStringLiteral("Значение суммы не должно превышать 9223372036854"));
    // The sum field takes expressions. Division by zero, a negative result, zero and an
    // overflowing power all get the wrong-sum message. The two values just above the ceiling named
    // in the message get the ceiling message.
    const struct {
        const char* text;
        QString message;
    } cases[] = {
        {"", wrong},
        {"abc", wrong},
        {"1/0", wrong},
        {"-5", wrong},
        {"5-7", wrong},
        {"0", wrong},
        {"2^99999", wrong},
        {"9223372036855", ceiling},
        {"9223372036854.01", ceiling},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Counting alerts before each case checks that every refusal shows exactly one new alert.
        const int before = int(messages().size());
        EXPECT_EQ(save(c.text), Step::refused);
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().last(), c.message);
    }
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(changeLog().empty());
}

TEST_F(ExpenseStrategyTest, ExpenseIsAddedEditedAndDeletedWithItsLogAndBalance)
{
    // The sum is an expression with a decimal comma: 1,5+2 is 3.5, which an expense stores as the
    // difference -3.5.
    ASSERT_EQ(save("1,5+2"), Step::saved);
    ASSERT_EQ(records().size(), 1u);
    const Record added = records().front();
    EXPECT_DOUBLE_EQ(added.difference, -3.5);
    EXPECT_EQ(added.operationType, Record::expense);
    EXPECT_EQ(added.operationDate, noon); // today: the current time
    // The saved balance of place 101 in currency 301 moves by the same -3.5.
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -3.5);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::add);
    EXPECT_EQ(changeLog().front().typeChanged, QStringLiteral("waste"));
    // A successful save empties the sum field, while the day's total shows the amount as positive
    // 3.5.
    EXPECT_TRUE(expense->form().sumString.isEmpty());
    ASSERT_EQ(expense->financeArray().size(), 1u);
    EXPECT_DOUBLE_EQ(expense->dayTotals().front().sum, 3.5);

    // the service has the record now: its row is gone and a later edit logs a change
    sql("DELETE FROM \"ChangeListCD\"");
    // Loading history row 0 fills the form, with the sum shown to two decimals.
    expense->selectHistoryRow(0);
    EXPECT_EQ(expense->form().sumString, QStringLiteral("3.50"));
    // An hour later the edit is saved on the same day, so the record keeps its noon time rather
    // than taking 13:00.
    clock.advanceSeconds(3600);
    ASSERT_EQ(save("5"), Step::saved);
    EXPECT_DOUBLE_EQ(records().front().difference, -5.0);
    EXPECT_EQ(records().front().operationDate, noon); // the same day keeps the time
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -5.0);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::change);

    // Deleting history row 0 removes the record and takes its -5 off the balance, back to 0.
    EXPECT_TRUE(expense->commitDelete(0));
    EXPECT_TRUE(records().empty());
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), 0.0);
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog().front().actionId, ChangeListCD::remove);
    EXPECT_EQ(changeLog().front().objectId, added.moId);
}

TEST_F(ExpenseStrategyTest, IncomeIsStoredPositiveAndNeedsASource)
{
    // The income strategy refuses to save until a source is chosen.
    IncomeFinancesDS income(context());
    income.setOriginDate();
    income.setSelectedDate(noon);
    income.form().sumString = QStringLiteral("10");
    EXPECT_EQ(income.spendClick(), Step::refused);
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Выберите необходимый источник доходов")));

    MyObject source;
    source.moId = 201;
    source.name = QStringLiteral("Зарплата");
    income.setCategory(source);
    income.form().sumString = QStringLiteral("10");
    ASSERT_EQ(income.spendClick(), Step::saved);
    // Income is stored positive and raises the balance. It is logged under the same waste type as
    // an expense.
    EXPECT_DOUBLE_EQ(records().front().difference, 10.0);
    EXPECT_EQ(records().front().operationType, Record::income);
    EXPECT_EQ(changeLog().front().typeChanged, QStringLiteral("waste"));
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), 10.0);
    income.selectHistoryRow(0);
    // The income history shows "10" where the expense history showed "3.50".
    EXPECT_EQ(income.form().sumString, QStringLiteral("10"));
    // Only the expense screen shows a receipt.
    EXPECT_FALSE(income.showsReceipt());
    EXPECT_TRUE(expense->showsReceipt());
}

TEST_F(ExpenseStrategyTest, DatesOfNewRecordsByDay)
{
    // A new record on a past day is dated 23:59 of that day.
    expense->setSelectedDate(noon.addDays(-3));
    ASSERT_EQ(save("1"), Step::saved);
    EXPECT_EQ(records().back().operationDate, QDateTime(noon.date().addDays(-3), QTime(23, 59)));

    expense->setSelectedDate(noon.addDays(2));
    // A future day asks first and writes nothing. The form keeps the sum, formatted as 2.00.
    EXPECT_EQ(save("2"), Step::askFutureDate); // "Нет" is nothing further
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(expense->form().sumString, QStringLiteral("2.00"));
    // makeRecord is the confirmed path and dates the record 00:01 of that day.
    ASSERT_TRUE(expense->makeRecord()); // "Да"
    EXPECT_EQ(records().back().operationDate, QDateTime(noon.date().addDays(2), QTime(0, 1)));
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -1.0); // a future record moves no balance
}

TEST_F(ExpenseStrategyTest, DeleteIsRefusedWhileARunIsActiveOrTheLockIsBusy)
{
    ASSERT_EQ(save("7"), Step::saved);
    // The log is copied so the refused deletes can be shown to add no rows.
    const auto log = changeLog();
    syncRunning = true;
    EXPECT_FALSE(expense->commitDelete(0));
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Wait for a while")));
    syncRunning = false;
    {
        // While the test holds the lock, the strategy must refuse the delete rather than wait.
        const std::lock_guard engine(globalEditLock());
        EXPECT_FALSE(expense->commitDelete(0));
    }
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Wait_until_updated")));
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(changeLog().size(), log.size());
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -7.0);
    // the lock was given back
    EXPECT_TRUE(globalEditLock().try_lock());
    globalEditLock().unlock();
}

TEST_F(ExpenseStrategyTest, RefusedWriteShowsTheFailureAndKeepsTheForm)
{
    // The triggers abort every insert and update on Record, so the failure happens inside the
    // write itself.
    failRecordWrites();
    expense->form().comment = QStringLiteral("обед");
    // failed, unlike refused, means the write was tried. The form still keeps the sum, as 12.00,
    // and the comment.
    EXPECT_EQ(save("12"), Step::failed);
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Не удалось провести операцию")));
    EXPECT_EQ(expense->form().sumString, QStringLiteral("12.00"));
    EXPECT_EQ(expense->form().comment, QStringLiteral("обед"));
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(changeLog().empty());
    // No balance row exists either: nothing was written.
    EXPECT_TRUE(balances().empty());
}

TEST_F(ExpenseStrategyTest, EditFollowsARenumberedRecordAndEndsWhenItIsGone)
{
    ASSERT_EQ(save("4"), Step::saved);
    expense->selectHistoryRow(0);
    // The record stays in the store under a new moId, as a synchronisation may assign.
    sql("UPDATE \"Record\" SET \"moId\" = 777"); // the service gave its own id
    expense->updateData();
    EXPECT_TRUE(expense->form().isEdit());
    EXPECT_TRUE(expense->canEditRow(0)); // the operation it holds, under its new id, may be deleted

    sql("DELETE FROM \"Record\"");
    expense->updateData();
    // Once the record is gone, updateData ends the edit and shows the alert that says why.
    EXPECT_FALSE(expense->form().isEdit());
    EXPECT_EQ(
        messages().last(),
        Localized(QStringLiteral("Редактируемая запись была изменена на сервере! Редактирование будет прервано.")));
}

TEST_F(ExpenseStrategyTest, CurrencyFollowsRenumberingAndEmptiesWhenDeleted)
{
    EXPECT_EQ(expense->form().currency_id, 301);
    EXPECT_EQ(expense->form().currencyLabel, QStringLiteral("RUB"));
    // 301 is renumbered to 3301, and after updateData the form holds the new id.
    sql("UPDATE \"Currency\" SET \"moId\" = 3301 WHERE \"moId\" = 301");
    expense->updateData();
    EXPECT_EQ(expense->form().currency_id, 3301);
    sql("DELETE FROM \"Currency\" WHERE \"moId\" = 3301");
    expense->updateData();
    // With the currency deleted, the form holds none: id 0 and an empty label.
    EXPECT_EQ(expense->form().currency_id, 0);
    EXPECT_TRUE(expense->form().currencyLabel.isEmpty());
}

TEST_F(ExpenseStrategyTest, DayStepKeepsTheTimeAcrossTheClockChange)
{
    // 29 March 2026 is the clock change in Berlin, the fixture's zone. Stepping back a fixed 86400
    // seconds from 29 March 10:15 would land on 28 March 09:15; the day step keeps 10:15 on both
    // days.
    expense->setSelectedDate(QDateTime(QDate(2026, 3, 30), QTime(10, 15)));
    expense->stepDate(-1);
    EXPECT_EQ(expense->form().selectedDate, QDateTime(QDate(2026, 3, 29), QTime(10, 15)));
    expense->stepDate(-1);
    EXPECT_EQ(expense->form().selectedDate, QDateTime(QDate(2026, 3, 28), QTime(10, 15)));
}

TEST_F(ExpenseStrategyTest, RememberedChoicesSurviveARestartAndFallBackWhenStale)
{
    // With remember on, choosing the card is saved for later starts.
    remember = true;
    MyObject card;
    card.moId = 102;
    card.name = QStringLiteral("Карта");
    expense->setRepository(card);
    defaults.reload(); // another start of the program

    ExpenceFinancesDS restarted(context());
    restarted.setOriginDate();
    EXPECT_EQ(restarted.form().repository_id, 102);
    EXPECT_EQ(restarted.form().paramsTableSourceData.front(), QStringLiteral("Карта"));

    sql("DELETE FROM \"MyObject\" WHERE \"moId\" = 102");
    // Once place 102 is deleted, the remembered choice is stale and the strategy falls back to
    // place 101.
    restarted.setOriginDate();
    EXPECT_EQ(restarted.form().repository_id, 101);

    // With remember off, a choice is not saved, so the cleared selection stays 0.
    remember = false;
    selections->clearSelections();
    expense->setRepository(card);
    EXPECT_EQ(selections->selectedID(SavedSelections::Choice::expensesPlace), 0);
}

} // namespace
