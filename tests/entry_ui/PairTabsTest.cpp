// The operation screen's pairs through its own controls: a transfer, an exchange, a loan given
// and one taken, each entered, edited and deleted, with both records, their link, the change-log
// rows and the saved balances (against the engine's recount) after every step; bad input refused
// with nothing written, as are a refused store write and a delete during a synchronisation; an
// exchange saved while the engine imports a large list in another thread; a place, a currency
// and a record renumbered by a synchronisation while the tab is open; every tab following a new
// day; the tablet layout.
#include "FinanceScreenFixture.h"
#include "entry/ChangeMoneyFinanceDS.h"
#include "entry/MoveMoneyFinancesDS.h"
#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/SelectRepositoryViewController.h"
#include "foundation/ui/BundleImage.h"
#include "platform/Localization.h"
#include "platform/NamedLock.h"
#include "store/common/SavedBalanceUpkeep.h"
#include "store/common/StoreEvents.h"
#include "store/engine/BalanceRecount.h"
#include "store/engine/CoreDataManage.h"
#include "store/engine/RecordImport.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Ends the test run with a failure when the test has not finished within the limit, so that a
// deadlock fails instead of hanging. The limit is generous: it only ends a hang.
class HangWatch {
public:
    // The thread waits up to `seconds` for done_. If the wait times out, it prints and aborts the
    // whole run. Waiting with a predicate covers the destructor setting done_ before the thread
    // started waiting, and it covers spurious wakeups.
    explicit HangWatch(int seconds)
        : thread_([this, seconds] {
            std::unique_lock lock(mutex_);
            if (!finished_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                std::fprintf(stderr, "Still not finished after %d s: the save and the import wait for each other\n",
                             seconds);
                std::abort();
            }
        })
    {
    }

