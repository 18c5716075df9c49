/*
 * Runs the operation-entry screen: a four-segment tab strip, a form page whose widgets mirror the
 * selected tab's strategy, and a day list under the form. Each tab's strategy is created on demand
 * in strategies_ by getFinanceByIndex and kept until cleanStrategies. currentStrategy indexes that
 * array by the selected segment and returns null for a tab not yet made. Widget edits write
 * straight into the strategy's form, and showForm copies the form back into the widgets and points
 * the day list at the matching model. Saving goes through an EditGuard on the synchronisation
 * flag, the strategy's spendClick, an optional future-date question and afterSave, while store and
 * new-day events refresh every strategy already made.
 */
#include "entry/ui/FinanceViewController.h"

#include "entry/ChangeMoneyFinanceDS.h"
#include "entry/IncomeFinancesDS.h"
#include "entry/MoveMoneyFinancesDS.h"
#include "entry/kit/AmountCheck.h"
#include "entry/kit/EditGuard.h"
#include "entry/kit/calculator/Calculator.h"
#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/kit/ui/PlaceIcon.h"
#include "entry/ui/DayListDelegate.h"
#include "entry/ui/FinanceHistoryModel.h"
#include "entry/ui/FinancePickers.h"
#include "entry/ui/PairHistoryModel.h"
#include "entry/ui/WhoWhomFieldDelegate.h"
#include "foundation/AlertHelper.h"
#include "foundation/DateFormatRU.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/PressableLabel.h"
#include "platform/ui/SegmentButton.h"
#include "platform/ui/TableView.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataStorage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {
// How long after loan mode came on an empty who/whom field takes the keys.
constexpr int nameFocusDelayMs = 100;
} // namespace

