#include "entry/ui/FinanceHistoryModel.h"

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
    TableCell last;
    last.selectable = false;
    last.text = strategy_->financeArray().empty() ? strategy_->emptyDayText() : totalText();
    rows_.push_back({QStringLiteral("total"), last});
}

TableCell FinanceHistoryModel::recordCell(const Record& record) const
{
    const double shown = strategy_->negatesShownAmounts() ? -record.difference : record.difference;
    TableCell cell;
    QString text = record.time() + QStringLiteral("  ") + strategy_->objectNameOf(record.objectId);
    if (!record.comment.isEmpty())
        text += QStringLiteral(" — ") + record.comment;
    cell.text = text;
    cell.detailText = amountText(shown) + QLatin1Char(' ') +
        BaseVCCategory::makeCurrencySubString(strategy_->currencyNameOf(record.currencyID));
    cell.textColor = strategy_->negatesShownAmounts() ? expenseRed : incomeGreen;
    return cell;
}

QString FinanceHistoryModel::totalText() const
{
    QStringList parts;
    for (const BaseFinancesDS::DayTotal& total : strategy_->dayTotals())
        parts << amountText(total.sum) + QLatin1Char(' ') + total.currencyName;
    return Localized(QStringLiteral("Итого: ")) + parts.join(QStringLiteral(", "));
}