    ~HangWatch()
    {
        {
            // done_ is set under the mutex. Otherwise the watcher could test the predicate, miss
            // the change and sleep through the notification until the timeout aborted a test that
            // had finished.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        // Joined so the thread never outlives the mutex, condition and flag it uses.
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    // Declared last on purpose: members are built in declaration order, so the thread starts only
    // once the mutex, condition and flag exist.
    std::thread thread_;
};

class PairTabsTest : public FinanceScreenTest {
protected:
    void SetUp() override
    {
        FinanceScreenTest::SetUp();
        open();
        // A second manager on the same directory, after open(), for the engine's recount. A
        // failure to set the user stops the test in SetUp.
        engineStore = std::make_unique<CoreDataManage>(dir.path());
        ASSERT_TRUE(engineStore->setCurrentUserByIdentString(User::getStringIdFromInt(userId)).ok());
    }

    void TearDown() override
    {
        // Released before the base fixture tears down, the reverse of the order SetUp made them
        // in.
        engineStore.reset();
        FinanceScreenTest::TearDown();
    }

    // The saved balances in cents, rows of 0 left out.
    std::map<BalanceKey, qint64> savedCents()
    {
        std::map<BalanceKey, qint64> cents;
        for (const auto& [key, balance] : balances()) {
            // Cents make the comparison exact: 100.5 becomes 10050. A balance under half a cent
            // rounds to 0 and is left out, like a row the recount does not write.
            if (qRound64(balance * 100) != 0)
                cents[key] = qRound64(balance * 100);
        }
        return cents;
    }

    // The saved balances are what the engine's recount from the records makes of them.
    void expectBalancesEqualRecount()
    {
        // The screen's balances are read before the recount, then compared with what the table
        // holds after the engine recounted the records.
        const auto saved = savedCents();
        ASSERT_TRUE(BalanceRecount(*engineStore).calculateBalance().ok());
        EXPECT_EQ(saved, savedCents());
    }

    // The change-log rows as (action, object id, word), oldest first.
    std::vector<std::tuple<qint32, qint32, QString>> logRows()
    {
        std::vector<std::tuple<qint32, qint32, QString>> rows;
        for (const ChangeListCD& row : changeLog())
            rows.emplace_back(row.actionId, row.objectId.value_or(0), row.typeChanged);
        return rows;
    }

    // The one stored pair: its outgoing and incoming records.
    std::pair<Record, Record> onePair()
    {
        const auto all = links();
        // Exactly one link and two records are expected. The record whose pk is the link's record1
        // is the outgoing one; a missing record1 becomes 0, matches no pk, and leaves both records
        // in `to`.
        EXPECT_EQ(all.size(), 1u);
        EXPECT_EQ(records().size(), 2u);
        Record from;
        Record to;
        for (const Record& record : records())
            (record.pk == all.front().record1.value_or(0) ? from : to) = record;
        return {from, to};
    }

    // The who/whom field on screen (fields of earlier reloads may wait for their deletion).
    void setWhoWhom(const char* name)
    {
        for (QLineEdit* field : screen->findChildren<QLineEdit*>(QStringLiteral("whoWhomField"))) {
            // isVisibleTo(screen) passes over fields of earlier reloads that are hidden but not
            // yet deleted. The first visible field gets the name.
            if (field->isVisibleTo(screen.get()))
                return field->setText(QString::fromUtf8(name));
        }
        ADD_FAILURE() << "no who/whom field on screen";
    }
    int selectedTab() { return control<CustomSegmentedControl>("tabs")->selectedSegmentIndex(); }

    // The rows of the day list of a pair tab (which has no total row).
    int pairRows()
    {
        TableModel* model = control<TableView>("historyTable")->tableModel();
        // The day's rows are children of the first top-level index, so they are counted there, not
        // at the model's top.
        return model->rowCount(model->index(0, 0, {}));
    }

    // Edits the only pair of the transfers tab to `amount`, then deletes it, checking the store
    // after each step.
    void editAndDeleteTheTransfer(const char* amount, qint32 fromPlace, qint32 toPlace, bool loan = false)
    {
        // The log is emptied, so logRows() below holds only this edit's rows.
        sql("DELETE FROM \"ChangeListCD\""); // uploaded meanwhile
        // The pair's moment, kept to check that the edit leaves the pair on its day.
        const QDateTime when = onePair().first.operationDate;
        tap(control<TableView>("historyTable"), 0);
        type(amount);
        click("saveButton");
        const auto [from, to] = onePair();
        EXPECT_EQ(std::pair(from.operationDate, to.operationDate), std::pair(when, when)); // the day was kept
        // The outgoing side goes down and the incoming side goes up: "40" gives -40 and +40.
        EXPECT_DOUBLE_EQ(from.difference, -QString::fromUtf8(amount).toDouble());
        EXPECT_DOUBLE_EQ(to.difference, QString::fromUtf8(amount).toDouble());
        EXPECT_EQ(std::pair(from.accountId, to.accountId), std::pair(fromPlace, toPlace));
        // Both records carry isDuty only for a loan.
        EXPECT_EQ(from.isDuty && to.isDuty, loan);
        // An edit logs a "change" for each record, while the delete below logs one "remove" for
        // the outgoing record only.
        const std::vector<std::tuple<qint32, qint32, QString>> changed{{ChangeListCD::change, from.moId, "move"},
                                                                       {ChangeListCD::change, to.moId, "move"}};
        EXPECT_EQ(logRows(), changed);
        expectBalancesEqualRecount();

        sql("DELETE FROM \"ChangeListCD\"");
        pressDelete(0);
        EXPECT_TRUE(records().empty());
        EXPECT_TRUE(links().empty());
        const std::vector<std::tuple<qint32, qint32, QString>> removed{{ChangeListCD::remove, from.moId, "move"}};
        EXPECT_EQ(logRows(), removed);
        // Both sides are back to 0 and savedCents() leaves zeros out, so the map is empty.
        EXPECT_TRUE(savedCents().empty());
        expectBalancesEqualRecount();
        EXPECT_EQ(pairRows(), 0);
    }

    // The engine's manager on the same store, for its recount.
    std::unique_ptr<CoreDataManage> engineStore;
};

TEST_F(PairTabsTest, TransferEnteredEditedAndDeleted)
{
    tab(2);
    // The pairs' day list is a model of its own, consistent through every step.
    const QAbstractItemModelTester checked(control<TableView>("historyTable")->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The form's first parameter row is the source.
    EXPECT_EQ(screen->currentStrategy()->form().paramsTableSourceData.value(0), Localized(QStringLiteral("Взять из")));
    // Source "Карта" (102); the target stays the default place 101.
    choose(0, QStringLiteral("Карта"));
    // A comma is taken as the decimal mark: "100,5" is saved as 100.5.
    type("100,5");
    click("saveButton");

    const auto [from, to] = onePair();
    EXPECT_EQ(links().front().type, RecordLinks::move);
    // Each side's objectId names the other place: out of 102 toward 101, into 101 from 102.
    EXPECT_EQ(std::tuple(from.accountId, from.objectId, from.difference), std::tuple(102, 101, -100.5));
    EXPECT_EQ(std::tuple(to.accountId, to.objectId, to.difference), std::tuple(101, 102, 100.5));
    EXPECT_EQ(from.operationType, Record::transfer);
    EXPECT_EQ(from.operationDate, noon);
    EXPECT_FALSE(from.isDuty);
    const std::vector<std::tuple<qint32, qint32, QString>> added{{ChangeListCD::add, from.moId, "move"},
                                                                 {ChangeListCD::add, to.moId, "move"}};
    EXPECT_EQ(logRows(), added);
    EXPECT_DOUBLE_EQ(balanceOf(102, 301), -100.5);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), 100.5);
    expectBalancesEqualRecount();
    EXPECT_TRUE(control<QLineEdit>("amountField")->text().isEmpty());
    ASSERT_EQ(pairRows(), 1);
    EXPECT_TRUE(historyText(0).contains(QStringLiteral("Карта → Кошелек")));
    // The day list shows the amount with two decimals and its currency.
    EXPECT_EQ(historyDetail(0), QStringLiteral("100.50 RUB"));

    tap(control<TableView>("historyTable"), 0);
    // Tapping the day's row opens the pair for editing, with the amount shown with two decimals.
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("100.50"));
    click("cancelButton");
    editAndDeleteTheTransfer("40", 102, 101);
}

