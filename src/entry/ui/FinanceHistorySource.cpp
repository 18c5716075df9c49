/*
 * Serves both a day list's rows and its tap and delete handling from one object. It reads the
 * strategy's records on every call instead of keeping a copy. The rows are the day's records
 * followed by one total row; without a strategy the list has no rows. After a tap or a delete, the
 * changed callback lets the screen show the form or the day again.
 */
#include "entry/ui/FinanceHistorySource.h"

#include "entry/BaseFinancesDS.h"
#include "foundation/BaseVCCategory.h"
#include "platform/Localization.h"

namespace {

const QColor expenseRed(200, 3, 3);
const QColor incomeGreen(62, 153, 0);

QString amountText(double amount)
{
    return BaseVCCategory::makeSumStringArr(amount).join(QLatin1Char('.'));
}

} // namespace

FinanceHistorySource::FinanceHistorySource(std::function<void()> changed)
    : changed_(std::move(changed))
{
}

int FinanceHistorySource::numberOfRowsInSection(int /*section*/) const
{
    // The extra row is the total or empty-day line, so three records give four rows.
    return strategy_ ? int(strategy_->financeArray().size()) + 1 : 0;
}

TableCell FinanceHistorySource::cellForRowAt(const IndexPath& indexPath) const
{
    // Rows below the record count are records; the one row after them is the total line.
    if (indexPath.row < int(strategy_->financeArray().size()))
        return recordCell(indexPath.row);
    TableCell cell;
    cell.selectable = false;
    cell.text = strategy_->financeArray().empty() ? strategy_->emptyDayText() : totalText();
    return cell;
}

QString FinanceHistorySource::rowIdAt(const IndexPath& indexPath) const
{
    const auto& records = strategy_->financeArray();
    // Record rows are named by their primary key and the last row by "total", so a record that is
    // still there keeps its id across readings.
    return indexPath.row < int(records.size()) ? QString::number(records[std::size_t(indexPath.row)].pk)
                                               : QStringLiteral("total");
}

TableCell FinanceHistorySource::recordCell(int row) const
{
    const Record& record = strategy_->financeArray()[std::size_t(row)];
    const double shown = strategy_->negatesShownAmounts() ? -record.difference : record.difference;
    TableCell cell;
    QString text = record.time() + QStringLiteral("  ") + strategy_->objectNameOf(record.objectId);
    if (!record.comment.isEmpty())
        text += QStringLiteral(" — ") + record.comment;
    cell.text = text;
    cell.detailText = amountText(shown) + QLatin1Char(' ') +
        BaseVCCategory::makeCurrencySubString(strategy_->currencyNameOf(record.currencyID));
    // The colour follows the tab, not the sign of the amount.
    cell.textColor = strategy_->negatesShownAmounts() ? expenseRed : incomeGreen;
    return cell;
}

QString FinanceHistorySource::totalText() const
{
    QStringList parts;
    for (const BaseFinancesDS::DayTotal& total : strategy_->dayTotals())
        parts << amountText(total.sum) + QLatin1Char(' ') + total.currencyName;
    // The totals share one line, separated by commas, after the localized total label.
    return Localized(QStringLiteral("Итого: ")) + parts.join(QStringLiteral(", "));
}

void FinanceHistorySource::didSelectRowAt(const IndexPath& indexPath)
{
    // The strategy opens the row for editing in its form; changed_ then shows the form again.
    strategy_->selectHistoryRow(indexPath.row);
    changed_();
}

bool FinanceHistorySource::canEditRowAt(const IndexPath& indexPath) const
{
    // Without a strategy, no row can be deleted.
    return strategy_ && strategy_->canEditRow(indexPath.row);
}

void FinanceHistorySource::commitDeleteRowAt(const IndexPath& indexPath)
{
    strategy_->commitDelete(indexPath.row);
    // Runs after the delete so that the screen shows the changed day.
    changed_();
}
