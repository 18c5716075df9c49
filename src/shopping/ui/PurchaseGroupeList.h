#pragma once
// The overview of shopping lists: the family's lists and the user's private ones, read by its
// model, and the list screen of the one picked. The list opened last is
// remembered in the store; when the overview is first shown the phone opens it (or the only list)
// on top of the overview, and the tablet shows it, or the first list, beside the overview, whose
// row of it stays selected. With no list a text says where lists are made.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "shopping/ui/ShoppingContext.h"

#include <QPointer>

#include <optional>

class NavigationController;
class PurchaseGroupDetailed;
class PurchaseGroupsModel;
class QLabel;
class TableView;

class PurchaseGroupeList final : public ViewController, private TableDelegate {
    Q_OBJECT
public:
    explicit PurchaseGroupeList(ShoppingContext context, QWidget* parent = nullptr);

    TableView* table() const { return groupPurchaseList_; }
    // The list screen shown now (on top on the phone, beside the overview on the tablet).
    PurchaseGroupDetailed* detail() const;

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void didSelectRowAt(const IndexPath& indexPath) override;

    void showEmptyText();
    // The list to open when the overview first shows: the open one; the only one on the phone;
    // the first one on the tablet.
    std::optional<int> listToOpen() const;
    void open(int row);

    ShoppingContext context_;
    PurchaseGroupsModel* model_;
    bool start_ = true;
    TableView* groupPurchaseList_;
    QLabel* emptyListLabel_;
    NavigationController* rightSlot_ = nullptr;
    QPointer<PurchaseGroupDetailed> detail_;
};
