#include "entry/kit/ui/SelectRepositoryForLendViewController.h"

#include "entry/kit/ui/SelectRepositoryForLendDelegate.h"
#include "platform/Localization.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
const QColor dutyColor(84, 84, 84);
} // namespace

SelectRepositoryForLendViewController::SelectRepositoryForLendViewController(SelectRepositoryForLendDelegate* parent,
                                                                             std::vector<MyObject> debtPlaces,
                                                                             QWidget* widgetParent)
    : ViewController(widgetParent)
    , parent_(parent)
    , objectArray_(std::move(debtPlaces))
    , table_(new TableView(this))
{
    setTitle(Localized(QStringLiteral("Select lend")));
    table_->fillScreen(this, this, this);
    table_->reloadData();
}

int SelectRepositoryForLendViewController::numberOfRowsInSection(int /*section*/) const
{
    return int(objectArray_.size()) + 1; // the last row holds "New lend"
}

TableCell SelectRepositoryForLendViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    if (std::size_t(indexPath.row) == objectArray_.size()) {
        cell.selectable = false; // only its button starts a new loan
        return cell;
    }
    cell.text = objectArray_[std::size_t(indexPath.row)].name;
    cell.textColor = dutyColor;
    return cell;
}

QWidget* SelectRepositoryForLendViewController::cellWidgetForRowAt(const IndexPath& indexPath)
{
    if (std::size_t(indexPath.row) != objectArray_.size())
        return nullptr;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton* button = namedButton(Localized(QStringLiteral("New lend")), "newLendButton", row);
    button->setFixedSize(150, 30);
    layout->addWidget(button, 0, Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, &SelectRepositoryForLendViewController::newLend);
    return row;
}

void SelectRepositoryForLendViewController::didSelectRowAt(const IndexPath& indexPath)
{
    if (std::size_t(indexPath.row) >= objectArray_.size())
        return;
    parent_->selectLendWithName(objectArray_[std::size_t(indexPath.row)].name);
    ScreenPresenter::close(*this);
}

void SelectRepositoryForLendViewController::newLend()
{
    parent_->switchLend();
    ScreenPresenter::close(*this);
}
