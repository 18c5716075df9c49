/*
 * Builds a popover menu from its item list and acts as its own table's data source and delegate,
 * so the rows, their height and a tap all come from items_, which is not changed after
 * construction. The preferred size is fixed here from the row count and whether there is a title.
 */
#include "shell/ui/MenuController.h"

#include "platform/ui/TableView.h"

#include <QLabel>
#include <QVBoxLayout>

MenuController::MenuController(std::vector<Item> items, const QString& title, QWidget* parent)
    : ViewController(parent)
    , items_(std::move(items))
    , titleLabel_(new QLabel(title, this))
    , tableView_(new TableView(this))
{
    titleLabel_->setObjectName(QStringLiteral("accountTitleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setStyleSheet(QStringLiteral("color: rgb(49, 49, 49);"));
    titleLabel_->setVisible(!title.isEmpty());
    tableView_->setObjectName(QStringLiteral("menuTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleLabel_);
    column->addWidget(tableView_, 1);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->reloadData();
    // The title takes the height of one more row: three items with a title give 45 + 3 × 45 = 180
    // pixels, without one 135, and the width is 300 either way.
    const int titleHeight = title.isEmpty() ? 0 : rowHeight;
    setPreferredContentSize(QSize(width, titleHeight + rowHeight * int(items_.size())));
    setModalPresentationStyle(PresentationStyle::Popover);
}

int MenuController::rowNamed(const QString& name) const
{
    // A linear search that returns the first match, so when two items share a name only the
    // earlier row is found.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name == name)
            return int(i);
    }
    return -1;
}

int MenuController::numberOfRowsInSection(int) const
{
    return int(items_.size());
}

TableCell MenuController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = items_[std::size_t(indexPath.row)].display;
    cell.textColor = QColor(49, 49, 49);
    return cell;
}

int MenuController::heightForRowAt(const IndexPath&) const
{
    return rowHeight;
}

void MenuController::didSelectRowAt(const IndexPath& indexPath)
{
    // A row outside the list, or an item with no action, is ignored.
    if (indexPath.row < 0 || indexPath.row >= int(items_.size()))
        return;
    const Item& item = items_[std::size_t(indexPath.row)];
    if (!item.action)
        return;
    if (item.dismiss)
        dismiss(item.action); // runs on the presenter once this menu is gone
    else
        item.action();
}
