#include "reports/ui/HistoryViewController.h"

#include "entry/kit/ui/KalViewController.h"
#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/SegmentButton.h"
#include "platform/ui/TableView.h"
#include "reports/DayHistoryDS.h"
#include "reports/HistoryFilter.h"
#include "reports/HistoryRanges.h"
#include "reports/MonthHistoryDS.h"
#include "reports/YearHistoryDS.h"
#include "reports/ui/HistoryCells.h"
#include "reports/ui/HistoryRowDelete.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataStorage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

HistoryViewController::HistoryViewController(Context context, QWidget* parent)
    : ViewController(parent)
    , context_(std::move(context))
    , segmentedControl_(
          new CustomSegmentedControl(4, SegmentButton::divider(), *this,
                                     isPad() ? ScreenPresenter::Idiom::tablet : ScreenPresenter::Idiom::phone, this))
    , prevButton_(namedButton(QStringLiteral("‹"), "prevButton", this))
    , dateLabel_(new QLabel(this))
    , nextButton_(namedButton(QStringLiteral("›"), "nextButton", this))
    , operationTypeButton_(new QComboBox(this))
    , activity_(new ActivityIndicator(this))
    , tableView_(new TableView(this))
{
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
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    connect(prevButton_, &QPushButton::clicked, this, &HistoryViewController::selectPrev);
    connect(nextButton_, &QPushButton::clicked, this, &HistoryViewController::selectNext);
    connect(operationTypeButton_, &QComboBox::activated, this, &HistoryViewController::selectType);
}

HistoryViewController::~HistoryViewController() = default;

void HistoryViewController::viewDidLoad()
{
    fillFilterRows(HistoryFilter::dayPeriod);
    StoreEvents::follow(this, StoreEvents::records | StoreEvents::pairs | StoreEvents::places,
                        [this] { refreshAfterSync(); });
    connect(&StoreEvents::shared(), &StoreEvents::updateDate, this, &HistoryViewController::showDateTitle);
    dateLabel_->setCursor(Qt::PointingHandCursor);
    dateLabel_->installEventFilter(this);
}

bool HistoryViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dateLabel_ && event->type() == QEvent::MouseButtonRelease)
        changeDate();
    return ViewController::eventFilter(watched, event);
}

void HistoryViewController::changeDate()
{
    if (!selectedStrategy_ || selectedStrategy_->isLoading())
        return;
    ScreenPresenter(isPad() ? ScreenPresenter::Idiom::tablet : ScreenPresenter::Idiom::phone)
        .show(*this, new KalViewController(selectedStrategy_->selectedDate(), this), QSize(320, 264), dateLabel_);
}

void HistoryViewController::setChangedDate(const QDateTime& date)
{
    if (selectedStrategy_)
        selectedStrategy_->setDateAndOperationTypes(date, std::nullopt);
    showDateTitle();
}

void HistoryViewController::viewWillAppear()
{
    if (!selectedStrategy_)
        pickOne();
    else if (selectedStrategy_->needRecalc())
        selectedStrategy_->updateData();
}

int HistoryViewController::selectedPeriod() const
{
    return segmentedControl_->selectedSegmentIndex();
}

void HistoryViewController::changeUser()
{
    selectedStrategy_ = nullptr;
    for (auto& strategy : strategiesArray_)
        strategy.reset();
    tableView_->reloadData();
}

QAbstractButton* HistoryViewController::buttonFor(CustomSegmentedControl& /*control*/, int index)
{
    static const char* const titles[] = {"День", "Неделя", "Месяц", "Год"};
    return SegmentButton::make(Localized(QString::fromUtf8(titles[index])), index, 4,
                               isPad() ? QSize(120, 51) : QSize(70, 29));
}

void HistoryViewController::touchUpInsideSegmentIndex(int index)
{
    if (index == segmentedControl_->selectedSegmentIndex())
        return;
    if (selectedStrategy_ && selectedStrategy_->isLoading()) {
        selectPeriod(shownPeriod_);
        return;
    }
    segmentedControl_->setSelectedSegmentIndex(index);
    pickOne();
}

