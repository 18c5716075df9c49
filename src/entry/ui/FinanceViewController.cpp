#include "entry/ui/FinanceViewController.h"

#include "entry/AmountCheck.h"
#include "entry/Calculator.h"
#include "entry/EditGuard.h"
#include "entry/IncomeFinancesDS.h"
#include "entry/ui/CustomTextFieldKeyboard.h"
#include "entry/ui/FinanceHistorySource.h"
#include "entry/ui/FinancePickers.h"
#include "foundation/AlertHelper.h"
#include "foundation/DateFormatRU.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/TableView.h"
#include "store/screens/UICoreDataStorage.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

} // namespace

FinanceViewController::FinanceViewController(BaseFinancesDS::Context context, ScreenPresenter::Idiom idiom,
                                             QWidget* parent)
    : ViewController(parent)
    , context_(std::move(context))
    , pickers_(std::make_unique<FinancePickers>(
          *this, context_, ScreenPresenter(idiom), [this] { return currentStrategy(); }, [this] { showForm(); },
          [this] { refreshAfterSync(); }))
    , history_(std::make_unique<FinanceHistorySource>([this] { showForm(); }))
{
    auto* layout = new QVBoxLayout(this);
    tabs_ = new CustomSegmentedControl({Localized(QStringLiteral("Траты")), Localized(QStringLiteral("Доходы")),
                                        Localized(QStringLiteral("Перемещения")), Localized(QStringLiteral("Обмен"))},
                                       this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(tabs_);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(makeFormPage(idiom));
    auto* later = new QLabel(Localized(QStringLiteral("Этот раздел появится в следующей версии")), this);
    later->setObjectName(QStringLiteral("laterLabel"));
    later->setAlignment(Qt::AlignCenter);
    later->setWordWrap(true);
    pages_->addWidget(later);
    layout->addWidget(pages_);
    connect(tabs_, &CustomSegmentedControl::touchUpInsideSegmentIndex, this,
            &FinanceViewController::touchUpInsideSegmentIndex);
}

FinanceViewController::~FinanceViewController() = default;

QWidget* FinanceViewController::makeFormPage(ScreenPresenter::Idiom idiom)
{
    auto* page = new QWidget(this);
    auto* form = new QVBoxLayout;

    auto* amountRow = new QHBoxLayout;
    amountField_ = new QLineEdit(page);
    amountField_->setObjectName(QStringLiteral("amountField"));
    amountField_->setPlaceholderText(QStringLiteral("0.00"));
    amountField_->setReadOnly(true); // typed through the amount keyboard
    amountField_->installEventFilter(this);
    equalsButton_ = button(QStringLiteral("="), "equalsButton", page);
    currencyButton_ = button(QString(), "currencyButton", page);
    amountRow->addWidget(amountField_, 1);
    amountRow->addWidget(equalsButton_);
    amountRow->addWidget(currencyButton_);
    form->addLayout(amountRow);
    if (idiom == ScreenPresenter::Idiom::phone) {
        keyboard_ = new CustomTextFieldKeyboard(idiom, page);
        keyboard_->hide();
        form->addWidget(keyboard_);
    }

    auto* dateRow = new QHBoxLayout;
    previousDayButton_ = button(QStringLiteral("<"), "previousDayButton", page);
    dateButton_ = button(QString(), "dateButton", page);
    dateButton_->setFlat(true);
    nextDayButton_ = button(QStringLiteral(">"), "nextDayButton", page);
    dateRow->addWidget(previousDayButton_);
    dateRow->addWidget(dateButton_, 1);
    dateRow->addWidget(nextDayButton_);
    form->addLayout(dateRow);

    paramsTable_ = new TableView(page);
    paramsTable_->setObjectName(QStringLiteral("paramsTable"));
    paramsTable_->setDataSource(this);
    paramsTable_->setDelegate(this);
    form->addWidget(paramsTable_);
    receiptLabel_ = new QLabel(Localized(QStringLiteral("Чек")), page);
    form->addWidget(receiptLabel_);

    auto* buttons = new QHBoxLayout;
    saveButton_ = button(Localized(QStringLiteral("Сохранить")), "saveButton", page);
    cancelButton_ = button(Localized(QStringLiteral("Отмена")), "cancelButton", page);
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    form->addLayout(buttons);

    historyTable_ = new TableView(page);
    historyTable_->setObjectName(QStringLiteral("historyTable"));
    historyTable_->setDataSource(history_.get());
    historyTable_->setDelegate(history_.get());

    auto* layout = new QBoxLayout(idiom == ScreenPresenter::Idiom::tablet ? QBoxLayout::LeftToRight
                                                                         : QBoxLayout::TopToBottom,
                                  page);
    layout->addLayout(form, 1);
    layout->addWidget(historyTable_, 1);

    connect(amountField_, &QLineEdit::textChanged, this, &FinanceViewController::keepTyped);
    connect(equalsButton_, &QPushButton::clicked, this, &FinanceViewController::evaluateAmount);
    connect(currencyButton_, &QPushButton::clicked, this, [this] { pickers_->chooseCurrency(currencyButton_); });
    connect(dateButton_, &QPushButton::clicked, this, [this] { pickers_->chooseDate(dateButton_); });
    connect(previousDayButton_, &QPushButton::clicked, this, [this] { stepDate(-1); });
    connect(nextDayButton_, &QPushButton::clicked, this, [this] { stepDate(1); });
    connect(saveButton_, &QPushButton::clicked, this, &FinanceViewController::spendClick);
    connect(cancelButton_, &QPushButton::clicked, this, &FinanceViewController::cancelClick);
    return page;
}

void FinanceViewController::viewDidLoad()
{
    getFinanceByIndex(0);
    showForm();
}

ExpenceFinancesDS* FinanceViewController::currentStrategy() const
{
    return selectedTab_ < int(strategies_.size()) ? strategies_[std::size_t(selectedTab_)].get() : nullptr;
}

ExpenceFinancesDS& FinanceViewController::getFinanceByIndex(int index)
{
    auto& slot = strategies_[std::size_t(index)];
    if (!slot) {
        if (index == 0)
            slot = std::make_unique<ExpenceFinancesDS>(context_);
        else
            slot = std::make_unique<IncomeFinancesDS>(context_);
        slot->setOriginDate();
        slot->setSelectedDate(Clock::shared().now());
    }
    return *slot;
}

void FinanceViewController::touchUpInsideSegmentIndex(int index)
{
    hideKeyboard();
    selectedTab_ = index;
    if (index < int(strategies_.size()))
        getFinanceByIndex(index);
    showForm();
}

void FinanceViewController::keepTyped(const QString& text)
{
    if (ExpenceFinancesDS* strategy = currentStrategy())
        strategy->form().sumString = text;
}

void FinanceViewController::showForm()
{
    ExpenceFinancesDS* strategy = currentStrategy();
    pages_->setCurrentIndex(strategy ? 0 : 1);
    history_->setStrategy(strategy);
    if (!strategy)
        return;
    const FinanceForm& form = strategy->form();
    amountField_->setText(form.sumString);
    currencyButton_->setText(form.currencyLabel);
    dateButton_->setText(DateFormatRU::smartDate(form.selectedDate));
    receiptLabel_->setVisible(strategy->showsReceipt());
    cancelButton_->setVisible(form.isEdit());
    paramsTable_->reloadData();
    historyTable_->reloadData();
}

// --- Save and Cancel ---------------------------------------------------------------------------

void FinanceViewController::spendClick()
{
    hideKeyboard();
    ExpenceFinancesDS* strategy = currentStrategy();
    const EditGuard guard(context_.synchronizationRunning);
    if (!guard)
        return;
    const BaseFinancesDS::SaveStep step = strategy->spendClick();
    amountField_->setText(strategy->form().sumString);
    if (step == BaseFinancesDS::SaveStep::askFutureDate)
        askFutureDate();
    else if (step == BaseFinancesDS::SaveStep::saved)
        showForm();
}

void FinanceViewController::askFutureDate()
{
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        this, QString(), Localized(QStringLiteral("Сохранить операцию за будущий период?")),
        Localized(QStringLiteral("Да")), [this] { makeRecordGuarded(); }, Localized(QStringLiteral("Нет")), {});
}