// Members start in declaration order, so context_ is moved in before pickers_ receives it. The
// pickers and the day-list delegate get callbacks that read the selected strategy at call time
// instead of a fixed strategy, because the selected tab changes.
FinanceViewController::FinanceViewController(BaseFinancesDS::Context context, ScreenPresenter::Idiom idiom,
                                             QWidget* parent)
    : ViewController(parent)
    , context_(std::move(context))
    , pickers_(std::make_unique<FinancePickers>(
          *this, context_, ScreenPresenter(idiom), [this] { return currentStrategy(); }, [this] { showForm(); },
          [this] { refreshAfterSync(); }))
    , history_(new FinanceHistoryModel(this))
    , pairHistory_(new PairHistoryModel(this))
    , dayActions_(std::make_unique<DayListDelegate>([this] { return currentStrategy(); }, [this] { showForm(); }))
    , idiom_(idiom)
{
    // Made before makeFormPage, which registers both amount fields with it; a field it opens is
    // handed to amountBeginsEditing.
    amountOpener_ = new AmountFieldOpener([this] { return amountKeyboard(); },
                                          [this](QLineEdit* field) { amountBeginsEditing(field); }, this);
    auto* layout = new QVBoxLayout(this);
    // The screen itself is handed to the strip, which asks buttonFor for each segment's button.
    tabs_ = new CustomSegmentedControl(tabCount, SegmentButton::divider(), *this, idiom, this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(tabs_, 0, Qt::AlignHCenter);
    layout->addWidget(makeFormPage(idiom));
    // The chosen place and currency, a record open for editing and the tabs' days follow the
    // store. Connected before the day list follows, this runs first on every change.
    StoreEvents::follow(this, StoreEvents::records | StoreEvents::pairs | StoreEvents::places,
                        [this] { refreshAfterSync(); });
    // A new day moves every form that is not editing a record to now (see setCurrentDay).
    connect(&StoreEvents::shared(), &StoreEvents::updateDate, this, &FinanceViewController::setCurrentDay);
}

FinanceViewController::~FinanceViewController() = default;

QAbstractButton* FinanceViewController::buttonFor(CustomSegmentedControl& /*control*/, int index)
{
    // Indexed by tab number, so the order must match getFinanceByIndex: 0 expense, 1 income, 2
    // transfer, 3 exchange.
    static const char* const titles[tabCount] = {"Траты", "Доходы", "Перемещения", "Обмен"};
    // On the phone the transfers' longer title gets a wider button.
    const QSize size = idiom_ == ScreenPresenter::Idiom::phone ? QSize(index == 2 ? 100 : 70, 29) : QSize(120, 51);
    // Sizes traced: on a phone index 2 gives 100×29 and index 0 gives 70×29; every tablet button
    // is 120×51.
    return SegmentButton::make(Localized(QString::fromUtf8(titles[index])), index, tabCount, size);
}

// Builds the page once, top to bottom: amount row, the exchange's buy row, the phone keyboard,
// date row, parameter table, receipt label, Save and Cancel, then the day list. Only the phone
// idiom creates keyboard_, so every later use of keyboard_ checks it for null.
QWidget* FinanceViewController::makeFormPage(ScreenPresenter::Idiom idiom)
{
    auto* page = new QWidget(this);
    auto* form = new QVBoxLayout;

    auto* amountRow = new QHBoxLayout;
    amountField_ = new QLineEdit(page);
    amountField_->setObjectName(QStringLiteral("amountField"));
    amountField_->setPlaceholderText(QStringLiteral("0.00"));
    amountField_->setReadOnly(true); // typed through the amount keyboard
    // Registers the field with the opener, which starts its editing through amountBeginsEditing.
    amountOpener_->watch(*amountField_);
    equalsButton_ = namedButton(QStringLiteral("="), "equalsButton", page);
    currencyButton_ = namedButton(QString(), "currencyButton", page);
    amountRow->addWidget(amountField_, 1);
    amountRow->addWidget(equalsButton_);
    amountRow->addWidget(currencyButton_);
    form->addLayout(amountRow);

    // The exchange tab's bought amount and currency, below the sold ones.
    buyRow_ = new QWidget(page);
    auto* buyLayout = new QHBoxLayout(buyRow_);
    buyLayout->setContentsMargins(0, 0, 0, 0);
    buyField_ = new QLineEdit(buyRow_);
    buyField_->setObjectName(QStringLiteral("buyField"));
    buyField_->setPlaceholderText(QStringLiteral("0.00"));
    buyField_->setReadOnly(true); // typed through the amount keyboard
    amountOpener_->watch(*buyField_);
    auto* buyEqualsButton = namedButton(QStringLiteral("="), "buyEqualsButton", buyRow_);
    buyCurrencyButton_ = namedButton(QString(), "buyCurrencyButton", buyRow_);
    buyLayout->addWidget(buyField_, 1);
    buyLayout->addWidget(buyEqualsButton);
    buyLayout->addWidget(buyCurrencyButton_);
    form->addWidget(buyRow_);
    if (idiom == ScreenPresenter::Idiom::phone) {
        keyboard_ = new CustomTextFieldKeyboard(idiom, page);
        keyboard_->hide();
        form->addWidget(keyboard_);
    }

    auto* dateRow = new QHBoxLayout;
    previousDayButton_ = namedButton(QStringLiteral("<"), "previousDayButton", page);
    dateButton_ = namedButton(QString(), "dateButton", page);
    dateButton_->setFlat(true);
    nextDayButton_ = namedButton(QStringLiteral(">"), "nextDayButton", page);
    dateRow->addWidget(previousDayButton_);
    dateRow->addWidget(dateButton_, 1);
    dateRow->addWidget(nextDayButton_);
    form->addLayout(dateRow);

    paramsTable_ = new TableView(page);
    paramsTable_->setObjectName(QStringLiteral("paramsTable"));
    // The screen itself supplies the row count, the cells and the row selection of the parameter
    // table.
    paramsTable_->setDataSource(this);
    paramsTable_->setDelegate(this);
    // The first callback gives the field the form's text plus, on the expense tab only, that
    // strategy's placeholder. The second writes each edit into the form and updates Cancel and the
    // receipt label.
    whoWhomField_ = new WhoWhomFieldDelegate(
        [this] {
            auto* expense = dynamic_cast<ExpenceFinancesDS*>(currentStrategy());
            return WhoWhomFieldDelegate::Shown{currentStrategy()->form().whomWho,
                                               expense ? expense->whomWhoPlaceholder() : QString()};
        },
        [this](const QString& text) {
            currentStrategy()->form().whomWho = text;
            setButtonCancelHidden();
        },
        paramsTable_);
    whoWhomField_->setTableDelegate(this);
    // As item delegate it supplies the persistent editor that showWhoWhomField opens on the
    // who/whom row.
    paramsTable_->setItemDelegate(whoWhomField_);
    form->addWidget(paramsTable_);
    receiptLabel_ = new PressableLabel(Localized(QStringLiteral("Чек")), page);
    receiptLabel_->setObjectName(QStringLiteral("receiptLabel"));
    receiptLabel_->setStyleSheet(QStringLiteral("color: rgb(84,84,84); text-decoration: underline"));
    // receiptChoices_ stays empty until setReceiptChoices is called, and a press does nothing more
    // than hide the keyboard then.
    connect(receiptLabel_, &PressableLabel::clicked, this, [this] {
        hideKeyboard();
        if (receiptChoices_)
            receiptChoices_();
    });
    // The spinner is a child of the label, placed inside it at a fixed spot.
    receiptSpinner_ = new ActivityIndicator(receiptLabel_);
    receiptSpinner_->setGeometry(35, 5, 25, 25);
    form->addWidget(receiptLabel_);

    auto* buttons = new QHBoxLayout;
    saveButton_ = namedButton(Localized(QStringLiteral("Сохранить")), "saveButton", page);
    cancelButton_ = namedButton(Localized(QStringLiteral("Отмена")), "cancelButton", page);
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    form->addLayout(buttons);

    historyTable_ = new TableView(page);
    historyTable_->setObjectName(QStringLiteral("historyTable"));
    // The record model comes first; showHistory swaps in the pair model when the tab's strategy is
    // a pair strategy.
    historyTable_->setTableModel(history_);
    historyTable_->setDelegate(dayActions_.get());

    // The day's history under the form in both layouts: beside it, on the tablet's half of the
    // window, neither would have room for its texts.
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form, 1);
    layout->addWidget(historyTable_, 1);

    // textChanged also fires for the setText calls in showFields and evaluateAmount, so the form
    // always ends up holding the field's current text.
    connect(amountField_, &QLineEdit::textChanged, this, &FinanceViewController::keepTyped);
    connect(equalsButton_, &QPushButton::clicked, this, [this] { evaluateAmount(amountField_); });
    connect(currencyButton_, &QPushButton::clicked, this, [this] { pickers_->chooseCurrency(currencyButton_); });
    connect(buyField_, &QLineEdit::textChanged, this, &FinanceViewController::keepTypedBuy);
    connect(buyEqualsButton, &QPushButton::clicked, this, [this] { evaluateAmount(buyField_); });
    connect(buyCurrencyButton_, &QPushButton::clicked, this,
            [this] { pickers_->chooseCurrency(buyCurrencyButton_, true); });
    connect(dateButton_, &QPushButton::clicked, this, [this] { pickers_->chooseDate(dateButton_); });
    connect(previousDayButton_, &QPushButton::clicked, this, [this] { stepDate(-1); });
    connect(nextDayButton_, &QPushButton::clicked, this, [this] { stepDate(1); });
    connect(saveButton_, &QPushButton::clicked, this, &FinanceViewController::spendClick);
    connect(cancelButton_, &QPushButton::clicked, this, &FinanceViewController::cancelClick);
    return page;
}

