/*
 * Shows the loan picker: a LendPlacesModel over the debt places given at construction, with a
 * ButtonRowPainter that draws the "New lend" button in the model's button row. A tap on a place
 * hands that place's name to the SelectRepositoryForLendDelegate, and the button hands back loan
 * mode through newLend. Both paths close the picker.
 */
#include "entry/kit/ui/SelectRepositoryForLendViewController.h"

#include "entry/kit/ui/ButtonRowPainter.h"
#include "entry/kit/ui/LendPlacesModel.h"
#include "entry/kit/ui/SelectRepositoryForLendDelegate.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"

SelectRepositoryForLendViewController::SelectRepositoryForLendViewController(SelectRepositoryForLendDelegate* parent,
                                                                             std::vector<MyObject> debtPlaces,
                                                                             QWidget* widgetParent)
    : ViewController(widgetParent)
    , parent_(parent)
    , model_(new LendPlacesModel(std::move(debtPlaces), this))
    , table_(new TableView(this))
{
    setTitle(Localized(QStringLiteral("Select lend")));
    table_->fillScreen(this, nullptr, this);
    table_->setTableModel(model_);
    // The painter learns from the model which index is the button row, and it calls newLend when
    // the button is pressed. It is parented to the table.
    auto* painter = new ButtonRowPainter([this](const QModelIndex& index) { return model_->isNewLendRow(index); },
                                         [this] { newLend(); }, table_);
    painter->setObjectName(QStringLiteral("newLendButton"));
    painter->setTableDelegate(this);
    table_->setItemDelegate(painter);
}

QRect SelectRepositoryForLendViewController::newLendButtonRect() const
{
    // Derived from the button row's current rectangle in the viewport, so it follows scrolling.
    return ButtonRowPainter::buttonRect(table_->rectForRow(model_->newLendRow()));
}

void SelectRepositoryForLendViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // Rows past the last place, such as the button row at index places().size(), are ignored here.
    // The painter's callback handles the button.
    if (std::size_t(indexPath.row) >= model_->places().size())
        return;
    parent_->selectLendWithName(model_->places()[std::size_t(indexPath.row)].name);
    ScreenPresenter::close(*this);
}

void SelectRepositoryForLendViewController::newLend()
{
    parent_->switchLend();
    ScreenPresenter::close(*this);
}