// A transfer open for editing that went meanwhile: its Save changes nothing and starts the form
// again; heard of through a data change, it ends the edit with the alert. Either way the day
// list shows the day as it now is.
TEST_F(PairTabsTest, ATransferGoneWhileOpenForEditingLeavesTheForm)
{
    tab(2);
    // Saves a transfer and opens it for editing, then deletes the link and the records outside the
    // screen; the links go first, as they point at the records.
    const auto openForEditing = [&] {
        choose(0, QStringLiteral("Карта"));
        type("10");
        click("saveButton");
        ASSERT_EQ(pairRows(), 1);
        tap(control<TableView>("historyTable"), 0);
        ASSERT_TRUE(screen->currentStrategy()->form().isEdit());
        sql("DELETE FROM \"RecordLinks\"");
        sql("DELETE FROM \"Record\""); // by a synchronisation
    };
    const auto formLeft = [&] {
        EXPECT_FALSE(screen->currentStrategy()->form().isEdit());
        EXPECT_FALSE(control<QPushButton>("cancelButton")->isVisible());
        EXPECT_EQ(pairRows(), 0);
        EXPECT_TRUE(records().empty());
    };

    openForEditing();
    // Save on a pair that no longer exists writes nothing and leaves the form.
    type("20");
    click("saveButton");
    formLeft();

    openForEditing();
    // Here the screen learns of the deletion through a data change instead of a Save, and shows
    // the alert.
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    formLeft();
    EXPECT_EQ(
        messages().last(),
        Localized(QStringLiteral("Редактируемая запись была изменена на сервере! Редактирование будет прервано.")));
}

TEST_F(PairTabsTest, EveryTabFilesOnTheNewDayOnceItBegan)
{
    const QDate evening(2026, 3, 10);
    // The screen is reopened at 23:50, so its day is the evening.
    clock.set(QDateTime(evening, QTime(23, 50)));
    screen.reset();
    open();
    tab(1); // an income open for editing keeps its day
    choose(1, QStringLiteral("Зарплата"));
    type("1");
    click("saveButton");
    tap(control<TableView>("historyTable"), 0);
    // Every tab is visited before midnight, so each has a form built on the evening.
    tab(2);
    tab(3);
    tab(0);

    clock.set(QDateTime(evening.addDays(1), QTime(0, 10)));
    // After midnight the date change is announced. The button must then read "today" for the new
    // day.
    StoreEvents::shared().announceUpdateDate();
    QCoreApplication::processEvents();
    EXPECT_EQ(control<QPushButton>("dateButton")->text(), Localized(QStringLiteral("Сегодня")));
    type("5");
    click("saveButton");
    tab(1);
    // The income opened before midnight is still under edit. Its new amount 2 must stay on the
    // evening.
    ASSERT_TRUE(screen->currentStrategy()->form().isEdit());
    type("2");
    click("saveButton");
    tab(2);
    choose(0, QStringLiteral("Карта"));
    type("7");
    click("saveButton");
    tab(3);
    click("buyCurrencyButton");
    pick(QStringLiteral("Euro"));
    type("8");
    control<QLineEdit>("buyField")->setText(QStringLiteral("1"));
    click("saveButton");

    std::map<double, QDate> days;
    for (const Record& record : records())
        days[record.difference] = record.operationDate.date();
    const QDate morning = evening.addDays(1);
    // Keyed by amount, which is why every amount differs: -5 expense, 2 edited income (the
    // evening), ±7 transfer, -8 and 1 exchange, the last four on the new morning.
    const std::map<double, QDate> expected{{-5, morning}, {2, evening},  {-7, morning},
                                           {7, morning},  {-8, morning}, {1, morning}};
    EXPECT_EQ(days, expected);
}

