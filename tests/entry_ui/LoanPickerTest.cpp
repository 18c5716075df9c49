// Loan mode reached from the category picker (lend) and the source picker (borrow), in both
// layouts: the loan switch on the picker's bar opens the loan picker in the picker's place with
// the debt places that can take a loan, a tapped debtor puts its name on the form, "New lend"
// (pressed with the mouse or the keys) leaves the name to be typed; with no debt places the
// switch turns loan mode on at once; an empty who/whom field takes the keys.
#include "FinanceScreenFixture.h"
#include "platform/Localization.h"
#include "store/common/StoreEvents.h"
#include "support/EventLoop.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

class LoanPickerTest : public FinanceScreenTest, public testing::WithParamInterface<ScreenPresenter::Idiom> {
protected:
    void addDebtor(qint32 moId, const char* name, bool hidden)
    {
        MyObject debtor;
        debtor.moId = moId;
        debtor.name = QString::fromUtf8(name);
        debtor.isForDuty = true;
        debtor.isHidden = hidden;
        debtor.objectType = placeTypePk;
        ASSERT_STORE_OK(EntityTable<MyObject>::insert(connection(), debtor));
    }

    // The expense tab lends through the category picker, the income tab borrows through the
    // source picker.
    void askForLoanOn(int tabIndex)
    {
        tab(tabIndex);
        askForLoan();
    }

    SelectRepositoryForLendViewController* loanPicker() const
    {
        return picker<SelectRepositoryForLendViewController>();
    }

    // The who/whom field on screen (a field of a row reloaded away may not be deleted yet).
    QLineEdit* whoWhomField() const
    {
        for (QLineEdit* field : screen->findChildren<QLineEdit*>(QStringLiteral("whoWhomField"))) {
            if (field->isVisible())
                return field;
        }
        return nullptr;
    }
    QString whoWhom() const { return whoWhomField() ? whoWhomField()->text() : QStringLiteral("<no field>"); }

    // A new loan's name typed where the keys are, once the who/whom field took them.
    void typeNameWhereTheKeysAre(const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return whoWhomField() && screen->focusWidget() == whoWhomField(); }, 5000))
            << "the who/whom field took the keys";
        QTest::keyClicks(screen->focusWidget(), name);
        EXPECT_EQ(screen->currentStrategy()->form().whomWho, name);
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, LoanPickerTest,
                         testing::Values(ScreenPresenter::Idiom::phone, ScreenPresenter::Idiom::tablet),
                         [](const auto& info) {
                             return info.param == ScreenPresenter::Idiom::phone ? "phone" : "tablet";
                         });