void FinanceViewController::viewDidLoad()
{
    // The expense strategy is made before showForm, which dereferences the selected tab's
    // strategy.
    getFinanceByIndex(0);
    showForm();
}

BaseFinancesDS* FinanceViewController::currentStrategy() const
{
    // Null for a tab whose strategy has not been made or after cleanStrategies;
    // numberOfRowsInSection, refreshAfterSync, setCurrentDay and keepTyped check for that.
    return strategies_[std::size_t(tabs_->selectedSegmentIndex())].get();
}

BaseFinancesDS& FinanceViewController::getFinanceByIndex(int index)
{
    // index must lie in 0..tabCount-1; within it any index above 2 makes the exchange strategy.
    auto& slot = strategies_[std::size_t(index)];
    if (!slot) {
        switch (index) {
        case 0:
            slot = std::make_unique<ExpenceFinancesDS>(context_);
            break;
        case 1:
            slot = std::make_unique<IncomeFinancesDS>(context_);
            break;
        case 2:
            slot = std::make_unique<MoveMoneyFinancesDS>(context_);
            break;
        default:
            slot = std::make_unique<ChangeMoneyFinanceDS>(context_);
        }
        // A fresh strategy starts on today's date; it keeps its form and date afterwards while
        // other tabs are shown.
        slot->setOriginDate();
        slot->setSelectedDate(Clock::shared().now());
    }
    return *slot;
}

