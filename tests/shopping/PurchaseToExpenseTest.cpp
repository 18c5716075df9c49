// A bought item made an expense on the expense tab: what the form takes from the purchase, and
// the save that stores the expense and takes the purchase off its list in one write (or neither).
#include "ShoppingStoreFixture.h"
#include "entry/ExpenceFinancesDS.h"
#include "platform/Localization.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a new expense form built on the fixture's store context, with its selected date
// set to noon.
class PurchaseToExpenseTest : public ShoppingStoreFixture {
protected:
    void SetUp() override
    {
        ShoppingStoreFixture::SetUp();
        expense = std::make_unique<ExpenceFinancesDS>(context());
        expense->setOriginDate();
        expense->setSelectedDate(noon);
    }
    void TearDown() override
    {
        // The form is destroyed first because it was built on the fixture's context, which the
        // base teardown releases.
        expense.reset();
        ShoppingStoreFixture::TearDown();
    }

    void setComment(qint32 moId, const char* comment)
    {
        // addPurchase takes no comment, so the comment is written afterwards onto the stored row,
        // found by its moId.
        sql(QStringLiteral("UPDATE \"Purchase\" SET \"comment\" = '%1' WHERE \"moId\" = %2")
                .arg(QString::fromUtf8(comment))
                .arg(moId));
    }

    std::unique_ptr<ExpenceFinancesDS> expense;
};

TEST_F(PurchaseToExpenseTest, theFormTakesTheNameAndCommentThePriceAndTheCurrency)
{
    // The shown text joins name and comment with ". " when both are set, otherwise it is whichever
    // is set. A price of 0 gives an empty amount; any other price is written with two decimals, so
    // 80.5 gives "80.50".
    const struct {
        const char* name;
        const char* comment;
        double price;
        const char* shownComment;
        const char* amount;
    } cases[] = {
        {"Молоко", "2 л", 0, "Молоко. 2 л", ""},
        {"Молоко", "", 80.5, "Молоко", "80.50"},
        {"", "2 л", 1234, "2 л", "1234.00"},
    };
    qint32 id = 60001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownComment);
        addPurchase(id, c.name, c.price, 302, 1, true);
        setComment(id, c.comment);
        // Cancelling first means no field left from the previous case can pass for this case's
        // result.
        expense->cancelExpense();
        expense->setPurchaseForMakeRecord(id);
        EXPECT_EQ(expense->purchaseId(), id);
        EXPECT_EQ(expense->form().comment, QString::fromUtf8(c.shownComment));
        EXPECT_EQ(expense->form().paramsTableSourceData[2], QString::fromUtf8(c.shownComment));
        EXPECT_EQ(expense->form().sumString, QString::fromUtf8(c.amount));
        // 302 is the fixture's "Euro", so the currency comes from the purchase and not from the
        // form's default.
        EXPECT_EQ(expense->form().currency_id, 302);
        ++id;
    }

    // A purchase that is gone leaves the form as it was.
    expense->cancelExpense();
    const FinanceForm before = expense->form();
    // No purchase was added with id 69999.
    expense->setPurchaseForMakeRecord(69999);
    EXPECT_EQ(expense->purchaseId(), 0);
    EXPECT_TRUE(expense->form().comment.isEmpty());
    EXPECT_TRUE(expense->form().sumString.isEmpty());
    EXPECT_EQ(expense->form().currency_id, before.currency_id);
}

TEST_F(PurchaseToExpenseTest, theSavedExpenseTakesThePurchaseOffItsListInTheSameWrite)
{
    // The two purchases differ in currency and priority, so only 60001 should leave the list.
    addPurchase(60001, "Сыр", 300.2, 302, 1, true);
    addPurchase(60002, "Хлеб", 40, 301, 2, true);

    // A refused write keeps both the purchase and the form.
    failRecordWrites();
    expense->setPurchaseForMakeRecord(60001);
    EXPECT_EQ(expense->spendClick(), BaseFinancesDS::SaveStep::failed);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(changeLog().empty());
    EXPECT_EQ(expense->purchaseId(), 60001);
    EXPECT_FALSE(expense->takePurchaseSaved());

    // With the refusing trigger gone, the same form still holds purchase 60001 and saves it on the
    // retry.
    sql("DROP TRIGGER \"refuse\"");
    EXPECT_EQ(expense->spendClick(), BaseFinancesDS::SaveStep::saved);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_DOUBLE_EQ(records().front().difference, -300.2);
    EXPECT_EQ(records().front().comment, "Сыр");
    EXPECT_EQ(names(stored()), std::vector<QString>{"Хлеб"});
    // One write records both changes: the expense's "waste" add and then the purchase's "accum"
    // remove.
    ASSERT_EQ(changeLog().size(), 2u);
    EXPECT_EQ(changeLog()[0].typeChanged, "waste");
    EXPECT_EQ(changeLog()[0].actionId, ChangeListCD::add);
    EXPECT_EQ(changeLog()[1].typeChanged, "accum");
    EXPECT_EQ(changeLog()[1].actionId, ChangeListCD::remove);
    EXPECT_EQ(changeLog()[1].objectId, 60001);
    // takePurchaseSaved reports a save only once; the second call returns false.
    EXPECT_TRUE(expense->takePurchaseSaved());
    EXPECT_FALSE(expense->takePurchaseSaved());
    EXPECT_EQ(expense->purchaseId(), 0);

    // The next expense is an ordinary one; a cancelled purchase is not removed either.
    expense->setPurchaseForMakeRecord(60002);
    // Cancelling drops the link to 60002, so saving the plain amount of 5 leaves that purchase
    // stored.
    expense->cancelExpense();
    expense->form().sumString = QStringLiteral("5");
    EXPECT_EQ(expense->spendClick(), BaseFinancesDS::SaveStep::saved);
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_FALSE(expense->takePurchaseSaved());
}

} // namespace
