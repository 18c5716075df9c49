/*
 * Builds the balance screen around a BalanceModel that serves as the table's model and row source,
 * with BalanceRowPainter drawing the rows and this controller as the table's delegate. viewDidLoad
 * loads the current user and adds the options button. Each appearance subscribes to option changes
 * and starts the model following the store, and disappearance drops that subscription again. The
 * options screen is held through a QPointer, so only one is open at a time and a deleted one reads
 * as null.
 */
#include "reports/ui/BalanceRootViewController.h"

#include "foundation/NotificationNames.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "reports/ui/BalanceOptionsViewController.h"
#include "reports/ui/BalanceRowPainter.h"
#include "store/screens/UICoreDataStorage.h"

#include <QVBoxLayout>

BalanceRootViewController::BalanceRootViewController(SyncBase& engine, Stores stores, QWidget* parent)
    : ViewController(parent)
    , stores_(stores)
    , model_(new BalanceModel(engine, stores, this))
    , tableBalance_(new TableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableBalance_);
    tableBalance_->setTableModel(model_);
    tableBalance_->setDelegate(this);
    auto* painter = new BalanceRowPainter(*model_, tableBalance_);
    painter->setTableDelegate(this);
    tableBalance_->setItemDelegate(painter);
    // afterLoad_ is read at each load, so one set after construction still runs; an empty one is
    // skipped.
    connect(model_, &BalanceModel::loaded, this, [this] {
        if (afterLoad_)
            afterLoad_();
    });
}

BalanceRootViewController::~BalanceRootViewController()
{
    // Removes every subscription of this object, including the option-change one if the screen is
    // destroyed while shown.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BalanceRootViewController::viewDidLoad()
{
    changeUser();
    auto* options = new QAction(Localized(QStringLiteral("ОстаткиОпции")), this);
    connect(options, &QAction::triggered, this, [this] { showBalanceOptions(); });
    setRightBarButtons({options});
}

void BalanceRootViewController::viewWillAppear()
{
    // viewWillDisappear removes this observer by name, so only a shown screen refreshes when the
    // options change.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::balanceOptionsChanged, [this](const Notification&) { refreshBalance(); }, this);
    // The list follows its changes from now on, hidden too, and is read at every appearance.
    model_->startFollowing();
}

void BalanceRootViewController::viewWillDisappear()
{
    NotificationCenter::defaultCenter().removeObserver(this, NotificationNames::balanceOptionsChanged);
}

void BalanceRootViewController::changeUser()
{
    model_->changeUser();
}

bool BalanceRootViewController::refreshBalance()
{
    // A view that was never loaded counts as nothing started, and the model is not asked.
    // Otherwise the model's result is inverted: if it started a refresh (true), this returns
    // false.
    return !isViewLoaded() || !model_->refreshBalance();
}

void BalanceRootViewController::cellButtonClick(int tableRow)
{
    model_->toggleRow(tableRow);
}

void BalanceRootViewController::showBalanceOptions(QWidget* anchor)
{
    // A second tap while the options are open does nothing.
    if (balanceVC_)
        return;
    balanceVC_ = new BalanceOptionsViewController(model_->identString(),
                                                  stores_.storage.getCurrancies().value_or(std::vector<Currency>()));
    balanceVC_->setHide([this] { balanceOptionsViewHide(); });
    if (NavigationController* navigation = navigationController()) {
        navigation->pushViewController(balanceVC_);
        return;
    }
    // Outside a navigation stack (the tablet's balance panel) the options are a popover at the
    // button that asked for them.
    balanceVC_->setModalPresentationStyle(PresentationStyle::Popover);
    balanceVC_->setPreferredContentSize(QSize(320, 400));
    balanceVC_->setPopoverSourceWidget(anchor);
    // If the popover cannot be presented, the new screen is deleted; the QPointer then reads null,
    // so the next tap can try again.
    if (!present(balanceVC_))
        delete balanceVC_.data();
}

BalanceOptionsViewController* BalanceRootViewController::balanceOptions() const
{
    return balanceVC_;
}

void BalanceRootViewController::balanceOptionsViewHide()
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewController();
    else
        dismiss();
    // Cleared so that the next showBalanceOptions builds a fresh options screen instead of
    // returning early.
    balanceVC_ = nullptr;
}

void BalanceRootViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // A tap anywhere on a row toggles it, the same as its header button.
    cellButtonClick(indexPath.row);
}

int BalanceRootViewController::heightForRowAt(const IndexPath& indexPath) const
{
    return model_->heightAt(indexPath.row);
}