void FinanceViewController::showFinancesFromWidgetWithAmount(const QString& amount)
{
    ExpenceFinancesDS& expense = startNewExpense();
    // Default wallet and currency are applied only when the storage has them; otherwise the form
    // keeps what startNewExpense left.
    if (const std::optional<MyObject> place = context_.storage.getDefaultWallet())
        expense.setRepository(*place);
    if (const std::optional<Currency> currency = context_.storage.getDefaultCurrency())
        expense.setCurrency(*currency);
    showForm();
    // Set after showForm, which would otherwise overwrite it with the form's empty amount;
    // textChanged then stores it in the form.
    amountField_->setText(amount);
    // The widget names no category: the user picks the expense's category next.
    pickers_->chooseCategory(false, paramsTable_);
}

void FinanceViewController::cleanStrategies()
{
    // Both models let go of their strategy before the strategies are destroyed.
    history_->setStrategy(nullptr);
    pairHistory_->setStrategy(nullptr);
    for (auto& strategy : strategies_)
        strategy.reset();
    // Before the view exists the tabs do not exist either; the next load starts from tab 0 through
    // viewDidLoad.
    if (!isViewLoaded())
        return;
    tabs_->dimAllButtonsExceptNum(0);
    // Reselecting tab 0 makes a fresh expense strategy, since its slot was just emptied.
    pickOne(0);
}

void FinanceViewController::touchUpInsideSegmentIndex(int index)
{
    // A touch on the tab already selected changes nothing, so its form stays as it is.
    if (index != tabs_->selectedSegmentIndex())
        pickOne(index);
}

void FinanceViewController::pickOne(int index)
{
    // Any amount editing is closed first, so typing does not carry on into another tab's form.
    hideKeyboard();
    tabs_->setSelectedSegmentIndex(index);
    getFinanceByIndex(index);
    showForm();
}

void FinanceViewController::switchViewByIndexWithDate(int index, const QDateTime& date)
{
    tabs_->dimAllButtonsExceptNum(index);
    pickOne(index);
    // pickOne has already drawn the form on the strategy's own day; the new date is set and the
    // form drawn again.
    currentStrategy()->setSelectedDate(date);
    showForm();
}

void FinanceViewController::showFinancesWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId)
{
    // The widgets must exist before tabs and fields are touched.
    loadViewIfNeeded();
    switchViewByIndexWithDate(tab, date);
    BaseFinancesDS* strategy = currentStrategy();
    const std::vector<Record>& day = strategy->financeArray();
    // First record of the shown day with that id; for example, a match at position 3 selects
    // history row 3. With no match the form stays as it is.
    const auto found =
        std::find_if(day.begin(), day.end(), [&](const Record& record) { return record.moId == recordId; });
    if (found != day.end())
        strategy->selectHistoryRow(int(found - day.begin()));
    showForm();
}

