#pragma once
// The overview of shopping lists: the family's lists and the user's private ones, by id, and
// the list screen of the one picked. The list opened last is remembered in the store; when the
// overview is first shown the phone opens it (or the only list) on top of the overview, and the
// tablet shows it, or the first list, beside the overview. With no list a text says where lists
// are made. The list in memory changes on the main thread; only the store write leaves it.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "shopping/ui/ShoppingContext.h"

#include <QPointer>
#include <QVariantMap>

#include <vector>

class NavigationController;
class PurchaseGroupDetailed;
class QLabel;
class TableView;

class PurchaseGroupeList final : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    explicit PurchaseGroupeList(ShoppingContext context, QWidget* parent = nullptr);

    TableView* table() const { return groupPurchaseList_; }
    // The list screen shown now (on top on the phone, beside the overview on the tablet).
    PurchaseGroupDetailed* detail() const;
    void loadHistory();
    void refreshAfterSync();
    void selectDetailedPurchaseListAtIndexPath(const IndexPath& indexPath);

protected:
    void viewWillAppear() override;

private:
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    // The list to open when the overview first shows: the open one; the only one on the phone;
    // the first one on the tablet.
    std::optional<int> listToOpen() const;
    void setOpenInCoreDataForGroup(int index);

    ShoppingContext context_;
    std::vector<QVariantMap> purchaseArray_;
    bool needRecalc_ = false;
    bool start_ = true;
    TableView* groupPurchaseList_;
    QLabel* emptyListLabel_;
    NavigationController* rightSlot_ = nullptr;
    QPointer<PurchaseGroupDetailed> detail_;
};
