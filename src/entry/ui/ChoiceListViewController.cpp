/*
 * Shows a list of names in a table and, on a tap, reports the tapped row's index to the caller and
 * closes itself. The controller is its own table's data source and delegate, so the rows come
 * straight from the name list.
 */
#include "entry/ui/ChoiceListViewController.h"

#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"

#include <QVBoxLayout>

ChoiceListViewController::ChoiceListViewController(const QString& title, QStringList names,
                                                   std::function<void(int)> chosen, QWidget* parent)
    : ViewController(parent)
    , names_(std::move(names))
    , chosen_(std::move(chosen))
    , table_(new TableView(this))
{
    setTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    // The table is wired to this controller before the first reload, so that reload already reads
    // names_.
    table_->setDataSource(this);
    table_->setDelegate(this);
    table_->reloadData();
}

int ChoiceListViewController::numberOfRowsInSection(int /*section*/) const
{
    return int(names_.size());
}

TableCell ChoiceListViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    // value() answers an empty text for a row outside the list.
    cell.text = names_.value(indexPath.row);
    return cell;
}

void ChoiceListViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // The callback runs before the close, while this controller still exists.
    chosen_(indexPath.row);
    ScreenPresenter::close(*this);
}