ExpenceFinancesDS& FinanceViewController::startNewExpense()
{
    loadViewIfNeeded();
    switchViewByIndexWithDate(0, Clock::shared().now());
    // The cast holds because getFinanceByIndex always puts an ExpenceFinancesDS in slot 0.
    auto* expense = static_cast<ExpenceFinancesDS*>(currentStrategy());
    // What comes from outside becomes a new expense: a record open for editing or a loan is left
    // first, so it cannot change the record being edited.
    if (expense->form().isEdit() || expense->form().lending)
        expense->cancelExpense();
    return *expense;
}

void FinanceViewController::setPurchaseForMakeRecord(qint32 purchaseId)
{
    ExpenceFinancesDS& expense = startNewExpense();
    expense.setPurchaseForMakeRecord(purchaseId);
    showForm();
    // A purchase has no category: the user picks the expense's category next.
    if (expense.purchaseId() != 0)
        pickers_->chooseCategory(false, paramsTable_);
}

void FinanceViewController::keepTyped(const QString& text)
{
    // Null while the selected tab has no strategy yet, for example when text changes before the
    // first showForm.
    if (BaseFinancesDS* strategy = currentStrategy()) {
        strategy->form().sumString = text;
        setButtonCancelHidden();
    }
}

void FinanceViewController::setButtonCancelHidden()
{
    // While something of an operation is entered Cancel can drop it, and the receipt (which
    // starts an expense of its own) gives way.
    const BaseFinancesDS* strategy = currentStrategy();
    // Traced: with something entered Cancel shows and the receipt label hides; with nothing
    // entered Cancel hides and the label shows only if the strategy shows a receipt.
    const bool entered = strategy->checkIsEditRecord();
    cancelButton_->setVisible(entered);
    receiptLabel_->setVisible(strategy->showsReceipt() && !entered);
}

void FinanceViewController::keepTypedBuy(const QString& text)
{
    if (auto* exchange = dynamic_cast<ChangeMoneyFinanceDS*>(currentStrategy())) {
        // Only the exchange strategy has a bought amount; on any other tab the text is not stored.
        exchange->buySumString() = text;
        setButtonCancelHidden();
    }
}

void FinanceViewController::showForm()
{
    showFields();
    showHistory();
}

void FinanceViewController::showFields()
{
    // Each setText below also fires the fields' textChanged handlers, which write the same value
    // back into the form.
    BaseFinancesDS* strategy = currentStrategy();
    const FinanceForm& form = strategy->form();
    amountField_->setText(form.sumString);
    currencyButton_->setText(form.currencyLabel);
    dateButton_->setText(DateFormatRU::smartDate(form.selectedDate));
    setButtonCancelHidden();
    auto* exchange = dynamic_cast<ChangeMoneyFinanceDS*>(strategy);
    // The buy row is shown on the exchange tab only.
    buyRow_->setVisible(exchange);
    if (exchange) {
        buyField_->setText(exchange->buySumString());
        buyCurrencyButton_->setText(exchange->buyCurrencyLabel());
    }
    // Reloaded before showWhoWhomField, which looks up its editor in the reloaded table.
    paramsTable_->reloadData();
    showWhoWhomField();
}

void FinanceViewController::showHistory()
{
    auto* pairs = dynamic_cast<PairFinancesDS*>(currentStrategy());
    // Exactly one model receives the strategy and the other gets null.
    history_->setStrategy(pairs ? nullptr : currentStrategy());
    pairHistory_->setStrategy(pairs);
    // Only the list shown follows the store; the other holds nothing.
    DayListModel* shown = pairs ? static_cast<DayListModel*>(pairHistory_) : history_;
    DayListModel* hidden = pairs ? static_cast<DayListModel*>(history_) : pairHistory_;
    // The models are swapped, and the old one stops following the store, only when the list shows
    // the other kind.
    if (historyTable_->tableModel() != shown) {
        hidden->stopFollowing();
        historyTable_->setTableModel(shown);
    }
    shown->startFollowing();
    markHeldRow();
}

