#include "reports/ui/HistoryCells.h"

#include "entry/kit/ui/PlaceIcon.h"
#include "foundation/BaseVCCategory.h"
#include "foundation/DateFormatRU.h"
#include "platform/Localization.h"

#include <cmath>

namespace {

const QColor red(200, 3, 3);
const QColor green(62, 153, 0);

QString lineText(double amount, const QString& currency)
{
    return HistoryCells::amountText(amount) + QLatin1Char(' ') + BaseVCCategory::makeCurrencySubString(currency);
}

QString sumsText(const std::vector<CurrencySum>& sums)
{
    QStringList lines;
    for (const CurrencySum& sum : sums)
        lines << lineText(sum.sum, sum.currency);
    return lines.join(QStringLiteral(", "));
}

// "<day> HH:mm  text — comment".
QString described(const HistoryRow& row, const QString& time, const QString& text, const QString& comment)
{
    QString line = DateFormatRU::smartDate1(row.date()) + QLatin1Char(' ') + time.left(5) + QStringLiteral("  ") + text;
    if (!comment.isEmpty())
        line += QStringLiteral(" — ") + comment;
    return line;
}

// An exchange's amount as its row writes it: the whole part, toward zero and ungrouped, then the
// two fraction digits ("-1234.56").
QString exchangeAmount(double amount)
{
    return Localization::substitute(QStringLiteral("%.0f."), {QString::number(std::trunc(amount), 'f', 0)}) +
        BaseVCCategory::makeSumStringArr(amount).value(1);
}

} // namespace

QString HistoryCells::amountText(double amount)
{
    return BaseVCCategory::makeSumStringArr(amount).join(QLatin1Char('.'));
}

TableCell HistoryCells::waiting()
{
    TableCell cell;
    cell.selectable = false;
    return cell;
}

TableCell HistoryCells::notRead()
{
    TableCell cell;
    cell.selectable = false;
    cell.text = Localized(QStringLiteral("HistoryNotRead"));
    cell.textColor = red;
    return cell;
}

TableCell HistoryCells::operation(const HistoryRow& row)
{
    TableCell cell;
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    cell.image = PlaceIcon::of(row.placeIcon);
    if (const ExpenseObject* expense = row.expense()) {
        cell.text = described(row, expense->time, expense->category, expense->comment) + QStringLiteral(" · ") +
            expense->repository;
        cell.detailText = lineText(expense->sum, expense->currency);
        cell.textColor = expense->sum < 0 ? red : green;
    } else if (const ChangeMoneyObject* change = row.change()) {
        cell.text = described(row, change->time, change->repositoryFrom, change->comment);
        cell.detailText = exchangeAmount(change->sum) + QLatin1Char(' ') + change->currency + QStringLiteral(" → ") +
            exchangeAmount(change->sumIn) + QLatin1Char(' ') + change->currencyIn + QStringLiteral(", ") +
            Localization::format(QStringLiteral("Курс: %.2f"), {QString::number(change->exchange, 'f', 2)});
    } else if (const MoveMoneyObject* move = row.move()) {
        cell.text = described(row, move->time, move->repositoryFrom + QStringLiteral(" → ") + move->repositoryTo,
                              move->comment);
        cell.detailText = lineText(-move->sum, move->currency);
    }
    return cell;
}

TableCell HistoryCells::dayTotal(const std::vector<CurrencySum>& sums)
{
    TableCell cell;
    cell.selectable = false;
    cell.text = Localized(QStringLiteral("Итого: "));
    cell.detailText = sums.empty() ? Localized(QStringLiteral("список пуст")) : sumsText(sums);
    return cell;
}

TableCell HistoryCells::range(const QString& caption, const std::vector<CurrencySum>& sums,
                              const QString& defaultCurrency, bool expensesOnly)
{
    TableCell cell;
    cell.text = caption;
    const std::vector<CurrencySum> shown = sums.empty() ? std::vector<CurrencySum>{{0.0, defaultCurrency, 0}} : sums;
    cell.detailText = sumsText(shown);
    const double first = shown.front().sum;
    cell.textColor = first < 0 || (first == 0 && expensesOnly) ? red : green;
    return cell;
}
