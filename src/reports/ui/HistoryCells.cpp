#include "reports/ui/HistoryCells.h"

#include "foundation/BaseVCCategory.h"
#include "platform/Localization.h"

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

// "HH:mm  text — comment".
QString described(const QString& time, const QString& text, const QString& comment)
{
    QString line = time.left(5) + QStringLiteral("  ") + text;
    if (!comment.isEmpty())
        line += QStringLiteral(" — ") + comment;
    return line;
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

TableCell HistoryCells::operation(const HistoryRow& row)
{
    TableCell cell;
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    if (const ExpenseObject* expense = row.expense()) {
        cell.text = described(expense->time, expense->category, expense->comment) + QStringLiteral(" · ") +
                    expense->repository;
        cell.detailText = lineText(expense->sum, expense->currency);
        cell.textColor = expense->sum < 0 ? red : green;
    } else if (const ChangeMoneyObject* change = row.change()) {
        cell.text = described(change->time, change->repositoryFrom, change->comment);
        cell.detailText = lineText(-change->sum, change->currency) + QStringLiteral(" → ") +
                          lineText(change->sumIn, change->currencyIn) + QStringLiteral(", ") +
                          Localization::format(QStringLiteral("Курс: %.2f"), {QString::number(change->exchange, 'f', 2)});
    } else if (const MoveMoneyObject* move = row.move()) {
        cell.text = described(move->time, move->repositoryFrom + QStringLiteral(" → ") + move->repositoryTo, move->comment);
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