void FinanceViewController::markHeldRow()
{
    QItemSelectionModel* marked = historyTable_->selectionModel();
    const std::optional<int> held = currentStrategy()->heldRow();
    // No held operation clears the list's selection.
    if (!held) {
        marked->clearSelection();
        return;
    }
    // The list has one section; the held row is looked up in whichever model is shown.
    const QModelIndex row = historyTable_->tableModel()->indexForRow({0, *held});
    marked->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    historyTable_->scrollTo(row);
}

// --- Save and Cancel ---------------------------------------------------------------------------

void FinanceViewController::spendClick()
{
    hideKeyboard();
    BaseFinancesDS* strategy = currentStrategy();
    // When the guard is not obtained the click does nothing and the form keeps what was typed.
    const EditGuard guard(context_.synchronizationRunning);
    if (!guard)
        return;
    // saved goes to afterSave; every other step redraws the form, and askFutureDate also asks
    // before saving.
    const BaseFinancesDS::SaveStep step = strategy->spendClick();
    if (step == BaseFinancesDS::SaveStep::saved)
        return afterSave();
    // A refusal keeps the form with its amount written out; a record gone meanwhile has left it.
    showForm();
    if (step == BaseFinancesDS::SaveStep::askFutureDate)
        askFutureDate();
}

void FinanceViewController::askFutureDate()
{
    // Yes saves through makeRecordGuarded; No does nothing and is marked as the declining button.
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        this, QString(), Localized(QStringLiteral("Сохранить операцию за будущий период?")),
        Localized(QStringLiteral("Да")), [this] { makeRecordGuarded(); }, Localized(QStringLiteral("Нет")), {},
        AlertHelper::Declining::second);
}

void FinanceViewController::makeRecordGuarded()
{
    // The guard is taken again because a synchronisation may have started while the question was
    // open.
    const EditGuard guard(context_.synchronizationRunning);
    if (!guard)
        return;
    // A failed save redraws the form so it shows what the strategy left there.
    if (currentStrategy()->makeRecord())
        afterSave();
    else
        showForm();
}

void FinanceViewController::afterSave()
{
    auto* expense = dynamic_cast<ExpenceFinancesDS*>(currentStrategy());
    // takeLoanDay returns a day only after a saved loan; then the transfers tab is shown on that
    // day in place of the fresh expense form.
    if (const auto loanDay = expense ? expense->takeLoanDay() : std::nullopt)
        return switchViewByIndexWithDate(2, *loanDay);
    showForm();
    // takePurchaseSaved reports whether the saved expense came from a purchase; backForPurchase_
    // runs only if it was set.
    if (expense && expense->takePurchaseSaved() && backForPurchase_)
        backForPurchase_();
}

void FinanceViewController::cancelClick()
{
    hideKeyboard();
    // The strategy clears its own form; showForm then copies the cleared values into the widgets.
    currentStrategy()->cancelExpense();
    showForm();
}

void FinanceViewController::evaluateAmount(QLineEdit* field)
{
    if (field->text().isEmpty()) // nothing typed is nothing to complain about
        return;
    const ExpressionResult calculated =
        Calculator::calculate(field->text().replace(QLatin1Char(','), QLatin1Char('.')));
    if (calculated.IsError) {
        AlertHelper::showAlertFromWithTitleMessage(
            this, Localized(QStringLiteral("Calculator")),
            QStringLiteral("%1: %2").arg(Localized(QStringLiteral("Ошибка")), calculated.ErrorMessage));
        return;
    }
    // A result over the allowed ceiling is reported and the field keeps the typed expression.
    if (AmountCheck::check(*calculated.result).verdict == AmountCheck::Verdict::aboveCeiling) {
        AlertHelper::showAlertFromWithTitleMessage(this, Localized(QStringLiteral("Замечание")),
                                                   AmountCheck::aboveCeilingMessage());
        return;
    }
    // textChanged stores the result in the form through keepTyped or keepTypedBuy.
    field->setText(*calculated.result);
}