TEST_F(PairTabsTest, TheTabletLayoutTakesAnExchange)
{
    screen.reset();
    // The tablet layout, reopened in place of the phone screen from SetUp.
    open(ScreenPresenter::Idiom::tablet);
    tab(3);
    click("buyCurrencyButton");
    pick(QStringLiteral("Euro"));
    type("90");
    control<QLineEdit>("buyField")->setText(QStringLiteral("1"));
    click("saveButton");
    const auto [from, to] = onePair();
    EXPECT_EQ(std::pair(from.difference, to.difference), std::pair(-90.0, 1.0));
    EXPECT_EQ(pairRows(), 1);
}

TEST_F(PairTabsTest, PlaceRowsShowThePlacesOwnIcons)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A 4×4 red PNG stored as the card's icon.
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    MyObject card = *EntityTable<MyObject>::byMoId(connection(), 102).value();
    card.iconData = png;
    ASSERT_STORE_OK(EntityTable<MyObject>::update(connection(), card));

    tab(2);
    choose(1, QStringLiteral("Карта"));
    TableModel* rows = control<TableView>("paramsTable")->tableModel();
    // Row 0, the source, has no icon while no place is chosen for it; row 1 has the card just
    // chosen.
    EXPECT_FALSE(rows->indexForRow({0, 0}).data(Qt::DecorationRole).isValid()); // nothing chosen yet
    // The row's icon at the size of the image it was made from.
    const auto imageOf = [](const QModelIndex& row, QSize size) {
        return row.data(Qt::DecorationRole)
            .value<QIcon>()
            .pixmap(size)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(imageOf(rows->indexForRow({0, 1}), image.size()), image);

    // A place without an icon of its own shows "pl.png", on the form and in the picker.
    const QImage fallback =
        BundleImage::named(QStringLiteral("pl.png")).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(fallback.isNull());
    // The wallet has no icon of its own, so the form row and the picker's row both show "pl.png".
    choose(0, QStringLiteral("Кошелек"));
    EXPECT_EQ(imageOf(rows->indexForRow({0, 0}), fallback.size()), fallback);
    tap(control<TableView>("paramsTable"), 0);
    auto* places = picker<SelectRepositoryViewController>();
    ASSERT_NE(places, nullptr);
    const int wallet = int(rowsOf(places->table()).indexOf(QStringLiteral("Кошелек")));
    EXPECT_EQ(imageOf(places->table()->tableModel()->indexForRow({0, wallet}), fallback.size()), fallback);
}

TEST_F(PairTabsTest, ExchangeEnteredEditedAndDeleted)
{
    tab(3);
    click("buyCurrencyButton");
    pick(QStringLiteral("Euro"));
    type("9000");
    // Sells 9000 of the default currency 301 and buys 100 Euro (302): the rate shown is 9000 / 100
    // = 90.00.
    control<QLineEdit>("buyField")->setText(QStringLiteral("100"));
    click("saveButton");

    auto [from, to] = onePair();
    EXPECT_EQ(links().front().type, RecordLinks::change);
    EXPECT_EQ(std::tuple(from.accountId, from.objectId, from.currencyID, from.difference),
              std::tuple(101, 101, 301, -9000.0));
    EXPECT_EQ(std::tuple(to.accountId, to.objectId, to.currencyID, to.difference), std::tuple(101, 101, 302, 100.0));
    EXPECT_TRUE(from.isCurrencyChange && to.isCurrencyChange);
    EXPECT_EQ(to.operationType, Record::exchange);
    std::vector<std::tuple<qint32, qint32, QString>> expected{{ChangeListCD::add, from.moId, "change"},
                                                              {ChangeListCD::add, to.moId, "change"}};
    EXPECT_EQ(logRows(), expected);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -9000.0);
    EXPECT_DOUBLE_EQ(balanceOf(101, 302), 100.0);
    expectBalancesEqualRecount();
    ASSERT_EQ(pairRows(), 1);
    // The rate's "%1.2f" in the localized text is filled with the value to compare the detail's
    // end.
    EXPECT_TRUE(historyDetail(0).endsWith(Localized(QStringLiteral("Курс: %1.2f")).replace("%1.2f", "90.00")));

    sql("DELETE FROM \"ChangeListCD\"");
    tap(control<TableView>("historyTable"), 0);
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("9000"));
    EXPECT_EQ(control<QLineEdit>("buyField")->text(), QStringLiteral("100"));
    // Only the bought side is edited, from 100 to 120. The saved Euro balance follows to 120.
    control<QLineEdit>("buyField")->setText(QStringLiteral("120"));
    click("saveButton");
    std::tie(from, to) = onePair();
    EXPECT_DOUBLE_EQ(to.difference, 120.0);
    expected = {{ChangeListCD::change, from.moId, "change"}, {ChangeListCD::change, to.moId, "change"}};
    EXPECT_EQ(logRows(), expected);
    EXPECT_DOUBLE_EQ(balanceOf(101, 302), 120.0);
    expectBalancesEqualRecount();

    sql("DELETE FROM \"ChangeListCD\"");
    pressDelete(0);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(links().empty());
    expected = {{ChangeListCD::remove, from.moId, "change"}};
    EXPECT_EQ(logRows(), expected);
    EXPECT_TRUE(savedCents().empty());
    expectBalancesEqualRecount();
}

