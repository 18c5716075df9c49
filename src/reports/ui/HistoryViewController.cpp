/*
 * Drives the history screen. The constructor builds the period control, the date row, the type
 * filter and the table, and wires their signals; HistoryModel holds the strategies and rows that
 * this controller only steers. Every path that changes what is shown runs through show(). It
 * refills the filter rows for the period, asks the model for that period at an optional date with
 * the filter's operation types, and renews the date text. The date steps, the date picker and the
 * period switch all check the shown strategy's isLoading first. A tapped row either drills into a
 * finer period or goes to the showFinances_ callback, and a delete goes through HistoryRowDelete
 * before the model drops the row.
 */
#include "reports/ui/HistoryViewController.h"

#include "entry/kit/ui/KalViewController.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/SegmentButton.h"
#include "platform/ui/TableView.h"
#include "reports/BaseHistoryDS.h"
#include "reports/HistoryFilter.h"
#include "reports/HistoryRow.h"
#include "reports/ui/HistoryModel.h"
#include "reports/ui/HistoryRowDelete.h"
#include "store/common/StoreEvents.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

// context_ is declared before model_, so the model is built from the moved-in storage and
// directory rather than the moved-from argument. The segmented control gets four segments, one per
// period, and asks this object for each button through buttonFor.
HistoryViewController::HistoryViewController(Context context, QWidget* parent)
    : ViewController(parent)
    , context_(std::move(context))
    , model_(new HistoryModel(context_.storage, context_.storeDirectory, this))
    , segmentedControl_(
          new CustomSegmentedControl(4, SegmentButton::divider(), *this,
                                     isPad() ? ScreenPresenter::Idiom::tablet : ScreenPresenter::Idiom::phone, this))
    , prevButton_(namedButton(QStringLiteral("‹"), "prevButton", this))
    , dateLabel_(new PressableLabel(QString(), this))
    , nextButton_(namedButton(QStringLiteral("›"), "nextButton", this))
    , operationTypeButton_(new QComboBox(this))
    , activity_(new ActivityIndicator(this))
    , tableView_(new TableView(this))
{
    // From top to bottom: the period control, centred; then the date row, where the label
    // stretches between the previous button and the spinner with the next button; then the filter
    // combo; then the table, which takes the remaining height.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(segmentedControl_, 0, Qt::AlignHCenter);
    auto* dateRow = new QHBoxLayout;
    dateLabel_->setAlignment(Qt::AlignCenter);
    dateLabel_->setObjectName(QStringLiteral("dateLabel"));
    dateRow->addWidget(prevButton_);
    dateRow->addWidget(dateLabel_, 1);
    dateRow->addWidget(activity_);
    dateRow->addWidget(nextButton_);
    layout->addLayout(dateRow);
    operationTypeButton_->setObjectName(QStringLiteral("operationTypeButton"));
    layout->addWidget(operationTypeButton_);
    layout->addWidget(tableView_, 1);
    tableView_->setTableModel(model_);
    tableView_->setDelegate(this);
    // The model's loading signal drives the spinner, and every reload renews the date text, so the
    // title follows a strategy's own date once its load lands.
    connect(model_, &HistoryModel::loading, this, &HistoryViewController::activityIndicator);
    connect(model_, &TableModel::reloaded, this, &HistoryViewController::showDateTitle);
    connect(prevButton_, &QPushButton::clicked, this, &HistoryViewController::selectPrev);
    connect(nextButton_, &QPushButton::clicked, this, &HistoryViewController::selectNext);
    // activated fires only on a user choice, so the setCurrentIndex calls in fillFilterRows and
    // selectType do not re-enter selectType.
    connect(operationTypeButton_, &QComboBox::activated, this, &HistoryViewController::selectType);
    connect(dateLabel_, &PressableLabel::clicked, this, &HistoryViewController::changeDate);
}

HistoryViewController::~HistoryViewController() = default;

void HistoryViewController::viewDidLoad()
{
    // The day period's filter rows come first. A store date update renews only the title text and
    // causes no reload.
    fillFilterRows(HistoryFilter::dayPeriod);
    connect(&StoreEvents::shared(), &StoreEvents::updateDate, this, &HistoryViewController::showDateTitle);
}

void HistoryViewController::changeDate()
{
    // Nothing opens without a strategy or while it loads. The picker opens at the shown strategy's
    // selected date, anchored to the date label.
    BaseHistoryDS* shown = selectedStrategy();
    if (!shown || shown->isLoading())
        return;
    ScreenPresenter(isPad() ? ScreenPresenter::Idiom::tablet : ScreenPresenter::Idiom::phone)
        .show(*this, new KalViewController(shown->selectedDate(), this), QSize(320, 264), dateLabel_);
}

void HistoryViewController::setChangedDate(const QDateTime& date)
{
    // A nullopt operation-type list keeps the current filter and moves only the date. The title is
    // renewed even without a strategy, and in that case it empties.
    if (BaseHistoryDS* shown = selectedStrategy())
        shown->setDateAndOperationTypes(date, std::nullopt);
    showDateTitle();
}

void HistoryViewController::viewWillAppear()
{
    // On the first appearance there is no strategy yet, so pickOne shows the selected segment's
    // period.
    if (!selectedStrategy())
        pickOne();
    // A change that came while the screen was hidden reloads the period shown now.
    model_->startFollowing();
}

void HistoryViewController::viewWillDisappear()
{
    // This pairs with startFollowing in viewWillAppear, so the model follows changes only while
    // the screen is shown.
    model_->stopFollowing();
}

BaseHistoryDS* HistoryViewController::selectedStrategy() const
{
    return model_->selectedStrategy();
}