QWidget* FinanceViewController::receiptLabel() const
{
    return receiptLabel_;
}

void FinanceViewController::startedUploadPhoto()
{
    // The label stays disabled while the photo uploads, so no second choice can start.
    receiptLabel_->setEnabled(false);
    receiptSpinner_->startAnimating();
}

void FinanceViewController::finishedUploadPhoto()
{
    receiptSpinner_->stopAnimating();
    receiptLabel_->setText(Localized(QStringLiteral("Чек")));
    receiptLabel_->setEnabled(true);
}

void FinanceViewController::amountBeginsEditing(QLineEdit* field)
{
    // Editing starts from the plain number: "12.00" becomes "12".
    if (field->text().endsWith(".00"))
        field->setText(field->text().chopped(3));
    // The phone shows the keyboard inside the form; the tablet shows it in a popover anchored to
    // the field.
    if (keyboard_) {
        keyboard_->fieldBeginEditing(field, this);
        keyboard_->show();
    } else {
        keyboardPopoverHolder_.showPopoverToTextField(field, this, *this);
    }
}

CustomTextFieldKeyboard* FinanceViewController::amountKeyboard() const
{
    // Null on a tablet while no popover is open, if the holder keeps no keyboard then.
    return keyboard_ ? keyboard_ : keyboardPopoverHolder_.keyboardView();
}

bool FinanceViewController::textFieldShouldReturn(QLineEdit* field)
{
    // The keyboard closes before evaluation so an error alert does not sit over it.
    hideKeyboard();
    evaluateAmount(field);
    return true;
}

void FinanceViewController::hideKeyboard()
{
    // Both kinds are closed without checking which one is open.
    if (keyboard_)
        keyboard_->hide();
    keyboardPopoverHolder_.dismissPopover();
    amountField_->clearFocus();
    buyField_->clearFocus();
}

void FinanceViewController::stepDate(int days)
{
    // The strategy moves its own date; showForm then shows the new day and its list.
    currentStrategy()->stepDate(days);
    showForm();
}

// --- The parameter rows and the choices ---------------------------------------------------------

int FinanceViewController::numberOfRowsInSection(int /*section*/) const
{
    // Zero rows while no strategy exists, so the table can reload before the first tab is made.
    return currentStrategy() ? int(currentStrategy()->paramRows().size()) : 0;
}

TableCell FinanceViewController::cellForRowAt(const IndexPath& indexPath) const
{
    using Row = BaseFinancesDS::ParamRow;
    // A copy of the row kind at this position, read from the strategy's current row list.
    const Row row = currentStrategy()->paramRows()[std::size_t(indexPath.row)];
    TableCell cell;
    if (row == Row::whomWho) // the who/whom field covers the row
        return cell;
    // The form keeps its row texts as place, category or destination, comment.
    const int text = row == Row::place ? 0 : row == Row::comment ? 2 : 1;
    cell.text = currentStrategy()->form().paramsTableSourceData.value(text);
    cell.textColor = QColor(49, 49, 49);
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    if (row == Row::place)
        cell.image = placeIcon(currentStrategy()->form().repository_id);
    else if (row == Row::destination)
        cell.image = placeIcon(static_cast<MoveMoneyFinancesDS*>(currentStrategy())->repositoryTo_id());
    return cell;
}

QIcon FinanceViewController::placeIcon(qint32 placeId) const
{
    // nothingChosen gives an empty icon, so the row shows text only.
    if (placeId == FinanceForm::nothingChosen)
        return {};
    return PlaceIcon::of(currentStrategy()->objectIconOf(placeId));
}

QString FinanceViewController::rowIdAt(const IndexPath& indexPath) const
{
    // The ParamRow value as text, so the same row kind keeps the same id when its position
    // changes.
    return QString::number(int(currentStrategy()->paramRows()[std::size_t(indexPath.row)]));
}