void FinanceViewController::makeRecordGuarded()
{
    const EditGuard guard(context_.synchronizationRunning);
    if (guard && currentStrategy()->makeRecord())
        showForm();
}

void FinanceViewController::cancelClick()
{
    hideKeyboard();
    currentStrategy()->cancelExpense();
    showForm();
}

void FinanceViewController::evaluateAmount()
{
    const ExpressionResult calculated =
        Calculator::calculate(amountField_->text().replace(QLatin1Char(','), QLatin1Char('.')));
    if (calculated.IsError) {
        AlertHelper::showAlertFromWithTitleMessage(this, Localized(QStringLiteral("Calculator")),
                                                   calculated.ErrorMessage);
        return;
    }
    if (AmountCheck::check(*calculated.result).verdict == AmountCheck::Verdict::aboveCeiling) {
        AlertHelper::showAlertFromWithTitleMessage(
            this, Localized(QStringLiteral("Замечание")), AmountCheck::aboveCeilingMessage());
        return;
    }
    amountField_->setText(*calculated.result);
}

bool FinanceViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Focus that comes back (a popover closed, the window activated) starts no editing, or the
    // tablet's keyboard would open again the moment Done closed it.
    if (watched == amountField_ && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            amountBeginsEditing();
    }
    return ViewController::eventFilter(watched, event);
}