int HistoryViewController::selectedPeriod() const
{
    return segmentedControl_->selectedSegmentIndex();
}

void HistoryViewController::changeUser()
{
    model_->changeUser();
}

QAbstractButton* HistoryViewController::buttonFor(CustomSegmentedControl& /*control*/, int index)
{
    // There is one title per segment, in the control's index order. Buttons are larger on the
    // tablet.
    static const char* const titles[] = {"День", "Неделя", "Месяц", "Год"};
    return SegmentButton::make(Localized(QString::fromUtf8(titles[index])), index, 4,
                               isPad() ? QSize(120, 51) : QSize(70, 29));
}

void HistoryViewController::touchUpInsideSegmentIndex(int index)
{
    // A touch on the segment already selected changes nothing.
    if (index == segmentedControl_->selectedSegmentIndex())
        return;
    // While the shown strategy loads, the control is re-selected and re-marked on the period the
    // model shows, so it matches the table, and nothing else changes.
    if (selectedStrategy() && selectedStrategy()->isLoading()) {
        selectPeriod(model_->shownPeriod());
        return;
    }
    // The index is set before pickOne, which reads it back through selectedPeriod.
    segmentedControl_->setSelectedSegmentIndex(index);
    pickOne();
}

void HistoryViewController::selectPeriod(int period)
{
    segmentedControl_->setSelectedSegmentIndex(period);
    segmentedControl_->dimAllButtonsExceptNum(period);
}

// rowInPicker_ survives period changes. For example, with row 3 chosen and a period that lists
// three rows, 3 >= 3, so the choice falls back to row 0 before the combo is refilled.
void HistoryViewController::fillFilterRows(int period)
{
    // The coarser views offer no transfer or exchange rows: a chosen one falls back to "Все".
    const QStringList rows = HistoryFilter::rowNames(period);
    if (rowInPicker_ >= rows.size())
        rowInPicker_ = 0;
    operationTypeButton_->clear();
    for (const QString& row : rows)
        operationTypeButton_->addItem(Localized(row));
    operationTypeButton_->setCurrentIndex(rowInPicker_);
}

// The period comes from the control's selected segment, not from show's argument.
std::vector<qint32> HistoryViewController::getOperationsTypes() const
{
    return HistoryFilter::getOperationsTypes(selectedPeriod(), rowInPicker_);
}

void HistoryViewController::show(int period, std::optional<QDateTime> date)
{
    fillFilterRows(period);
    // A missing date leaves the strategy's date to the model. The types come from the refilled
    // filter.
    model_->show(period, std::move(date), getOperationsTypes());
    showDateTitle();
}

void HistoryViewController::pickOne()
{
    show(selectedPeriod(), std::nullopt);
}

void HistoryViewController::resetTableWithTypeAndDate(int period, const QDateTime& date)
{
    // selectPeriod must come first, because show computes the operation types from the control's
    // selected segment rather than from its period argument.
    selectPeriod(period);
    show(period, date);
}

void HistoryViewController::resetTabBarWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId)
{
    // Without a callback, a tapped operation does nothing.
    if (showFinances_)
        showFinances_(tab, date, recordId);
}

void HistoryViewController::selectPrev()
{
    // The step is refused while loading, but the title is renewed either way.
    if (BaseHistoryDS* shown = selectedStrategy(); shown && !shown->isLoading())
        shown->setPrevDate();
    showDateTitle();
}

void HistoryViewController::selectNext()
{
    if (BaseHistoryDS* shown = selectedStrategy(); shown && !shown->isLoading())
        shown->setNextDate();
    showDateTitle();
}

void HistoryViewController::selectType(int row)
{
    // The row is stored before getOperationsTypes reads it. A nullopt date keeps the strategy's
    // date.
    rowInPicker_ = row;
    operationTypeButton_->setCurrentIndex(row);
    if (BaseHistoryDS* shown = selectedStrategy())
        shown->setDateAndOperationTypes(std::nullopt, getOperationsTypes());
}

void HistoryViewController::showDateTitle()
{
    // The text is empty while no strategy exists.
    dateLabel_->setText(selectedStrategy() ? selectedStrategy()->getButtonDateTitle() : QString());
}

void HistoryViewController::activityIndicator(bool animating)
{
    if (animating)
        activity_->startAnimating();
    else
        activity_->stopAnimating();
}

void HistoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // A sub-period row of a coarser view drills down to the finer period at its date. Otherwise an
    // operation row opens on the operation screen, and a row that is neither does nothing.
    if (const auto finer = model_->finerPeriodAt(indexPath.row)) {
        resetTableWithTypeAndDate(finer->period, finer->date);
        return;
    }
    if (const HistoryRow* row = model_->operationAt(indexPath.row))
        resetTabBarWithTypeDateManagedObjectId(row->financeTab(), row->date(), row->objectId());
}

int HistoryViewController::heightForRowAt(const IndexPath& indexPath) const
{
    return model_->heightAt(indexPath.row);
}

bool HistoryViewController::canEditRowAt(const IndexPath& indexPath) const
{
    // Only operation rows offer the delete.
    return model_->operationAt(indexPath.row) != nullptr;
}

void HistoryViewController::commitDeleteRowAt(const IndexPath& indexPath)
{
    const HistoryRow* shown = model_->operationAt(indexPath.row);
    if (!shown)
        return;
    // This is a copy rather than the model's pointer, so commit holds its own row during the store
    // write. The table row is removed only when commit reports the delete; a refused or failed
    // delete keeps the row.
    const HistoryRow row = *shown;
    if (HistoryRowDelete::commit(row, context_.storage, context_.synchronizationRunning))
        model_->removeOperation(indexPath.row);
}
