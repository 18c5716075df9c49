/*
 * Builds the TableCell for each kind of history row through static helpers. Every amount passes
 * through one formatter, which joins makeSumStringArr's parts with a dot and appends the
 * currency's substring. Each row that has a day and time, a caption or "Итого: " sets textKept to
 * that prefix's length, so the prefix stays whole.
 */
#include "reports/ui/HistoryCells.h"

#include "entry/kit/ui/PlaceIcon.h"
#include "foundation/BaseVCCategory.h"
#include "foundation/DateFormatRU.h"
#include "platform/Localization.h"

namespace {

const QColor red(200, 3, 3);
const QColor green(62, 153, 0);

QString lineText(double amount, const QString& currency)
{
    // The amount, a space, then the currency's display substring.
    return HistoryCells::amountText(amount) + QLatin1Char(' ') + BaseVCCategory::makeCurrencySubString(currency);
}

// One sum per line.
QString sumsText(const std::vector<CurrencySum>& sums)
{
    QStringList lines;
    for (const CurrencySum& sum : sums)
        lines << lineText(sum.sum, sum.currency);
    // An empty list of sums yields an empty string.
    return lines.join(QLatin1Char('\n'));
}

// "<day> HH:mm  text — comment", the day and time kept whole.
void describe(TableCell& cell, const HistoryRow& row, const QString& time, const QString& text, const QString& comment)
{
    // time.left(5) keeps only hours and minutes, so "14:05:33" becomes "14:05".
    const QString when = DateFormatRU::smartDate1(row.date()) + QLatin1Char(' ') + time.left(5);
    cell.text = when + QStringLiteral("  ") + text;
    if (!comment.isEmpty())
        cell.text += QStringLiteral(" — ") + comment;
    // textKept covers the day and time only, so the text and comment after them are what give way
    // when space runs short.
    cell.textKept = int(when.size());
}

} // namespace

QString HistoryCells::amountText(double amount)
{
    // The parts are joined with a dot, so "1 234" and "56" become "1 234.56".
    return BaseVCCategory::makeSumStringArr(amount).join(QLatin1Char('.'));
}

TableCell HistoryCells::waiting()
{
    TableCell cell;
    // The waiting row has no text and cannot be chosen.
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
        describe(cell, row, expense->time, expense->category, expense->comment);
        cell.text += QStringLiteral(" · ") + expense->repository;
        cell.detailText = lineText(expense->sum, expense->currency);
        // The sign picks the colour: a sum below zero is red, and zero or above is green.
        cell.textColor = expense->sum < 0 ? red : green;
    } else if (const ChangeMoneyObject* change = row.change()) {
        // The amounts as the day list writes them, each on a line of its own and the rate under them.
        describe(cell, row, change->time, change->repositoryFrom, change->comment);
        cell.detailText = lineText(change->sum, change->currency) + QStringLiteral("\n→ ") +
            lineText(change->sumIn, change->currencyIn) + QLatin1Char('\n') +
            Localization::format(QStringLiteral("Курс: %.2f"), {QString::number(change->exchange, 'f', 2)});
    } else if (const MoveMoneyObject* move = row.move()) {
        describe(cell, row, move->time, move->repositoryFrom + QStringLiteral(" → ") + move->repositoryTo,
                 move->comment);
        // A transfer's sum is shown with its sign flipped.
        cell.detailText = lineText(-move->sum, move->currency);
    }
    return cell;
}

TableCell HistoryCells::dayTotal(const std::vector<CurrencySum>& sums)
{
    TableCell cell;
    cell.selectable = false;
    cell.text = Localized(QStringLiteral("Итого: "));
    // Only the caption is kept whole; the sums go into the detail text, one per line.
    cell.textKept = int(cell.text.size());
    cell.detailText = sums.empty() ? Localized(QStringLiteral("список пуст")) : sumsText(sums);
    return cell;
}

TableCell HistoryCells::range(const QString& caption, const std::vector<CurrencySum>& sums,
                              const QString& defaultCurrency, bool expensesOnly)
{
    TableCell cell;
    cell.text = caption;
    cell.textKept = int(caption.size());
    // With no sums, a single zero sum in defaultCurrency is shown instead, so the detail is never
    // empty and front() below always has an element.
    const std::vector<CurrencySum> shown = sums.empty() ? std::vector<CurrencySum>{{0.0, defaultCurrency, 0}} : sums;
    cell.detailText = sumsText(shown);
    const double first = shown.front().sum;
    // Only the first sum sets the colour: -5 is red and 5 is green, while 0 is red only when
    // expensesOnly is true and green otherwise.
    cell.textColor = first < 0 || (first == 0 && expensesOnly) ? red : green;
    return cell;
}
