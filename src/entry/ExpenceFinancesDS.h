#pragma once
// The strategy of the expense tab: the place, category and comment rows with their remembered
// or default choices, the checks of Save in their fixed order, the new or edited record written
// with its change-log row ("waste") in one store write, the day's expenses with a total per
// currency, editing a record by selecting its row and deleting one behind the edit guard.
// Its loan mode (money lent to a person here, borrowed from one on the income tab) saves a pair
// between the place and the person's debt place instead, like a transfer.
// A shopping-list purchase can fill the form; the expense saved from it takes the purchase off
// its list in the same write.
#include "entry/BaseFinancesDS.h"

#include "store/entities/MyObject.h"
#include "store/entities/RecordObject.h"

class ExpenceFinancesDS : public BaseFinancesDS {
public:
    explicit ExpenceFinancesDS(Context context);

    void setOriginDate() override;
    SaveStep spendClick() override;
    bool makeRecord() override;
    void cancelExpense() override;
    void selectHistoryRow(int row) override;
    std::optional<int> heldRow() const override;
    bool canEditRow(int row) const override;
    bool commitDelete(int row) override;
    QString emptyDayText() const override;
    bool showsReceipt() const override;
    bool negatesShownAmounts() const override;
    void updateData() override;
    std::vector<ParamRow> paramRows() const override;

    void setRepository(const MyObject& place) override;
    void setCategory(const MyObject& category);

    // The change-log word of the records of both tabs.
    static QString typeChanged() { return QStringLiteral("waste"); }

    // Loan mode on or off; off forgets the typed name.
    void switchLend();
    // Loan mode for a debt place the user picked.
    void selectLendWithName(const QString& name);
    QString whomWhoPlaceholder() const { return texts().whomWhoPlaceholder; }
    // The day of the loan saved last, once: the screen shows it on the transfers tab.
    std::optional<QDateTime> takeLoanDay();

    // The form filled from the purchase: its name and comment as the comment, its price as the
    // amount (none when it costs nothing), its currency. A purchase that is gone changes nothing.
    void setPurchaseForMakeRecord(qint32 purchaseId);
    // The purchase the form was filled from until it is saved or cancelled; 0 when none.
    qint32 purchaseId() const { return purchase_id_; }
    // Whether the last save turned a purchase into an expense, once.
    bool takePurchaseSaved();

protected:
    struct Choices {
        SavedSelections::Choice place;
        SavedSelections::Choice category;
        SavedSelections::Choice currency;
    };
    struct Texts {
        QString defaultCategoryRow;
        QString whomWhoPlaceholder;
        QString emptyDay;
        QString message1;
        QString message2;
    };

    virtual Choices choices() const;
    virtual Texts texts() const;
    virtual double signedSum(double amount) const;
    virtual void refreshCategory();
    // Money leaves the place (lent) rather than reaching it (borrowed).
    virtual bool lendsOut() const;

    SavedSelections::Choice currencyChoice() const override;
    qint32 operationType() const override;

    void refreshRepository();
    void showMessage(int code) const;
    // Sets the form's category row and id from a found object, or `fallback` and nothing chosen.
    void showCategory(const std::optional<MyObject>& category, const QString& fallback);

private:
    RecordObject recordFromForm(const QDateTime& date) const;
    SaveStep spendLoan(double amount);
    bool lendMoney();
    void afterWrite();

    std::optional<QDateTime> loanDay_;
    qint32 purchase_id_ = 0;
    bool purchaseSaved_ = false;
    // The edited record as the form was filled from it: its save writes only what changed since.
    RecordObject readWith_;
};
