#include "entry/kit/ui/SelectCurrencyViewController.h"

#include "entry/kit/ui/CurrencySelectorDelegate.h"
#include "entry/kit/ui/EditCurrencyViewController.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataStorage.h"

#include <QAction>

SelectCurrencyViewController::SelectCurrencyViewController(CurrencySelectorDelegate* parent, UICoreDataStorage& storage,
                                                           std::function<bool()> synchronizationRunning,
                                                           QWidget* widgetParent)
    : ViewController(widgetParent)
    , parent_(parent)
    , storage_(storage)
    , editor_(storage, std::move(synchronizationRunning))
    , editButton_(new QAction(this))
    , addButton_(new QAction(Localized(QStringLiteral("Добавить")), this))
    , currencyTableView_(new TableView(this))
{
    connect(&StoreEvents::shared(), &StoreEvents::placesChanged, this, &SelectCurrencyViewController::refreshAfterSync);
    setTitle(Localized(QStringLiteral("Выбор валюты")));
    editButton_->setObjectName(QStringLiteral("editButton"));
    addButton_->setObjectName(QStringLiteral("addButton"));
    currencyTableView_->fillScreen(this, this, this);
    connect(editButton_, &QAction::triggered, this, [this] { setEditing(!editing_); });
    connect(addButton_, &QAction::triggered, this, &SelectCurrencyViewController::pressAdd);
    setEditing(false);
    loadCurrencies();
}

void SelectCurrencyViewController::setEditing(bool editing)
{
    if (editing && !editing_)
        cancelBarButtons_ = leftBarButtons(); // a popover's Cancel comes back after editing
    editing_ = editing;
    editButton_->setText(Localized(editing ? QStringLiteral("Готово") : QStringLiteral("Изменить")));
    setRightBarButtons({editButton_});
    setLeftBarButtons(editing ? QList<QAction*>{addButton_} : cancelBarButtons_);
    currencyTableView_->reloadData();
}

void SelectCurrencyViewController::loadCurrencies()
{
    arrayCurrency_ = storage_.getNonHiddenCurrancies().value_or(std::vector<Currency>{});
    currencyTableView_->reloadData();
}

void SelectCurrencyViewController::refreshAfterSync()
{
    loadCurrencies();
}

int SelectCurrencyViewController::numberOfRowsInSection(int /*section*/) const
{
    return int(arrayCurrency_.size());
}

TableCell SelectCurrencyViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = arrayCurrency_[std::size_t(indexPath.row)].name;
    if (editing_)
        cell.accessory = TableCell::Accessory::DisclosureIndicator;
    return cell;
}

QString SelectCurrencyViewController::rowIdAt(const IndexPath& indexPath) const
{
    return QString::number(arrayCurrency_[std::size_t(indexPath.row)].pk);
}

void SelectCurrencyViewController::didSelectRowAt(const IndexPath& indexPath)
{
    Currency currency = arrayCurrency_[std::size_t(indexPath.row)];
    if (editing_) {
        selectedCurrencyForDeleting_ = currency;
        openEditor(Localized(QStringLiteral("Изменить валюту")));
        return;
    }
    if (!storage_.refreshObject(currency)) {
        loadCurrencies(); // gone meanwhile
        return;
    }
    parent_->setCurrencyWith(currency);
    ScreenPresenter::close(*this);
}

void SelectCurrencyViewController::pressAdd()
{
    selectedCurrencyForDeleting_.reset();
    openEditor(Localized(QStringLiteral("Добавить валюту")));
}

void SelectCurrencyViewController::openEditor(const QString& title)
{
    auto* form = new EditCurrencyViewController(
        this, selectedCurrencyForDeleting_ ? selectedCurrencyForDeleting_->name : QString(),
        selectedCurrencyForDeleting_.has_value());
    form->setTitle(title);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(form);
    else if (!present(form))
        delete form;
}

bool SelectCurrencyViewController::setCurrencyName(const QString& name)
{
    const auto stored = editor_.setCurrencyName(name, selectedCurrencyForDeleting_);
    if (!stored)
        return false;
    selectedCurrencyForDeleting_ = stored;
    loadCurrencies();
    return true;
}

bool SelectCurrencyViewController::canEditRowAt(const IndexPath& /*indexPath*/) const
{
    return true;
}

void SelectCurrencyViewController::commitDeleteRowAt(const IndexPath& indexPath)
{
    selectedCurrencyForDeleting_ = arrayCurrency_[std::size_t(indexPath.row)];
    if (!editor_.removeCurrency(*selectedCurrencyForDeleting_))
        return;
    loadCurrencies();
    if (!arrayCurrency_.empty())
        parent_->setCurrencyWith(arrayCurrency_.front());
    parent_->refreshAfterSync();
}