// The bought amount alone is something entered: Cancel shows, and drops it.
TEST_F(PairTabsTest, ABoughtAmountAloneShowsCancel)
{
    tab(3);
    QPushButton* cancel = control<QPushButton>("cancelButton");
    ASSERT_FALSE(cancel->isVisible());
    QLineEdit* bought = control<QLineEdit>("buyField");
    QTest::mouseClick(bought, Qt::LeftButton);
    // Clicking the bought field brings up the screen's amount keyboard, whose "5" key types into
    // it.
    ASSERT_NE(screen->amountKeyboard(), nullptr);
    QTest::mouseClick(screen->amountKeyboard()->key(QStringLiteral("5")), Qt::LeftButton);
    ASSERT_EQ(bought->text(), QStringLiteral("5"));
    EXPECT_TRUE(cancel->isVisible());

    // Cancel empties the bought amount and hides itself again.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(bought->text().isEmpty());
    EXPECT_FALSE(cancel->isVisible());
}

// Amounts typed are an exchange being entered: a run that makes another place the default one
// leaves the exchange's place as it was.
TEST_F(PairTabsTest, AnExchangeBeingEnteredKeepsItsPlaceThroughAChangeElsewhere)
{
    tab(3);
    click("buyCurrencyButton");
    pick(QStringLiteral("Euro"));
    type("10");
    control<QLineEdit>("buyField")->setText(QStringLiteral("1"));
    // Place 102 becomes the user's own before the places change is announced. The exchange with
    // amounts typed still saves from 101.
    sql(QStringLiteral("UPDATE \"MyObject\" SET \"nuid\" = %1 WHERE \"moId\" = 102").arg(userId)); // the user's own
    StoreEvents::shared().announce(StoreEvents::places);
    QCoreApplication::processEvents();
    click("saveButton");
    EXPECT_EQ(onePair().first.accountId, 101);
}

TEST_F(PairTabsTest, ExchangeWithAZeroSideFromTheServiceShowsNoRate)
{
    insertLink(noon, noon, RecordLinks::change);
    // The pair's positive side is set to 0. The day list shows "—" for the rate instead of a ratio
    // with 0.
    sql("UPDATE \"Record\" SET \"difference\" = 0 WHERE \"difference\" > 0");
    tab(3);
    ASSERT_EQ(pairRows(), 1);
    EXPECT_TRUE(historyDetail(0).endsWith(Localized(QStringLiteral("Курс: %1.2f")).replace("%1.2f", "—")));
}

