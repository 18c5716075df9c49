#include "shopping/ui/PurchaseGroupDetailed.h"

#include "entry/kit/WriteFailure.h"
#include "foundation/AlertHelper.h"
#include "foundation/BaseVCCategory.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "shopping/ui/PurchaseCell.h"
#include "shopping/ui/PurchaseDetailViewController.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataStorage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PurchaseGroupDetailed::PurchaseGroupDetailed(const ShoppingContext& context, qint32 groupId, const QString& title,
                                             QWidget* parent)
    : ViewController(parent)
    , context_(context)
    , list_(context.storage, groupId)
    , editButton_(new QAction(this))
    , purchaseTable_(new TableView(this))
{
    StoreEvents::follow(this, StoreEvents::shopping | StoreEvents::places, [this] { refreshAfterSync(); });
    setTitle(context.idiom == ScreenPresenter::Idiom::phone ? Localized(QStringLiteral("Список")) : Localized(title));
    purchaseTable_->setObjectName(QStringLiteral("purchaseTable"));
    purchaseTable_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(purchaseTable_);
    purchaseTable_->setDataSource(this);
    purchaseTable_->setDelegate(this);
    editButton_->setObjectName(QStringLiteral("editButton"));
    connect(editButton_, &QAction::triggered, this, [this] { setEditing(!editing_); });
    setEditing(false);
    updateData();
}

void PurchaseGroupDetailed::setEditing(bool editing)
{
    editing_ = editing;
    editButton_->setText(Localized(editing ? QStringLiteral("Готово") : QStringLiteral("Изменить")));
    setRightBarButtons({editButton_});
    reloadTable();
}

void PurchaseGroupDetailed::viewWillAppear()
{
    if (needRecalc_)
        updateData();
}

void PurchaseGroupDetailed::updateData()
{
    needRecalc_ = false;
    if (!list_.updateData()) {
        if (NavigationController* navigation = navigationController();
            navigation && navigation->topViewController() == this)
            navigation->popViewController();
        reloadTable();
        return;
    }
    reloadTable();
}

void PurchaseGroupDetailed::refreshAfterSync()
{
    if (!isVisible()) {
        needRecalc_ = true;
        return;
    }
    updateData();
}

void PurchaseGroupDetailed::reloadTable()
{
    curPairArray_ = list_.recountCurrencyArray();
    purchaseTable_->reloadData();
}

ShoppingList::Half PurchaseGroupDetailed::halfOf(int section)
{
    return section == 1 ? ShoppingList::Half::mustBuy : ShoppingList::Half::bought;
}

const Purchase& PurchaseGroupDetailed::itemAt(const IndexPath& indexPath) const
{
    return list_.items(halfOf(indexPath.section))[std::size_t(indexPath.row)];
}

int PurchaseGroupDetailed::numberOfRowsInSection(int section) const
{
    switch (section) {
    case 0:
        return editing_ ? 1 : 0;
    case 1:
    case 2:
        return int(list_.items(halfOf(section)).size());
    case 3:
        return !list_.isEmpty() && !editing_ ? 1 : 0;
    default:
        return editing_ ? 0 : 1;
    }
}

QString PurchaseGroupDetailed::titleForHeaderInSection(int section) const
{
    if (section == 2 && !list_.items(ShoppingList::Half::bought).empty())
        return Localized(QStringLiteral("Куплено"));
    return {};
}

QString PurchaseGroupDetailed::currencyNameOf(const Purchase& purchase) const
{
    for (const CurrencyTotal& total : curPairArray_) {
        if (purchase.currency == total.currency.pk)
            return total.currency.name;
    }
    return {};
}

QString PurchaseGroupDetailed::rowIdAt(const IndexPath& indexPath) const
{
    // An item by its key, the single rows of the other sections by their section.
    return isItemSection(indexPath.section) ? QString::number(itemAt(indexPath).pk)
                                            : QStringLiteral("section %1").arg(indexPath.section);
}

TableCell PurchaseGroupDetailed::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    if (indexPath.section == 0) {
        cell.text = Localized(QStringLiteral("Новая покупка"));
    } else if (isItemSection(indexPath.section)) {
        cell.text = itemAt(indexPath).name;
    } else if (indexPath.section == 3) {
        cell.text = Localized(QStringLiteral("Итого: "));
        QStringList lines;
        for (const CurrencyTotal& total : curPairArray_) {
            const QStringList sum = BaseVCCategory::makeSumStringArr(total.sum);
            lines << sum.value(0) + QStringLiteral(".") + sum.value(1) + QStringLiteral(" ") +
                    total.currency.name.left(3);
        }
        cell.detailText = lines.join(QLatin1Char('\n'));
        cell.textColor =
            curPairArray_.empty() || curPairArray_.front().sum >= 0 ? QColor(62, 153, 0) : QColor(200, 3, 3);
        cell.selectable = false;
    } else {
        cell.selectable = false;
    }
    return cell;
}

QWidget* PurchaseGroupDetailed::cellWidgetForRowAt(const IndexPath& indexPath)
{
    if (indexPath.section == 4)
        return bulkActions();
    if (!isItemSection(indexPath.section))
        return nullptr;
    const Purchase& item = itemAt(indexPath);
    std::function<void()> toExpense;
    if (context_.showFinanceWithPurchase)
        toExpense = [show = context_.showFinanceWithPurchase, id = item.moId] { show(id); };
    return new PurchaseCell(
        item, currencyNameOf(item), indexPath.section == 2, editing_, [this, indexPath] { editItem(indexPath); },
        std::move(toExpense));
}