void HistoryViewController::selectPeriod(int period)
{
    segmentedControl_->setSelectedSegmentIndex(period);
    segmentedControl_->dimAllButtonsExceptNum(period);
}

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

std::vector<qint32> HistoryViewController::getOperationsTypes() const
{
    return HistoryFilter::getOperationsTypes(selectedPeriod(), rowInPicker_);
}

BaseHistoryDS& HistoryViewController::strategyFor(int period)
{
    auto& slot = strategiesArray_[std::size_t(period)];
    if (!slot) {
        HistoryParent* parent = this;
        switch (period) {
        case 0:
            slot = std::make_unique<DayHistoryDS>(parent, context_.storeDirectory);
            break;
        case 1:
            slot = std::make_unique<WeekHistoryDS>(parent, context_.storeDirectory);
            break;
        case 2:
            slot = std::make_unique<MonthHistoryDS>(parent, context_.storeDirectory);
            break;
        default:
            slot = std::make_unique<YearHistoryDS>(parent, context_.storeDirectory);
        }
    }
    return *slot;
}

void HistoryViewController::show(int period, std::optional<QDateTime> date)
{
    fillFilterRows(period);
    const bool made = strategiesArray_[std::size_t(period)] != nullptr;
    shownPeriod_ = period;
    selectedStrategy_ = &strategyFor(period);
    // A period shown for the first time starts at today; one seen before keeps its date.
    if (!made && !date)
        date = Clock::shared().now();
    selectedStrategy_->setDateAndOperationTypes(date, getOperationsTypes());
    tableView_->reloadData();
    showDateTitle();
}

void HistoryViewController::pickOne()
{
    show(selectedPeriod(), std::nullopt);
}

void HistoryViewController::resetTableWithTypeAndDate(int period, const QDateTime& date)
{
    selectPeriod(period);
    show(period, date);
}

void HistoryViewController::resetTabBarWithTypeDateManagedObjectId(int tab, const QDateTime& date, qint32 recordId)
{
    if (showFinances_)
        showFinances_(tab, date, recordId);
}

void HistoryViewController::selectPrev()
{
    if (selectedStrategy_ && !selectedStrategy_->isLoading())
        selectedStrategy_->setPrevDate();
    showDateTitle();
}

void HistoryViewController::selectNext()
{
    if (selectedStrategy_ && !selectedStrategy_->isLoading())
        selectedStrategy_->setNextDate();
    showDateTitle();
}

void HistoryViewController::selectType(int row)
{
    rowInPicker_ = row;
    operationTypeButton_->setCurrentIndex(row);
    if (selectedStrategy_)
        selectedStrategy_->setDateAndOperationTypes(std::nullopt, getOperationsTypes());
}

void HistoryViewController::refreshAfterSync()
{
    for (auto& strategy : strategiesArray_) {
        if (!strategy)
            continue;
        if (strategy.get() == selectedStrategy_ && isVisible())
            strategy->updateData();
        else
            strategy->setNeedRecalc();
    }
}

void HistoryViewController::showDateTitle()
{
    dateLabel_->setText(selectedStrategy_ ? selectedStrategy_->getButtonDateTitle() : QString());
}

void HistoryViewController::activityIndicator(bool animating)
{
    if (animating)
        activity_->startAnimating();
    else
        activity_->stopAnimating();
}

void HistoryViewController::historyLoaded()
{
    tableView_->reloadData();
    showDateTitle();
}

const WeekHistoryDS* HistoryViewController::rangeStrategy() const
{
    return dynamic_cast<const WeekHistoryDS*>(selectedStrategy_);
}

int HistoryViewController::numberOfRowsInSection(int) const
{
    const HistoryContent* content = selectedStrategy_ ? selectedStrategy_->historyArray() : nullptr;
    if (!content)
        return selectedStrategy_ ? 1 : 0; // the waiting row
    if (content->failed)
        return 1;
    return int(rangeStrategy() ? content->ranges.size() : content->rows.size()) + 1;
}