TEST_F(PairTabsTest, LoanGivenAndLoanTaken)
{
    // Moves the clock past the form's moment, so Save raises no question about a future day.
    clock.advanceSeconds(60); // the form's moment lies behind: no question about the future
    askForLoan();
    // Spaces around the name are dropped: the debtor is stored as "Иван".
    setWhoWhom(" Иван ");
    // The amount field takes an expression: 2*3.5 gives 7.
    type("2*3.5");
    click("saveButton");

    auto [from, to] = onePair();
    const auto debtor =
        EntityTable<MyObject>::first(connection(), "WHERE \"name\" = ?1", {QStringLiteral("Иван")}).value();
    ASSERT_TRUE(debtor && debtor->isForDuty);
    EXPECT_EQ(std::tuple(from.accountId, from.objectId, from.difference), std::tuple(101, debtor->moId, -7.0));
    EXPECT_EQ(std::tuple(to.accountId, to.objectId, to.difference), std::tuple(debtor->moId, 101, 7.0));
    EXPECT_TRUE(from.isDuty && to.isDuty);
    EXPECT_EQ(from.operationType, Record::transfer);
    EXPECT_EQ(from.comment, Localized(QStringLiteral("Создание долга")));
    EXPECT_EQ(links().front().type, RecordLinks::move);
    // The new debt place is logged as an added "repository" before the two records.
    const std::vector<std::tuple<qint32, qint32, QString>> lent{{ChangeListCD::add, debtor->moId, "repository"},
                                                                {ChangeListCD::add, from.moId, "move"},
                                                                {ChangeListCD::add, to.moId, "move"}};
    EXPECT_EQ(logRows(), lent);
    EXPECT_DOUBLE_EQ(balanceOf(101, 301), -7.0);
    EXPECT_DOUBLE_EQ(balanceOf(debtor->moId, 301), 7.0);
    expectBalancesEqualRecount();
    // Saving the loan switches to the transfers tab (2).
    EXPECT_EQ(selectedTab(), 2); // the loan shows among the day's transfers
    ASSERT_EQ(pairRows(), 1);
    editAndDeleteTheTransfer("10", 101, debtor->moId, true);

    sql("DELETE FROM \"ChangeListCD\"");
    tab(1);
    clock.advanceSeconds(60);
    // The income tab borrows; "New lend" leaves the name to be typed.
    askForLoan(); // the known debtor is listed; a new name is typed instead
    pressNewLend();
    setWhoWhom("иван"); // the known debtor, in any letter case, is not made twice
    click("currencyButton");
    pick(QStringLiteral("Euro"));
    type("50");
    click("saveButton");
    std::tie(from, to) = onePair();
    EXPECT_EQ(std::tuple(from.accountId, from.objectId, from.difference), std::tuple(debtor->moId, 101, -50.0));
    EXPECT_EQ(std::tuple(to.accountId, to.objectId, to.difference), std::tuple(101, debtor->moId, 50.0));
    // The lower-case name found the existing debtor: there is still one debt place.
    EXPECT_EQ(EntityTable<MyObject>::select(connection(), "WHERE \"isForDuty\" = 1", {}).value().size(), 1u);
    EXPECT_EQ(std::get<0>(logRows().front()), ChangeListCD::change); // the debt place shown again
    expectBalancesEqualRecount();
    EXPECT_EQ(selectedTab(), 2);
    editAndDeleteTheTransfer("60", debtor->moId, 101, true);
    tab(1);
    // After the loan, the income tab still shows the Euro chosen for it.
    EXPECT_EQ(control<QPushButton>("currencyButton")->text(), QStringLiteral("Eur")); // a borrowing keeps it
}

TEST_F(PairTabsTest, LoanToAHiddenDebtorInAnotherLetterCaseShowsItAgain)
{
    MyObject debtor;
    debtor.moId = 150;
    debtor.name = QStringLiteral("Иван");
    debtor.isForDuty = true;
    // A hidden debtor. A loan typed in another letter case must use 150 and show it again, logged
    // as a change.
    debtor.isHidden = true;
    debtor.objectType = placeTypePk;
    ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), debtor));
    clock.advanceSeconds(60);
    askForLoan();
    setWhoWhom("иВАН");
    type("3");
    click("saveButton");

    const auto [from, to] = onePair();
    EXPECT_EQ(to.accountId, 150);
    EXPECT_FALSE(EntityTable<MyObject>::byMoId(connection(), 150).value()->isHidden);
    EXPECT_EQ(EntityTable<MyObject>::select(connection(), "WHERE \"isForDuty\" = 1", {}).value().size(), 1u);
    const std::tuple<qint32, qint32, QString> shown{ChangeListCD::change, 150, "repository"};
    EXPECT_EQ(logRows().front(), shown);
}

