/*
 * Shows the given rows in a table, with this controller as data source and delegate. A tap records
 * the row, redraws the check mark, reports the row to the subclass through chosen and closes the
 * screen.
 */
#include "shell/ui/CheckListViewController.h"

#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"

CheckListViewController::CheckListViewController(const QStringList& rows, int selectedRow, QWidget* parent)
    : ViewController(parent)
    , rows_(rows)
    , selectedRow_(selectedRow)
    , table_(new TableView(this))
{
    table_->fillScreen(this, this, this);
    table_->reloadData();
}

int CheckListViewController::numberOfRowsInSection(int) const
{
    return int(rows_.size());
}

TableCell CheckListViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    // A row outside the list gets an empty text instead of failing.
    cell.text = rows_.value(indexPath.row);
    // A selectedRow outside the rows, such as -1, leaves every row unchecked.
    cell.accessory = indexPath.row == selectedRow_ ? TableCell::Accessory::Checkmark : TableCell::Accessory::None;
    return cell;
}

void CheckListViewController::didSelectRowAt(const IndexPath& indexPath)
{
    selectedRow_ = indexPath.row;
    table_->reloadData();
    // The subclass learns of the choice before the screen closes.
    chosen(indexPath.row);
    ScreenPresenter::close(*this);
}
