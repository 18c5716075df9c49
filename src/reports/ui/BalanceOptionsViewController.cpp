/*
 * Shows the balance options as a one-section table fed by BalanceOptionsList, with this controller
 * as both the table's data source and its delegate. A tap either opens the closed list, or, on the
 * open list, calls the opener's hide callback and then stores the choice.
 */
#include "reports/ui/BalanceOptionsViewController.h"

#include "platform/Localization.h"
#include "platform/ui/TableView.h"

BalanceOptionsViewController::BalanceOptionsViewController(const QString& identString, std::vector<Currency> currencies,
                                                           QWidget* parent)
    : ViewController(parent)
    , list_(identString, std::move(currencies))
    , tableView_(new TableView(this))
{
    setTitle(Localized(QStringLiteral("ОстаткиОпции")));
    // The controller goes into all three places fillScreen takes, since it is the screen as well
    // as the table's data source and delegate.
    tableView_->fillScreen(this, this, this);
}

int BalanceOptionsViewController::numberOfRowsInSection(int) const
{
    return int(list_.rows().size());
}

TableCell BalanceOptionsViewController::cellForRowAt(const IndexPath& indexPath) const
{
    const auto rows = list_.rows();
    TableCell cell;
    // A row outside the list gets an empty cell rather than an index past the end.
    if (indexPath.row < 0 || size_t(indexPath.row) >= rows.size())
        return cell;
    cell.text = rows[size_t(indexPath.row)].text;
    // A closed list puts a disclosure arrow on every row; an open one puts a checkmark on the
    // chosen row only and leaves the others bare.
    if (!list_.isOpen())
        cell.accessory = TableCell::Accessory::DisclosureIndicator;
    else if (rows[size_t(indexPath.row)].checked)
        cell.accessory = TableCell::Accessory::Checkmark;
    return cell;
}

QString BalanceOptionsViewController::titleForHeaderInSection(int) const
{
    return BalanceOptionsList::title();
}

void BalanceOptionsViewController::didSelectRowAt(const IndexPath& indexPath)
{
    tableView_->clearSelection();
    if (!list_.isOpen()) {
        list_.select(indexPath.row);
        // Selecting on the closed list changes its rows, so the table is reloaded to show them.
        tableView_->reloadData();
        return;
    }
    // The opener takes this screen away before the choice is announced; the list stays alive
    // until then because a presented or pushed screen is deleted later, not at once.
    if (hide_)
        hide_();
    list_.select(indexPath.row);
}