TEST_F(PairTabsTest, RefusedPairWritesAndDeletesDuringASynchronisationLeaveTheStoreAsItWas)
{
    tab(2);
    choose(0, QStringLiteral("Карта"));
    type("20");
    click("saveButton");
    sql("DELETE FROM \"ChangeListCD\"");
    // Records and balances are snapshotted; every refused step below must leave them equal.
    const auto before = std::tuple(records(), balances());
    failRecordWrites();

    choose(0, QStringLiteral("Карта"));
    type("5");
    click("saveButton");
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Не удалось провести операцию")));
    // After a refused write the amount stays in the field, ready for another Save.
    EXPECT_EQ(control<QLineEdit>("amountField")->text(), QStringLiteral("5.00"));

    click("cancelButton");
    tap(control<TableView>("historyTable"), 0);
    type("7");
    click("saveButton");
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Не удалось провести операцию")));
    // A refused edit stays open for editing.
    EXPECT_TRUE(screen->currentStrategy()->form().isEdit());

    click("cancelButton");
    // With a synchronisation running, the delete is refused with "Wait for a while".
    syncRunning = true;
    pressDelete(0);
    EXPECT_EQ(messages().last(), Localized(QStringLiteral("Wait for a while")));

    EXPECT_EQ(records().size(), std::get<0>(before).size());
    EXPECT_DOUBLE_EQ(records().front().difference, -20.0);
    EXPECT_EQ(balances(), std::get<1>(before));
    EXPECT_EQ(links().size(), 1u);
    EXPECT_TRUE(changeLog().empty());
}

TEST_F(PairTabsTest, LoanForTheFutureAsksFirst)
{
    // The form moves to the next day, so Save asks first. "Нет" writes nothing; "Да" on a second
    // Save writes the loan.
    click("nextDayButton");
    askForLoan();
    setWhoWhom("Пётр");
    type("5");
    click("saveButton");
    answer(Localized(QStringLiteral("Нет")));
    EXPECT_TRUE(records().empty());
    click("saveButton");
    answer(Localized(QStringLiteral("Да")));
    const auto [from, to] = onePair();
    EXPECT_EQ(from.operationDate, QDateTime(noon.date().addDays(1), QTime(0, 1)));
    // A pair on a future day leaves every saved balance at 0.
    EXPECT_TRUE(savedCents().empty()); // a future day moves no balance yet
    EXPECT_EQ(selectedTab(), 2);
}

TEST_F(PairTabsTest, BadInputGetsItsMessageAndWritesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> enter;
        const char* message;
    };
    // Each case reopens the screen, enters bad input and saves. Its message must show, and no
    // record, link, log row, balance or place may be written.
    const std::vector<Case> cases{
        {"a transfer into its own source",
         [&] {
             tab(2);
             choose(0, QStringLiteral("Кошелек"));
             type("5");
         },
         "Поле 'из' должно отличаться от поля 'в'"},
        {"an exchange buying nothing",
         [&] {
             tab(3);
             click("buyCurrencyButton");
             pick(QStringLiteral("Euro"));
             type("5");
             control<QLineEdit>("buyField")->setText(QStringLiteral("0"));
         },
         "Введите правильное значение суммы"},
        {"an exchange whose bought amount is no number",
         [&] {
             tab(3);
             click("buyCurrencyButton");
             pick(QStringLiteral("Euro"));
             type("5");
             control<QLineEdit>("buyField")->setText(QStringLiteral("1/0"));
         },
         "Введите правильное значение суммы"},
        {"an exchange within one currency buying nothing: the amount is checked first",
         [&] {
             // One currency on both sides and no bought amount: the amount message comes before
             // the currency message.
             tab(3);
             type("5");
         },
         "Введите правильное значение суммы"},
        {"an exchange within one currency",
         [&] {
             tab(3);
             type("5");
             control<QLineEdit>("buyField")->setText(QStringLiteral("6"));
         },
         "Валюты должны быть разными"},
        {"a loan to nobody",
         [&] {
             askForLoan();
             setWhoWhom("   ");
             type("5");
         },
         "Введите название долгового счета"},
        {"a loan to one's own card",
         [&] {
             clock.advanceSeconds(1);
             askForLoan();
             // "карта" is the user's own card in another letter case, so no debt place is made and
             // nothing is saved.
             setWhoWhom("карта");
             type("5");
         },
         "Не удалось создать счет. Запись не была сохранена!"},
    };
    // Counts every place row. A refused loan must not leave a new one.
    const auto objects = [&] { return EntityTable<MyObject>::select(connection(), "", {}).value().size(); };
    const std::size_t objectCount = objects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.reset();
        open();
        c.enter();
        click("saveButton");
        EXPECT_EQ(messages().last(), Localized(QString::fromUtf8(c.message)));
        EXPECT_TRUE(records().empty());
        EXPECT_TRUE(links().empty());
        EXPECT_TRUE(changeLog().empty());
        EXPECT_TRUE(balances().empty());
        EXPECT_EQ(objects(), objectCount);
    }
}

