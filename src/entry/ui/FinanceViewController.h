#pragma once
// The operation screen: four tabs (expenses, incomes, transfers, exchanges), the entry form of
// the selected tab (amount with its calculator and keyboard, currency, day with its steps and
// its calendar, place, category or source, comment with its tags, Save and Cancel) and the
// selected day's list with its totals. Each tab's strategy is made when the tab is first shown
// and keeps its form while another tab is shown. Saving is guarded: refused while a
// synchronisation runs or the engine holds the edit lock. Transfers and exchanges come with a
// later version; their tabs say so and write nothing. On a phone the form sits above the day
// list and the amount keyboard opens in the form; on a tablet the form sits beside the list and
// the keyboard opens in a popover under the amount.
#include "entry/BaseFinancesDS.h"
#include "entry/ui/CustomKeyboardPopoverHolder.h"
#include "entry/ui/SyncFinishedObserver.h"
#include "entry/ui/TextFieldDelegate.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>

class CustomSegmentedControl;
class CustomTextFieldKeyboard;
class ExpenceFinancesDS;
class FinanceHistorySource;
class FinancePickers;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TableView;

class FinanceViewController final : public ViewController,
                                    private TableDataSource,
                                    private TableDelegate,
                                    private TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr int tabCount = 4;

    FinanceViewController(BaseFinancesDS::Context context, ScreenPresenter::Idiom idiom, QWidget* parent = nullptr);
    ~FinanceViewController() override;

    // The strategy of the selected tab; none on the tabs that come later.
    ExpenceFinancesDS* currentStrategy() const;
    // The amount keyboard on screen, if any.
    CustomTextFieldKeyboard* amountKeyboard() const;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parameter table: place, category or source, comment.
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;
    // Done on the amount keyboard: the amount is evaluated and the keyboard closes.
    bool textFieldShouldReturn(QLineEdit* field) override;

    QWidget* makeFormPage(ScreenPresenter::Idiom idiom);
    void touchUpInsideSegmentIndex(int index);
    ExpenceFinancesDS& getFinanceByIndex(int index);
    // The amount field's text is the form's at every keystroke.
    void keepTyped(const QString& text);
    void amountBeginsEditing();
    void hideKeyboard();
    void showForm();
    void spendClick();
    void askFutureDate();
    void makeRecordGuarded();
    void cancelClick();
    void evaluateAmount();
    void stepDate(int days);
    void refreshAfterSync();

    BaseFinancesDS::Context context_;
    std::unique_ptr<FinancePickers> pickers_;
    std::array<std::unique_ptr<ExpenceFinancesDS>, 2> strategies_;
    std::unique_ptr<FinanceHistorySource> history_;
    CustomKeyboardPopoverHolder keyboardPopoverHolder_;
    int selectedTab_ = 0;

    CustomSegmentedControl* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* amountField_ = nullptr;
    CustomTextFieldKeyboard* keyboard_ = nullptr; // phone
    QPushButton* equalsButton_ = nullptr;
    QPushButton* currencyButton_ = nullptr;
    QPushButton* previousDayButton_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    QPushButton* nextDayButton_ = nullptr;
    TableView* paramsTable_ = nullptr;
    QLabel* receiptLabel_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    TableView* historyTable_ = nullptr;
    SyncFinishedObserver observer_{this, [this] { refreshAfterSync(); }};
};
