/*
 * Builds the day rows of the expenses and incomes tabs from the current strategy: one row per
 * record, keyed by its primary key, then a total row keyed "total". Each reading starts from an
 * empty list, so the rows match the strategy's current day. Amounts are shown negated and in red
 * when the strategy negates them, otherwise as stored and in green.
 */
#include "entry/ui/FinanceHistoryModel.h"

#include "entry/BaseFinancesDS.h"
#include "foundation/BaseVCCategory.h"
#include "platform/Localization.h"

namespace {

const QColor expenseRed(200, 3, 3);
const QColor incomeGreen(62, 153, 0);

QString amountText(double amount)
{
    // Joins the parts that the sum formatter returns with a dot.
    return BaseVCCategory::makeSumStringArr(amount).join(QLatin1Char('.'));
}

} // namespace

// Changes to records and to places are the kinds that prompt a new reading.
FinanceHistoryModel::FinanceHistoryModel(QObject* parent)
    : DayListModel(StoreEvents::records | StoreEvents::places, parent)
{
}

void FinanceHistoryModel::read()
{
    clear();
    if (!strategy_)
        return;
    for (const Record& record : strategy_->financeArray())
        rows_.push_back({QString::number(record.pk), recordCell(record)});
    // The total row is added even for an empty day, where it carries the empty-day text, so the
    // list is never empty while a strategy is set.
    rows_.push_back({QStringLiteral("total"), totalCell()});
}

TableCell FinanceHistoryModel::recordCell(const Record& record) const
{
    // For example, a difference of -300 on a tab that negates amounts is shown as 300.
    const double shown = strategy_->negatesShownAmounts() ? -record.difference : record.difference;
    TableCell cell;
    cell.text = record.time() + QStringLiteral("  ") + strategy_->objectNameOf(record.objectId);
    if (!record.comment.isEmpty())
        cell.text += QStringLiteral(" — ") + record.comment;
    cell.textKept = int(record.time().size());
    cell.detailText = amountText(shown) + QLatin1Char(' ') +
        BaseVCCategory::makeCurrencySubString(strategy_->currencyNameOf(record.currencyID));
    cell.textColor = strategy_->negatesShownAmounts() ? expenseRed : incomeGreen;
    return cell;
}

TableCell FinanceHistoryModel::totalCell() const
{
    TableCell cell;
    cell.selectable = false;
    if (strategy_->financeArray().empty()) {
        cell.text = strategy_->emptyDayText();
        return cell;
    }
    cell.text = Localized(QStringLiteral("Итого: "));
    cell.textKept = int(cell.text.size());
    QStringList lines;
    // The totals are listed in the order dayTotals gives them, one currency per line.
    for (const BaseFinancesDS::DayTotal& total : strategy_->dayTotals())
        lines << amountText(total.sum) + QLatin1Char(' ') + total.currencyName;
    cell.detailText = lines.join(QLatin1Char('\n'));
    return cell;
}
