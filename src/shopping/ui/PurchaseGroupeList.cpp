/*
 * Lays the overview out as a horizontal row whose left column holds the empty-list text over the
 * table of lists. On the tablet open() fills a right column with a NavigationController around the
 * picked list's screen; elsewhere it pushes or presents that screen. The model's reloads switch
 * the empty text, the first showing may open a list by itself, and each open marks that list as
 * open in the store.
 */
#include "shopping/ui/PurchaseGroupeList.h"

#include "entry/kit/WriteFailure.h"
#include "platform/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shopping/ui/PurchaseGroupDetailed.h"
#include "shopping/ui/PurchaseGroupsModel.h"
#include "store/screens/UICoreDataStorage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PurchaseGroupeList::PurchaseGroupeList(ShoppingContext context, QWidget* parent)
    : ViewController(parent)
    , context_(std::move(context))
    , model_(new PurchaseGroupsModel(context_.storage, this))
    , groupPurchaseList_(new TableView(this))
    , emptyListLabel_(new QLabel(this))
{
    setTitle(Localized(QStringLiteral("Покупки")));
    groupPurchaseList_->setObjectName(QStringLiteral("groupPurchaseList"));
    emptyListLabel_->setObjectName(QStringLiteral("emptyListLabel"));
    emptyListLabel_->setWordWrap(true);
    emptyListLabel_->setText(
        Localized(QStringLiteral("У Вас нет очередей покупок. Их можно создать в Личном кабинете в онлайне.")));
    emptyListLabel_->hide();
    // This row is the widget's own layout, which open() casts back to QHBoxLayout to add the right
    // slot.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(emptyListLabel_);
    left->addWidget(groupPurchaseList_, 1);
    // The left column has stretch 1 and the right slot, once added, stretch 2, so the slot gets
    // two thirds of the width.
    row->addLayout(left, 1);
    groupPurchaseList_->setTableModel(model_);
    groupPurchaseList_->setDelegate(this);
    connect(model_, &TableModel::reloaded, this, &PurchaseGroupeList::showEmptyText);
}

PurchaseGroupDetailed* PurchaseGroupeList::detail() const
{
    return detail_;
}

void PurchaseGroupeList::showEmptyText()
{
    // Runs after every reload, so the text follows lists appearing or vanishing.
    emptyListLabel_->setVisible(model_->groups().empty());
}

void PurchaseGroupeList::viewWillAppear()
{
    model_->startFollowing();
    // Only the first showing opens a list: coming back from one does not open it again.
    if (!start_)
        return;
    start_ = false;
    if (const auto row = listToOpen())
        open(*row);
}

void PurchaseGroupeList::viewWillDisappear()
{
    model_->stopFollowing();
}

std::optional<int> PurchaseGroupeList::listToOpen() const
{
    // The first list flagged isOpen wins; with none flagged, the tablet falls back to the first
    // row and the phone opens a list only when there is exactly one, so a phone with three
    // unflagged lists opens nothing.
    const std::vector<QVariantMap>& groups = model_->groups();
    if (groups.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].value(QStringLiteral("isOpen")).toBool())
            return int(i);
    }
    if (context_.idiom == ScreenPresenter::Idiom::tablet || groups.size() == 1)
        return 0;
    return std::nullopt;
}

void PurchaseGroupeList::didSelectRowAt(const IndexPath& indexPath)
{
    open(indexPath.row);
}

void PurchaseGroupeList::open(int row)
{
    // row must be a valid index into the model's groups.
    const QVariantMap entry = model_->groups()[std::size_t(row)];
    const qint32 groupId = entry.value(QStringLiteral("group_id")).toInt();
    auto* screen = new PurchaseGroupDetailed(context_, groupId, entry.value(QStringLiteral("name")).toString());
    detail_ = screen;
    if (context_.idiom == ScreenPresenter::Idiom::tablet) {
        // The overview marks the list shown beside it, the one it opened by itself too.
        groupPurchaseList_->setCurrentIndex(model_->indexForRow({0, row}));
        // The right slot holds the picked list in a navigation of its own (for its editor).
        auto* slot = new NavigationController(screen, this);
        // A later pick replaces the old slot in place: replaceWidget returns the old layout item,
        // which is deleted, and the old slot widget is deleted later from the event loop.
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
    // The list opened last is the one to open next time.
    if (const StoreStatus written = context_.storage.setForPurchaseGroupIsOpen(groupId, true); !written)
        WriteFailure::show("remember the open list", written.error());
}
