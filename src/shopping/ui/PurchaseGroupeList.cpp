#include "shopping/ui/PurchaseGroupeList.h"

#include "entry/kit/WriteFailure.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shopping/ui/PurchaseGroupDetailed.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataStorage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString openKey = QStringLiteral("isOpen");

} // namespace

PurchaseGroupeList::PurchaseGroupeList(ShoppingContext context, QWidget* parent)
    : ViewController(parent)
    , context_(std::move(context))
    , groupPurchaseList_(new TableView(this))
    , emptyListLabel_(new QLabel(this))
{
    StoreEvents::follow(this, StoreEvents::shopping | StoreEvents::places, [this] { refreshAfterSync(); });
    setTitle(Localized(QStringLiteral("Покупки")));
    groupPurchaseList_->setObjectName(QStringLiteral("groupPurchaseList"));
    emptyListLabel_->setObjectName(QStringLiteral("emptyListLabel"));
    emptyListLabel_->setWordWrap(true);
    emptyListLabel_->setText(
        Localized(QStringLiteral("У Вас нет очередей покупок. Их можно создать в Личном кабинете в онлайне.")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(emptyListLabel_);
    left->addWidget(groupPurchaseList_, 1);
    row->addLayout(left, 1);
    groupPurchaseList_->setDataSource(this);
    groupPurchaseList_->setDelegate(this);
    loadHistory();
}

PurchaseGroupDetailed* PurchaseGroupeList::detail() const
{
    return detail_;
}

void PurchaseGroupeList::loadHistory()
{
    purchaseArray_ = context_.storage.getPurchaseGroup().value_or(std::vector<QVariantMap>{});
    needRecalc_ = false;
    groupPurchaseList_->reloadData();
    emptyListLabel_->setVisible(purchaseArray_.empty());
}

void PurchaseGroupeList::refreshAfterSync()
{
    if (!isVisible()) {
        needRecalc_ = true;
        return;
    }
    loadHistory();
}

void PurchaseGroupeList::viewWillAppear()
{
    if (needRecalc_)
        loadHistory();
    // Only the first showing opens a list: coming back from one does not open it again.
    if (!start_)
        return;
    start_ = false;
    if (const auto index = listToOpen())
        selectDetailedPurchaseListAtIndexPath({0, *index});
}

std::optional<int> PurchaseGroupeList::listToOpen() const
{
    if (purchaseArray_.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < purchaseArray_.size(); ++i) {
        if (purchaseArray_[i].value(openKey).toBool())
            return int(i);
    }
    if (context_.idiom == ScreenPresenter::Idiom::tablet || purchaseArray_.size() == 1)
        return 0;
    return std::nullopt;
}

int PurchaseGroupeList::numberOfRowsInSection(int /*section*/) const
{
    return int(purchaseArray_.size());
}

TableCell PurchaseGroupeList::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = purchaseArray_[std::size_t(indexPath.row)].value(QStringLiteral("name")).toString();
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    return cell;
}

QString PurchaseGroupeList::rowIdAt(const IndexPath& indexPath) const
{
    return purchaseArray_[std::size_t(indexPath.row)].value(QStringLiteral("id")).toString();
}

void PurchaseGroupeList::didSelectRowAt(const IndexPath& indexPath)
{
    selectDetailedPurchaseListAtIndexPath(indexPath);
}

void PurchaseGroupeList::selectDetailedPurchaseListAtIndexPath(const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int(purchaseArray_.size()))
        return;
    const QVariantMap& entry = purchaseArray_[std::size_t(indexPath.row)];
    auto* screen = new PurchaseGroupDetailed(context_, entry.value(QStringLiteral("group_id")).toInt(),
                                             entry.value(QStringLiteral("name")).toString());
    detail_ = screen;
    if (context_.idiom == ScreenPresenter::Idiom::tablet) {
        // The right slot holds the picked list in a navigation of its own (for its editor).
        auto* slot = new NavigationController(screen, this);
        if (rightSlot_) {
            delete layout()->replaceWidget(rightSlot_, slot);
            rightSlot_->deleteLater();
        } else {
            static_cast<QHBoxLayout*>(layout())->addWidget(slot, 2);
        }
        rightSlot_ = slot;
    } else if (NavigationController* navigation = navigationController()) {
        navigation->pushViewController(screen);
    } else if (!present(screen)) {
        delete screen;
    }
    setOpenInCoreDataForGroup(indexPath.row);
}

void PurchaseGroupeList::setOpenInCoreDataForGroup(int index)
{
    for (QVariantMap& entry : purchaseArray_)
        entry.insert(openKey, false);
    QVariantMap& entry = purchaseArray_[std::size_t(index)];
    entry.insert(openKey, true);
    if (const StoreStatus written =
            context_.storage.setForPurchaseGroupIsOpen(entry.value(QStringLiteral("group_id")).toInt(), true);
        !written)
        WriteFailure::show("remember the open list", written.error());
}