void FinanceViewController::showWhoWhomField()
{
    const std::vector<BaseFinancesDS::ParamRow> rows = currentStrategy()->paramRows();
    const auto found = std::find(rows.begin(), rows.end(), BaseFinancesDS::ParamRow::whomWho);
    // With no who/whom row on this tab there is nothing to open.
    if (found == rows.end())
        return; // a field shown before went with its row
    const QModelIndex index = paramsTable_->tableModel()->indexForRow({0, int(found - rows.begin())});
    // An editor already open is only brought up to the form's text.
    if (QWidget* field = paramsTable_->indexWidget(index)) {
        whoWhomField_->setEditorData(field, index);
        return;
    }
    paramsTable_->openPersistentEditor(index);
    // Loan mode has just come on without a name: the field takes the keys for it, a moment later,
    // once the picker that turned the mode on has gone and given the keys back; but never from
    // another text field of this screen the person is in (a busy machine may take longer than
    // the moment).
    QWidget* field = paramsTable_->indexWidget(index);
    // True when a line edit of this screen other than the who/whom field has the focus; fields are
    // told apart by objectName.
    const auto inAnotherField = [this, field] {
        const auto* focus = qobject_cast<QLineEdit*>(window()->focusWidget());
        return focus && isAncestorOf(focus) && focus->objectName() != field->objectName();
    };
    if (field && currentStrategy()->form().whomWho.isEmpty() && !inAnotherField()) {
        // The timer belongs to the field, so the callback is dropped if the field goes; it checks
        // visibility and focus again when it fires.
        QTimer::singleShot(nameFocusDelayMs, field, [field, inAnotherField] {
            if (field->isVisible() && !inAnotherField())
                field->setFocus(Qt::OtherFocusReason);
        });
    }
}

void FinanceViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // On the transfer tab the place row chooses the source; everywhere else it chooses the form's
    // place.
    const bool transfer = dynamic_cast<MoveMoneyFinancesDS*>(currentStrategy());
    using Row = BaseFinancesDS::ParamRow;
    switch (currentStrategy()->paramRows()[std::size_t(indexPath.row)]) {
    case Row::place:
        return pickers_->choosePlace(paramsTable_,
                                     transfer ? FinancePickers::transferSource : FinancePickers::formPlace);
    case Row::destination:
        return pickers_->choosePlace(paramsTable_, FinancePickers::transferDestination);
    case Row::category:
        // The flag is true on every tab but the expense tab.
        return pickers_->chooseCategory(tabs_->selectedSegmentIndex() != 0, paramsTable_);
    case Row::comment:
        return pickers_->editComment(paramsTable_);
    case Row::whomWho:
        return;
    }
}

void FinanceViewController::refreshAfterSync()
{
    // A screen never shown has no form yet, and nothing to follow.
    if (!currentStrategy())
        return;
    // Read before updateData, which may end the edit when its record is gone from the store.
    const bool editing = currentStrategy()->form().isEdit();
    for (const auto& strategy : strategies_) {
        // Every strategy already made is updated, not just the shown one, so a tab switched to
        // later shows current data.
        if (strategy)
            strategy->updateData();
    }
    // An edit that ended because its record went is left as Cancel leaves it.
    if (editing && !currentStrategy()->form().isEdit())
        hideKeyboard();
    // Only the fields are redrawn here; the day list is not touched.
    showFields();
}

void FinanceViewController::endHistoryEditing()
{
    // Both the selection and the current index are cleared, so the list holds no row at all.
    historyTable_->clearSelection();
    historyTable_->setCurrentIndex(QModelIndex());
}

void FinanceViewController::setCurrentDay()
{
    // One timestamp for all the forms, so every tab lands on the same moment.
    const QDateTime now = Clock::shared().now();
    for (const auto& strategy : strategies_) {
        // A record open for editing keeps its day: its save must not move it to another one.
        if (strategy && !strategy->form().isEdit())
            strategy->setSelectedDate(now);
    }
    // Before any tab is made there is no form to draw.
    if (currentStrategy())
        showForm();
}