TEST_F(PairTabsTest, ExchangeSavedWhileTheEngineImportsALargeListFinishes)
{
    // Aborts the run if the save and the import still have not finished after 300 s.
    const HangWatch watch(300);
    QVariantMap serviceRecords;
    // 20000 records with ids 70000 to 89999 and sums from -100 to -196, spending place 102's
    // currency 301.
    for (int i = 0; i < 20000; ++i) {
        const QString id = QString::number(70000 + i);
        serviceRecords.insert(id,
                              QVariantMap{{"id", id},
                                          {"sum", QString::number(-(100 + i % 97))},
                                          {"operation_date", "2025-06-01 09:00:00"},
                                          {"operation_type", "3"},
                                          {"place_id", "102"},
                                          {"currency_id", "301"},
                                          {"budget_object_id", "201"},
                                          {"is_duty", "f"}});
    }
    tab(3);
    click("buyCurrencyButton");
    pick(QStringLiteral("Euro"));
    type("900");
    control<QLineEdit>("buyField")->setText(QStringLiteral("10"));

    std::atomic<bool> importing = false;
    std::atomic<bool> imported = false;
    std::thread engine([&] {
        CoreDataManage manager(dir.path());
        // The engine holds the balance section for the whole import.
        const NamedLock::Guard section{QLatin1String(SavedBalanceUpkeep::lockName)};
        importing = true;
        imported = manager.setCurrentUserByIdentString(User::getStringIdFromInt(userId)).ok() &&
            RecordImport(manager).setRecordList(serviceRecords).ok();
    });
    // Waits until the lock is held, so the Save below starts while the import is running.
    while (!importing)
        std::this_thread::yield();
    click("saveButton");
    engine.join();

    EXPECT_TRUE(imported);
    EXPECT_EQ(links().size(), 1u);
    // 20000 imported records plus the exchange's two records.
    EXPECT_EQ(records().size(), 20002u);
    EXPECT_DOUBLE_EQ(balanceOf(101, 302), 10.0);
    expectBalancesEqualRecount();
}

TEST_F(PairTabsTest, RenumberingWhileTheTabIsOpenIsFollowed)
{
    tab(2);
    choose(0, QStringLiteral("Карта"));
    type("5");
    // The service gives the card its own id.
    sql("UPDATE \"MyObject\" SET \"moId\" = 50102 WHERE \"moId\" = 102");
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    click("saveButton");
    auto [from, to] = onePair();
    EXPECT_EQ(std::pair(from.accountId, to.objectId), std::pair(50102, 50102));

    // The outgoing record of the pair under edit is renumbered too: the edit goes on.
    tap(control<TableView>("historyTable"), 0);
    // The outgoing record under edit is renumbered. The edit goes on, and its log row names the
    // new 90001.
    sql(QStringLiteral("UPDATE \"Record\" SET \"moId\" = 90001 WHERE \"pk\" = %1").arg(from.pk));
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->currentStrategy()->form().isEdit());
    sql("DELETE FROM \"ChangeListCD\"");
    type("8");
    click("saveButton");
    std::tie(from, to) = onePair();
    EXPECT_DOUBLE_EQ(from.difference, -8.0);
    EXPECT_EQ(std::get<1>(logRows().front()), 90001);

    // The exchange follows its bought currency to its new id.
    tab(3);
    click("buyCurrencyButton");
    pick(QStringLiteral("Euro"));
    // Euro is renumbered from 302 to 50302 after it was picked. The button still shows it, and the
    // bought record saved below carries 50302.
    sql("UPDATE \"Currency\" SET \"moId\" = 50302 WHERE \"moId\" = 302");
    StoreEvents::shared().announce(StoreEvents::everything);
    QCoreApplication::processEvents();
    EXPECT_EQ(control<QPushButton>("buyCurrencyButton")->text(), QStringLiteral("Eur"));
    type("10");
    control<QLineEdit>("buyField")->setText(QStringLiteral("1"));
    click("saveButton");
    ASSERT_EQ(links().size(), 2u);
    Record bought;
    // The bought record is the last link's record2, reloaded from the store by its pk.
    bought.pk = *links().back().record2;
    ASSERT_TRUE(ui->refreshObject(bought));
    EXPECT_EQ(bought.currencyID, 50302);
}

} // namespace