TableCell HistoryViewController::cellForRowAt(const IndexPath& indexPath) const
{
    const HistoryContent* content = selectedStrategy_->historyArray();
    if (!content)
        return HistoryCells::waiting();
    if (content->failed)
        return HistoryCells::notRead();
    const WeekHistoryDS* ranges = rangeStrategy();
    if (!ranges) {
        if (indexPath.row < int(content->rows.size()))
            return HistoryCells::operation(content->rows[std::size_t(indexPath.row)]);
        return HistoryCells::dayTotal(content->totals);
    }
    const auto types = selectedStrategy_->operationTypes();
    const bool expensesOnly = types == std::vector<qint32>{BaseHistoryDS::expenseType};
    const auto defaultCurrency = context_.storage.getDefaultCurrency();
    const QString currency = defaultCurrency ? defaultCurrency->name : QString();
    if (indexPath.row < int(content->ranges.size())) {
        const HistoryRangeRow& row = content->ranges[std::size_t(indexPath.row)];
        return HistoryCells::range(ranges->captionForRow(indexPath.row, row), row.sums, currency, expensesOnly);
    }
    TableCell total =
        HistoryCells::range(Localized(QStringLiteral("Итого: ")), content->totals, currency, expensesOnly);
    total.selectable = false;
    return total;
}

QString HistoryViewController::rowIdAt(const IndexPath& indexPath) const
{
    // An operation by its record, a sub-period by its start, the rest by what it is.
    const HistoryContent* content = selectedStrategy_->historyArray();
    if (!content)
        return QStringLiteral("waiting");
    if (content->failed)
        return QStringLiteral("failed");
    const auto row = std::size_t(indexPath.row);
    if (rangeStrategy())
        return row < content->ranges.size() ? content->ranges[row].range.start.toString(Qt::ISODate)
                                            : QStringLiteral("total");
    return row < content->rows.size() ? QString::number(content->rows[row].recordPk) : QStringLiteral("total");
}

void HistoryViewController::didSelectRowAt(const IndexPath& indexPath)
{
    const HistoryContent* content = selectedStrategy_ ? selectedStrategy_->historyArray() : nullptr;
    if (!content)
        return;
    if (const WeekHistoryDS* ranges = rangeStrategy()) {
        if (indexPath.row < int(content->ranges.size()))
            resetTableWithTypeAndDate(ranges->finerPeriod(),
                                      HistoryRanges::dateInRange(content->ranges[std::size_t(indexPath.row)].range));
        return;
    }
    if (indexPath.row < int(content->rows.size())) {
        const HistoryRow& row = content->rows[std::size_t(indexPath.row)];
        resetTabBarWithTypeDateManagedObjectId(row.financeTab(), row.date(), row.objectId());
    }
}

int HistoryViewController::heightForRowAt(const IndexPath& indexPath) const
{
    const HistoryContent* content = selectedStrategy_ ? selectedStrategy_->historyArray() : nullptr;
    if (!content)
        return 44;
    if (!rangeStrategy())
        return indexPath.row < int(content->rows.size()) && content->rows[std::size_t(indexPath.row)].expense() ? 55
                                                                                                                : 70;
    if (indexPath.row < int(content->ranges.size()))
        return content->ranges[std::size_t(indexPath.row)].cellHeight();
    return HistoryRangeRow{{}, content->totals}.cellHeight();
}

bool HistoryViewController::canEditRowAt(const IndexPath& indexPath) const
{
    const HistoryContent* content = selectedStrategy_ ? selectedStrategy_->historyArray() : nullptr;
    return content && !rangeStrategy() && indexPath.row < int(content->rows.size());
}

void HistoryViewController::commitDeleteRowAt(const IndexPath& indexPath)
{
    auto* day = dynamic_cast<DayHistoryDS*>(selectedStrategy_);
    if (!day || !canEditRowAt(indexPath))
        return;
    const HistoryRow row = day->historyArray()->rows[std::size_t(indexPath.row)];
    if (!HistoryRowDelete::commit(row, context_.storage, context_.synchronizationRunning)) {
        tableView_->reloadData();
        return;
    }
    day->removeRow(indexPath.row);
    tableView_->reloadData();
}