void FinanceViewController::amountBeginsEditing()
{
    // Editing starts from the plain number: "12.00" becomes "12".
    if (amountField_->text().endsWith(".00"))
        amountField_->setText(amountField_->text().chopped(3));
    if (keyboard_) {
        keyboard_->fieldBeginEditing(amountField_, this);
        keyboard_->show();
    } else {
        keyboardPopoverHolder_.showPopoverToTextField(amountField_, this, *this);
    }
}

CustomTextFieldKeyboard* FinanceViewController::amountKeyboard() const
{
    return keyboard_ ? keyboard_ : keyboardPopoverHolder_.keyboardView();
}

bool FinanceViewController::textFieldShouldReturn(QLineEdit* /*field*/)
{
    hideKeyboard();
    evaluateAmount();
    return true;
}

void FinanceViewController::hideKeyboard()
{
    if (keyboard_)
        keyboard_->hide();
    keyboardPopoverHolder_.dismissPopover();
    amountField_->clearFocus();
}

void FinanceViewController::stepDate(int days)
{
    currentStrategy()->stepDate(days);
    showForm();
}

// --- The parameter rows and the choices ---------------------------------------------------------

int FinanceViewController::numberOfRowsInSection(int /*section*/) const
{
    return currentStrategy() ? 3 : 0;
}

TableCell FinanceViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = currentStrategy()->form().paramsTableSourceData.value(indexPath.row);
    cell.textColor = QColor(49, 49, 49);
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    return cell;
}

void FinanceViewController::didSelectRowAt(const IndexPath& indexPath)
{
    switch (indexPath.row) {
    case 0:
        return pickers_->choosePlace(paramsTable_);
    case 1:
        return pickers_->chooseCategory(selectedTab_ != 0, paramsTable_);
    default:
        return pickers_->editComment(paramsTable_);
    }
}

void FinanceViewController::refreshAfterSync()
{
    for (const auto& strategy : strategies_) {
        if (strategy)
            strategy->updateData();
    }
    showForm();
}