TEST_P(LoanPickerTest, TheCategoryAndSourcePickersLeadToTheKnownDebtorsOrANewOne)
{
    addDebtor(150, "Иван", false);
    addDebtor(151, "Пётр", true);
    open(GetParam());
    for (const int tabIndex : {0, 1}) {
        SCOPED_TRACE(tabIndex);
        askForLoanOn(tabIndex);
        ASSERT_NE(loanPicker(), nullptr);
        const QAbstractItemModelTester checked(loanPicker()->table()->tableModel(),
                                               QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(rowsOf(loanPicker()->table()),
                  (QStringList{QStringLiteral("Иван"), Localized(QStringLiteral("New lend"))}));
        if (GetParam() == ScreenPresenter::Idiom::tablet) {
            ASSERT_EQ(loanPicker()->leftBarButtons().size(), 1); // the popover's Cancel
        }

        clickRow(loanPicker()->table(), 0);
        EXPECT_EQ(picker(), nullptr);
        EXPECT_TRUE(screen->currentStrategy()->form().lending);
        EXPECT_EQ(whoWhom(), QStringLiteral("Иван"));
        click("cancelButton");
        EXPECT_FALSE(screen->currentStrategy()->form().lending);

        askForLoan();
        ASSERT_NE(loanPicker(), nullptr);
        // The button is painted in its row: a click beside it, or a press on it let go beside
        // it, starts nothing.
        QWidget* rows = loanPicker()->table()->viewport();
        const QPoint beside = loanPicker()->table()->rectForRow({0, 1}).topLeft() + QPoint(3, 3);
        ASSERT_FALSE(loanPicker()->newLendButtonRect().contains(beside));
        QTest::mouseClick(rows, Qt::LeftButton, {}, beside);
        QTest::mousePress(rows, Qt::LeftButton, {}, loanPicker()->newLendButtonRect().center());
        QTest::mouseRelease(rows, Qt::LeftButton, {}, beside);
        QCoreApplication::processEvents();
        ASSERT_NE(loanPicker(), nullptr) << "only the button starts a new loan";
        ASSERT_FALSE(screen->currentStrategy()->form().lending);
        if (tabIndex == 0) {
            pressNewLend();
        } else { // by the keys alone: down to the button's row, and Space
            loanPicker()->table()->setFocus();
            QTest::keyClick(loanPicker()->table(), Qt::Key_Down);
            QTest::keyClick(loanPicker()->table(), Qt::Key_Down);
            QTest::keyClick(loanPicker()->table(), Qt::Key_Space);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(picker(), nullptr);
        EXPECT_TRUE(screen->currentStrategy()->form().lending);
        EXPECT_EQ(whoWhom(), QString());
        click("cancelButton");
    }
}

// The who/whom field is its row's own editor: what is typed stays in the same field through a
// reload of the form, and the field goes with its row.
TEST_P(LoanPickerTest, TheWhoWhomFieldKeepsWhatIsTypedThroughAReloadAndGoesWithItsRow)
{
    addDebtor(150, "Иван", false);
    open(GetParam());
    askForLoanOn(0);
    pressNewLend();
    QLineEdit* field = whoWhomField();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->placeholderText().isEmpty());
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Pet"));
    StoreEvents::shared().announce(StoreEvents::everything); // another device's change
    QCoreApplication::processEvents();
    ASSERT_EQ(whoWhomField(), field);
    QTest::keyClicks(field, QStringLiteral("r"));
    EXPECT_EQ(field->text(), QStringLiteral("Petr"));
    EXPECT_EQ(screen->currentStrategy()->form().whomWho, QStringLiteral("Petr"));
    EXPECT_TRUE(control<QPushButton>("cancelButton")->isVisible());

    click("cancelButton");
    EXPECT_EQ(whoWhomField(), nullptr);
    EXPECT_TRUE(screen->currentStrategy()->form().whomWho.isEmpty());
}

TEST_P(LoanPickerTest, WithNoDebtPlacesTheLoanSwitchTurnsLoanModeOnAtOnce)
{
    addDebtor(151, "Пётр", true);
    open(GetParam());
    for (const int tabIndex : {0, 1}) {
        SCOPED_TRACE(tabIndex);
        askForLoanOn(tabIndex);
        EXPECT_EQ(picker(), nullptr);
        EXPECT_TRUE(screen->currentStrategy()->form().lending);
        EXPECT_EQ(whoWhom(), QString());
        typeNameWhereTheKeysAre(QStringLiteral("Petr"));
    }
}

// The who/whom field takes the keys a moment after loan mode came on; a person (or a busy
// machine's late moment) who went on to the amount in between keeps the keys there.
TEST_P(LoanPickerTest, TheWhoWhomFieldLeavesTheKeysWhereThePersonWentOnTo)
{
    addDebtor(151, "Пётр", true);
    open(GetParam());
    askForLoanOn(0);
    auto* amount = control<QLineEdit>("amountField");
    QTest::mouseClick(amount, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->focusWidget() == amount; }, 5000)) << "the click took the keys";
    spinEventLoop(300);
    EXPECT_EQ(screen->focusWidget(), amount)
        << "the keys went to " << (screen->focusWidget() ? screen->focusWidget()->objectName().toStdString() : "nothing");
}

// "New lend" from the keys alone, as its button widget took them: down to its row and Return or
// Space, or Tab from the rows to the button and Return or Space; the keys then type the name.
TEST_P(LoanPickerTest, NewLendIsPressedFromTheKeysAlone)
{
    addDebtor(150, "Иван", false);
    open(GetParam());
    const std::vector<std::vector<Qt::Key>> walks = {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
                                                     {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter},
                                                     {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space},
                                                     {Qt::Key_Tab, Qt::Key_Return},
                                                     {Qt::Key_Tab, Qt::Key_Space}};
    for (const std::vector<Qt::Key>& keys : walks) {
        SCOPED_TRACE(::testing::PrintToString(keys));
        askForLoanOn(0);
        ASSERT_NE(loanPicker(), nullptr);
        TableView* table = loanPicker()->table();
        table->setFocus();
        for (const Qt::Key key : keys)
            QTest::keyClick(table, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(picker(), nullptr);
        EXPECT_TRUE(screen->currentStrategy()->form().lending);
        EXPECT_EQ(whoWhom(), QString());
        typeNameWhereTheKeysAre(QStringLiteral("Petr"));
        click("cancelButton");
    }
}

} // namespace
