/*
 * Runs the currency picker. The constructor wires the table to a CurrencyListModel and the bar's
 * Edit and Add actions, then starts the model following the store. setEditing switches between
 * picking and editing, swapping the left bar buttons and putting the earlier ones back afterwards.
 * In picking mode a row tap hands the currency to the CurrencySelectorDelegate and closes the
 * picker. In editing mode a tap, like Add, opens an EditCurrencyViewController whose answer comes
 * back through setCurrencyName. selectedCurrencyForDeleting_ is the state shared by the tap, the
 * form and the delete: it is set for a rename or delete and cleared for an add.
 */
#include "entry/kit/ui/SelectCurrencyViewController.h"

#include "entry/kit/ui/CurrencyListModel.h"
#include "entry/kit/ui/CurrencySelectorDelegate.h"
#include "entry/kit/ui/EditCurrencyViewController.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "store/screens/UICoreDataStorage.h"

#include <QAction>

#include <algorithm>

SelectCurrencyViewController::SelectCurrencyViewController(CurrencySelectorDelegate* parent, UICoreDataStorage& storage,
                                                           std::function<bool()> synchronizationRunning,
                                                           QWidget* widgetParent)
    : ViewController(widgetParent)
    , parent_(parent)
    , storage_(storage)
    , editor_(storage, std::move(synchronizationRunning))
    , model_(new CurrencyListModel(storage, this))
    , editButton_(new QAction(this))
    , addButton_(new QAction(Localized(QStringLiteral("Добавить")), this))
    , currencyTableView_(new TableView(this))
{
    setTitle(Localized(QStringLiteral("Выбор валюты")));
    editButton_->setObjectName(QStringLiteral("editButton"));
    addButton_->setObjectName(QStringLiteral("addButton"));
    currencyTableView_->fillScreen(this, nullptr, this);
    currencyTableView_->setTableModel(model_);
    connect(editButton_, &QAction::triggered, this, [this] { setEditing(!editing_); });
    connect(addButton_, &QAction::triggered, this, &SelectCurrencyViewController::pressAdd);
    setEditing(false);
    // The picker follows the store for as long as it lives.
    model_->startFollowing();
}

void SelectCurrencyViewController::setEditing(bool editing)
{
    // The buttons are saved only on the step from false to true. If a repeated setEditing(true)
    // saved them, the Add button would become the buttons restored after editing.
    if (editing && !editing_)
        cancelBarButtons_ = leftBarButtons(); // a popover's Cancel comes back after editing
    editing_ = editing;
    editButton_->setText(Localized(editing ? QStringLiteral("Готово") : QStringLiteral("Изменить")));
    setRightBarButtons({editButton_});
    setLeftBarButtons(editing ? QList<QAction*>{addButton_} : cancelBarButtons_);
    model_->setEditing(editing);
}

void SelectCurrencyViewController::didSelectRowAt(const IndexPath& indexPath)
{
    Currency currency = model_->currencies()[std::size_t(indexPath.row)];
    if (editing_) {
        selectedCurrencyForDeleting_ = currency;
        openEditor(Localized(QStringLiteral("Изменить валюту")));
        return;
    }
    // refreshObject reports whether the currency still exists in the store. If it does not, the
    // list is re-read instead of handing back a stale currency, and the picker stays open.
    if (!storage_.refreshObject(currency)) {
        model_->refresh(); // gone meanwhile
        return;
    }
    parent_->setCurrencyWith(currency);
    ScreenPresenter::close(*this);
}

void SelectCurrencyViewController::pressAdd()
{
    // An empty selection tells both the form and setCurrencyName that a new currency is being made
    // rather than an existing one renamed.
    selectedCurrencyForDeleting_.reset();
    openEditor(Localized(QStringLiteral("Добавить валюту")));
}

void SelectCurrencyViewController::openEditor(const QString& title)
{
    // The form gets the current name and whether it renames. For an add it gets a null name and
    // false.
    auto* form = new EditCurrencyViewController(
        this, selectedCurrencyForDeleting_ ? selectedCurrencyForDeleting_->name : QString(),
        selectedCurrencyForDeleting_.has_value());
    form->setTitle(title);
    // Inside a navigation stack the form is pushed. Otherwise it is presented, and deleted when
    // present refuses it.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(form);
    else if (!present(form))
        delete form;
}

bool SelectCurrencyViewController::setCurrencyName(const QString& name)
{
    // The editor stores the name as a rename of the selected currency or, with no selection, as a
    // new one. On success the stored currency becomes the selection, so a second confirm from the
    // same form renames it instead of adding another.
    const auto stored = editor_.setCurrencyName(name, selectedCurrencyForDeleting_);
    if (!stored)
        return false;
    selectedCurrencyForDeleting_ = stored;
    return true;
}

bool SelectCurrencyViewController::canEditRowAt(const IndexPath& /*indexPath*/) const
{
    return true;
}

void SelectCurrencyViewController::commitDeleteRowAt(const IndexPath& indexPath)
{
    const std::vector<Currency>& shown = model_->currencies();
    selectedCurrencyForDeleting_ = shown[std::size_t(indexPath.row)];
    // When the editor refuses the removal, nothing else happens and the selection still holds the
    // tapped row.
    if (!editor_.removeCurrency(*selectedCurrencyForDeleting_))
        return;
    // The opener gets the first currency left; the list itself follows the removal.
    const auto left = std::find_if(shown.begin(), shown.end(), [&](const Currency& currency) {
        return currency.pk != selectedCurrencyForDeleting_->pk;
    });
    if (left != shown.end())
        parent_->setCurrencyWith(*left);
    // The opener is asked to re-read even when no currency was left to hand it.
    parent_->refreshAfterSync();
}