QWidget* PurchaseGroupDetailed::bulkActions()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addStretch(1);
    if (list_.isEmpty()) {
        auto* empty = new QLabel(Localized(QStringLiteral("Нет покупок")), row);
        empty->setObjectName(QStringLiteral("noPurchasesLabel"));
        layout->addWidget(empty);
    } else {
        auto add = [&](const char* text, const char* name, auto action) {
            auto* button = new QPushButton(Localized(QString::fromUtf8(text)), row);
            button->setObjectName(QLatin1String(name));
            connect(button, &QPushButton::clicked, this, action);
            layout->addWidget(button);
        };
        add("Очистить", "clearButton", [this] { allClean(); });
        add("Все куплено", "allBoughtButton", [this] { acted("check every item off", list_.allBought()); });
        add("Все не куплено", "allNotBoughtButton", [this] { acted("check every item back", list_.allNotBought()); });
    }
    layout->addStretch(1);
    return row;
}

bool PurchaseGroupDetailed::refusedDuringSync()
{
    if (!context_.synchronizationRunning || !context_.synchronizationRunning())
        return false;
    AlertHelper::showAlertFromWithTitleMessage(this, Localized(QStringLiteral("SyncInProgress")),
                                               Localized(QStringLiteral("Wait for a while")));
    return true;
}

void PurchaseGroupDetailed::didSelectRowAt(const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        if (!refusedDuringSync())
            openEditor(Localized(QStringLiteral("Новая покупка")), {});
        return;
    }
    if (isItemSection(indexPath.section))
        acted("check an item off", list_.checkOff(halfOf(indexPath.section), indexPath.row));
}

bool PurchaseGroupDetailed::canEditRowAt(const IndexPath& indexPath) const
{
    return editing_ && isItemSection(indexPath.section);
}

void PurchaseGroupDetailed::commitDeleteRowAt(const IndexPath& indexPath)
{
    if (refusedDuringSync()) {
        reloadTable();
        return;
    }
    acted("remove a purchase", list_.remove(halfOf(indexPath.section), indexPath.row));
}

void PurchaseGroupDetailed::editItem(const IndexPath& indexPath)
{
    if (refusedDuringSync())
        return;
    Purchase item = itemAt(indexPath);
    if (!context_.storage.refreshObject(item)) {
        updateData(); // gone meanwhile
        return;
    }
    Currency currency;
    currency.pk = item.currency.value_or(0);
    PurchaseGroup group;
    group.pk = item.group.value_or(0);
    const bool hasCurrency = item.currency && context_.storage.refreshObject(currency);
    const bool hasGroup = item.group && context_.storage.refreshObject(group);
    Family family;
    family.pk = group.family.value_or(0);
    const bool hasFamily = hasGroup && group.family && context_.storage.refreshObject(family);
    openEditor(Localized(QStringLiteral("Редактировать покупку")),
               item.getDictionaryFromPurchase(hasCurrency ? &currency : nullptr, hasGroup ? &group : nullptr,
                                              hasFamily ? &family : nullptr));
}

void PurchaseGroupDetailed::openEditor(const QString& title, const QVariantMap& purchaseDict)
{
    auto* editor = new PurchaseDetailViewController(context_, list_.groupId(), purchaseDict, [this] { updateData(); });
    editor->setTitle(title);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(editor);
    else if (!present(editor))
        delete editor;
}

void PurchaseGroupDetailed::allClean()
{
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        this, QString(), Localized(QStringLiteral("Вы уверены, что хотите очистить...")),
        Localized(QStringLiteral("OK")), [this] { acted("clear a list", list_.clear()); },
        Localized(QStringLiteral("Cancel")), {});
}

void PurchaseGroupDetailed::moveRowAt(const IndexPath& from, const IndexPath& to)
{
    // A row never leaves its half; a refused drop shows the rows as they were.
    if (isItemSection(from.section) && from.section == to.section) {
        if (const StoreStatus written = list_.move(halfOf(from.section), from.row, to.row); !written)
            WriteFailure::show("reorder a list", written.error());
    }
    reloadTable();
}

bool PurchaseGroupDetailed::canMoveRowAt(const IndexPath& indexPath) const
{
    return !editing_ && isItemSection(indexPath.section);
}

IndexPath PurchaseGroupDetailed::targetIndexPathForMoveFromRowAtIndexPath(const IndexPath& from,
                                                                          const IndexPath& proposed) const
{
    return proposed.section == from.section ? proposed : from;
}

bool PurchaseGroupDetailed::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == purchaseTable_ && event->type() == QEvent::KeyPress && !editing_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
        const QModelIndex current = purchaseTable_->currentIndex();
        if ((key->modifiers() & Qt::AltModifier) && step != 0 && current.isValid() && !TableModel::isHeader(current)) {
            const IndexPath from = TableModel::indexPathOf(current);
            moveRowAt(from, {from.section, from.row + step});
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

void PurchaseGroupDetailed::acted(const char* what, const StoreStatus& written)
{
    if (!written)
        WriteFailure::show(what, written.error());
    reloadTable();
}
