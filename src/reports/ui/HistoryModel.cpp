/*
 * Turns the history strategies into table rows. Up to four strategies (day, week, month, year) are
 * made lazily; each reports to this model as its HistoryParent through activityIndicator and
 * historyLoaded. Row counts, cells, heights and row ids are all read from the selected strategy's
 * content. Content from a strategy that is a WeekHistoryDS is read as sub-period ranges, and
 * content from any other as operation rows, each followed by one total row. Store changes reach
 * read, which reloads only the selected strategy.
 */
#include "reports/ui/HistoryModel.h"

#include "platform/Clock.h"
#include "platform/Localization.h"
#include "reports/DayHistoryDS.h"
#include "reports/HistoryRanges.h"
#include "reports/MonthHistoryDS.h"
#include "reports/YearHistoryDS.h"
#include "reports/ui/HistoryCells.h"
#include "store/screens/UICoreDataStorage.h"

HistoryModel::HistoryModel(UICoreDataStorage& storage, QString storeDirectory, QObject* parent)
    : StoreListModel(StoreEvents::records | StoreEvents::pairs | StoreEvents::places, parent, WhileHidden::keep)
    , storage_(storage)
    , storeDirectory_(std::move(storeDirectory))
{
}

HistoryModel::~HistoryModel() = default;

BaseHistoryDS& HistoryModel::strategyFor(int period)
{
    // period must be 0 to 3, as it indexes the four slots. A slot is filled only on first use and
    // then reused, which is how each period keeps its own date.
    auto& slot = strategies_[std::size_t(period)];
    if (!slot) {
        HistoryParent* parent = this;
        switch (period) {
        case 0:
            slot = std::make_unique<DayHistoryDS>(parent, storeDirectory_);
            break;
        case 1:
            slot = std::make_unique<WeekHistoryDS>(parent, storeDirectory_);
            break;
        case 2:
            slot = std::make_unique<MonthHistoryDS>(parent, storeDirectory_);
            break;
        default:
            slot = std::make_unique<YearHistoryDS>(parent, storeDirectory_);
        }
    }
    return *slot;
}

void HistoryModel::show(int period, std::optional<QDateTime> date, std::vector<qint32> types)
{
    // Checked before strategyFor fills the slot, so made tells whether this period was shown
    // before.
    const bool made = strategies_[std::size_t(period)] != nullptr;
    shownPeriod_ = period;
    selectedStrategy_ = &strategyFor(period);
    // A period shown for the first time starts at today; one seen before keeps its date.
    if (!made && !date)
        date = Clock::shared().now();
    selectedStrategy_->setDateAndOperationTypes(date, std::move(types));
    showRows();
}

void HistoryModel::changeUser()
{
    // clear drops every strategy and the selection, so showRows then finds neither content nor a
    // strategy and shows zero rows.
    clear();
    showRows();
}

void HistoryModel::read()
{
    for (auto& strategy : strategies_) {
        if (!strategy)
            continue;
        // Only the shown strategy reloads now; the others are only flagged, and strategies never
        // made are skipped.
        if (strategy.get() == selectedStrategy_)
            strategy->updateData();
        else
            strategy->setNeedRecalc();
    }
}

void HistoryModel::clear()
{
    selectedStrategy_ = nullptr;
    for (auto& strategy : strategies_)
        strategy.reset();
}

void HistoryModel::activityIndicator(bool animating)
{
    emit loading(animating);
}

void HistoryModel::historyLoaded()
{
    // What a sub-period without operations shows its zero in, read once per load.
    const auto defaultCurrency = storage_.getDefaultCurrency();
    // Without a default currency, the zero line of an empty sub-period carries an empty currency.
    defaultCurrency_ = defaultCurrency ? defaultCurrency->name : QString();
    showRows();
}

const HistoryContent* HistoryModel::content() const
{
    return selectedStrategy_ ? selectedStrategy_->historyArray() : nullptr;
}

const WeekHistoryDS* HistoryModel::rangeStrategy() const
{
    return dynamic_cast<const WeekHistoryDS*>(selectedStrategy_);
}

