#pragma once
// The operation screen: four tabs (expenses, incomes, transfers, exchanges), the entry form of
// the selected tab (amount with its calculator and keyboard, currency, day with its steps and
// its calendar, the tab's parameter rows, Save and Cancel; the exchange tab adds the bought
// amount and currency; the expense and income tabs reach loan mode from their category and
// source pickers) and the selected day's list. Each tab's strategy is made when the tab is first
// shown and keeps its form while another tab is shown; when a new day begins every form not
// editing a record moves to it. Saving is guarded: refused while a synchronisation runs or the
// engine holds the edit lock. A saved loan shows the transfers tab on its day. On a phone the
// form sits above the day list and the amount keyboard opens in the form; on a tablet the form
// sits beside the list and the keyboard opens in a popover under the amount field being typed.
#include "entry/BaseFinancesDS.h"
#include "entry/kit/ui/AmountFieldOpener.h"
#include "entry/kit/ui/CustomKeyboardPopoverHolder.h"
#include "entry/kit/ui/ReceiptLabel.h"
#include "entry/kit/ui/TextFieldDelegate.h"
#include "platform/ui/CustomSegmentedControlDelegate.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <memory>

class ActivityIndicator;
class CustomSegmentedControl;
class CustomTextFieldKeyboard;
class ExpenceFinancesDS;
class DayListDelegate;
class FinanceHistoryModel;
class FinancePickers;
class PairHistoryModel;
class PressableLabel;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class TableView;
class WhoWhomFieldDelegate;

class FinanceViewController final : public ViewController,
                                    private CustomSegmentedControlDelegate,
                                    private TableDataSource,
                                    private TableDelegate,
                                    private TextFieldDelegate,
                                    public ReceiptLabel {
    Q_OBJECT
public:
    static constexpr int tabCount = 4;

    FinanceViewController(BaseFinancesDS::Context context, ScreenPresenter::Idiom idiom, QWidget* parent = nullptr);
    ~FinanceViewController() override;

    // The strategy of the selected tab.
    BaseFinancesDS* currentStrategy() const;
    // Shows tab `index` on the day of `date`.
    void switchViewByIndexWithDate(int index, const QDateTime& date);
    // The amount keyboard on screen, if any.
    CustomTextFieldKeyboard* amountKeyboard() const;
    // The expense tab with an amount from outside (the widget's link): a new expense of now on the
    // user's default place and currency, the text in the amount field as if typed (Save checks it
    // like any typed amount), and the category picker open.
    void showFinancesFromWidgetWithAmount(const QString& amount);
    // At logout: the tabs' forms are dropped and the expense tab is selected.
    void cleanStrategies();
    // Another screen opens an operation: the tab (0 expense, 1 income, 2 transfer, 3 exchange) at
    // the operation's day, with the record of that id open for editing when the day holds it.
    void showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId);
    // The receipt label (the receipt choices live with the receipt import).
    ViewController& receiptScreen() override { return *this; }
    QWidget* receiptLabel() const override;
    void setReceiptChoices(std::function<void()> show) override { receiptChoices_ = std::move(show); }
    void startedUploadPhoto() override;
    void finishedUploadPhoto() override;
    // A bought shopping-list item becomes an expense: the expense tab, now, its form filled from
    // the purchase with that id, and the category picker open. Once that expense is saved
    // `backForPurchase` runs.
    void setPurchaseForMakeRecord(qint32 purchaseId);
    void setBackForPurchase(std::function<void()> backForPurchase) { backForPurchase_ = std::move(backForPurchase); }
    // Ends the day list's editing: the row it holds for the Delete key is let go, so nothing of
    // the list is deleted while a run that has just started applies the service's data.
    void endHistoryEditing();

protected:
    void viewDidLoad() override;

private:
    // The tab strip: a button per tab; a touch on another tab than the selected one selects it.
    QAbstractButton* buttonFor(CustomSegmentedControl& control, int index) override;
    void touchUpInsideSegmentIndex(int index) override;
    // The parameter table: the rows the tab's strategy names.
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    // A row by what it holds, so that the who/whom field stays across reloads.
    QString rowIdAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;
    // The who/whom row's field, opened when the row is shown and brought to the form's name.
    void showWhoWhomField();
    // The place's own icon, as the service gave it, or "pl.png"; none while no place is chosen.
    QIcon placeIcon(qint32 placeId) const;
    // Done on the amount keyboard: the amount is evaluated and the keyboard closes.
    bool textFieldShouldReturn(QLineEdit* field) override;

    QWidget* makeFormPage(ScreenPresenter::Idiom idiom);
    // Shows tab `index` with its strategy, made on its first showing.
    void pickOne(int index);
    BaseFinancesDS& getFinanceByIndex(int index);
    // The amount fields' texts are the form's at every keystroke.
    void keepTyped(const QString& text);
    void keepTypedBuy(const QString& text);
    // Cancel shown, and the receipt label hidden, exactly while something is entered.
    void setButtonCancelHidden();
    void amountBeginsEditing(QLineEdit* field);
    void hideKeyboard();
    // The form of the tab shown and its day list.
    void showForm();
    // The form alone (its fields and parameter rows).
    void showFields();
    // The expense tab on a new expense of now, for an entry from outside (the widget, a purchase).
    ExpenceFinancesDS& startNewExpense();
    void showHistory();
    // The day list marks the operation the form holds, however the form came to hold it (a click in
    // the list, a row of Reports or of the SMS history), and none while it holds none.
    void markHeldRow();
    void spendClick();
    void askFutureDate();
    void makeRecordGuarded();
    // A saved loan moves on to the transfers tab; any other save shows the fresh form.
    void afterSave();
    void cancelClick();
    void evaluateAmount(QLineEdit* field);
    void stepDate(int days);
    // After a change in the store: every tab's form and day follow it. The day list, following
    // the same changes after this screen, then reads the shown day by itself.
    void refreshAfterSync();
    // A new day began: every tab's form moves to now, so a save files on the new day.
    void setCurrentDay();

    BaseFinancesDS::Context context_;
    std::unique_ptr<FinancePickers> pickers_;
    std::array<std::unique_ptr<BaseFinancesDS>, tabCount> strategies_;
    // The day list: records on the expense and income tabs, pairs on the others.
    FinanceHistoryModel* history_;
    PairHistoryModel* pairHistory_;
    std::unique_ptr<DayListDelegate> dayActions_;
    CustomKeyboardPopoverHolder keyboardPopoverHolder_;
    AmountFieldOpener* amountOpener_ = nullptr;
    ScreenPresenter::Idiom idiom_;

    CustomSegmentedControl* tabs_ = nullptr;
    QLineEdit* amountField_ = nullptr;
    CustomTextFieldKeyboard* keyboard_ = nullptr; // phone
    QPushButton* equalsButton_ = nullptr;
    QPushButton* currencyButton_ = nullptr;
    QWidget* buyRow_ = nullptr;
    QLineEdit* buyField_ = nullptr;
    QPushButton* buyCurrencyButton_ = nullptr;
    QPushButton* previousDayButton_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    QPushButton* nextDayButton_ = nullptr;
    TableView* paramsTable_ = nullptr;
    WhoWhomFieldDelegate* whoWhomField_ = nullptr;
    PressableLabel* receiptLabel_ = nullptr;
    ActivityIndicator* receiptSpinner_ = nullptr;
    std::function<void()> receiptChoices_;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    TableView* historyTable_ = nullptr;
    std::function<void()> backForPurchase_;
};