const HistoryRow* HistoryModel::operationAt(int row) const
{
    const HistoryContent* shown = content();
    // Range views have no operation rows, and the total row lies past the end of rows, so both
    // give null.
    if (!shown || rangeStrategy() || row < 0 || row >= int(shown->rows.size()))
        return nullptr;
    return &shown->rows[std::size_t(row)];
}

std::optional<HistoryModel::FinerPeriod> HistoryModel::finerPeriodAt(int row) const
{
    const HistoryContent* shown = content();
    const WeekHistoryDS* ranges = rangeStrategy();
    if (!shown || !ranges || row < 0 || row >= int(shown->ranges.size()))
        return std::nullopt;
    // The period comes from the strategy's finerPeriod, and the date comes from
    // HistoryRanges::dateInRange over that row's range.
    return FinerPeriod{ranges->finerPeriod(), HistoryRanges::dateInRange(shown->ranges[std::size_t(row)].range)};
}

int HistoryModel::heightAt(int row) const
{
    const HistoryContent* shown = content();
    // Heights in pixels: 44 while waiting, then in the day view 55 for an expense and 70 for any
    // other operation and for the total row.
    if (!shown)
        return 44;
    if (!rangeStrategy()) {
        const HistoryRow* operation = operationAt(row);
        return operation && operation->expense() ? 55 : 70;
    }
    if (row < int(shown->ranges.size()))
        return shown->ranges[std::size_t(row)].cellHeight();
    // The total row's height comes from a range row built with an empty range and the period's
    // totals.
    return HistoryRangeRow{{}, shown->totals}.cellHeight();
}

void HistoryModel::removeOperation(int row)
{
    // Only the day view drops the row at once; in any other view this does nothing.
    if (auto* day = dynamic_cast<DayHistoryDS*>(selectedStrategy_)) {
        day->removeRow(row);
        showRows();
    }
}

int HistoryModel::numberOfRowsInSection(int) const
{
    const HistoryContent* shown = content();
    // One waiting row while a strategy is selected but has no content yet; no rows before any
    // period is shown.
    if (!shown)
        return selectedStrategy_ ? 1 : 0; // the waiting row
    if (shown->failed)
        return 1;
    // The extra row is the total, so three operations give four rows, the last being the day's
    // total.
    return int(rangeStrategy() ? shown->ranges.size() : shown->rows.size()) + 1;
}

TableCell HistoryModel::cellForRowAt(const IndexPath& indexPath) const
{
    const HistoryContent* shown = content();
    if (!shown)
        return HistoryCells::waiting();
    if (shown->failed)
        return HistoryCells::notRead();
    const WeekHistoryDS* ranges = rangeStrategy();
    if (!ranges) {
        if (const HistoryRow* operation = operationAt(indexPath.row))
            return HistoryCells::operation(*operation);
        return HistoryCells::dayTotal(shown->totals);
    }
    // This holds only when the types are exactly the expense type alone; a list that also holds
    // other types does not count.
    const bool expensesOnly = selectedStrategy_->operationTypes() == std::vector<qint32>{BaseHistoryDS::expenseType};
    if (indexPath.row < int(shown->ranges.size())) {
        const HistoryRangeRow& row = shown->ranges[std::size_t(indexPath.row)];
        return HistoryCells::range(ranges->captionForRow(indexPath.row, row), row.sums, defaultCurrency_, expensesOnly);
    }
    TableCell total =
        HistoryCells::range(Localized(QStringLiteral("Итого: ")), shown->totals, defaultCurrency_, expensesOnly);
    // Unlike the sub-period rows above it, the total row cannot be chosen.
    total.selectable = false;
    return total;
}

QString HistoryModel::rowIdAt(const IndexPath& indexPath) const
{
    // An operation by its record, a sub-period by its start, the rest by what it is.
    const HistoryContent* shown = content();
    if (!shown)
        return QStringLiteral("waiting");
    if (shown->failed)
        return QStringLiteral("failed");
    const auto row = std::size_t(indexPath.row);
    if (rangeStrategy())
        return row < shown->ranges.size() ? shown->ranges[row].range.start.toString(Qt::ISODate)
                                          : QStringLiteral("total");
    // Any row past the list, which is the total row, gets the id "total".
    return row < shown->rows.size() ? QString::number(shown->rows[row].recordPk) : QStringLiteral("total");
}
